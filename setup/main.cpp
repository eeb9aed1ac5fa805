// setup: the installation menu that lies beside the installers and manuals of the suite.
#include "setup/setup_menu.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TfrmSetup form;
    form.show();
    return app.exec();
}
