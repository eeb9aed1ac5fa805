#include "pointer2/output/smoothing_filter.h"

#include <algorithm>
#include <cmath>

namespace vx::p2 {

bool SmoothingFilter::addPoint(ScreenPoint p, bool hold) {
    if (!hasPoints_) {
        window_.fill(p);
        lastInput_ = p;
        hasPoints_ = true;
        return true;
    }
    // A pen at rest repeats its point. It still enters the window, or the output would stay
    // wherever the smoothing had got to when the pen stopped, short of the pen.
    if (p == lastInput_) {
        if (std::all_of(window_.begin(), window_.end(), [&](const ScreenPoint& q) { return q == p; }))
            return false;
        for (int i = 0; i + 1 < kWindow; ++i)
            window_[i] = window_[i + 1];
        window_[kWindow - 1] = p;
        return true;
    }
    // The window slides by one; with `hold` the previous input stays as the second newest point
    // (it is already there after the slide), without it the newest slot alone is replaced.
    if (hold) {
        for (int i = 0; i + 1 < kWindow; ++i)
            window_[i] = window_[i + 1];
    }
    window_[kWindow - 1] = p;
    lastInput_ = p;
    return true;
}

ScreenPoint SmoothingFilter::evaluate(double t) {
    // The clamped B-spline of order 10 over ten points with knots 0 x10, 1 x10 is the Bernstein
    // form of degree 9; the basis is formed in single precision as the spline recursion does.
    const float tf = static_cast<float>(t);
    const float s = 1.0f - tf;
    static constexpr float kBinomial[kWindow] = {1, 9, 36, 84, 126, 126, 84, 36, 9, 1};
    // The sums are taken relative to the newest point: the weights add up to 1 only within
    // rounding, and a pen held still must come out exactly where it is, not a pixel short.
    const ScreenPoint base = window_[kWindow - 1];
    double x = base.x, y = base.y;
    for (int j = 0; j < kWindow; ++j) {
        float w = kBinomial[j];
        for (int k = 0; k < kWindow - 1 - j; ++k)
            w *= s;
        for (int k = 0; k < j; ++k)
            w *= tf;
        x += static_cast<double>(w) * (window_[j].x - base.x);
        y += static_cast<double>(w) * (window_[j].y - base.y);
    }
    lastOutput_ = {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
    return lastOutput_;
}

} // namespace vx::p2
