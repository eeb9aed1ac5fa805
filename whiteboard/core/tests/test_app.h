// The one application object that the tests needing a GUI share (offscreen, no display).
#pragma once

#include <QApplication>

inline QApplication& TestApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "test_wb_base";
    static char* argv[] = {arg0, nullptr};
    static QApplication app(argc, argv);
    return app;
}
