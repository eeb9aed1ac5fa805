// Nine-point projective mapping from lens-corrected camera points to screen points.
#pragma once

#include "pointer2/calib/fixed_lens_model.h"

#include <opencv2/core/types.hpp>

#include <array>
#include <optional>
#include <span>

namespace vx::p2 {

class ProjectiveMap {
  public:
    static constexpr int kPointCount = 9;

    // The pairs of the next solve: camera points already corrected by the fixed lens model, and the
    // screen points, both in target order.
    void setPoints(std::span<const cv::Point2f, kPointCount> camera,
                   std::span<const cv::Point2f, kPointCount> screen);

    // Solves H from the stored pairs (direct linear transformation). False, with H cleared, when the
    // pairs do not determine one mapping (non-finite, coincident or collinear points) or when the
    // solution sends a calibration point to infinity.
    bool solve();

    // Maps a corrected camera point; no value when the point lies on or beyond the horizon of H, or
    // when no valid H was solved.
    std::optional<cv::Point2d> map(double X, double Y) const;

    // Takes entries solved before (a saved calibration). The usable side of the horizon is the one
    // that holds the given corrected camera point (where the board lies); false, with H cleared,
    // when the entries are not finite or that point lies on the horizon.
    bool setH(const std::array<double, 9>& h, cv::Point2d boardPoint);

    const std::array<double, 9>& h() const { return h_; }
    FixedLensModel& lens() { return lens_; }
    const FixedLensModel& lens() const { return lens_; }
    const std::array<cv::Point2f, kPointCount>& cameraPoints() const { return camera_; }
    const std::array<cv::Point2f, kPointCount>& screenPoints() const { return screen_; }

  private:
    std::array<cv::Point2f, kPointCount> camera_{};
    std::array<cv::Point2f, kPointCount> screen_{};
    std::array<double, 9> h_{};
    // Sign of the denominator on the side of the calibration points; 0 while no valid H exists.
    double frontSign_ = 0.0;
    FixedLensModel lens_;
};

} // namespace vx::p2
