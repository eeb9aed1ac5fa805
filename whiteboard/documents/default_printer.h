// The system's default printer, which the board makes its virtual printer while it runs and
// gives back at close. The layer is replaceable so that tests never touch the real printers.
#pragma once

#include <QString>

// The name of the board's own printer.
inline constexpr const char* kVirtualPrinterName = "Scribora Virtual Printer";

class TPrinterLayer {
  public:
    virtual ~TPrinterLayer() = default;
    // The default printer's name, empty when there is none.
    virtual QString DefaultPrinter() = 0;
    // Makes Name the default printer; false when the system refused.
    virtual bool SetDefaultPrinter(const QString& Name) = 0;
};

// The layer in use: the print system's (CUPS, the user's own default destination) unless a
// test put another in place.
TPrinterLayer& PrinterLayer();
// Puts Layer in place (not owned); null goes back to the print system's.
void SetPrinterLayer(TPrinterLayer* Layer);

// What the first showing does: when the default printer is not the virtual printer, the virtual
// printer becomes the default and the previous name is returned (to be given back at close);
// empty when it already was the default. A refusal is not reported.
QString MakeVirtualPrinterDefault();
// What the close does: gives the default back to OldDefault when it is not empty.
void RestoreDefaultPrinter(const QString& OldDefault);
