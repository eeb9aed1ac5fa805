// Where the main dialog meets the outside: start-up, the whiteboard, the on-screen keyboard,
// the autostart entry, and the machine's device, sleep and display notices.
#include "pointer2/app/lucetra2.h"

#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/winmsg/windowregistry.h"
#include "platform/winmsg/winmsg.h"
#include "pointer2/windows/alignmentdlg.h"
#include "pointer2/windows/calibdlg.h"
#include "pointer2/windows/lucetra2tray.h"
#include "pointer2/windows/wizarddlg.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace vx::p2 {

using namespace vx::msg;

// Registers the window before all else, because the whiteboard and the hook are both given its
// handle.
void Lucetra2::startUp() {
    registerWindow();
    // A whiteboard that is already running is told the handle and becomes the engine's event
    // target; one started later has to introduce itself.
    if (const HWND canvas = FindWindow(QLatin1String(CLASS_CANVAS), QString())) {
        PostMessage(canvas, WM_POINTER_REGISTER, hwnd_, 0);
        control_->setEventTarget(canvas, false);
    }
    // Runs before the device state, the device count and the calibration check below are read, so
    // these show the state after the command.
    control_->modeCommand(1, -1);
    if (!hook_) hook_ = LoadKeyboardHook();
    // The null hook returns false, so the focus is then left alone.
    if (hook_ && hook_->RunHook(hwnd_)) setFocus();
    tray_->setDeviceState(control_->devicesReady(), true);
    config_->saveDeviceCount();
    // Without a calibration the wizard opens on cleared options instead of those of an earlier
    // setup.
    if (control_->calibrationMissing()) {
        PointerSettings& s = config_->settings();
        s.LensSelect = 0;
        s.CheckCeiling = false;
        s.startProgram = false;
        openWizard();
    }
    // Without a tray the dialog is the only way to reach the program, so it must be visible.
    if (trayShown_) {
        setWindowState(Qt::WindowMinimized);
        hide();
    } else {
        show();
    }
}

void Lucetra2::StartScribora() {
    const QString program = drawingProgramPath();
    // Started by its path with no arguments and no shell; a failure is not reported.
    if (!QProcess::startDetached(program, QStringList(), vx::ProgramFolder()))
        qInfo() << "Lucetra2: could not start" << program;
    // Waits before each look, so up to 1200 ms in four steps: a whiteboard whose window appears
    // after 700 ms is found on the third look, at 900 ms. If none is found the function ends
    // silently. The dialog does not react during the waits.
    for (int attempt = 0; attempt < 4; ++attempt) {
        sleepMs(300);
        if (const HWND canvas = FindWindow(QLatin1String(CLASS_CANVAS), QString())) {
            PostMessage(canvas, WM_POINTER_REGISTER, hwnd_, 0);
            control_->setEventTarget(canvas, false);
            return;
        }
    }
}

QString Lucetra2::keyboardProgram() const {
    const TIniFile ini(config_->configPath());
    const QString name =
        ini.ReadString(QStringLiteral("Configuration"), QStringLiteral("Keyboard"), QStringLiteral("onboard"))
            .trimmed();
    // The default given to ReadString covers a missing key; this covers a key that is there but
    // blank, as an entry of two spaces trims to an empty name.
    return name.isEmpty() ? QStringLiteral("onboard") : name;
}

void Lucetra2::StartSIPF() {
    const QString name = keyboardProgram();
    // A name is looked up in the search path, a path taken as it stands; it is started with no
    // arguments and no shell, so the setting cannot add a command.
    const QString program = QFileInfo(name).isAbsolute() ? name : QStandardPaths::findExecutable(name);
    // The search gives an empty string when it finds nothing, while an absolute path was not
    // checked at all, so both tests are needed.
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        qInfo() << "Lucetra2: no on-screen keyboard" << name << "on this system";
        vx::ShowMessageBox(
            nullptr, QLatin1String(kName),
            QStringLiteral("The on-screen keyboard (%1) is not installed on this computer.").arg(name),
            vx::MB_OK | vx::MB_ICONINFORMATION);
        return;
    }
    if (!QProcess::startDetached(program, QStringList())) qInfo() << "Lucetra2: could not start" << program;
}

QString Lucetra2::startupShortcutPath(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

void Lucetra2::updateStartupShortcut(bool create, const QString& name) {
    const QString path = startupShortcutPath(name);
    if (!create) {
        // Removing an entry that does not exist merely fails, so switching off twice does no harm.
        QFile::remove(path);
        return;
    }
    // The autostart folder may not exist yet, and opening the file would then fail.
    QDir().mkpath(QFileInfo(path).path());
    // In the loop below the backslash must come first: later it would double the backslashes put
    // before the other characters. A path /opt/a$b becomes /opt/a\$b.
    QString exec = QCoreApplication::applicationFilePath();
    // The desktop entry's own quoting: the path in double quotes, its special characters escaped.
    for (const char* c : {"\\", "\"", "`", "$"})
        exec.replace(QLatin1String(c), QStringLiteral("\\") + QLatin1String(c));
    // Writes to a temporary file that takes the entry's place at commit, so a failed write leaves
    // the former entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    // Both values go in with one arg call, so a %1 or %2 inside the program's path is not taken
    // for a placeholder.
    file.write(
        QStringLiteral(
            "[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\"\nX-GNOME-Autostart-enabled=true\n")
            .arg(name, exec)
            .toUtf8());
    file.commit();
}

// The common end of a device change and a wake-up, both of which hide the tray beforehand. With
// devices ready it updates the tray and, if the calibration is missing, opens the wizard;
// otherwise it stops the reader and puts the windows away.
void Lucetra2::devicesTail() {
    if (control_->devicesReady()) {
        tray_->setDeviceState(true, true);
        if (control_->calibrationMissing()) {
            config_->settings().LensSelect = 0;
            config_->settings().CheckCeiling = false;
            openWizard();
        }
        return;
    }
    config_->saveDeviceCount();
    control_->stopReader();
    if (calib_) calib_->hide();
    wizard_->hide();
    alignment_->hide();
    // Made on demand, so unlike the wizard and the alignment view it may be null.
    if (engineer_) engineer_->hide();
    tray_->hide();
    tray_->setDeviceState(false, true);
}

void Lucetra2::deviceChangeNotice() {
    const int present = control_->link().countDevices();
    // Notices come for other USB devices too; an unchanged count ends the matter here. Both sides
    // are cut to 16 bits, so -1 and 65535 count as equal.
    if (static_cast<uint16_t>(config_->settings().deviceCount) == static_cast<uint16_t>(present)) return;
    tray_->hide();
    control_->modeCommand(2, -1);
    devicesTail();
}

// Does not go through devicesTail: open windows stay and no wizard appears just before the machine
// sleeps.
void Lucetra2::suspendNotice() {
    tray_->hide();
    control_->modeCommand(3, -1);
    tray_->setDeviceState(control_->devicesReady(), false);
}

void Lucetra2::resumeNotice() {
    tray_->hide();
    control_->modeCommand(4, -1);
    // Runs without comparing counts, so a wake-up refreshes everything even when the same units
    // are present.
    devicesTail();
}

void Lucetra2::displayChangeNotice() {
    control_->modeCommand(5, -1);
}

} // namespace vx::p2
