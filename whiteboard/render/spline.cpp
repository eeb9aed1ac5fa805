/*
 * Turns raw pen points into smoothed ones by weighting a ten-point window with factors computed
 * once. Down_Pen has to come first, since it aims the write index at the newest slot, which
 * Move_Pen fills through Up_Pen before shifting.
 */
#include "whiteboard/render/spline.h"

using namespace vx::pens;

TSpline::TSpline(TSplinePolicy Policy)
    : fKnots(MakeKnotVector()), fWeights(SplineBasis(fKnots, kSmoothingT)), fPolicy(Policy) {}

void TSpline::Down_Pen(int32_t X, int32_t Y) {
    FillWindow(fPoints, QPoint(X, Y));
    fPointNum = kWindowSize - 1;
    fFresh = true;
}

void TSpline::Move_Pen(int32_t X, int32_t Y, float& rX, float& rY) {
    if (fPolicy == TSplinePolicy::Player && fFresh) {
        // The window holds only the start point: that is the result, and (X, Y) is dropped.
        Up_Pen(X, Y, rX, rY);
        // Cleared only after Up_Pen, which leaves the window untouched while the flag is set.
        fFresh = false;
        fPointNum = kWindowSize - 1;
        return;
    }
    Up_Pen(X, Y, rX, rY);
    ShiftWindow(fPoints);
    fPointNum = kWindowSize - 1;
}

void TSpline::Up_Pen(int32_t X, int32_t Y, float& rX, float& rY) {
    if (!(fPolicy == TSplinePolicy::Player && fFresh)) fPoints[fPointNum] = QPoint(X, Y);
    const QPointF s = Smoothed();
    rX = static_cast<float>(s.x());
    rY = static_cast<float>(s.y());
}
