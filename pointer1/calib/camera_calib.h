// The two calibration objects each camera keeps: CHomographyCalib (nine points, fixed lens
// correction, projective mapping) and CLensModelCalib (sixteen points, thirteen-parameter lens
// model), with their target grids and the mounting turn of camera points.
#pragma once

#include "pointer1/edition/edition.h"
#include "pointer1/engine/spot_packets.h"
#include "pointer1/link/camera_link.h"
#include "pointer1/output/smoothers.h"
#include "pointer2/calib/fixed_lens_model.h"
#include "pointer2/calib/lens_model.h"
#include "pointer2/calib/projective_map.h"

#include <array>
#include <optional>

namespace vx::p1 {

// The camera point as the lens model sees it, turned by the mounting (ceiling, rear projection).
IntPoint mountPoint(int x, int y, bool ceiling, bool rear);

class CHomographyCalib {
  public:
    static constexpr int kPoints = 9;

    void setMonitor(const Rect& rect) { monitor_ = rect; }
    const Rect& monitor() const { return monitor_; }
    void LayoutTargets(TargetMargins margins);
    void InitLensModel() { map_.lens().setUp(); }

    // The fixed lens correction of a camera point, in whole pixels.
    IntPoint UndistortPoint(int x, int y) const;
    // Stores the measured point of target i and its lens correction.
    void setMeasured(int i, IntPoint camera);
    bool Solve();
    // A camera point on the screen: lens correction, then the projective mapping, rounded.
    std::optional<IntPoint> MapPoint(int x, int y) const;

    const std::array<IntPoint, kPoints>& targets() const { return targets_; }
    const std::array<IntPoint, kPoints>& measured() const { return measured_; }
    const std::array<double, 9>& h() const { return map_.h(); }
    // Takes saved mapping entries; the board lies around the centre of the camera's picture.
    bool setH(const std::array<double, 9>& h);

  private:
    Rect monitor_;
    std::array<IntPoint, kPoints> targets_{};
    std::array<IntPoint, kPoints> measured_{};
    std::array<cv::Point2f, kPoints> corrected_{};
    p2::ProjectiveMap map_;
};

class CLensModelCalib {
  public:
    static constexpr int kPoints = 16;

    void setMonitor(const Rect& rect) { monitor_ = rect; }
    const Rect& monitor() const { return monitor_; }
    void LayoutTargets(TargetMargins margins);
    // Stores the (already turned) camera point of target slot i.
    void setMeasured(int i, float x, float y);
    // Fits from the identity start, within the model's step limit.
    p2::FitResult Solve();
    std::optional<IntPoint> MapPoint(int x, int y) const;

    const std::array<IntPoint, kPoints>& targets() const { return targets_; }
    const std::array<cv::Point2f, kPoints>& measured() const { return measured_; }
    p2::LensModel& model() { return model_; }

  private:
    Rect monitor_;
    std::array<IntPoint, kPoints> targets_{};
    std::array<cv::Point2f, kPoints> measured_{};
    p2::LensModel model_;
};

} // namespace vx::p1
