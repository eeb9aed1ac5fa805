// The engine of the second-generation pointer program: opens the camera units, moves between
// alignment view, manual and automatic calibration, threshold-map capture, tracking and the
// laser-pointer check by numbered mode commands, and runs the one reader thread that turns the
// units' streams into frames, spots and pointer output.
#pragma once

#include "platform/ftdi_port.h"
#include "platform/inject/input_sink.h"
#include "pointer2/calib/camera_mapping.h"
#include "pointer2/calib/lens_model.h"
#include "pointer2/calib/projective_map.h"
#include "pointer2/config/pointer_config.h"
#include "pointer2/engine/calib_window.h"
#include "pointer2/engine/spot_tracking.h"
#include "pointer2/link/alignment_view.h"
#include "pointer2/link/device_link.h"
#include "pointer2/output/pointer_output.h"
#include "pointer2/stream/frame_buffer.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QMessageBox;

namespace vx::p2 {

// Reader modes.
namespace readermode {
constexpr int Idle = 0, Alignment = 1, Manual = 2, Automatic = 3, Tracking = 4, Threshold = 5, LaserCheck = 6;
}

class lucetra2maincontrol : public QObject {
    Q_OBJECT
  public:
    // What the engine runs on; tests give simulated parts.
    struct Environment {
        FtdiBus* bus = nullptr;
        LinkClock* clock = nullptr;            // the link's waits (real sleeps when null)
        vx::inject::InputSink* sink = nullptr; // where pen output goes (required)
        CalibWindow* calibWindow = nullptr;    // the calibration window (none: nothing shown)
        std::function<QList<QRect>()> screens; // the desktop's screens (default: the toolkit's)
        std::function<void(int ms)> sleep;     // the engine's own waits (default: real)
        int touchScreenWidth = 0, touchScreenHeight = 0;
        std::function<QString()> mainTitle; // the main window's title (the failure box's caption)
    };

    lucetra2maincontrol(PointerConfig& config, Environment env, QObject* parent = nullptr);
    ~lucetra2maincontrol() override;

    // Operations of the main dialog and tray (window thread).
    void modeCommand(int kind, int unit);
    void startAlignmentView(int unit, int imageMode);
    void startManualCalibration();
    void startAutoCalibration();
    void startPenMode();
    void startLaserMode();
    void startLaserPointerCheck();
    void refreshDisplay();
    void resumeUnit(int unit);
    void handleKeyAction(int action);
    void setEventTarget(uint32_t target, bool bIntel);
    void setAlignmentViewMode(int unit, int viewMode, bool modeChange);
    // Writes one sensor register typed in the engineer mode: both texts one or two hexadecimal
    // digits; anything else writes nothing. True when the register was written.
    bool sendCameraRegister(int unit, const QString& addressText, const QString& valueText);
    void readFirmwareVersions();
    bool writeCalibrationHeader();
    void closeUnits();
    // Deletes the engine's open message box (the failure box of the automatic calibration).
    void closeMessageBox();
    QMessageBox* messageBox() const { return messageBox_; }
    void stopReader();

    int readerMode() const { return readerMode_; }
    bool devicesReady() const { return devicesReady_; }
    bool calibrationMissing() const { return calibrationMissing_; }
    void setCalibrationMissing(bool missing) { calibrationMissing_ = missing; }
    int flowType() const { return flowType_; }
    int lastCommand() const { return lastCommand_; }
    int retryCount() const { return retryCount_; }
    int unitCount() const { return unitCount_; }
    bool outputEnabled() const { return outputEnabled_; }
    bool desktopMode() const { return desktopMode_; }
    uint32_t eventTarget() const { return eventTarget_; }
    bool touchInjection() const { return touchInjection_; }
    QRect unitScreen(int unit) const;
    RoiRect roi(int unit) const;
    DeviceLink& link() { return *link_; }
    PointerOutput& output() { return *output_; }
    // Whether a complete calibration exists for the counted units.
    bool calibrationComplete() const;

    // Camera point (tracking orientation) to the desktop through the unit's model.
    std::optional<cv::Point2d> mapCameraPoint(double x, double y, int unit) const;

  signals:
    void callSaveFirmwareParam();
    void resultKeySendToPJStart(bool bWait);
    void updateAlignImage(QImage sImage);
    void callAutoCalibrationStop(int nDevNum);
    void callAutoCalibrationFail(int nDevNum);
    void callChangeNextThreadState(int nDevNum, int eNextState, int nSendWPixelThDevNum);
    // The failure box of the automatic calibration closed: the main window goes out of the way.
    void failureBoxClosed();

  public slots:
    void calDlgWorkingDone(int devNum);
    void stopAutoCalibration(int nDevNum);
    void failAutoCalibration(int nDevNum);
    void threadStateChange(int nDevNum, int eNextState, int nSendWPixelThDevNum);
    void FirmwareSave_Param();

  private:
    struct UnitState {
        QRect screen;
        RoiRect roi{0, 0, 640, 480};
        ProjectiveMap projective;
        LensModel lens;
        FrameAssembler frames;
        int warmup = 0;
        std::atomic<bool> frameComplete{false};
        cv::Mat runMask = cv::Mat::zeros(480, 640, CV_8UC1);
        RunRecordParser runParser;
        // Calibration capture counters.
        int frameCounter = 0;
        int subStep = 0;
        int spotRun = 0;
        double spotSumX = 0, spotSumY = 0;
        bool waitLift = false;
        cv::Mat spotMask = cv::Mat::zeros(480, 640, CV_8UC1);
    };

    // Opening and screens.
    void listAndOpen();
    void reopen();
    void openUnits(int count);
    void assignScreens();
    void startRoutine();
    void loadCalibration();
    void referenceCheck();
    void computeLetterbox();
    MappingSettings mappingSettings() const;
    Letterbox letterbox() const;
    TrackingMap trackingMap(int unit);
    void showFailureBox(int nDevNum);
    void sleepMs(int ms);

    // Reader.
    void startReader(int unit, int mode);
    void readerLoop();
    // Takes over a stream type the alignment view asked for; true when it changed.
    bool takeRequestedStreamType();
    void imagePass(int mode);
    void alignmentRunPass();
    void trackingPass();
    void laserCheckPass();
    // One byte of the unit's run records into its run mask; true when a frame ended.
    bool readRunFrame(int unit);
    // The eighth of eight frames of a median capture makes `result` and keeps it as the trial's;
    // true when the fourth trial is done, else the gain goes one step down for the next trial.
    bool finishMedianTrial(int unit, cv::Mat& result, std::array<cv::Mat, 4>& trials, int restartStep);
    void handleFrame(int mode, int unit, const FrameBuffer& frame);
    void alignmentFrame(const FrameBuffer& frame);
    void resetStream(int unit);
    FtdiHandle* handle(int unit) const;
    void contactStepNow();

    // Calibration flows.
    void targetGrid(int type, int unit);
    void setupModel(int unit);
    void thresholdFrame(int unit, const FrameBuffer& frame);
    void manualFrame(int unit, const FrameBuffer& frame);
    void automaticFrame(int unit, const FrameBuffer& frame);
    void acceptManualTarget(int unit);
    void automaticDark(int unit);
    void automaticLit(int unit);
    void automaticPattern(int unit);
    void resetDetection();
    void uploadThresholdMap(int unit);
    bool isOnScreen(double x, double y, bool tolerance, int unit) const;

    // The calibration window, always driven on the window thread: calls from the reader wait
    // in a queue that the window thread empties.
    void onWindow(std::function<void(CalibWindow&)> call);
    Q_INVOKABLE void runWindowCalls();

    PointerConfig& config_;
    Environment env_;
    QMessageBox* messageBox_ = nullptr; // window thread only
    std::mutex windowCallsMutex_;
    std::deque<std::function<void(CalibWindow&)>> windowCalls_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<PointerOutput> output_;
    AlignmentStreamState alignmentStream_;

    std::atomic<bool> devicesReady_{false};
    std::atomic<bool> calibrationMissing_{false};
    std::atomic<int> unitCount_{0};
    std::atomic<int> lastCommand_{0};
    std::atomic<int> flowType_{0};
    std::atomic<bool> keySendPending_{false};
    std::atomic<bool> alignmentImageMode_{true};
    std::atomic<bool> outputEnabled_{true};
    std::atomic<bool> touchInjection_{false};
    std::atomic<bool> desktopMode_{false};
    std::atomic<uint32_t> eventTarget_{0};
    std::atomic<int> retryCount_{0};
    std::atomic<bool> autoCalibrationOk_{false};
    std::atomic<bool> saveTrackingImages_{false};
    int monitorCount_ = 0;
    std::array<UnitState, 2> units_;
    mutable std::mutex letterboxMutex_;
    double lbOffsetX_ = 0, lbOffsetY_ = 0, lbWidth_ = 1280, lbHeight_ = 800;

    // Reader control.
    std::atomic<int> readerMode_{0};
    std::atomic<int> readerUnit_{0};
    std::atomic<bool> runFlag_{false};
    std::atomic<bool> running_{false};
    std::thread reader_;
    std::array<uint8_t, 65536> readBuffer_{};

    // Tracking.
    std::array<UnitTracker, 2> trackers_;
    int imageCounter_ = 0;

    // Calibration images and state.
    cv::Mat accumulation_, thresholdMap_, backgroundMax_, work_;
    std::atomic<int> calibTarget_{0};
    std::array<cv::Point2f, 16> capturedPoints_{};
    SpotScratch calibScratch_;
    int trial_ = 0, brightnessRetries_ = 0, brightness0_ = 0, bestLevel_ = 0;
    std::array<cv::Mat, 4> darkTrials_, litTrials_;
    std::array<cv::Mat, 8> medianSlots_;
    cv::Mat background_, lit_, pattern_;
    int lastTargetCount_ = 0;
};

} // namespace vx::p2
