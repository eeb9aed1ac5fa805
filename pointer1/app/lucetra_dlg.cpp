// The main dialog: construction, the start-up sequence, single instance, the tray's commands and
// the program's own messages, and what the tracking engine asks of it.
#include "pointer1/app/lucetra_dlg.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "platform/winmsg/messagehost.h"
#include "platform/winmsg/namedmutex.h"
#include "platform/winmsg/windowregistry.h"
#include "pointer1/windows/alignment_dlg.h"
#include "pointer1/windows/calibration_dlg.h"
#include "pointer1/windows/configuration_dlg.h"
#include "pointer1/windows/pictures.h"
#include "pointer1/windows/splash_about.h"
#include "pointer1/windows/tray_icon.h"
#include "pointer1/windows/wizard.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>

namespace vx::p1 {

namespace {

// The window class the main dialog registers, so a second start finds the first.
constexpr const char* kDialogClass = "CLucetra_Angle78_NEW";

} // namespace

// Runs the whole program from one main object: OnInitDialog takes it through language, instance
// check, tray, cameras and settings, then into tracking, the start wizard or a tray without
// cameras. After that, OnCommand and OnMessage turn tray choices and posted messages into engine
// calls. The engine calls back through the EngineHost methods at the end; those that touch windows
// or the settings file queue their work to this object's thread, while monitors and pictureReady
// run in the caller's. The engine borrows the pen output and the environment's bus, window lookup
// and clock, so these must outlive it.
CLucetraDlg::CLucetraDlg(const Edition& edition, ShellEnvironment env)
    : QWidget(nullptr), edition_(edition), env_(std::move(env)) {
    setWindowTitle(QLatin1String(edition.name));
    setWindowIcon(p1Picture(pic::Icon));
    const QSize screen = screenSize();
    pens_ = std::make_unique<CPenOutput>(*env_.sink, edition.penCount, screen.width(), screen.height());
    engine_ = std::make_unique<CTrackingEngine>(edition, env_.bus, *static_cast<EngineHost*>(this),
                                                *env_.windows, *pens_, env_.clock);
    configPath_ = env_.configPath.isEmpty() ? configFilePath(edition) : env_.configPath;
}

CLucetraDlg::~CLucetraDlg() {
    // The flag goes up before the join so that a running check can stop early. The engine is then
    // destroyed by hand: members go in reverse order of declaration, so viewMutex_ would otherwise
    // be gone while the engine could still call pictureReady.
    updateCancel_ = true;
    if (updateThread_.joinable()) updateThread_.join();
    closeWindows();
    engine_.reset();
    if (hwnd_ != 0)
        if (vx::msg::MessageHost* host = vx::msg::MessageHost::Instance()) host->UnregisterWindow(hwnd_);
}

QSize CLucetraDlg::screenSize() const {
    if (env_.screen) return env_.screen();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

QString CLucetraDlg::applicationTitle() const {
    return tessamirTitle_ ? QStringLiteral("Tessamir Presenter") : QLatin1String(edition_.name);
}

void CLucetraDlg::later(int ms, std::function<void()> then) {
    if (env_.after)
        env_.after(ms, std::move(then));
    else
        QTimer::singleShot(ms, this, std::move(then));
}

int CLucetraDlg::ask(const QString& text, int style, const QString& caption) {
    return ShowMessageBox(nullptr, caption.isEmpty() ? applicationTitle() : caption, text, style);
}

// Owning the mutex means go on, and failing to create it means stop. When another holds it, only a
// window registered under the edition's name stops this start.
bool CLucetraDlg::CheckSingleInstance() {
    mutex_ = std::make_unique<vx::msg::NamedMutex>(QLatin1String(edition_.name) + QStringLiteral("Mutex"));
    if (mutex_->IsOwner()) return true;
    if (mutex_->Failed()) {
        ask(text(QStringLiteral("M1")), MB_ICONWARNING);
        return false;
    }
    // The handle is given up here, so an instance that goes on from this point runs without
    // holding the mutex.
    mutex_.reset();
    // The mutex is held: a running program has its dialog registered under the title; without
    // one the other program is still starting (or gone), and this one goes on.
    if (vx::msg::FindWindow(QString(), QLatin1String(edition_.name)) != 0) {
        ask(text(QStringLiteral("M2")), MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CLucetraDlg::OnInitDialog() {
    language_ = 0;
    program_.languageId = 0;
    wizardSource_ = wizardsource::None;
    prevCameraCount_ = 0;
    // The texts must be loaded first, because the instance check may already have to show M1 or
    // M2.
    ChooseLanguage();
    if (!CheckSingleInstance()) {
        if (env_.exit) env_.exit(0);
        return false;
    }
    // The handler answers 0 to everything: the registration is there for the title to be found,
    // which is what CheckSingleInstance looks for in a second start.
    if (vx::msg::MessageHost* host = vx::msg::MessageHost::Instance())
        hwnd_ = host->RegisterWindow(QLatin1String(kDialogClass), QLatin1String(edition_.name), false,
                                     [](const vx::msg::Message&) -> vx::msg::LRESULT { return 0; });
    CTrayIcon::Texts t;
    const bool vision = edition_.visionShell;
    for (int i = 1; i <= (vision ? 8 : 7); ++i)
        t.menu << text(QStringLiteral("T%1").arg(i));
    // The vision edition therefore uses M12 to M16 and the others M13 to M17, in the order title,
    // tips, balloons.
    const int m = vision ? 12 : 13; // the balloon's keys start one lower in the vision edition
    t.balloonTitle = text(QStringLiteral("M%1").arg(m));
    t.tipWith = text(QStringLiteral("M%1").arg(m + 1));
    t.tipWithout = text(QStringLiteral("M%1").arg(m + 2));
    t.balloonWith = text(QStringLiteral("M%1").arg(m + 3));
    t.balloonWithout = text(QStringLiteral("M%1").arg(m + 4));
    tray_ =
        std::make_unique<CTrayIcon>(edition_, t, language_ == kFarsiIndex, [this](int id) { OnCommand(id); });

    bridges_ = listBridges();
    // Only a false result ends the start. Opening can succeed with no camera at all, a case
    // handled at the end of this method.
    if (!engine_->OpenCameras()) {
        startUpFailed();
        return false;
    }
    splash_ = std::make_unique<CSplashScreen>();
    splash_->SetBitmap(language_ == kPolishIndex && !vision ? pic::SplashTessamir : pic::Splash,
                       QLatin1String(edition_.name));
    splash_->SetTransparentColor(0);
    splash_->Show();
    if (!engine_->ReadFirmwareVersions()) {
        splash_->Close();
        startUpFailed();
        return false;
    }
    // This must follow ReadFirmwareVersions, since the version of camera 0 is copied into the
    // settings before the file is loaded.
    readSettingsForCameras();
    const int cameras = engine_->GetCameraCount();
    // With save set, the stored calibration is loaded and tracking starts at once. Otherwise the
    // wizard runs if there is a camera, and the tail goes along as its callback.
    if (engine_->settings().save) {
        tray_->Notify(true, cameras);
        loadCalibrationForCameras();
        splash_->Close();
        startTracking();
        startUpTail();
        return true;
    }
    splash_->Close();
    if (cameras > 0) {
        RunStartWizard([this, cameras] {
            tray_->Notify(true, cameras);
            startUpTail();
        });
        return true;
    }
    tray_->Notify(true, cameras);
    startUpTail();
    return true;
}

// Needs tray_, since the exit goes through the tray's command callback back to OnCommand;
// OnInitDialog makes the tray before the first step that can fail this way.
void CLucetraDlg::startUpFailed() {
    ask(text(QStringLiteral("M1")), MB_OK);
    tray_->Notify(true, 0);
    tray_->OnCommand(command::Exit);
}

// The common end of each successful start. The camera count is kept for comparison with later
// changes.
void CLucetraDlg::startUpTail() {
    prevCameraCount_ = engine_->GetCameraCount();
    splash_.reset();
    SaveSettings();
    StartUpdateCheck();
}

// Without a camera nothing is loaded and settingsRead_ stays false, so the SaveSettings in
// startUpTail leaves the file untouched.
void CLucetraDlg::readSettingsForCameras() {
    const int cameras = engine_->GetCameraCount();
    if (cameras == 0) return;
    engine_->settings().firmware = engine_->GetFirmwareVersion(0);
    LoadSettings();
    if (keepsSettingsInCamera()) engine_->ReadSettingsFromCamera();
}

// Decides for settings and calibration alike, so both come from the same place. Two cameras always
// mean the file, even in an edition that can use the camera.
bool CLucetraDlg::keepsSettingsInCamera() const {
    // The vision edition never writes the camera, so what the camera holds is not its own: its
    // settings and calibration come from its settings file.
    return edition_.settingsInCamera && engine_->GetCameraCount() == 1 && engine_->AllMinorsValid();
}

void CLucetraDlg::loadCalibrationForCameras() {
    if (keepsSettingsInCamera()) {
        engine_->ReadCalibrationFromCamera();
        engine_->RecomputeCalibration();
    } else {
        LoadCalibration();
    }
}

void CLucetraDlg::startTracking() {
    engine_->settings().runState = runstate::Tracking;
    engine_->StartTracking();
    if (env_.trackingStarted) env_.trackingStarted();
}

// The whiteboard and keyboard ids depend on the edition at run time, which case labels cannot
// express, hence the chain. A camera view command is not taken as such outside the vision edition.
void CLucetraDlg::OnCommand(int id) {
    const bool vision = edition_.visionShell;
    if (id == command::Configuration)
        OnConfiguration();
    else if (id == command::StartWizard)
        OnStartWizard();
    else if (id == command::Calibration)
        OnStartCalibration();
    else if (vision && id == command::CameraView)
        OnCameraView();
    else if (id == command::whiteboard(edition_))
        OnStartScribora();
    else if (id == command::keyboard(edition_))
        OnKeyboard();
    else if (id == command::About)
        OnAbout();
    else if (id == command::Exit) {
        // An open wizard is rejected first, while the dialog and engine it works with are still
        // there.
        if (wizard_) wizard_->reject();
        OnDestroy();
    }
}

void CLucetraDlg::OnMessage(msg::UINT message) {
    // Messages are queued, so one may arrive after the program has begun to close; it is dropped.
    if (destroyed_) return;
    if (message == msg::WM_P1_START_TRACKING)
        startTracking();
    else if (message == msg::WM_P1_SHOW_CURSOR)
        showCursor();
    else if (message == edition_.recalibrateMsg)
        OnStartCalibration();
}

// Goes through the queue, so the window that asks can finish its own handler before calibration
// starts.
void CLucetraDlg::postRecalibrate() {
    postToDialog(edition_.recalibrateMsg);
}

void CLucetraDlg::OnStartCalibration() {
    // Qt keeps override cursors on a stack. The flag allows one push until showCursor pops it, so
    // starting calibration again cannot leave a blank cursor behind.
    if (!engine_->settings().calibrating && !cursorHidden_) {
        QApplication::setOverrideCursor(Qt::BlankCursor);
        cursorHidden_ = true;
    }
    engine_->StartCalibration(engine_->NextCalibrationCamera());
}

void CLucetraDlg::showCursor() {
    if (!cursorHidden_) return;
    QApplication::restoreOverrideCursor();
    cursorHidden_ = false;
}

void CLucetraDlg::OnAbout() {
    std::vector<double> firmware;
    // At most two versions are handed over, even with more cameras.
    for (int i = 0; i < engine_->GetCameraCount() && i < 2; ++i)
        firmware.push_back(engine_->GetFirmwareVersion(i));
    auto* about = new CAboutDlg(edition_, language_ == kPolishIndex, firmware);
    // open() returns without waiting for the user, so the box lives on the heap and deletes itself
    // when closed.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

// EngineHost

std::vector<MonitorInfo> CLucetraDlg::monitors() {
    if (!env_.monitors.empty()) return env_.monitors;
    std::vector<MonitorInfo> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        out.push_back({{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
                       s == primary,
                       s->name().toStdString()});
    }
    return out;
}

void CLucetraDlg::postToDialog(msg::UINT message) {
    // With this object as the context, Qt discards calls still waiting when the dialog is
    // destroyed.
    QMetaObject::invokeMethod(
        this, [this, message] { OnMessage(message); }, Qt::QueuedConnection);
}

// The engine's request, which may come from a reader thread; SaveSettings itself then runs in the
// window thread.
void CLucetraDlg::saveSettings() {
    QMetaObject::invokeMethod(
        this, [this] { SaveSettings(); }, Qt::QueuedConnection);
}

void CLucetraDlg::calibrationWindow(CalibrationWindowStep step, int camera, int targetIndex) {
    QMetaObject::invokeMethod(
        this,
        [this, step, camera, targetIndex] {
            // Without this check a late step would create the calibration window anew during
            // shutdown.
            if (destroyed_) return;
            // Made at the first step that arrives and then kept: Hide only hides it, so the next
            // calibration uses the same window.
            if (!calib_) {
                const QString lines =
                    text(QStringLiteral("CW2")) + QStringLiteral("\n") + text(QStringLiteral("CW3"));
                calib_ = std::make_unique<CCalibrationDlg>(edition_, language_, lines,
                                                           [this] { engine_->AbandonCalibration(); });
                if (env_.calibrationWindowMade) env_.calibrationWindowMade(*calib_);
            }
            switch (step) {
            case CalibrationWindowStep::Show: {
                // Model, screen size and place are set again at each Show, because they may have
                // changed since the last calibration. The first target is always 0, whatever
                // targetIndex says.
                calib_->setModel(engine_->settings().model);
                calib_->setScreenSize(screenSize());
                const Rect r = engine_->monitorList().cameraRect(camera);
                calib_->PlaceOverMonitor(r.left, r.top, r.right, r.bottom);
                calib_->DrawTarget(0);
                break;
            }
            case CalibrationWindowStep::Redraw:
                calib_->DrawTarget(targetIndex);
                break;
            case CalibrationWindowStep::Hide:
                calib_->hide();
                break;
            }
        },
        Qt::QueuedConnection);
}

void CLucetraDlg::pictureReady(const ImageAssembler& picture) {
    // Runs in the caller's thread, and the lock is held through takePicture. Code that clears or
    // replaces viewForReader_ must take the same lock, or the view could vanish while it is being
    // drawn. With no view open the picture is dropped.
    std::lock_guard lock(viewMutex_);
    if (viewForReader_) viewForReader_->takePicture(picture);
}

} // namespace vx::p1
