// The removal of the virtual printer's print queues from CUPS, with a result for each queue.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vx::vprinter {

// The names the virtual printer has been installed under, in the order they are removed.
inline const QStringList kPrinterNames = {QStringLiteral("Scribora Printer"),
                                          QStringLiteral("Scribora Vitual Printer"),
                                          QStringLiteral("Scribora Virtual Printer")};

// A printer name as CUPS queue name (queue names hold no blanks).
QString QueueName(const QString& PrinterName);

struct TQueueResult {
    enum TOutcome { Removed, Absent, Failed };
    QString queue;
    TOutcome outcome = Failed;
    QString error; // Failed only: what CUPS said
};

// Deletes Queue from the CUPS server in use (CUPS_SERVER, else the system's).
TQueueResult RemoveQueue(const QString& Queue);

// One line of the report: "Scribora_Printer: removed", "...: not installed", "...: failed (why)".
QString ResultLine(const TQueueResult& Result);

// True when no queue failed.
bool AllRemoved(const QList<TQueueResult>& Results);

} // namespace vx::vprinter
