// Construction, opening of the units, screens, the stored calibration and the letterbox.
#include "pointer2/engine/lucetra2maincontrol.h"

#include "pointer2/calib/calib_points.h"
#include "pointer2/screen/screen_geometry.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include <thread>

namespace vx::p2 {

// Builds the engine around one device link and one pointer output, opens one or two camera units,
// and loads their calibration so that camera points can be mapped to screen points. A start goes
// through listAndOpen or reopen, which share openUnits, and then startRoutine, which assigns
// screens, loads the calibration and requests the first threshold run by signal. The mapping
// methods combine the per-unit data in units_ with settings read afresh from config_. Other
// threads reach the calibration window through a locked queue, and the letterbox has a lock of its
// own.
lucetra2maincontrol::lucetra2maincontrol(PointerConfig& config, Environment env, QObject* parent)
    : QObject(parent), config_(config), env_(std::move(env)) {
    link_ = std::make_unique<DeviceLink>(config_, env_.bus, env_.clock);
    int w = env_.touchScreenWidth, h = env_.touchScreenHeight;
    if (w <= 0 || h <= 0) {
        const QScreen* s = QGuiApplication::primaryScreen();
        w = s ? s->geometry().width() : 1280;
        h = s ? s->geometry().height() : 800;
    }
    output_ = std::make_unique<PointerOutput>(*env_.sink, w, h);
    touchInjection_ = env_.sink->touchAvailable();
    accumulation_ = cv::Mat::zeros(120, 160, CV_8UC1);
    thresholdMap_ = cv::Mat::zeros(120, 160, CV_8UC1);
    backgroundMax_ = cv::Mat::zeros(480, 640, CV_8UC1);
    work_ = cv::Mat::zeros(480, 640, CV_8UC1);
    // These self-connections use Qt's automatic type: a signal emitted on the reader thread is
    // queued to this object's thread, where stopReader can join the reader, while one emitted on
    // this object's thread runs its slot before emit returns.
    connect(this, &lucetra2maincontrol::callChangeNextThreadState, this,
            &lucetra2maincontrol::threadStateChange);
    connect(this, &lucetra2maincontrol::callAutoCalibrationStop, this,
            &lucetra2maincontrol::stopAutoCalibration);
    connect(this, &lucetra2maincontrol::callAutoCalibrationFail, this,
            &lucetra2maincontrol::failAutoCalibration);
    connect(this, &lucetra2maincontrol::callSaveFirmwareParam, this,
            &lucetra2maincontrol::FirmwareSave_Param);
}

lucetra2maincontrol::~lucetra2maincontrol() {
    delete messageBox_;
    // Cuts the object's connections to itself before the reader's last pass, so a state change it
    // still asks for starts no new reader. The join below must happen, since destroying a joinable
    // std::thread ends the program.
    disconnect(this, nullptr, this, nullptr);
    runFlag_ = false;
    // The reader uses the units and the output: it ends before they go.
    if (reader_.joinable()) reader_.join();
}

void lucetra2maincontrol::sleepMs(int ms) {
    if (env_.sleep)
        env_.sleep(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Runs the call at once on this object's thread; from another thread it is queued and run later,
// so the caller must capture by value what may change in between. Without a calibration window the
// call is dropped, which is why runWindowCalls dereferences the pointer untested.
void lucetra2maincontrol::onWindow(std::function<void(CalibWindow&)> call) {
    if (!env_.calibWindow) return;
    if (QThread::currentThread() == thread()) {
        call(*env_.calibWindow);
        return;
    }
    {
        std::lock_guard lock(windowCallsMutex_);
        windowCalls_.push_back(std::move(call));
    }
    QMetaObject::invokeMethod(this, "runWindowCalls", Qt::QueuedConnection);
}

void lucetra2maincontrol::runWindowCalls() {
    for (;;) {
        std::function<void(CalibWindow&)> call;
        {
            std::lock_guard lock(windowCallsMutex_);
            if (windowCalls_.empty()) return;
            call = std::move(windowCalls_.front());
            windowCalls_.pop_front();
        }
        // The lock is released by now, so a window call that takes long does not block a thread
        // pushing another one.
        call(*env_.calibWindow);
    }
}

QRect lucetra2maincontrol::unitScreen(int unit) const {
    return units_[static_cast<size_t>(unit & 1)].screen;
}

RoiRect lucetra2maincontrol::roi(int unit) const {
    return units_[static_cast<size_t>(unit & 1)].roi;
}

bool lucetra2maincontrol::calibrationComplete() const {
    return config_.isCalibrated(unitCount_);
}

MappingSettings lucetra2maincontrol::mappingSettings() const {
    const PointerSettings& s = config_.settings();
    MappingSettings m;
    m.lensSelect = s.LensSelect;
    m.calibAction = s.CalibAction;
    m.ceiling = s.CheckCeiling;
    m.rear = s.CheckRear;
    m.referenceScreen = s.referenceScreen;
    return m;
}

Letterbox lucetra2maincontrol::letterbox() const {
    std::lock_guard lock(letterboxMutex_);
    Letterbox b;
    b.offsetX = lbOffsetX_;
    b.offsetY = lbOffsetY_;
    b.referenceWidth = lbWidth_;
    b.referenceHeight = lbHeight_;
    b.screenWidth = units_[0].screen.width();
    b.screenHeight = units_[0].screen.height();
    return b;
}

std::optional<cv::Point2d> lucetra2maincontrol::mapCameraPoint(double x, double y, int unit) const {
    const UnitState& u = units_[static_cast<size_t>(unit & 1)];
    // The qualified name picks the free function; unqualified, the lookup would stop at this
    // member.
    return vx::p2::mapCameraPoint(x, y, mappingSettings(), u.projective, u.lens, u.screen);
}

bool lucetra2maincontrol::isOnScreen(double x, double y, bool tolerance, int unit) const {
    const UnitState& u = units_[static_cast<size_t>(unit & 1)];
    return vx::p2::isOnScreen(x, y, tolerance, mappingSettings(), u.projective, u.lens, u.screen,
                              letterbox());
}

// Gathers what a tracker's frameStep needs. The returned map captures this in toScreen and may
// point at imageCounter_, so it must not outlive the engine.
TrackingMap lucetra2maincontrol::trackingMap(int unit) {
    TrackingMap m;
    const MappingSettings s = mappingSettings();
    m.mirror = !usesNinePointModel(s);
    m.screen = units_[static_cast<size_t>(unit)].screen;
    m.toScreen = [this, unit](double x, double y) { return mapCameraPoint(x, y, unit); };
    const Letterbox b = letterbox();
    if (s.referenceScreen && b.referenceWidth != 0 && b.referenceHeight != 0) m.letterbox = b;
    m.pullOntoEdge = unitCount_ == 1;
    if (saveTrackingImages_) {
        m.imageFolder = config_.workFolder();
        m.imageCounter = &imageCounter_;
    }
    return m;
}

// Fits the shape of unit 0's screen into 1280 x 800 and centres it. A 1024 x 768 screen (aspect
// 1.33) gets height 800, width about 1066.7 and offsetX about 106.7; a 1920 x 1080 one (1.78) gets
// width 1280, height 720 and offsetY 40. An empty screen leaves the former values in place.
void lucetra2maincontrol::computeLetterbox() {
    const double w = units_[0].screen.width(), h = units_[0].screen.height();
    if (w <= 0 || h <= 0) return;
    const double aspect = w / h;
    std::lock_guard lock(letterboxMutex_);
    if (aspect < 1.6) {
        lbWidth_ = 800 * w / h;
        lbHeight_ = 800;
        lbOffsetX_ = (1280 - 800 * w / h) / 2;
        lbOffsetY_ = 0;
    } else if (aspect > 1.6) {
        lbWidth_ = 1280;
        lbHeight_ = 1280 * h / w;
        lbOffsetX_ = 0;
        lbOffsetY_ = (800 - 1280 * h / w) / 2;
    } else {
        lbWidth_ = 800 * w / h;
        lbHeight_ = 1280 * h / w;
        lbOffsetX_ = lbOffsetY_ = 0;
    }
}

void lucetra2maincontrol::referenceCheck() {
    PointerSettings& s = config_.settings();
    if (keySendPending_) {
        s.referenceScreen = true;
        computeLetterbox();
    } else if (s.referenceScreen) {
        computeLetterbox();
    }
}

// Accepts one or two units and takes unitCount_ from what the link then identifies, which may
// differ from count. The stored device count is zeroed first, so a refused count or a failed open
// leaves it at 0.
void lucetra2maincontrol::openUnits(int count) {
    config_.settings().deviceCount = 0;
    if (count <= 0 || count > 2) {
        devicesReady_ = false;
        return;
    }
    // Points and corner counts are cleared just when unit 0 is not yet marked open; a call with
    // open units keeps them.
    if (!config_.unit(0).open)
        for (int u = 0; u < count; ++u) {
            config_.clearPoints(u);
            config_.unit(u).CornerCount = 0;
            config_.unit(u).open = true;
        }
    if (!link_->openDevices(count)) {
        devicesReady_ = false;
        return;
    }
    const int counted = link_->adoptIdentifiedUnits(count);
    unitCount_ = counted;
    // The settings' device count is the counted units: the main dialog saves it, shows the
    // firmware of that many units and compares it with the units present at a device notice.
    config_.settings().deviceCount = counted;
    devicesReady_ = counted >= 1 && counted <= 2;
}

void lucetra2maincontrol::listAndOpen() {
    std::vector<uint32_t> locations;
    uint16_t count = 0;
    if (link_->listDevices(&locations, &count) != ft::OK) {
        devicesReady_ = false;
        return;
    }
    unitCount_ = 0;
    openUnits(count);
}

// The reader is stopped ahead of closeAll because it reads through the handles. Clearing the open
// flags makes openUnits wipe the points of the units it opens, so startRoutine has to load the
// calibration again afterwards.
void lucetra2maincontrol::reopen() {
    const int count = link_->countDevices();
    if (config_.unit(0).open) {
        stopReader();
        if (count != 0) link_->closeAll();
        config_.unit(0).open = config_.unit(1).open = false;
    }
    unitCount_ = 0;
    openUnits(count);
}

void lucetra2maincontrol::assignScreens() {
    QRect rects[2];
    if (env_.screens) {
        const QList<QRect> screens = env_.screens();
        monitorCount_ = static_cast<int>(screens.size());
        screenRectsByLeft(screens, screens.isEmpty() ? QRect() : screens.first(), rects);
    } else {
        monitorCount_ = static_cast<int>(QGuiApplication::screens().size());
        screenRectsByLeft(rects);
    }
    for (int u = 0; u < 2; ++u)
        units_[static_cast<size_t>(u)].screen = rects[u];
}

void lucetra2maincontrol::readFirmwareVersions() {
    for (int u = 0; u < unitCount_; ++u)
        config_.unit(u).firmwareVersion = link_->readFirmwareVersion(u);
}

bool lucetra2maincontrol::writeCalibrationHeader() {
    return link_->writeUserAreaHeader();
}

void lucetra2maincontrol::closeUnits() {
    stopReader();
    link_->closeAll();
}

// One unit carries its calibration in its own user area; two units take theirs from the
// configuration. If the user area cannot be read, units_[0] keeps its former region.
void lucetra2maincontrol::loadCalibration() {
    PointerSettings& s = config_.settings();
    if (unitCount_ == 1) {
        if (!link_->readUserArea()) return;
        // Counterpart of the conversion FirmwareSave_Param applies before writing; the lens and
        // action pair excluded here is excluded there too.
        if (!(s.LensSelect == 0 && s.CalibAction == 2))
            convertPoints(config_.unit(0).cameraPoints, s.CheckCeiling, s.CheckRear, s.CalibAction, false);
        units_[0].roi = config_.unit(0).roi;
    } else if (unitCount_ == 2) {
        config_.loadParams();
        // Runs before the regions are copied, so they follow the unit order it leaves.
        config_.matchSerialOrder();
        units_[0].roi = config_.unit(0).roi;
        units_[1].roi = config_.unit(1).roi;
        s.referenceScreen = false;
    }
}

// Needs devicesReady_ from a preceding open. Without a complete calibration it sets
// calibrationMissing_ and starts no reader; otherwise it begins a flow 9 threshold run on unit 0,
// where the -1 means that no threshold map is uploaded first.
void lucetra2maincontrol::startRoutine() {
    if (!devicesReady_) return;
    assignScreens();
    readFirmwareVersions();
    for (int u = 0; u < unitCount_; ++u)
        link_->runModeSequence(u, 3);
    if (unitCount_ < 1 || unitCount_ > 2) return;
    loadCalibration();
    if (!calibrationComplete()) {
        calibrationMissing_ = true;
        return;
    }
    flowType_ = 9;
    referenceCheck();
    targetGrid(9, 0);
    emit callChangeNextThreadState(0, readermode::Threshold, -1);
}

void lucetra2maincontrol::setEventTarget(uint32_t target, bool bIntel) {
    desktopMode_ = bIntel;
    if (target != 0) eventTarget_ = target;
}

void lucetra2maincontrol::setAlignmentViewMode(int unit, int viewMode, bool modeChange) {
    vx::p2::setAlignmentViewMode(*link_, alignmentStream_, unit, viewMode, modeChange);
}

bool lucetra2maincontrol::sendCameraRegister(int unit, const QString& addressText, const QString& valueText) {
    // Two hexadecimal digits at most: "1F" becomes 31. "-1" also fits the length and parses as -1,
    // and is turned away by the range test.
    if (addressText.isEmpty() || valueText.isEmpty() || addressText.size() > 2 || valueText.size() > 2)
        return false;
    bool okAddress = false, okValue = false;
    const int address = addressText.toInt(&okAddress, 16), value = valueText.toInt(&okValue, 16);
    // A register number or value beyond one byte would be cut short in the command packet and
    // land on another register.
    if (!okAddress || !okValue || address < 0 || address > 255 || value < 0 || value > 255) return false;
    if (unit < 0 || unit >= unitCount_) return false;
    return link_->writeRegister(unit, address, value);
}

} // namespace vx::p2
