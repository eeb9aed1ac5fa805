// Lucetra and Orbelle: the first-generation camera pointer programs. With VANTORIX_SIM_UNIT
// naming a pen script they run on a simulated camera unit in place of the hardware.
#include "platform/ftdi_libftdi.h"
#include "platform/inject/desktop_sink.h"
#include "platform/winmsg/messagehost.h"
#include "pointer1/app/lucetra_dlg.h"
#include "pointer1/app/sim_pen.h"
#include "pointer1/engine/desktop_windows.h"
#include "pointer1/windows/pictures.h"
#include "pointer2/app/system_notices.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>

using namespace vx::p1;

#if defined(VX_P1_EDITION_ORBELLE)
// The edition is fixed when the program is built; the rest of main reads names and version from it
// and is the same for both.
static const Edition& kEdition = Edition::orbelle();
#else
static const Edition& kEdition = Edition::lucetra();
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString name = QLatin1String(kEdition.name);
    QApplication::setApplicationName(name);
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3.%4")
                                            .arg(kEdition.fileVersion[0])
                                            .arg(kEdition.fileVersion[1])
                                            .arg(kEdition.fileVersion[2])
                                            .arg(kEdition.fileVersion[3]));
    // The program lives in the notification area: closing a window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(p1Picture(pic::Icon));
    // Objects declared before the dialog are destroyed after it. The host, the simulated unit, the
    // bus, the sink and the window lookup must keep that order, since the dialog's environment
    // holds pointers to several of them.
    vx::msg::MessageHost host;

    std::unique_ptr<SimPen> sim;
    const QString script = qEnvironmentVariable("VANTORIX_SIM_UNIT");
    // An unset or empty variable means the real hardware. A script that fails to load ends the
    // program with code 2 instead of falling back to it.
    if (!script.isEmpty()) {
        std::string error;
        auto steps = simunit::loadPenScript(script.toStdString(), &error);
        if (!steps) {
            QMessageBox::critical(nullptr, name,
                                  QStringLiteral("The simulated camera unit cannot start:\n%1")
                                      .arg(QString::fromStdString(error)));
            return 2;
        }
        sim = std::make_unique<SimPen>(std::move(*steps));
        std::printf("%s: simulated camera unit with the pen script %s\n", kEdition.name, qPrintable(script));
    }
    vx::LibFtdiBus ftdi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 1280 x 800 is assumed so that the sink still has a size to scale
    // to.
    const QSize size = screen ? screen->size() : QSize(1280, 800);
    vx::inject::DesktopSink sink(size.width(), size.height());
    // A sink error is reported and the program carries on.
    if (!sink.error().isEmpty()) std::fprintf(stderr, "%s: %s\n", kEdition.name, qPrintable(sink.error()));
    DesktopWindowLookup windows;

    ShellEnvironment env;
    env.bus = sim ? sim->bus() : static_cast<vx::FtdiBus*>(&ftdi);
    env.sink = &sink;
    env.windows = &windows;
    if (sim) {
        // The simulated unit sees the whole of a 1280 x 800 board: the program's screen.
        env.screen = [size] { return size; };
        // SimPen follows the calibration window to touch its targets, and trackingStarted below
        // marks the frame from which the script plays. Both capture sim by reference, so it must
        // outlive the dialog.
        env.calibrationWindowMade = [&sim](CCalibrationDlg& w) { sim->followCalibrationWindow(w); };
        env.trackingStarted = [&sim] {
            sim->trackingStarted();
            std::printf("%s: tracking\n", kEdition.name);
            // Flushing makes the line appear at once even when the output goes to a pipe.
            std::fflush(stdout);
        };
    }
    CLucetraDlg dialog(kEdition, std::move(env));
    vx::p2::SystemNotices notices;
    // Both notices are connected before OnInitDialog, so one that arrives while the dialog sets
    // itself up has a receiver.
    QObject::connect(&notices, &vx::p2::SystemNotices::deviceChange, &dialog, &CLucetraDlg::OnDeviceChange);
    QObject::connect(&notices, &vx::p2::SystemNotices::displayChange, &dialog, &CLucetraDlg::OnDisplayChange);
    // A refused start ends with code 0 and never enters the event loop.
    if (!dialog.OnInitDialog()) return 0;
    return app.exec();
}
