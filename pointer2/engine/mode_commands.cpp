// The numbered mode commands, the state change that follows each of them, the key actions and
// the end of the calibrations (saving, retries, the failure box).
#include "pointer2/engine/lucetra2maincontrol.h"

#include "pointer2/calib/calib_points.h"
#include "pointer2/lang/language_tables.h"

#include <QDebug>
#include <QMessageBox>
#include <QPushButton>

namespace vx::p2 {

namespace {
// Key actions of the keyboard hook library.
constexpr int kToggleImages = 3039, kManual = 3040, kManualByKey = 3041, kAuto = 3042, kAutoByKey = 3043;
} // namespace

// Turns numbered commands into reader states and finishes the calibrations. A command that changes
// the state sets up flowType_ where needed, clears runFlag_ and emits callChangeNextThreadState;
// threadStateChange then stops the old reader, uploads a finished threshold map, prepares window,
// buffers and unit, and starts the next reader. keySendPending_ remembers that a calibration
// started by key still owes an answer. At the end the points are saved, and a failed automatic
// calibration is retried or reported in a failure box.
void lucetra2maincontrol::modeCommand(int kind, int unit) {
    lastCommand_ = kind;
    auto next = [&](int u, int state, int mapUnit) {
        // Lets a reader that issued the command itself leave its loop; the join follows in
        // threadStateChange, on this object's thread.
        runFlag_ = false;
        emit callChangeNextThreadState(u, state, mapUnit);
    };
    // After the last unit's calibration: a screen of exactly the reference size (one unit), or
    // a calibration started by the projector key, lays the targets on the reference screen.
    auto referenceAfterCalibration = [&] {
        PointerSettings& s = config_.settings();
        const QRect scr = units_[0].screen;
        if (keySendPending_ || (unitCount_ == 1 && scr.width() == 1280 && scr.height() == 800)) {
            s.referenceScreen = true;
            computeLetterbox();
        } else {
            s.referenceScreen = false;
        }
    };
    // With two units this is false for unit 0 and true for unit 1, so the parameters are saved
    // once, after both.
    const bool last = unit >= unitCount_ - 1;
    switch (kind) {
    case 0:
    case 18:
        flowType_ = 0;
        if (keySendPending_.exchange(false)) emit resultKeySendToPJStart(true);
        next(unit, readermode::Tracking, kind == 18 ? unit : -1);
        break;
    case 1:
        listAndOpen();
        startRoutine();
        break;
    case 2:
        if (unitCount_ == link_->countDevices()) break;
        reopen();
        config_.saveDeviceCount();
        startRoutine();
        break;
    case 3:
        // Stopped while devicesReady_ still holds, because stopReader sends the units their
        // sequence 0 only then.
        stopReader();
        devicesReady_ = false;
        break;
    case 4:
        reopen();
        config_.saveDeviceCount();
        startRoutine();
        break;
    case 5: {
        if (!devicesReady_) break;
        const QRect before = units_[0].screen;
        assignScreens();
        // Compares the right and bottom edges of unit 0's screen: going from 1280 x 800 to 1920 x
        // 1080 at the origin moves them from 1279 and 799 to 1919 and 1079.
        if (units_[0].screen.right() == before.right() && units_[0].screen.bottom() == before.bottom()) break;
        sleepMs(4000);
        // Counted after the wait, so a unit lost or added in those four seconds prevents the
        // restart.
        if (link_->countDevices() == unitCount_ && calibrationComplete()) {
            flowType_ = 9;
            referenceCheck();
            targetGrid(9, 0);
            next(0, readermode::Threshold, -1);
        }
        break;
    }
    case 6:
        next(unit, readermode::Alignment, -1);
        break;
    case 7:
        next(0, readermode::LaserCheck, -1);
        break;
    case 8:
        if (!calibrationComplete()) break;
        flowType_ = 9;
        referenceCheck();
        targetGrid(9, 0);
        next(unit, readermode::Threshold, -1);
        break;
    case 9:
        closeMessageBox();
        flowType_ = 1;
        next(unit, readermode::Threshold, -1);
        break;
    case 10:
        closeMessageBox();
        retryCount_ = 0;
        flowType_ = 5;
        next(unit, readermode::Automatic, -1);
        break;
    case 11:
        flowType_ = 10;
        // Names two units: the map just built for unit is uploaded, then thresholding begins on
        // unit + 1. Commands 13 and 15 pass their units in the same way.
        next(unit + 1, readermode::Threshold, unit);
        break;
    case 12:
        flowType_ = 3;
        next(unit, readermode::Manual, unit);
        break;
    case 13:
        flowType_ = 2;
        next(unit + 1, readermode::Threshold, unit);
        break;
    case 14:
        // Unlike commands 10 and 15 it keeps retryCount_, which sets the gain step of the repeated
        // attempt.
        flowType_ = 5;
        next(unit, readermode::Automatic, -1);
        break;
    case 15:
        retryCount_ = 0;
        flowType_ = 5;
        next(unit + 1, readermode::Automatic, unit);
        break;
    case 16:
    case 17:
        flowType_ = kind == 16 ? 4 : 8;
        // Reads keySendPending_, so it has to run before the flag is cleared below.
        referenceAfterCalibration();
        targetGrid(kind == 16 ? 4 : 8, unit);
        // Emitted ahead of next(), so the save, which stops the reader, is handled before the
        // state change that starts a new one.
        if (last) emit callSaveFirmwareParam();
        if (keySendPending_) emit resultKeySendToPJStart(true);
        keySendPending_ = false;
        if (kind == 16 || autoCalibrationOk_) {
            if (kind == 17) qDebug() << "auto calibration success";
            next(unit, readermode::Threshold, -1);
        } else {
            runFlag_ = false;
            emit callAutoCalibrationFail(unit);
        }
        break;
    default:
        break;
    }
}

void lucetra2maincontrol::startAlignmentView(int unit, int imageMode) {
    alignmentImageMode_ = imageMode != 0;
    modeCommand(6, unit);
}

void lucetra2maincontrol::startManualCalibration() {
    keySendPending_ = false;
    modeCommand(9, 0);
}

void lucetra2maincontrol::startAutoCalibration() {
    keySendPending_ = false;
    modeCommand(10, 0);
}

// The mode is set before command 8 because threadStateChange chooses the unit's sequences by it: 8
// and 7 here for thresholding and tracking, 11 and 10 in laser mode. With an incomplete
// calibration the command starts nothing, yet the mode is saved.
void lucetra2maincontrol::startPenMode() {
    config_.settings().Pen_Touch_Mode = 0;
    modeCommand(8, 0);
    config_.savePenMode();
}

void lucetra2maincontrol::startLaserMode() {
    config_.settings().Pen_Touch_Mode = 1;
    modeCommand(8, 0);
    config_.savePenMode();
}

void lucetra2maincontrol::startLaserPointerCheck() {
    modeCommand(7, 0);
}

void lucetra2maincontrol::refreshDisplay() {
    if (calibrationComplete()) modeCommand(8, 0);
}

void lucetra2maincontrol::resumeUnit(int unit) {
    modeCommand(8, unit);
}

void lucetra2maincontrol::handleKeyAction(int action) {
    PointerSettings& s = config_.settings();
    const bool ready = devicesReady_ && unitCount_ > 0;
    switch (action) {
    case kToggleImages:
        s.debug = !s.debug;
        saveTrackingImages_ = s.debug;
        break;
    case kManual:
    case kAuto:
        if (!ready) break;
        keySendPending_ = false;
        modeCommand(action == kManual ? 9 : 10, 0);
        break;
    case kManualByKey:
    case kAutoByKey:
        if (!ready) {
            emit resultKeySendToPJStart(false);
            break;
        }
        // With one unit the answer waits until the calibration ends. With two, false is sent at
        // once, but the calibration still starts.
        if (unitCount_ == 1) {
            keySendPending_ = true;
        } else {
            keySendPending_ = false;
            emit resultKeySendToPJStart(false);
        }
        modeCommand(action == kManualByKey ? 9 : 10, 0);
        break;
    case 3045:
        s.CheckCeiling = false;
        s.CheckRear = false;
        break;
    case 3046:
        s.CheckCeiling = false;
        s.CheckRear = true;
        break;
    case 3047:
        s.CheckCeiling = true;
        s.CheckRear = true;
        break;
    case 3048:
        s.CheckCeiling = true;
        s.CheckRear = false;
        break;
    case 3051:
        outputEnabled_ = !outputEnabled_;
        break;
    default:
        break;
    }
}

// Drops a partly received frame and makes the warm-up start over. The run parser is not touched,
// so the states that read run records reset it themselves.
void lucetra2maincontrol::resetStream(int unit) {
    UnitState& u = units_[static_cast<size_t>(unit & 1)];
    u.frames.reset();
    u.warmup = 0;
    u.frameComplete = false;
    u.frameCounter = 0;
    u.subStep = 0;
}

void lucetra2maincontrol::threadStateChange(int unit, int state, int mapUnit) {
    stopReader();
    // Comes before the unit range check: unit + 1 after unit 1 is 2, which starts no state but
    // still has the finished map uploaded. A mapUnit of -1 uploads none.
    if (mapUnit == 0 || mapUnit == 1) uploadThresholdMap(mapUnit);
    if (unit < 0 || unit > 1) return;
    const PointerSettings& s = config_.settings();
    UnitState& u = units_[static_cast<size_t>(unit)];
    switch (state) {
    case readermode::Alignment: {
        resetStream(unit);
        u.runParser.reset();
        alignmentStream_.changeInProgress = false;
        const int type = alignmentImageMode_ ? 0 : 1;
        alignmentStream_.current = type;
        // Equal values mean no switch is pending, so the reader's first pass stays with this type:
        // 0 for camera images, 1 for run records.
        alignmentStream_.requested = type;
        link_->runModeSequence(unit, type == 0 ? 4 : 19);
        startReader(unit, readermode::Alignment);
        break;
    }
    case readermode::Manual: {
        const bool key = keySendPending_;
        onWindow([unit, key](CalibWindow& w) {
            Q_UNUSED(key);
            w.hideWindow();
            w.prepare(unit, calibdisplay::ManualTarget, false);
            w.layoutTargets(false);
            w.setTargetIndex(0);
            w.showAndWait();
        });
        calibTarget_ = 0;
        resetStream(unit);
        trackers_[0].reset();
        trackers_[1].reset();
        u.spotRun = 0;
        u.spotSumX = u.spotSumY = 0;
        u.waitLift = false;
        link_->runModeSequence(unit, 6);
        startReader(unit, readermode::Manual);
        break;
    }
    case readermode::Automatic: {
        // This slot runs on the object's own thread, so onWindow calls straight through and the
        // window is prepared before the unit's sequence starts.
        onWindow([unit](CalibWindow& w) {
            w.hideWindow();
            w.prepare(unit, calibdisplay::Black, false);
            w.layoutTargets(true);
            w.showAndWait();
        });
        resetStream(unit);
        resetDetection();
        const int r = retryCount_;
        if (r > 0) {
            // Halves the step from one retry to the next: 4, 2 and 1 for the first three. It goes
            // up when bestLevel_ is 70 or less, down otherwise.
            const int change = 8 >> r;
            link_->addGainOffset(bestLevel_ <= 70 ? change : -change);
        } else {
            link_->clearGainOffset();
        }
        link_->setAutoCalGain(55, false, unit);
        link_->runModeSequence(unit, 5);
        startReader(unit, readermode::Automatic);
        break;
    }
    case readermode::Tracking:
        onWindow([](CalibWindow& w) { w.hideWindow(); });
        // The reader is given unit 0, but a tracking pass serves both units, so each counted unit
        // is started here.
        for (int k = 0; k < unitCount_; ++k)
            link_->runModeSequence(k, s.Pen_Touch_Mode == 1 ? 10 : 7);
        for (int k = 0; k < 2; ++k) {
            trackers_[static_cast<size_t>(k)].reset();
            resetStream(k);
        }
        if (s.LensSelect == 0 && s.CalibAction == 2) units_[0].roi = units_[1].roi = RoiRect{0, 0, 640, 480};
        startReader(0, readermode::Tracking);
        break;
    case readermode::Threshold:
        if (u.roi.width == 0 && u.roi.height == 0) u.roi = RoiRect{0, 0, 640, 480};
        onWindow([unit](CalibWindow& w) {
            w.hideWindow();
            w.prepare(unit, calibdisplay::Black, false);
            w.showAndWait();
        });
        accumulation_.setTo(0);
        thresholdMap_.setTo(0);
        backgroundMax_.setTo(0);
        resetStream(unit);
        // The conditions joined by && are evaluated before ?:, so 11 needs laser mode and a flow
        // other than 1 and 2; thresholding for the manual calibration takes 8 even in laser mode.
        link_->runModeSequence(unit, s.Pen_Touch_Mode == 1 && flowType_ != 1 && flowType_ != 2 ? 11 : 8);
        startReader(unit, readermode::Threshold);
        break;
    case readermode::LaserCheck:
        resetStream(0);
        units_[0].runParser.reset();
        link_->runModeSequence(0, 12);
        startReader(0, readermode::LaserCheck);
        break;
    default:
        break;
    }
}

void lucetra2maincontrol::calDlgWorkingDone(int) {
    // Taken before stopReader, which sets the mode to Idle.
    const int mode = readerMode_;
    stopReader();
    if (calibrationComplete() && mode == readermode::Manual)
        modeCommand(8, 0);
    else
        onWindow([](CalibWindow& w) { w.hideWindow(); });
}

// Decides what follows an automatic attempt. Outside flow 7, or with lastTargetCount_ at 16, it
// just resets the retry count. Otherwise command 14 tries again while retryCount_ is below 5;
// after that a waiting key gets false, a complete calibration resumes, and the failure box
// appears.
void lucetra2maincontrol::stopAutoCalibration(int unit) {
    stopReader();
    if (flowType_ != 7 || lastTargetCount_ == 16) {
        retryCount_ = 0;
        return;
    }
    if (retryCount_ < 5) {
        modeCommand(14, unit);
        return;
    }
    retryCount_ = 0;
    closeMessageBox();
    if (keySendPending_.exchange(false)) {
        emit resultKeySendToPJStart(false);
        sleepMs(300);
    }
    if (calibrationComplete()) modeCommand(8, unit);
    showFailureBox(unit);
}

void lucetra2maincontrol::failAutoCalibration(int unit) {
    qDebug() << "fail auto calibration";
    stopReader();
    closeMessageBox();
    showFailureBox(unit);
}

void lucetra2maincontrol::closeMessageBox() {
    // A calibration started from the tray or by a key takes the place of the box: it goes
    // without its answer being acted on.
    QMessageBox* box = messageBox_;
    // Cleared here and disconnected before hiding, so the finished handler cannot take this for an
    // answer.
    messageBox_ = nullptr;
    if (!box) return;
    box->disconnect(this);
    box->hide();
    box->deleteLater();
}

void lucetra2maincontrol::showFailureBox(int unit) {
    closeMessageBox();
    // Not modal: the tray's calibration items and the key actions stay usable, and start by
    // closing it (mode commands 9 and 10).
    auto* box = new QMessageBox(QMessageBox::Warning, env_.mainTitle ? env_.mainTitle() : QString(),
                                LanguageTables::messageText(13), QMessageBox::NoButton);
    box->setObjectName(QStringLiteral("failureBox"));
    QPushButton* ok = box->addButton(LanguageTables::configText(13), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setWindowModality(Qt::NonModal);
    messageBox_ = box;
    connect(box, &QMessageBox::finished, this, [this, box, ok, unit] {
        if (messageBox_ != box) return;
        // Cleared before command 9, whose closeMessageBox then finds no box to close.
        messageBox_ = nullptr;
        const bool accepted = box->clickedButton() == ok;
        // Deferred because the box is still emitting finished; deleting it here would destroy the
        // sender inside its own signal.
        box->deleteLater();
        emit failureBoxClosed();
        if (accepted) modeCommand(9, unit);
    });
    box->show();
}

void lucetra2maincontrol::FirmwareSave_Param() {
    // The reader that finished the calibration may still be in its last pass: nothing goes to a
    // unit while it reads.
    stopReader();
    PointerSettings& s = config_.settings();
    if (unitCount_ == 1) {
        config_.unit(0).roi = units_[0].roi;
        link_->runModeSequence(0, 0);
        if (s.LensSelect == 0 && s.CalibAction == 2) {
            link_->writeUserArea();
        } else {
            auto& pts = config_.unit(0).cameraPoints;
            // The points are changed to their stored form for the write and back afterwards, so
            // that memory again holds the form loadCalibration leaves.
            convertPoints(pts, s.CheckCeiling, s.CheckRear, s.CalibAction, true);
            link_->writeUserArea();
            convertPoints(pts, s.CheckCeiling, s.CheckRear, s.CalibAction, false);
        }
    } else if (unitCount_ == 2) {
        config_.unit(0).roi = units_[0].roi;
        config_.unit(1).roi = units_[1].roi;
        config_.saveParams();
    }
}

} // namespace vx::p2
