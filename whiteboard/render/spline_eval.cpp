#include "whiteboard/render/spline_eval.h"

namespace vx::pens {

TKnotVector MakeKnotVector() {
    TKnotVector knots{};
    for (int i = 0; i < kKnotCount; ++i)
        knots[i] = i < kSplineOrder ? 0.0f : 1.0f;
    return knots;
}

TSplineWeights SplineBasis(const TKnotVector& knots, float t) {
    // Basis functions of the orders 1..10 over the 18 knot spans that order 10 needs.
    constexpr int kSpans = kKnotCount - kSplineOrder;
    std::array<float, kSpans + 1> n{};
    for (int j = 0; j < kSpans; ++j) {
        n[j] = (knots[j] == t || (knots[j] <= t && t < knots[j + 1])) ? 1.0f : 0.0f;
    }
    for (int k = 2; k <= kSplineOrder; ++k) {
        // Each N(j, k) needs N(j, k-1) and N(j+1, k-1); going upwards in j lets one array
        // hold both orders.
        for (int j = 0; j < kSpans; ++j) {
            float a = 0.0f;
            float b = 0.0f;
            const float da = knots[j + k - 1] - knots[j];
            if (da != 0.0f) a = (t - knots[j]) * n[j] / da;
            const float db = knots[j + k] - knots[j + 1];
            if (db != 0.0f) b = (knots[j + k] - t) * n[j + 1] / db;
            n[j] = a + b;
        }
    }
    TSplineWeights weights{};
    for (int i = 0; i < kWindowSize; ++i)
        weights[i] = n[i];
    return weights;
}

QPointF EvalWindow(const TPointWindow& window, const TSplineWeights& weights) {
    double x = 0.0;
    double y = 0.0;
    for (int i = 0; i < kWindowSize; ++i) {
        x += static_cast<double>(weights[i]) * window[i].x();
        y += static_cast<double>(weights[i]) * window[i].y();
    }
    return QPointF(static_cast<float>(x), static_cast<float>(y));
}

void FillWindow(TPointWindow& window, QPoint p) {
    window.fill(p);
}

void ShiftWindow(TPointWindow& window) {
    for (int i = 0; i < kWindowSize - 1; ++i)
        window[i] = window[i + 1];
}

} // namespace vx::pens
