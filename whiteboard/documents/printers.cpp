/*
 * Looks up and changes the user's CUPS destinations, and swaps the default printer for the virtual
 * one and back. Each query or change loads a new list of destinations, works on it and, for a
 * change, saves the whole list. The switch and the return are linked by PrevDefaultPrinter, which
 * is filled only when a replacement succeeded.
 */
#include "whiteboard/documents/printers.h"

#include <QByteArray>

#include <cups/cups.h>

QString PrevDefaultPrinter;

namespace {

// The destinations of the user, freed when it goes.
class TDests {
  public:
    TDests() { FCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &FDests); }
    ~TDests() { cupsFreeDests(FCount, FDests); }
    TDests(const TDests&) = delete;
    TDests& operator=(const TDests&) = delete;

    cups_dest_t* Find(const QString& Queue) {
        return Queue.isEmpty() ? nullptr : cupsGetDest(Queue.toUtf8().constData(), nullptr, FCount, FDests);
    }
    cups_dest_t* Default() { return cupsGetDest(nullptr, nullptr, FCount, FDests); }
    bool Save() { return cupsSetDests2(CUPS_HTTP_DEFAULT, FCount, FDests) == 0; }
    int Count() const { return FCount; }
    cups_dest_t* At(int i) { return FDests + i; }

  private:
    cups_dest_t* FDests = nullptr;
    int FCount = 0;
};

class TCupsPrinters : public TPrinterSystem {
  public:
    QString DefaultPrinter() override {
        TDests dests;
        const cups_dest_t* d = dests.Default();
        return d && d->name ? QString::fromUtf8(d->name) : QString();
    }

    QString FindPrinter(const QString& Name) override {
        TDests dests;
        QString underscored = Name;
        underscored.replace(QLatin1Char(' '), QLatin1Char('_'));
        for (int i = 0; i < dests.Count(); ++i) {
            const cups_dest_t* d = dests.At(i);
            // Named instances of a queue are passed over, as Find also asks only for the plain
            // queue.
            if (d->instance) continue;
            const QString queue = QString::fromUtf8(d->name);
            const char* info = cupsGetOption("printer-info", d->num_options, d->options);
            // The first destination that matches in any of the three ways wins, in list order.
            if (queue == Name || queue == underscored || (info && QString::fromUtf8(info) == Name))
                return queue;
        }
        return {};
    }

    bool SetDefaultPrinter(const QString& Queue) override {
        TDests dests;
        cups_dest_t* target = dests.Find(Queue);
        if (!target) return false;
        // All marks are cleared first so that the saved list has a single default.
        for (int i = 0; i < dests.Count(); ++i)
            dests.At(i)->is_default = 0;
        target->is_default = 1;
        return dests.Save();
    }

    bool SetPrinterDefaults(const QString& Queue, bool Portrait) override {
        TDests dests;
        cups_dest_t* d = dests.Find(Queue);
        if (!d) return false;
        // cupsAddOption may move the option array and returns the new count, so both are stored
        // back after each call.
        d->num_options =
            cupsAddOption("orientation-requested", Portrait ? "3" : "4", d->num_options, &d->options);
        d->num_options = cupsAddOption("media", "iso_a4_210x297mm", d->num_options, &d->options);
        d->num_options = cupsAddOption("print-quality", "4", d->num_options, &d->options);
        return dests.Save();
    }
};

} // namespace

namespace {
TPrinterSystem* gPrinterSystem = nullptr;
} // namespace

// The CUPS object is made at the first call and stays as the fallback while a replacement is set.
TPrinterSystem& CupsPrinters() {
    static TCupsPrinters printers;
    return gPrinterSystem ? *gPrinterSystem : printers;
}

// The pointer is only kept, not owned: the object must live until another one or null is set.
void SetPrinterSystem(TPrinterSystem* Printers) {
    gPrinterSystem = Printers;
}

void SwitchToVirtualPrinter(TPrinterSystem& Printers) {
    PrevDefaultPrinter.clear();
    const QString queue = Printers.FindPrinter(QString::fromLatin1(kVirtualPrinterName));
    if (queue.isEmpty()) return; // not installed: the default printer stays
    // Read before the switch, since afterwards the old name could no longer be asked for.
    const QString current = Printers.DefaultPrinter();
    if (current == queue) return;
    // Only a default that was really replaced is given back at the close.
    if (Printers.SetDefaultPrinter(queue)) PrevDefaultPrinter = current;
}

void RestoreDefaultPrinter(TPrinterSystem& Printers) {
    if (!PrevDefaultPrinter.isEmpty()) Printers.SetDefaultPrinter(PrevDefaultPrinter);
    // Forgetting the name makes a second call do nothing.
    PrevDefaultPrinter.clear();
}
