// Calibration capture: camera samples of a pen held on a target are averaged into one point per
// press (its first seven samples) and stored into the calibration object of the model in use.
#pragma once

#include "pointer1/calib/camera_calib.h"
#include "pointer1/engine/spot_packets.h"

#include <array>

namespace vx::p1 {

// The frames of the multi-spot stream as calibration samples: the heaviest spot of a frame.
class CalibFrameCollector {
  public:
    enum Outcome { Nothing, Sample, NoSpot };
    // Feeds a complete packet; on Sample, (x, y) is the previous frame's spot.
    Outcome feed(const MultiSpot& packet, int* x, int* y);

  private:
    struct Slot {
        uint32_t xSum = 0, ySum = 0, weight = 0;
    };
    std::array<Slot, 4> slots_{};
};

class CalibrationCapture {
  public:
    static constexpr int kSamplesPerPoint = 7;
    enum class Step { None, PointTaken, CameraComplete };

    // Starts the capture of one camera with the given model (1: nine points, 0: sixteen).
    void start(int camera, int model, bool ceiling, bool rear);
    // One camera sample; stores a point into the object of the model in use.
    Step sample(int x, int y, CHomographyCalib& homography, CLensModelCalib& lens);
    // The pen left: the next press gives the next point.
    void noSpot();
    // Back to the first target (after a camera is complete or the capture is abandoned).
    void resetPoints();

    int camera() const { return camera_; }
    int model() const { return model_; }
    int pointsCaptured() const { return points_; }
    int targetIndex() const { return targetIndex_; }
    int pointsNeeded() const { return model_ == 1 ? CHomographyCalib::kPoints : CLensModelCalib::kPoints; }

  private:
    int camera_ = 0, model_ = 1;
    bool ceiling_ = false, rear_ = false;
    int64_t sumX_ = 0, sumY_ = 0;
    int count_ = 0;
    bool taken_ = false;
    int points_ = 0, targetIndex_ = 0;
    int row_ = 0, column_ = 0;
};

} // namespace vx::p1
