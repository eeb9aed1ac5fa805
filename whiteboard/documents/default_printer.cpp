/*
 * Reads and changes the current user's default print destination through CUPS, behind a layer that
 * can be swapped. MakeVirtualPrinterDefault returns the previous name, which the caller keeps and
 * later hands to RestoreDefaultPrinter; both ask PrinterLayer() at each call, so a swapped layer
 * takes effect at once.
 */
#include "whiteboard/documents/default_printer.h"

#include <cups/cups.h>

namespace {

// The user's default destination lives in the user's own lpoptions file; changing it needs no
// rights over the print server and leaves other users alone.
class TCupsPrinters : public TPrinterLayer {
  public:
    QString DefaultPrinter() override {
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests(&dests);
        QString name;
        // A null name and instance ask for the default entry. The name is copied before the list
        // that holds it is freed.
        if (const cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests)) name = QString::fromUtf8(d->name);
        cupsFreeDests(n, dests);
        return name;
    }
    bool SetDefaultPrinter(const QString& Name) override {
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests(&dests);
        const QByteArray wanted = Name.toUtf8();
        bool found = false;
        for (int i = 0; i < n; ++i) {
            // Instances of a queue share its name, so only the entry without one matches.
            const bool isIt = dests[i].instance == nullptr && wanted == dests[i].name;
            dests[i].is_default = isIt ? 1 : 0;
            found = found || isIt;
        }
        // An unknown name saves nothing: the flags cleared above were only in the local list.
        const bool ok = found && cupsSetDests2(CUPS_HTTP_DEFAULT, n, dests) == 0;
        cupsFreeDests(n, dests);
        return ok;
    }
};

TPrinterLayer* gLayer = nullptr;

} // namespace

TPrinterLayer& PrinterLayer() {
    static TCupsPrinters cups;
    return gLayer ? *gLayer : cups;
}

void SetPrinterLayer(TPrinterLayer* Layer) {
    gLayer = Layer;
}

QString MakeVirtualPrinterDefault() {
    const QString virtualPrinter = QString::fromLatin1(kVirtualPrinterName);
    const QString current = PrinterLayer().DefaultPrinter();
    if (current == virtualPrinter) return QString();
    PrinterLayer().SetDefaultPrinter(virtualPrinter);
    return current;
}

void RestoreDefaultPrinter(const QString& OldDefault) {
    if (!OldDefault.isEmpty()) PrinterLayer().SetDefaultPrinter(OldDefault);
}
