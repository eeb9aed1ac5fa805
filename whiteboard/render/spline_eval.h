// The order-10 B-spline over a window of ten pen points that both the spline smoother
// and the smoothing pen use to turn raw input points into smoothed ones.
#pragma once

#include <QPoint>

#include <array>

namespace vx::pens {

constexpr int kWindowSize = 10;     // raw points in the window
constexpr int kSplineOrder = 10;    // order of the B-spline
constexpr int kKnotCount = 28;      // knots of the clamped knot vector
constexpr float kSmoothingT = 0.8f; // parameter at which the window is evaluated

using TPointWindow = std::array<QPoint, kWindowSize>;
using TKnotVector = std::array<float, kKnotCount>;
using TSplineWeights = std::array<float, kWindowSize>;

// Ten zeros then ones: a spline without inner knots, whose basis is the Bernstein basis.
TKnotVector MakeKnotVector();

// Basis values N(i, 10) at t by the Cox-de Boor recursion, in single precision; a term whose
// denominator is zero counts as zero.
TSplineWeights SplineBasis(const TKnotVector& knots, float t);

// Weighted sum of the window's points (oldest first), each coordinate stored as a float.
QPointF EvalWindow(const TPointWindow& window, const TSplineWeights& weights);

// Fills every slot with p.
void FillWindow(TPointWindow& window, QPoint p);

// Drops the oldest point: slots 1..9 move to 0..8; slot 9 keeps its point.
void ShiftWindow(TPointWindow& window);

} // namespace vx::pens
