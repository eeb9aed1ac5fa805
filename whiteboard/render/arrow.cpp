#include "whiteboard/render/arrow.h"

#include "platform/numeric.h"

#include <cmath>

void CalcArrow(const QPoint& dp, const QPoint& mp, QPoint& Pt1, QPoint& Pt2, bool EArrow) {
    const float L = static_cast<float>(std::hypot(double(mp.x() - dp.x()), double(mp.y() - dp.y())));
    // The head at mp is built from dp along dp->mp; the head at dp from mp along mp->dp.
    const QPoint base = EArrow ? dp : mp;
    const QPoint tip = EArrow ? mp : dp;
    const double a = std::atan2(double(tip.y() - base.y()), double(tip.x() - base.x()));
    const double c = std::cos(a), s = std::sin(a);
    const double along = double(L) - 20.0;
    Pt1 = base + QPoint(vx::RoundHalfEven(along * c - 15.0 * s), vx::RoundHalfEven(along * s + 15.0 * c));
    Pt2 = base + QPoint(vx::RoundHalfEven(along * c + 15.0 * s), vx::RoundHalfEven(along * s - 15.0 * c));
}
