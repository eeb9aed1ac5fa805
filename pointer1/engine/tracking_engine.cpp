/*
 * Runs the camera link through opening, tracking and camera view, and turns received bytes into
 * pen calls. Opening counts the units and ties each to a monitor; starting to track stops the
 * readers, lays the monitors out again, sends the start commands, clears the parsers and only then
 * installs callbacks and reads. With new firmware a tracker fills pen slots per camera; with old
 * firmware single spots are mapped and one pen is driven. The tracking callbacks share the
 * tracker, parsers and pen output under one mutex, as the link may call them from two threads.
 */
#include "pointer1/engine/tracking_engine.h"

namespace vx::p1 {

namespace {

constexpr double kNewPen0Factor = 0.8;
constexpr double kPostedPenFactor = 0.78;
constexpr int kMaxCameras = 2;

} // namespace

CTrackingEngine::CTrackingEngine(const Edition& edition, vx::FtdiBus* bus, EngineHost& host,
                                 WindowLookup& windows, CPenOutput& pens, p2::LinkClock* clock)
    : edition_(edition), host_(host), windows_(windows), pens_(pens), link_(bus, clock),
      monitors_(edition.monitors) {}

CTrackingEngine::~CTrackingEngine() {
    // The readers must be joined here: the callbacks use the tracker, parsers and picture, which
    // are members declared after the link and so are destroyed before it.
    if (!link_.openFailed()) {
        link_.StopReading();
        link_.Close();
    }
}

double CTrackingEngine::GetFirmwareVersion(int camera) const {
    const auto& cams = link_.GetCameras();
    return camera >= 0 && camera < static_cast<int>(cams.size())
               ? cams[static_cast<size_t>(camera)].firmwareVersion
               : 0.0;
}

bool CTrackingEngine::firmwareNew() const {
    return isNewFirmware(GetFirmwareVersion(0));
}

bool CTrackingEngine::OpenCameras() {
    std::vector<uint32_t> locations;
    const int st = link_.ListDevices(&locations);
    cameraCount_ = static_cast<int>(locations.size());
    // No camera attached counts as success; SetupMonitors then returns false, which keeps tracking
    // and the camera view from starting.
    if (st == vx::ft::OK && cameraCount_ == 0) return true;
    // The link can list up to 16 units, but the per-camera arrays here hold two.
    if (st != vx::ft::OK || cameraCount_ > kMaxCameras) {
        link_.setOpenFailed();
        return false;
    }
    if (!link_.Open(locations)) {
        link_.setOpenFailed();
        return false;
    }
    setupMonitorsFor(cameraCount_);
    return true;
}

bool CTrackingEngine::ReadFirmwareVersions() {
    const bool ok = link_.ReadFirmwareVersions();
    settings_.firmware = GetFirmwareVersion(0);
    return ok;
}

void CTrackingEngine::setupMonitorsFor(int cameras) {
    monitors_.refresh(host_.monitors(), cameras);
    for (int i = 0; i < cameras && i < kMaxCameras; ++i) {
        const Rect r = monitors_.cameraRect(i);
        homography_[static_cast<size_t>(i)].setMonitor(r);
        lens_[static_cast<size_t>(i)].setMonitor(r);
        // The tracking readers copy this record once when they start, so a rectangle set later
        // would not reach their callbacks.
        link_.SetCameraMonitor(i, r);
        homography_[static_cast<size_t>(i)].LayoutTargets(edition_.margins);
        homography_[static_cast<size_t>(i)].InitLensModel();
        lens_[static_cast<size_t>(i)].LayoutTargets(edition_.margins);
    }
}

bool CTrackingEngine::SetupMonitors() {
    if (cameraCount_ == 0) return false;
    setupMonitorsFor(cameraCount_);
    return true;
}

void CTrackingEngine::sendStartSequence(int camera) {
    for (const CommandPacket& p : sensorStartSequence())
        link_.WritePacket(camera, p);
}

bool CTrackingEngine::StartTracking() {
    // Joins the readers first, because the rectangles and callbacks replaced below are read by
    // them without a lock.
    link_.StopReading();
    if (!SetupMonitors()) return false;
    for (int i = 0; i < cameraCount_; ++i)
        sendStartSequence(i);
    for (int i = 0; i < cameraCount_; ++i)
        link_.SendCommand(i, kind::ImageNone);
    {
        std::lock_guard lock(trackMutex_);
        tracker_.reset();
        for (auto& p : spotParsers_)
            p.reset();
    }
    // Both per-camera callbacks do the same work and differ only by the index passed in; the link
    // uses them or the third one depending on the firmware of camera 0.
    link_.SetReceiveCallback([this](const CameraInfo& c, int i) { OnMultiSpotByte(c, i); },
                             [this](const CameraInfo& c, int i) { OnMultiSpotByte(c, i); },
                             [this](const CameraInfo* c, int n) { OnOldFirmwareBytes(c, n); });
    settings_.runState = runstate::Tracking;
    return link_.StartReading();
}

bool CTrackingEngine::StopCameras() {
    link_.SetCameraCount(cameraCount_);
    if (!link_.openFailed()) {
        // A tracking stop keeps the handles open so that reading can start again; a removed device
        // has them closed. Other run states need neither.
        if (settings_.runState == runstate::Tracking)
            link_.StopReading();
        else if (settings_.runState == runstate::DeviceRemoved)
            link_.Close();
    }
    return true;
}

bool CTrackingEngine::StartAlignmentView(int camera) {
    link_.StopReading();
    // The single-camera reader asks the link which camera to read, so the choice must be made
    // before it starts.
    link_.SetCurrentCamera(camera);
    if (!SetupMonitors()) return false;
    image_.reset();
    image_.setGrey(ImageAssembler::greyForFirmware(GetFirmwareVersion(camera)));
    link_.SetReceiveCallback([this](const CameraInfo& c) { OnImageByte(c); });
    link_.StartReading();
    // StartReading has already switched streaming on for all cameras; the picture commands follow
    // it and go to this camera alone.
    link_.SendCommand(camera, kind::Image160);
    link_.SendCommand(camera, kind::ImageStreamOn);
    return true;
}

bool CTrackingEngine::StopAlignmentView() {
    link_.StopReading();
    image_.reset();
    return true;
}

void CTrackingEngine::OnImageByte(const CameraInfo& camera) {
    // The host is called on the reader thread, not on the window thread.
    if (image_.feed(camera.lastByte)) host_.pictureReady(image_);
}

std::optional<IntPoint> CTrackingEngine::mapSpot(int camera, int x, int y) {
    // Model 1 takes the raw camera position; other models first adapt it to the ceiling and rear
    // mounting. An empty result means the position could not be mapped.
    if (settings_.model == 1) return homography(camera).MapPoint(x, y);
    const IntPoint m = mountPoint(x, y, settings_.ceiling, settings_.rear);
    return lensModel(camera).MapPoint(m.x, m.y);
}

void CTrackingEngine::choosePenTarget() {
    const msg::HWND tolvar = windows_.findVisible(msg::CLASS_MULTI_TOLVAR);
    const msg::HWND canvas = windows_.findVisible(msg::CLASS_CANVAS);
    multiTolvarVisible_ = tolvar != 0;
    canvasVisible_ = canvas != 0;
    // The first window class wins when both are visible. With neither visible the old target
    // stays, and only the two flags tell that no drawing window is open.
    if (tolvar)
        pens_.setTargetWindow(tolvar);
    else if (canvas)
        pens_.setTargetWindow(canvas);
}

void CTrackingEngine::OnMultiSpotByte(const CameraInfo& camera, int index) {
    std::lock_guard lock(trackMutex_);
    // The engine passes itself as the mapper, so mapSpot may run while the mutex is held and must
    // not lock it.
    if (!tracker_.feed(index, camera.lastByte, camera.monitorRect, *this)) return;
    choosePenTarget();
    if (firmwareNew()) drivePens(index);
}

void CTrackingEngine::drivePens(int camera) {
    const auto& out = tracker_.outputs(camera);
    // The camera that owns the first pens drives pens from 0, the other those after them: with two
    // slots driven, slot 1 of the other camera is pen 3.
    const int first = tracker_.ownsFirstPens(camera) ? 0 : edition_.slotsDriven;
    const bool drawing = multiTolvarVisible_ || canvasVisible_;
    const auto& cams = link_.GetCameras();
    for (int s = 0; s < edition_.slotsDriven; ++s) {
        const PenState& o = out[static_cast<size_t>(s)];
        const int pen = first + s;
        if (o.state == penstate::Pen) {
            const int m = o.monitor;
            // The slot's own monitor picks the rectangle, which need not be that of the camera
            // that sent the byte. An index out of range keeps the rectangle set before.
            if (m >= 0 && m < static_cast<int>(cams.size()))
                pens_.SetScreenRect(cams[static_cast<size_t>(m)].monitorRect);
            pens_.setDrawingWindowVisible(drawing);
            // Only pen 0 changes mode with the drawing windows; further pens use mode 2
            // throughout.
            if (pen == 0)
                pens_.SetMode(drawing ? 2 : 1, kNewPen0Factor, true);
            else
                pens_.SetMode(2, kPostedPenFactor, true);
            pens_.MovePen(pen, o.x, o.y);
        } else if (o.state == penstate::NoPen) {
            pens_.ReleasePen(pen);
        }
    }
}

void CTrackingEngine::OnOldFirmwareBytes(const CameraInfo* cameras, int count) {
    std::lock_guard lock(trackMutex_);
    choosePenTarget();
    struct Result {
        int x = 0, y = 0, presence = -1;
    };
    // Presence is -1 while no packet is complete, 0 for a packet without a usable spot and 1 for a
    // mapped spot.
    std::array<Result, kMaxCameras> r{};
    for (int i = 0; i < count && i < kMaxCameras; ++i) {
        // After a time-out lastByte still holds the previous byte, and feeding it twice would
        // spoil the packet.
        if (cameras[i].bytesRead == 0) continue;
        SpotPacketParser& p = spotParsers_[static_cast<size_t>(i)];
        switch (p.feed(cameras[i].lastByte)) {
        case SpotPacketParser::Spot:
            // A spot that cannot be mapped counts as no spot, so it can release the pen.
            if (const auto s = mapSpot(i, p.x(), p.y()))
                r[static_cast<size_t>(i)] = {s->x, s->y, 1};
            else
                r[static_cast<size_t>(i)] = {0, 0, 0};
            break;
        case SpotPacketParser::NoSpot:
            r[static_cast<size_t>(i)] = {0, 0, 0};
            break;
        default:
            break;
        }
    }
    bool decided = false, pen = false;
    int monitor = 0;
    Result chosen;
    if (count == 1) {
        chosen = r[0];
        decided = chosen.presence >= 0;
        pen = chosen.presence == 1;
    } else if (count == 2) {
        // One spot is enough to move the pen, but a release needs both cameras to report none in
        // the same call: presences 1 and -1 move it, 0 and -1 change nothing, 0 and 0 release it.
        const int p0 = r[0].presence, p1 = r[1].presence;
        if (p0 == 1 && p1 == 1) {
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    if (cameras[k].monitorRect.contains(r[static_cast<size_t>(j)].x,
                                                        r[static_cast<size_t>(j)].y)) {
                        chosen = r[static_cast<size_t>(k)];
                        monitor = k;
                        decided = pen = true;
                    }
        } else if (p0 == 1 && p1 <= 0) {
            chosen = r[0];
            decided = pen = true;
        } else if (p1 == 1 && p0 <= 0) {
            chosen = r[1];
            monitor = 1;
            decided = pen = true;
        } else if (p0 == 0 && p1 == 0) {
            decided = true;
        }
    }
    // Without a decision the pen keeps its state; with one camera, six of the seven bytes of a
    // packet end here.
    if (!decided) return;
    if (!pen) {
        pens_.ReleasePen(0);
        return;
    }
    pens_.SetScreenRect(cameras[monitor].monitorRect);
    // Values other than 0 and 1 pass the current mode back, so only the factor is set anew.
    if (settings_.scribora == 0)
        pens_.SetMode(2, kPostedPenFactor, true);
    else if (settings_.scribora == 1)
        pens_.SetMode(0, kPostedPenFactor, true);
    else
        pens_.SetMode(pens_.mode(), kPostedPenFactor, true);
    pens_.setDrawingWindowVisible(canvasVisible_);
    pens_.MovePen(0, chosen.x, chosen.y);
}

} // namespace vx::p1
