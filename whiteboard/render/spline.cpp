#include "whiteboard/render/spline.h"

using namespace vx::pens;

TSpline::TSpline() : fKnots(MakeKnotVector()), fWeights(SplineBasis(fKnots, kSmoothingT)) {}

void TSpline::Down_Pen(int32_t X, int32_t Y) {
    FillWindow(fPoints, QPoint(X, Y));
    fPointNum = kWindowSize - 1;
}

void TSpline::Move_Pen(int32_t X, int32_t Y, float& rX, float& rY) {
    Up_Pen(X, Y, rX, rY);
    ShiftWindow(fPoints);
    fPointNum = kWindowSize - 1;
}

void TSpline::Up_Pen(int32_t X, int32_t Y, float& rX, float& rY) {
    fPoints[fPointNum] = QPoint(X, Y);
    const QPointF s = Smoothed();
    rX = static_cast<float>(s.x());
    rY = static_cast<float>(s.y());
}
