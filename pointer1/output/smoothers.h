// The two smoothers of the mouse pen: a degree-9 B-spline over the last ten distinct points and a
// quadratic Bezier curve over the last three.
#pragma once

#include <array>

namespace vx::p1 {

struct IntPoint {
    int x = 0, y = 0;
    bool operator==(const IntPoint&) const = default;
};

// A value of three doubles with the few operations the Bezier smoother needs.
struct CVector3 {
    double x = 0, y = 0, z = 0;
    CVector3 operator+(const CVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    CVector3 operator*(double s) const { return {x * s, y * s, z * s}; }
};

class CPointHistory {
  public:
    static constexpr int kPoints = 10;
    void add(IntPoint p);
    void clear() { filled_ = false; }
    bool filled() const { return filled_; }
    // The curve point at t (0..1); t near 1 favours the newest points.
    IntPoint curvePoint(double t) const;

  private:
    std::array<IntPoint, kPoints> points_{};
    bool filled_ = false;
};

class CBezierSmoother {
  public:
    void add(IntPoint p);
    void clear() { filled_ = false; }
    IntPoint curvePoint(double t) const;

  private:
    std::array<CVector3, 3> points_{};
    bool filled_ = false;
};

} // namespace vx::p1
