// Fixed correction of the camera lens, applied to camera points before the nine-point projective map.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <optional>

namespace vx::p2 {

class FixedLensModel {
  public:
    FixedLensModel() { setUp(); }

    // Fills the built-in distortion vector (d0 .. d3).
    void setUp();

    // Corrects a camera point (in camera pixels); the point is first truncated to its whole pixel.
    // A non-finite input has no corrected point.
    std::optional<cv::Point2d> correct(double x, double y) const;

    const std::array<double, 4>& distortion() const { return d_; }

    // Normalisation of the correction: centre (320, 240), one unit = 240 camera pixels.
    static constexpr double kCentreX = 320.0;
    static constexpr double kCentreY = 240.0;
    static constexpr double kScale = 240.0;

  private:
    std::array<double, 4> d_{};
};

} // namespace vx::p2
