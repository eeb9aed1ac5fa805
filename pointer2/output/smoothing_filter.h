// Ten-point spline smoother of one pen contact: the newest positions, weighted by a clamped
// B-spline of order 10 (a degree-9 Bezier curve) at one parameter.
#pragma once

#include <array>

namespace vx::p2 {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

class SmoothingFilter {
  public:
    static constexpr int kWindow = 10;

    // Adds a point; false (nothing changed) when the window holds nothing but this point.
    bool addPoint(ScreenPoint p, bool hold);
    // The smoothed point at parameter t (0..1); remembered as the last output point.
    ScreenPoint evaluate(double t);
    void clear() { hasPoints_ = false; }
    bool hasPoints() const { return hasPoints_; }
    ScreenPoint lastOutput() const { return lastOutput_; }

  private:
    bool hasPoints_ = false;
    std::array<ScreenPoint, kWindow> window_{}; // oldest first
    ScreenPoint lastInput_;
    ScreenPoint lastOutput_;
};

} // namespace vx::p2
