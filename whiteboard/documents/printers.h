// The system's printers as the board uses them: the default printer, which the board switches to
// the virtual printer while it runs, and a printer's page defaults. Over CUPS; the switch works
// on a small interface so that it is tested without a print server.
#pragma once

#include "platform/virtual_printer.h"

#include <QString>

using vx::kVirtualPrinterName;
using vx::VirtualPrinterOutputFolder;

// What the board asks of the printing system.
class TPrinterSystem {
  public:
    virtual ~TPrinterSystem() = default;
    // The name of the default printer; empty when there is none or on any error.
    virtual QString DefaultPrinter() = 0;
    // The queue that stands for a printer known by Name: a queue of that name, of that name with
    // "_" for blanks (queue names hold no blanks), or whose description is Name. Empty: none.
    virtual QString FindPrinter(const QString& Name) = 0;
    // Makes the queue the user's default printer; false on failure.
    virtual bool SetDefaultPrinter(const QString& Queue) = 0;
    // Sets the queue's default orientation, A4 paper and medium print quality; false on failure.
    virtual bool SetPrinterDefaults(const QString& Queue, bool Portrait) = 0;
};

// The printing system in use: this computer's (CUPS), or the one a test put in its place.
TPrinterSystem& CupsPrinters();
// Puts another printing system in place of CUPS (null: CUPS again).
void SetPrinterSystem(TPrinterSystem* Printers);

// The default printer that the board replaced at its first showing; empty when it replaced none.
extern QString PrevDefaultPrinter;

// At the board's first showing: makes the virtual printer the default printer and remembers the
// one it replaced. Nothing changes when the virtual printer is not installed.
void SwitchToVirtualPrinter(TPrinterSystem& Printers);
// At the board's close: gives back the default printer the board replaced, if it replaced one.
void RestoreDefaultPrinter(TPrinterSystem& Printers);
