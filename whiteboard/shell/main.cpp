// Scribora: the whiteboard program.
#include "whiteboard/core/canvas.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
    // Touch contacts are the board's own input; Qt must not turn them into mouse events too.
    QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Scribora"));

    TfrmCanvas board;
    board.FormCreate();
    // The board covers the whole screen.
    board.setGeometry(QGuiApplication::primaryScreen()->geometry());
    board.show();
    return app.exec();
}
