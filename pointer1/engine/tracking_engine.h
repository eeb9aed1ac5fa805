// CTrackingEngine: the heart of the first-generation pointer programs. It opens the cameras, ties
// each to a monitor, keeps one calibration object of each model per camera, and installs the byte
// callbacks that turn the camera stream into pen input, calibration points or the camera view.
#pragma once

#include "pointer1/calib/calib_capture.h"
#include "pointer1/calib/camera_calib.h"
#include "pointer1/edition/edition.h"
#include "pointer1/engine/engine_host.h"
#include "pointer1/engine/image_packets.h"
#include "pointer1/engine/monitor_list.h"
#include "pointer1/engine/pen_slots.h"
#include "pointer1/link/camera_link.h"
#include "pointer1/output/pen_output.h"

#include <array>
#include <mutex>
#include <vector>

namespace vx::p1 {

class CTrackingEngine : private SpotMapper {
  public:
    static constexpr int kRegisterPauseMs = 15;

    CTrackingEngine(const Edition& edition, vx::FtdiBus* bus, EngineHost& host, WindowLookup& windows,
                    CPenOutput& pens, p2::LinkClock* clock = nullptr);
    ~CTrackingEngine() override;
    CTrackingEngine(const CTrackingEngine&) = delete;
    CTrackingEngine& operator=(const CTrackingEngine&) = delete;

    const Edition& edition() const { return edition_; }
    // The main dialog's values; changed by the window thread only while no reader runs.
    DialogSettings& settings() { return settings_; }

    bool OpenCameras();
    bool ReadFirmwareVersions();
    int GetCameraCount() const { return cameraCount_; }
    double GetFirmwareVersion(int camera) const;
    bool AllMinorsValid() const { return link_.allMinorsValid(); }
    bool HasOpenFailed() const { return link_.openFailed(); }
    bool SetupMonitors();
    bool StartTracking();
    bool StartCalibration(int camera);
    // Escape in the calibration window: nothing is solved or saved.
    void AbandonCalibration();
    int NextCalibrationCamera() const { return calibCamera_; }
    bool StartAlignmentView(int camera);
    bool StopAlignmentView();
    bool StopCameras();

    bool WriteSettingsToCamera();
    bool WriteModeToCamera();
    bool ReadSettingsFromCamera();
    // 11 writes (yields 0), 12 reads (yields the value, 0 when the camera did not answer).
    int AccessRegister(int type, int bank, int address, int value);
    bool WriteCalibrationToCamera();
    bool ReadCalibrationFromCamera();
    void RecomputeCalibration();

    CDeviceLink& link() { return link_; }
    const CMonitorList& monitorList() const { return monitors_; }
    CHomographyCalib& homography(int camera) { return homography_[static_cast<size_t>(camera & 1)]; }
    CLensModelCalib& lensModel(int camera) { return lens_[static_cast<size_t>(camera & 1)]; }
    const MultiSpotTracker& tracker() const { return tracker_; }
    const CalibrationCapture& capture() const { return capture_; }
    const ImageAssembler& picture() const { return image_; }

    // The byte callbacks (the reader threads call them; tests and benchmarks may too).
    void OnMultiSpotByte(const CameraInfo& camera, int index);
    void OnOldFirmwareBytes(const CameraInfo* cameras, int count);
    void OnCalibrationByte(const CameraInfo& camera);
    void OnImageByte(const CameraInfo& camera);

  private:
    std::optional<IntPoint> mapSpot(int camera, int x, int y) override;
    void setupMonitorsFor(int cameras);
    void sendStartSequence(int camera);
    void choosePenTarget();
    void drivePens(int camera);
    void calibrationSample(int x, int y);
    void finishCameraCalibration();
    void pause();
    bool firmwareNew() const;

    const Edition& edition_;
    EngineHost& host_;
    WindowLookup& windows_;
    CPenOutput& pens_;
    CDeviceLink link_;
    CMonitorList monitors_;
    DialogSettings settings_;
    int cameraCount_ = 0;
    std::array<CHomographyCalib, 2> homography_;
    std::array<CLensModelCalib, 2> lens_;

    // One camera thread at a time runs the tracking, hand-over and pen calls.
    std::mutex trackMutex_;
    MultiSpotTracker tracker_;
    std::array<SpotPacketParser, 2> spotParsers_;
    bool multiTolvarVisible_ = false, canvasVisible_ = false;

    // Calibration and camera view: one camera at a time on the single-camera reader.
    SpotPacketParser calibSpotParser_;
    MultiSpotParser calibMultiParser_;
    CalibFrameCollector calibFrames_;
    CalibrationCapture capture_;
    int calibCamera_ = 0;
    ImageAssembler image_;
};

} // namespace vx::p1
