// Lucetra2: the second-generation camera pointer program.
#include "platform/ftdi_libftdi.h"
#include "platform/inject/desktop_sink.h"
#include "platform/winmsg/messagehost.h"
#include "pointer2/app/lucetra2.h"
#include "pointer2/app/sim_environment.h"
#include "pointer2/app/singleapplication.h"
#include "pointer2/app/system_notices.h"
#include "pointer2/lang/language_tables.h"
#include "pointer2/windows/calibdlg.h"
#include "pointer2/windows/pictures.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QSplashScreen>

using namespace vx::p2;

// Returns 1 when a simulated unit was asked for but cannot start, or when the instance lock is not
// obtained; otherwise the event loop's result. The dialog gets the bus, the sink and the filter as
// plain pointers, so they are declared before it and destroyed after it.
int main(int argc, char** argv) {
    SingleApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("2.3.1.8"));
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    vx::msg::MessageHost host;

    // A pen script in VANTORIX_SIM_UNIT puts a simulated camera unit in place of the hardware.
    std::unique_ptr<SimulatedUnit> sim;
    // An unset variable and an empty one read alike here, so both mean the real hardware.
    const QString script = qEnvironmentVariable("VANTORIX_SIM_UNIT");
    if (!script.isEmpty()) {
        QString error;
        sim = SimulatedUnit::fromScriptFile(script, &error);
        // A script that was named but cannot be read ends the program; it does not fall back to
        // the hardware.
        if (!sim) {
            QMessageBox::critical(nullptr, QStringLiteral("Lucetra2"),
                                  QStringLiteral("The simulated camera unit cannot start:\n%1").arg(error));
            return 1;
        }
        qInfo() << "Lucetra2: simulated camera unit with the pen script" << script;
    }
    vx::LibFtdiBus ftdi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the sink works with an area of 1280 by 800.
    const QSize size = screen ? screen->geometry().size() : QSize(1280, 800);
    vx::inject::DesktopSink sink(size.width(), size.height());
    // Errors of the sink are only logged, and the start goes on.
    if (!sink.error().isEmpty()) qInfo() << "Lucetra2:" << sink.error();
    if (!sink.keyboardError().isEmpty()) qInfo() << "Lucetra2:" << sink.keyboardError();

    Lucetra2Environment env;
    env.bus = sim ? sim->bus() : static_cast<vx::FtdiBus*>(&ftdi);
    env.sink = &sink;
    env.filter = &app.filter();
    // The callback holds sim by reference, which works because sim is declared before the dialog
    // and outlives it.
    if (sim) env.calibWindowMade = [&sim](CalibDlg& window) { sim->followCalibrationWindow(window); };
    Lucetra2 dialog(std::move(env));
    QObject::connect(&app, &SingleApplication::eventData, &dialog, &Lucetra2::handleEventData);
    QObject::connect(&app, &SingleApplication::keyActionSend, &dialog, &Lucetra2::keyActionReception);

    app.setWindowIcon(QIcon(lucetra2Picture(QStringLiteral(":/Lucetra2/icon"))));
    QSplashScreen splash(lucetra2Picture(QStringLiteral(":/Lucetra2/splash")));
    splash.show();
    splash.showMessage(QStringLiteral("Loading Resource"), Qt::AlignLeft, Qt::white);

    // The lock is asked for before startUp, so a second instance shows its message and leaves
    // without reaching startUp or the event loop.
    if (!app.lock()) {
        splash.close();
        QMessageBox::critical(nullptr, QStringLiteral("Lucetra2"), LanguageTables::messageText(1),
                              QMessageBox::Ok);
        return 1;
    }
    QElapsedTimer shown;
    shown.start();
    // app.exec() is not running yet, so events are handled here to keep the splash painted. The 50
    // ms bound one pass, not the whole wait of two seconds.
    while (shown.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    dialog.hide();
    splash.finish(&dialog);

    // The notices are connected before startUp, so a device plugged in meanwhile is not missed:
    // its event waits until the event loop reads it.
    SystemNotices notices;
    QObject::connect(&notices, &SystemNotices::deviceChange, &dialog, &Lucetra2::deviceChangeNotice);
    QObject::connect(&notices, &SystemNotices::suspend, &dialog, &Lucetra2::suspendNotice);
    QObject::connect(&notices, &SystemNotices::resume, &dialog, &Lucetra2::resumeNotice);
    QObject::connect(&notices, &SystemNotices::displayChange, &dialog, &Lucetra2::displayChangeNotice);
    dialog.startUp();
    return app.exec();
}
