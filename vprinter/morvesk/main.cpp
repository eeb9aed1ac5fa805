// Morvesk: removes the print queues of the virtual printer after a confirmation ("/noconfirm"
// skips it) and reports each queue's result; exit code 1 when one could not be removed.
#include "vprinter/morvesk/morvesk.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TfrmMorvesk form(NoConfirmArgument(app.arguments().mid(1)));
    form.Start();
    return form.ExitCode();
}
