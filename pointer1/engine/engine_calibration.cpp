// Calibration capture on the single-camera reader: samples, points, the end of each camera.
#include "pointer1/engine/tracking_engine.h"

namespace vx::p1 {

// Reading stops before the capture, parsers and callback are replaced, so that no byte of the
// earlier stream reaches half-reset state. The new callback has to be in place before
// StartReading, which begins to deliver bytes to it.
bool CTrackingEngine::StartCalibration(int camera) {
    host_.calibrationWindow(CalibrationWindowStep::Show, camera, 0);
    link_.StopReading();
    link_.SetCurrentCamera(camera);
    if (!SetupMonitors()) return false;
    calibCamera_ = camera;
    capture_.start(camera, settings_.model, settings_.ceiling, settings_.rear);
    calibSpotParser_.reset();
    calibMultiParser_.reset();
    calibFrames_ = {};
    sendStartSequence(camera);
    link_.SendCommand(camera, kind::ImageNone);
    link_.SetReceiveCallback([this](const CameraInfo& c) { OnCalibrationByte(c); });
    return link_.StartReading();
}

// Drops the points taken so far and returns to tracking; nothing is solved or saved on this path.
void CTrackingEngine::AbandonCalibration() {
    capture_.resetPoints();
    capture_.noSpot();
    calibCamera_ = 0;
    settings_.calibrating = false;
    host_.calibrationWindow(CalibrationWindowStep::Hide, capture_.camera(), 0);
    host_.postToDialog(msg::WM_P1_SHOW_CURSOR);
    host_.postToDialog(msg::WM_P1_START_TRACKING);
}

void CTrackingEngine::OnCalibrationByte(const CameraInfo& camera) {
    // Older firmware sends single-spot packets, which give a sample directly. Newer firmware sends
    // multi-spot packets, which the frame collector first reduces to one sample or to no spot.
    if (!firmwareNew()) {
        switch (calibSpotParser_.feed(camera.lastByte)) {
        case SpotPacketParser::Spot:
            calibrationSample(calibSpotParser_.x(), calibSpotParser_.y());
            break;
        case SpotPacketParser::NoSpot:
            capture_.noSpot();
            break;
        default:
            break;
        }
        return;
    }
    MultiSpot packet;
    if (!calibMultiParser_.feed(camera.lastByte, &packet)) return;
    int x = 0, y = 0;
    switch (calibFrames_.feed(packet, &x, &y)) {
    case CalibFrameCollector::Sample:
        calibrationSample(x, y);
        break;
    case CalibFrameCollector::NoSpot:
        capture_.noSpot();
        break;
    default:
        break;
    }
}

void CTrackingEngine::calibrationSample(int x, int y) {
    const int cam = capture_.camera();
    // The capture gets both calibration objects of the camera and works with the one its model
    // selects; the returned step decides whether to redraw the next target, finish the camera or
    // just wait.
    const auto step = capture_.sample(x, y, homography(cam), lensModel(cam));
    pens_.SetCursorPos(x, y);
    if (step == CalibrationCapture::Step::PointTaken)
        host_.calibrationWindow(CalibrationWindowStep::Redraw, cam, capture_.targetIndex());
    else if (step == CalibrationCapture::Step::CameraComplete)
        finishCameraCalibration();
}

// Runs inside the receive callback. The next camera is therefore started by a posted message:
// StartCalibration stops the reading that this very call comes from.
void CTrackingEngine::finishCameraCalibration() {
    const int cam = capture_.camera();
    if (capture_.model() == 1)
        homography(cam).Solve();
    else
        lensModel(cam).Solve();
    host_.calibrationWindow(CalibrationWindowStep::Hide, cam, 0);
    capture_.resetPoints();
    // With two cameras, camera 0 gives 1 < 2 and asks for camera 1; camera 1 gives 2 < 2, which is
    // false, and the calibration ends below.
    if (cam + 1 < cameraCount_) {
        settings_.calibrating = true;
        calibCamera_ = cam + 1;
        host_.saveSettings();
        host_.postToDialog(edition_.recalibrateMsg);
        return;
    }
    settings_.calibrating = false;
    calibCamera_ = 0;
    // Set before saving, so that the settings file records that a calibration exists.
    settings_.save = true;
    host_.saveSettings();
    if (cameraCount_ == 1 && AllMinorsValid()) WriteCalibrationToCamera();
    host_.postToDialog(msg::WM_P1_SHOW_CURSOR);
    host_.postToDialog(msg::WM_P1_START_TRACKING);
}

} // namespace vx::p1
