// The main dialog's slots for the tray, the wizard, the alignment view, the service windows
// and the key actions.
#include "pointer2/app/lucetra2.h"

#include "pointer2/lang/language_tables.h"
#include "pointer2/windows/aboutdlg.h"
#include "pointer2/windows/alignmentdlg.h"
#include "pointer2/windows/lpcheck.h"
#include "pointer2/windows/lucetra2tray.h"
#include "pointer2/windows/wizarddlg.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace vx::p2 {

QString Lucetra2::firmwareText(const QString& separator) const {
    const int count = config_->settings().deviceCount;
    if (count == 1) return config_->unit(0).firmwareVersion;
    if (count == 2) return config_->unit(0).firmwareVersion + separator + config_->unit(1).firmwareVersion;
    return QString();
}

void Lucetra2::openWizard() {
    // Prepared at each opening, so the wizard shows the present calibration state, unit count and
    // firmware.
    wizard_->prepare(control_->calibrationMissing(), config_->settings().deviceCount,
                     firmwareText(QStringLiteral(" \n")));
    wizard_->show();
    wizard_->activateWindow();
}

void Lucetra2::StartWizardMenu() {
    control_->closeMessageBox();
    openWizard();
}

void Lucetra2::StartLPMenu() {
    // Replaces any window of an earlier check. Tracking itself begins later, when the new window
    // sends startTracking.
    createLaserCheck(true);
    laserCheck_->start();
    laserCheck_->show();
}

void Lucetra2::StartLPTracking() {
    control_->startLaserPointerCheck();
}

void Lucetra2::StartAlignmentDisplay() {
    control_->closeMessageBox();
    // Begins with unit 0; further units get their turn through StopAlignmentDisplay.
    control_->startAlignmentView(0, 1);
    alignment_->showForUnit(true, 0);
    alignment_->show();
    alignment_->activateWindow();
    alignment_->raise();
}

void Lucetra2::StopAlignmentDisplay(int nDevNum) {
    // Moves on to the next unit or ends the view. With two units, 0 < 1 leads from unit 0 to unit
    // 1, and then 1 < 1 fails and ends it; with one unit, 0 < 0 fails at once.
    if (nDevNum < config_->settings().deviceCount - 1) {
        // The reader is stopped before the view starts on the next unit, so pictures of the old
        // one do not go on arriving.
        control_->stopReader();
        alignment_->showForUnit(false, nDevNum);
        control_->startAlignmentView(nDevNum + 1, 1);
        alignment_->showForUnit(true, nDevNum + 1);
        alignment_->show();
    } else {
        control_->stopReader();
        control_->refreshDisplay();
        alignment_->showForUnit(false, nDevNum);
    }
}

void Lucetra2::StartACalibration() {
    control_->startAutoCalibration();
}

void Lucetra2::StartMCalibration() {
    control_->startManualCalibration();
}

void Lucetra2::switchMode(int from, void (lucetra2maincontrol::*start)()) {
    // Only a switch away from the other mode does anything; the items' checks are refreshed
    // either way.
    if (config_->settings().Pen_Touch_Mode != from) {
        // Qt toggles a checkable action before it sends triggered, so choosing the mode already on
        // could leave a wrong mark.
        tray_->refreshModeChecks();
        return;
    }
    (control_.get()->*start)();
    // The tray is hidden while its marks and state change, and shown again when they agree with
    // the new mode.
    tray_->hide();
    tray_->refreshModeChecks();
    tray_->setDeviceState(control_->devicesReady(), false);
    tray_->show();
}

void Lucetra2::StartPenMode() {
    // The number is the mode being left, not the one wanted: pen mode starts only from mode 1,
    // laser mode only from mode 0.
    switchMode(1, &lucetra2maincontrol::startPenMode);
}

void Lucetra2::StartLaserMode() {
    switchMode(0, &lucetra2maincontrol::startLaserMode);
}

void Lucetra2::updateAlignImage(QImage sImage) {
    // The engine is built before the alignment view, so a picture could come while there is no
    // view.
    if (alignment_) alignment_->showAlignImage(sImage);
}

void Lucetra2::StartAbout() {
    AboutDlg about;
    about.setInfo(LanguageTables::trayText(8), firmwareText(QStringLiteral("   ")));
    // Modal: the local dialog lives until the user closes it.
    about.exec();
}

void Lucetra2::updateConfigFirm() {
    // With two units their lens and mounting stay in the settings files only.
    if (config_->settings().deviceCount == 1) control_->writeCalibrationHeader();
}

void Lucetra2::updateConfigFile() {
    // Takes the wizard's answer into the engine first, then brings the autostart entry into line
    // with the setting before that setting is saved.
    control_->setCalibrationMissing(wizard_->setupFlag());
    updateStartupShortcut(config_->settings().startProgram, QLatin1String(kName));
    config_->saveProgramSettings();
}

void Lucetra2::handleEventData(quint64 target, bool bIntel) {
    // The target is cut to its lower 32 bits: 0x100000005 arrives as 5.
    control_->setEventTarget(static_cast<uint32_t>(target), bIntel);
}

void Lucetra2::slotTrayActivated(QSystemTrayIcon::ActivationReason reason) {
    // Reacts to a single or double click only; the other reasons are ignored here.
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger) return;
    tray_->menu()->activateWindow();
    tray_->menu()->popup(QCursor::pos());
}

void Lucetra2::changeDevice() {
    config_->swapUnits();
}

void Lucetra2::noiseProcess() {
    // Made on first use and then kept. It has no parent, so the destructor deletes it.
    if (!warningBox_) {
        warningBox_ = new QMessageBox;
        warningBox_->setWindowTitle(tr("Warning"));
        warningBox_->setText(
            QStringLiteral("Please move out of the screen area. After 2second, disappear this message"));
        warningBox_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // With no button to press, the timer's closeMessage is what takes the box away.
        warningBox_->setStandardButtons(QMessageBox::NoButton);
    }
    warningBox_->show();
    if (!warningTimer_) {
        warningTimer_ = new QTimer(this);
        connect(warningTimer_, &QTimer::timeout, this, &Lucetra2::closeMessage);
    }
    // Starting a running timer begins its wait anew, so a second warning gets its full three
    // seconds.
    warningTimer_->start(3000);
}

void Lucetra2::closeMessage() {
    if (warningBox_) {
        warningBox_->hide();
        warningBox_->close();
    }
    // The timer repeats by itself; left running it would come back every three seconds and resume
    // unit 0 each time.
    if (warningTimer_) warningTimer_->stop();
    control_->resumeUnit(0);
}

void Lucetra2::startEnginnerMode(int nDevNum) {
    // A window open for another unit is replaced, not switched over.
    createEngineerMode(true, nDevNum);
    engineer_->show();
}

void Lucetra2::engModeCamUpDate(int nDevNum, vx::p2::ALIGNMENT_VIEW_MODE eMode, bool bModeChange) {
    // When the mode itself stays the same, the sensor parameters are saved before the engine gets
    // the call.
    if (!bModeChange) config_->saveSensorParameters();
    control_->setAlignmentViewMode(nDevNum, eMode, bModeChange);
}

void Lucetra2::engModeCamParamSend(int nDevNum, QString strAddr, QString strValue) {
    control_->sendCameraRegister(nDevNum, strAddr, strValue);
}

void Lucetra2::resultKeySendToPJStart(bool bWait) {
    // The delay goes through the event loop, so the caller returns first. With the dialog as
    // context, the call is dropped if the dialog is destroyed in the meantime.
    if (bWait)
        QTimer::singleShot(200, this, &Lucetra2::resultKeySendToPJExecute);
    else
        resultKeySendToPJExecute();
}

void Lucetra2::resultKeySendToPJExecute() {
    // The projector learns the calibration's result from two Caps Lock presses a second apart,
    // each followed by one pass of the event loop.
    auto press = [this] {
        // If the key-down fails, the key-up is not sent and the press counts as failed. Two
        // complete presses leave Caps Lock as it was before.
        const bool sent = env_.sink->sendKey(vx::inject::kKeyCapsLock, true) &&
                          env_.sink->sendKey(vx::inject::kKeyCapsLock, false);
        // Logged once per run of the dialog, not once per press or calibration.
        if (!sent && !keyWarned_) {
            keyWarned_ = true;
            qInfo() << "Lucetra2: the projector cannot be told the calibration's result (no keyboard device)";
        }
        QCoreApplication::processEvents();
    };
    press();
    sleepMs(1000);
    press();
}

void Lucetra2::keyActionReception(uint nKeyActionNo) {
    if (nKeyActionNo == vx::msg::KEY_ACTION_ALIGNMENT) {
        // The alignment view opens by key only from tracking; in any other reader state the key is
        // dropped, so it cannot interrupt a calibration.
        if (control_->readerMode() != readermode::Tracking) return;
        control_->startAlignmentView(0, 0);
        alignment_->showForUnit(true, 0);
        alignment_->show();
        return;
    }
    // Every other action goes to the engine, which gets it whatever the reader is doing.
    control_->handleKeyAction(static_cast<int>(nKeyActionNo));
}

} // namespace vx::p2
