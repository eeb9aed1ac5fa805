// Construction of the main dialog, the wiring of its windows, and the end of the program.
#include "pointer2/app/lucetra2.h"

#include "platform/winmsg/messagehost.h"
#include "pointer2/app/message_filter.h"
#include "pointer2/lang/language_tables.h"
#include "pointer2/windows/alignmentdlg.h"
#include "pointer2/windows/calibdlg.h"
#include "pointer2/windows/lpcheck.h"
#include "pointer2/windows/lucetra2tray.h"
#include "pointer2/windows/wizarddlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx::p2 {

// Builds the parts in the order they depend on each other: the settings, the texts, then the
// windows and the engine. Nothing is announced to the outside here; the window handle, the hook
// and the first device command wait for startUp.
Lucetra2::Lucetra2(Lucetra2Environment env, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), env_(std::move(env)) {
    // Lets the enum travel through queued connections under this short name, as signals may spell
    // it without its namespace.
    qRegisterMetaType<vx::p2::ALIGNMENT_VIEW_MODE>("ALIGNMENT_VIEW_MODE");
    setWindowTitle(QString());
    resize(300, 350);
    hide();
    config_ = env_.configFolder.isEmpty() ? std::make_unique<PointerConfig>()
                                          : std::make_unique<PointerConfig>(env_.configFolder);
    // Needs the settings, which name the language, and must precede the windows that show the
    // texts.
    LanguageTables::load(config_->settings().LanguageID);
    createControl(true);
    createTray(true);
    createWizard(true);
    createAlignment(true);
    // Only a filter made here is wired to the two slots here. Either way env_.filter is set
    // afterwards, and registerWindow relies on that.
    if (!env_.filter) {
        ownFilter_ = std::make_unique<Lucetra2MessageFilter>();
        env_.filter = ownFilter_.get();
        connect(env_.filter, &Lucetra2MessageFilter::eventData, this, &Lucetra2::handleEventData);
        connect(env_.filter, &Lucetra2MessageFilter::keyActionSend, this, &Lucetra2::keyActionReception);
    }
}

Lucetra2::~Lucetra2() {
    // Usually the second run, after closeEvent; each step skips what is already gone.
    tearDown();
    // The box has no parent, so Qt would not delete it. Deleting null is harmless when no warning
    // was ever shown.
    delete warningBox_;
    // The registered callback holds a bare pointer to the filter, so it must be withdrawn before
    // the members, ownFilter_ among them, are destroyed after this body.
    if (hwnd_ != 0)
        if (vx::msg::MessageHost* host = vx::msg::MessageHost::Instance()) host->UnregisterWindow(hwnd_);
}

// Without a replacement this blocks the calling thread, so the event loop stands still during the
// wait.
void Lucetra2::sleepMs(int ms) {
    if (env_.sleep)
        env_.sleep(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

void Lucetra2::registerWindow() {
    // A second call keeps the handle already given out.
    if (hwnd_ != 0) return;
    // The whiteboard looks for the window titled "Lucetra 2" to introduce itself (2024) and to
    // tell it about desktop mode (2025); the keyboard hook's actions come the same way.
    vx::msg::MessageHost* host = vx::msg::MessageHost::Instance();
    // Without a host the handle stays 0 and the program runs on without messages from outside.
    if (!host) return;
    Lucetra2MessageFilter* filter = env_.filter;
    // The callback copies the filter's pointer and not the dialog's, and answers each message with
    // 0. The filter must live until the window is unregistered.
    hwnd_ = host->RegisterWindow(QLatin1String(kName), QString::fromLatin1(vx::msg::TITLE_LUCETRA2), false,
                                 [filter](const vx::msg::Message& m) -> vx::msg::LRESULT {
                                     filter->winEventFilter(m.message, m.wParam, m.lParam);
                                     return 0;
                                 });
}

// Makes or drops the engine and its calibration window as a pair. The window is made first because
// the engine's environment points to it, and dropped last for the same reason.
void Lucetra2::createControl(bool create) {
    if (!create) {
        if (!control_) return;
        // The reader is stopped before the units are closed, so it does not read from a unit that
        // is gone.
        control_->stopReader();
        control_->closeUnits();
        if (calib_) {
            calib_->hide();
            calib_->disconnect();
        }
        // Cuts the engine's signals to the dialog first, so none arrives while the parts are being
        // dropped.
        control_->disconnect(this);
        control_.reset();
        calib_.reset();
        return;
    }
    calib_ = std::make_unique<CalibDlg>(nullptr, *config_);
    lucetra2maincontrol::Environment e;
    e.bus = env_.bus;
    e.clock = env_.clock;
    e.sink = env_.sink;
    e.calibWindow = calib_.get();
    e.sleep = env_.sleep;
    // Read at each call and not copied once: the title is empty now and is set later when the
    // dialog has to stand in for the tray.
    e.mainTitle = [this] { return windowTitle(); };
    control_ = std::make_unique<lucetra2maincontrol>(*config_, e);
    connect(calib_.get(), &CalibDlg::calDlgWorkingDone, control_.get(),
            &lucetra2maincontrol::calDlgWorkingDone);
    connect(control_.get(), &lucetra2maincontrol::resultKeySendToPJStart, this,
            &Lucetra2::resultKeySendToPJStart);
    connect(control_.get(), &lucetra2maincontrol::updateAlignImage, this, &Lucetra2::updateAlignImage);
    connect(control_.get(), &lucetra2maincontrol::failureBoxClosed, this, [this] {
        // The main window goes out of the way, unless it is where the tray's items are offered.
        if (!trayShown_) return;
        setWindowState(windowState() | Qt::WindowMinimized);
        hide();
    });
    // Told last, when the window is already connected to the engine.
    if (env_.calibWindowMade) env_.calibWindowMade(*calib_);
}

void Lucetra2::createTray(bool create) {
    if (!create) {
        if (!tray_) return;
        tray_->disconnect(this);
        tray_->hide();
        tray_.reset();
        return;
    }
    tray_ = std::make_unique<Lucetra2Tray>(this, *config_);
    // The position ties a slot to the tray's action of the same number: entry 4 is StartPenMode,
    // so action(4) starts pen mode. A new item needs its place here, and the array size and the
    // loop's bound must grow with it.
    const std::array<void (Lucetra2::*)(), 10> handlers = {
        &Lucetra2::StartWizardMenu,   &Lucetra2::StartAlignmentDisplay,
        &Lucetra2::StartACalibration, &Lucetra2::StartMCalibration,
        &Lucetra2::StartPenMode,      &Lucetra2::StartLaserMode,
        &Lucetra2::StartScribora,     &Lucetra2::StartSIPF,
        &Lucetra2::StartAbout,        &Lucetra2::callClose};
    for (int i = 0; i < 10; ++i)
        connect(tray_->action(i), &QAction::triggered, this, handlers[static_cast<size_t>(i)]);
    connect(tray_.get(), &QSystemTrayIcon::activated, this, &Lucetra2::slotTrayActivated);
    // Asked once, at creation; a tray that appears later does not change the choice.
    trayShown_ = QSystemTrayIcon::isSystemTrayAvailable();
    if (!trayShown_) offerTrayItemsHere();
}

void Lucetra2::offerTrayItemsHere() {
    // Without a notification area the program would be unreachable: the dialog itself then
    // offers the tray's items, with the same texts and the same enabled states.
    qInfo() << "Lucetra2: the desktop has no system tray; the program's window offers the tray menu instead";
    setWindowTitle(QLatin1String(kName));
    setWindowIcon(tray_->icon());
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Lucetra2"), this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    for (QAction* a : tray_->menu()->actions()) {
        if (a->isSeparator()) continue;
        auto* b = new QToolButton(this);
        // The button shares the tray's own action, so text, enabled state and click follow it and
        // no further connection is needed.
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(b);
    }
    layout->addStretch();
}

void Lucetra2::createWizard(bool create) {
    if (!create) {
        if (!wizard_) return;
        wizard_->disconnect(this);
        wizard_->hide();
        wizard_.reset();
        return;
    }
    // The restart signals go to the same slots as the tray's items, so both ways in do the same
    // work.
    wizard_ = std::make_unique<WizardDlg>(*config_);
    connect(wizard_.get(), &WizardDlg::workingDoneFirm, this, &Lucetra2::updateConfigFirm);
    connect(wizard_.get(), &WizardDlg::workingDoneFile, this, &Lucetra2::updateConfigFile);
    connect(wizard_.get(), &WizardDlg::reStartDisplay, this, &Lucetra2::StartAlignmentDisplay);
    connect(wizard_.get(), &WizardDlg::reStartACalibration, this, &Lucetra2::StartACalibration);
    connect(wizard_.get(), &WizardDlg::reStartMCalibration, this, &Lucetra2::StartMCalibration);
    connect(wizard_.get(), &WizardDlg::changeDevice, this, &Lucetra2::changeDevice);
    connect(wizard_.get(), &WizardDlg::callClose, this, &Lucetra2::callClose);
    connect(wizard_.get(), &WizardDlg::startLPMenu, this, &Lucetra2::StartLPMenu);
}

void Lucetra2::createAlignment(bool create) {
    if (!create) {
        if (!alignment_) return;
        alignment_->disconnect(this);
        alignment_->hide();
        alignment_.reset();
        return;
    }
    alignment_ = std::make_unique<AlignmentDlg>();
    connect(alignment_.get(), &AlignmentDlg::alignmentDisplayDone, this, &Lucetra2::StopAlignmentDisplay);
    connect(alignment_.get(), &AlignmentDlg::startEnginnerMode, this, &Lucetra2::startEnginnerMode);
}

// Always drops the present window first, so asking for another unit replaces the window instead of
// reusing it.
void Lucetra2::createEngineerMode(bool create, int device) {
    if (engineer_) {
        engineer_->disconnect(this);
        engineer_->hide();
        engineer_.reset();
    }
    if (!create) return;
    engineer_ = std::make_unique<EngineerMode>(*config_, device);
    connect(engineer_.get(), &EngineerMode::engModeCamUpDate, this, &Lucetra2::engModeCamUpDate);
    connect(engineer_.get(), &EngineerMode::engModeCamParamSend, this, &Lucetra2::engModeCamParamSend);
    // Called after the connections, so a signal sent while entering the view already reaches the
    // dialog.
    engineer_->enterAlignmentView();
}

// Each start gets a new window; nothing of an earlier check is carried over.
void Lucetra2::createLaserCheck(bool create) {
    if (laserCheck_) {
        laserCheck_->disconnect(this);
        laserCheck_->hide();
        laserCheck_.reset();
    }
    if (!create) return;
    laserCheck_ = std::make_unique<LPCheck>();
    connect(laserCheck_.get(), &LPCheck::startTracking, this, &Lucetra2::StartLPTracking);
}

// The hook goes first, so no new key actions are sent while the engine is dropped. Can run twice,
// from closeEvent and from the destructor. The settings stay alive, as closeEvent still writes
// them afterwards.
void Lucetra2::tearDown() {
    if (hook_) {
        hook_->KillHook();
        hook_.reset();
    }
    createControl(false);
    createWizard(false);
    createAlignment(false);
    createEngineerMode(false, 0);
    createLaserCheck(false);
    createTray(false);
}

void Lucetra2::callClose() {
    close();
}

void Lucetra2::closeEvent(QCloseEvent* event) {
    event->accept();
    // The end runs once; a further close is accepted and does nothing more.
    if (closed_) return;
    closed_ = true;
    tearDown();
    // The count saved at the end is 0, whatever was connected. The engine is already gone here, so
    // nothing it does while stopping comes after these saves.
    config_->settings().deviceCount = 0;
    config_->saveDeviceCount();
    config_->saveSensorParameters();
    sleepMs(100);
    if (env_.exitLoop)
        env_.exitLoop(0);
    else
        QCoreApplication::exit(0);
}

} // namespace vx::p2
