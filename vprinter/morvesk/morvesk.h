// TfrmMorvesk: the small window that removes the virtual printer's queues after a confirmation
// and shows its progress; failures are shown, never passed over.
#pragma once

#include "vprinter/morvesk/queue_removal.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;

// Whether the program's arguments skip the question: "/noconfirm" as the first argument, compared
// exactly ("/NOCONFIRM" still asks).
bool NoConfirmArgument(const QStringList& Args);

class TfrmMorvesk : public QWidget {
    Q_OBJECT
  public:
    // NoConfirm: started with "/noconfirm" (no question, and the results go to the standard
    // output only, so that unattended removals never wait for a click).
    explicit TfrmMorvesk(bool NoConfirm, QWidget* parent = nullptr);

    QLabel* lbl1 = nullptr;
    QProgressBar* pb1 = nullptr;

    // Asks (unless NoConfirm) and removes; false when the user said No.
    bool Start();
    // Removes each queue in turn, reporting every result; the results.
    QList<vx::vprinter::TQueueResult> RemoveQueues();
    // The program's exit code: 0 when nothing failed (or nothing was to be done).
    int ExitCode() const { return FExitCode; }

  private:
    bool FNoConfirm;
    int FExitCode = 0;
};
