// The main dialog's windows (start wizard, configuration, camera view), the outside programs it
// starts, the cameras arriving and leaving, the display changing, and the end of the program.
#include "pointer1/app/lucetra_dlg.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/winmsg/namedmutex.h"
#include "pointer1/windows/alignment_dlg.h"
#include "pointer1/windows/calibration_dlg.h"
#include "pointer1/windows/configuration_dlg.h"
#include "pointer1/windows/splash_about.h"
#include "pointer1/windows/tray_icon.h"
#include "pointer1/windows/wizard.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace vx::p1 {

void CLucetraDlg::RunStartWizard(std::function<void()> then) {
    // The mark is set before the window opens and stays if the wizard is cancelled, because
    // wizardFinished clears it only after a Finish at start-up.
    engine_->settings().runState = runstate::WizardAtStartUp;
    openWizard(wizardsource::StartUp, std::move(then));
}

void CLucetraDlg::OnStartWizard() {
    // An open wizard is brought to the front. A second one would take over wizard_, and whichever
    // closed first would clear the pointer for both.
    if (wizard_) {
        wizard_->raise();
        return;
    }
    openWizard(wizardsource::Tray, {});
}

// The wizard is shown without blocking, so this returns while it is still open. What has to follow
// goes into then, which the finished handler calls after Finish and after a cancel alike; it may
// be empty.
void CLucetraDlg::openWizard(int source, std::function<void()> then) {
    // This value outlives the wizard: runCameraView reads it later to decide whether closing the
    // view resumes tracking.
    wizardSource_ = source;
    auto* wizard = new CStartWizardDlg(*this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard_ = wizard;
    const DialogSettings& s = engine_->settings();
    wizard->preset(s.model, s.ceiling, program_.startProgram != 0, s.rear);
    // Deletion on close is deferred to the event loop, so the pages can still be read through the
    // captured pointer here. wizard_ is cleared first, so code called from this handler no longer
    // sees an open wizard.
    connect(wizard, &QDialog::finished, this, [this, wizard, source, then](int result) {
        wizard_ = nullptr;
        if (result == CWizardDlg::kFinish) wizardFinished(*wizard, source == wizardsource::StartUp);
        if (then) then();
    });
    wizard->show();
}

void CLucetraDlg::wizardFinished(CStartWizardDlg& wizard, bool atStartUp) {
    DialogSettings& s = engine_->settings();
    const COptionPage* o = wizard.optionPage();
    // Without a model page the model in the settings stays as it was.
    if (wizard.modelPage()) s.model = wizard.modelPage()->choice();
    if (atStartUp) s.runState = 0;
    s.ceiling = o->ceiling;
    s.rear = o->rear;
    SetStartupShortcut(o->startProgram, QLatin1String(edition_.name));
    program_.startProgram = o->startProgram ? 1 : 0;
    if (edition_.visionShell && atStartUp) {
        // The vision edition saves nothing here at start-up: the settings reach the file with
        // the next save (the end of the calibration).
        engine_->StopCameras();
        // In both branches that write to the camera, the cameras are stopped first; the delayed
        // startTracking at the end sets them going again.
        engine_->WriteSettingsToCamera();
    } else if (keepsSettingsInCamera()) {
        SaveSettings();
        engine_->StopCameras();
        engine_->WriteSettingsToCamera();
    } else if (engine_->GetCameraCount() > 0) {
        // With no camera connected the choices stay in memory and nothing is written to the file.
        SaveSettings();
    }
    // The delay lets the finished handler return first, so its then callback runs before tracking
    // starts.
    later(100, [this] { startTracking(); });
}

void CLucetraDlg::OnConfiguration() {
    if (config_) {
        config_->raise();
        return;
    }
    auto* dlg = new CConfigurationDlg(*this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    config_ = dlg;
    // The dialog's fields are copied into the settings on OK alone; a cancel leaves settings,
    // shortcut and file untouched.
    connect(dlg, &QDialog::finished, this, [this, dlg](int result) {
        config_ = nullptr;
        if (result != QDialog::Accepted) return;
        DialogSettings& s = engine_->settings();
        s.ceiling = dlg->ceiling;
        s.rear = dlg->rear;
        if (!edition_.visionShell) s.model = dlg->model;
        SetStartupShortcut(dlg->startProgram, QLatin1String(edition_.name));
        program_.startProgram = dlg->startProgram ? 1 : 0;
        program_.radioServer = dlg->serverChoice;
        program_.selectServer = dlg->selectedServer;
        if (keepsSettingsInCamera()) {
            SaveSettings();
            // The mode is written to the camera when save turns from false to true. If it was
            // already true, OK just saves the settings.
            if (!s.save) {
                s.save = true;
                engine_->WriteModeToCamera();
            }
        } else if (engine_->GetCameraCount() > 0) {
            SaveSettings();
        }
    });
    dlg->show();
}

void CLucetraDlg::runCameraView() {
    if (view_) return;
    // The view gets the index of the last camera: with two cameras connected that is 1.
    auto* view = new CAlignmentDlg(edition_, *engine_, engine_->GetCameraCount() - 1, screenSize());
    view->setAttribute(Qt::WA_DeleteOnClose);
    view_ = view;
    {
        // view_ belongs to the window thread. Its copy viewForReader_ changes under the mutex, so
        // a thread that holds the lock while using it cannot have the view deleted meanwhile.
        std::lock_guard lock(viewMutex_);
        viewForReader_ = view;
    }
    // This is decided when the view opens, because a wizard started later would change
    // wizardSource_.
    const bool fromTray = edition_.visionShell || wizardSource_ == wizardsource::Tray;
    connect(view, &QDialog::finished, this, [this, fromTray] {
        engine_->StopAlignmentView();
        {
            // Taking the lock waits for a reader still using the view. After it the pointer is
            // null, and the deferred deletion of the window can follow.
            std::lock_guard lock(viewMutex_);
            viewForReader_ = nullptr;
        }
        view_ = nullptr;
        // OnDestroy sets destroyed_ before it closes the view, so ending the program does not
        // start tracking again from here.
        if (fromTray && !destroyed_) startTracking();
    });
    view->show();
}

void CLucetraDlg::OnCameraView() {
    if (ask(text(QStringLiteral("M3")), MB_ICONQUESTION | MB_YESNO, QLatin1String(edition_.name)) != IDYES)
        return;
    runCameraView();
}

void CLucetraDlg::OnStartScribora() {
    // The name is looked up without regard to case. If that finds nothing, the plain path is tried
    // anyway, so that the log line names the path that failed.
    const QString board = FindPathNoCase(ProgramFolder(), QStringLiteral("Scribora"));
    const QString program = board.isEmpty() ? ProgramFolder() + QStringLiteral("/Scribora") : board;
    const bool started =
        env_.startProgram ? env_.startProgram(program, {}) : QProcess::startDetached(program, {});
    if (!started) qInfo("%s: could not start %s", edition_.name, qPrintable(program));
}

void CLucetraDlg::OnKeyboard() {
    // The desktop's on-screen keyboard, found on the search path and started without a shell.
    const QString keyboard = QStandardPaths::findExecutable(QStringLiteral("onboard"));
    if (keyboard.isEmpty()) {
        qInfo("%s: no on-screen keyboard (onboard) on this system", edition_.name);
        ask(QStringLiteral("The on-screen keyboard (onboard) is not installed on this computer."),
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (env_.startProgram)
        env_.startProgram(keyboard, {});
    else
        QProcess::startDetached(keyboard, {});
}

// The icon is taken away and put back so that it is given the present camera count.
void CLucetraDlg::trayAgain() {
    tray_->Notify(false, 0);
    tray_->Notify(true, engine_->GetCameraCount());
}

// The list is sorted because OnDeviceChange compares it with the previous one by == and searches
// it by halves; the order in which the bus reports devices must not look like a change.
std::vector<uint32_t> CLucetraDlg::listBridges() {
    std::vector<uint32_t> locations;
    engine_->link().ListDevices(&locations);
    std::sort(locations.begin(), locations.end());
    return locations;
}

void CLucetraDlg::OnDeviceChange() {
    // Every USB device that comes or goes is announced (a memory stick, a mouse); only a change
    // in the list of camera bridges is a camera arriving or leaving.
    std::vector<uint32_t> now = listBridges();
    if (now == bridges_) return;
    // Comparing the entries rather than their number catches a swap: from {1, 2} to {2, 3} the
    // count is the same, yet 3 is new and counts as an arrival.
    const bool arrived = std::any_of(now.begin(), now.end(), [this](uint32_t l) {
        return !std::binary_search(bridges_.begin(), bridges_.end(), l);
    });
    bridges_ = std::move(now);
    if (bridges_.empty())
        OnDeviceRemoveComplete();
    else if (arrived)
        OnDeviceArrival();
    else
        arrivals_ = 0; // a camera left while another stays: nothing changes for the one in use
}

void CLucetraDlg::OnDeviceArrival() {
    // The arrival that raises the counter from 0 to 1 starts the wait; further ones add nothing,
    // and a camera that came during the wait is there when OpenCameras runs. The counter returns
    // to 0 when a camera leaves.
    if (++arrivals_ != 1) return;
    // The camera needs a moment before it answers; the program stays responsive meanwhile.
    later(5000, [this] {
        // The program may have ended during the five seconds.
        if (destroyed_) return;
        if (!engine_->OpenCameras() || !engine_->ReadFirmwareVersions() || engine_->GetCameraCount() == 0)
            return;
        readSettingsForCameras();
        trayAgain();
        // The settings have just been read for these cameras, so save tells whether they were set
        // up before. If not, the wizard opens and this handler goes on without waiting for it.
        if (engine_->settings().save) {
            loadCalibrationForCameras();
            startTracking();
            SaveSettings();
        } else {
            RunStartWizard();
        }
        prevCameraCount_ = engine_->GetCameraCount();
    });
}

void CLucetraDlg::OnDeviceRemoveComplete() {
    arrivals_ = 0;
    // A removal counts when the bus opens, no camera is left and one was in use before. Setting
    // prevCameraCount_ to 0 below keeps a repeated notice from doing all this again.
    if (!engine_->OpenCameras() || engine_->GetCameraCount() != 0 || prevCameraCount_ < 1) return;
    closeWindows();
    postToDialog(msg::WM_P1_SHOW_CURSOR);
    trayAgain();
    engine_->settings().runState = runstate::DeviceRemoved;
    // Closing the camera view can call startTracking from its finished handler, so the cameras are
    // stopped after the windows are closed.
    engine_->StopCameras();
    prevCameraCount_ = 0;
    SaveSettings();
}

void CLucetraDlg::OnDisplayChange() {
    // Mouse input is scaled to the screen: the pen must land on the new size's pixels.
    const QSize size = screenSize();
    pens_->setScreenSize(size.width(), size.height());
    if (engine_->HasOpenFailed()) {
        tray_->OnCommand(command::Exit);
        return;
    }
    const int cameras = engine_->GetCameraCount();
    const QSize s = size;
    const SettingsFile file(edition_, configPath_);
    if (edition_.visionShell) {
        // The file is asked about the new size before LoadSettings runs. Without a lens section
        // for this camera count and size, the user gets a message and the calibration in memory
        // stays in use.
        const bool found = file.hasLensSection(cameras, s.width(), s.height());
        LoadSettings();
        if (found)
            file.loadCalibration(*engine_, s.width(), s.height(), engine_->settings().model);
        else
            ask(text(QStringLiteral("M4")), MB_OK);
        startTracking();
        return;
    }
    // With no camera connected, the new pen scale set above is all that is needed.
    if (cameras == 0) return;
    if (keepsSettingsInCamera()) {
        if (engine_->settings().save) {
            engine_->SetupMonitors();
            engine_->RecomputeCalibration();
        } else if (language_ == kPolishIndex) {
            tessamirTitle_ = true;
        }
        startTracking();
        return;
    }
    // ReloadForScreen: the settings and the current model's calibration of the new size.
    LoadSettings();
    // This follows LoadSettings because the model that selects the calibration comes from the
    // settings just loaded.
    file.loadCalibration(*engine_, s.width(), s.height(), engine_->settings().model);
    startTracking();
}

// Rejecting the view and the wizard runs their finished handlers at once: the wizard's choices are
// dropped, but its then callback still runs. The calibration window is hidden rather than closed,
// as calib_ owns it.
void CLucetraDlg::closeWindows() {
    if (view_) view_->reject();
    if (calib_) calib_->hide();
    if (wizard_) wizard_->reject();
}

void CLucetraDlg::OnDestroy() {
    if (destroyed_) return;
    // The flag is set before any window closes, because the handlers and delayed calls that follow
    // test it. It also makes a second call return at once.
    destroyed_ = true;
    if (!engine_->HasOpenFailed()) engine_->StopCameras();
    closeWindows();
    calib_.reset();
    showCursor();
    if (tray_) tray_->Notify(false, 0);
    mutex_.reset();
    // The settings are not saved here: what changed since the last save is the user's to keep
    // by OK or Finish.
    if (env_.exit)
        env_.exit(0);
    else
        QCoreApplication::exit(0);
}

} // namespace vx::p1
