// Dorsalin: hands the printed multi-page TIFF file (first argument) to the board's TIFF import
// window. Shows no window and ends at once; with no board running nothing is sent.
#include "vprinter/handover.h"

#include "platform/winmsg/messages.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.size() > 1 ? args.at(1) : QString();
    const auto result =
        vx::vprinter::HandToWindow(vx::msg::CLASS_TIFF_IMPORT, vx::msg::COPYDATA_PRINTED_FILE, path);
    // Cutting the path would hand over another file (or none), so a path too long for one
    // message is not sent at all; the printer is told why.
    if (result == vx::vprinter::THandOver::TooLong) {
        std::fprintf(stderr, "Dorsalin: the path of the printed file is too long to hand over\n");
        return 1;
    }
    return 0;
}
