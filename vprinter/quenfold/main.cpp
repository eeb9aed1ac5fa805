// Quenfold: tells a running board that a print job to the virtual printer has begun, so that it
// opens its TIFF import window in the waiting state. Shows no window and ends at once.
#include "vprinter/handover.h"

#include "platform/virtual_printer.h"
#include "platform/winmsg/messages.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The board does not use the folder text; it is sent as the printer's output folder.
    vx::vprinter::HandToWindow(vx::msg::CLASS_CANVAS, vx::msg::COPYDATA_PRINT_JOB_BEGUN,
                               vx::VirtualPrinterOutputFolder());
    return 0;
}
