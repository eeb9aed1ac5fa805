/*
 * Keeps the latest pen positions and returns a point on a curve drawn through their influence, so
 * the cursor moves more evenly than the raw input. Both smoothers work alike: add shifts in a new
 * point, and curvePoint evaluates the curve without changing the history. After clear, the next
 * add fills the whole history with one point, so a new stroke starts exactly there and is not
 * pulled towards the old one.
 */
#include "pointer1/output/smoothers.h"

#include "platform/numeric.h"

namespace vx::p1 {

void CPointHistory::add(IntPoint p) {
    if (!filled_) {
        points_.fill(p);
        filled_ = true;
        return;
    }
    // A pen at rest adds nothing, so repeated positions don't push the earlier path out of the
    // curve.
    if (points_[kPoints - 1] == p) return;
    for (int i = 0; i < kPoints - 1; ++i)
        points_[static_cast<size_t>(i)] = points_[static_cast<size_t>(i + 1)];
    points_[kPoints - 1] = p;
}

IntPoint CPointHistory::curvePoint(double t) const {
    // Cox-de Boor over the clamped knots (ten 0s, ten 1s) in single precision. The basis of degree
    // 0 is 1 on the one non-empty knot span [0, 1); t = 1 belongs to it as the curve's end.
    constexpr int kKnots = 2 * kPoints;
    constexpr int kDegree = kPoints - 1;
    float knots[kKnots];
    for (int i = 0; i < kKnots; ++i)
        knots[i] = i < kPoints ? 0.0f : 1.0f;
    const float u = static_cast<float>(t);
    float n[kKnots - 1] = {};
    n[kPoints - 1] = 1.0f;
    // Raises the basis one degree per pass. For t = 0.85 the newest point ends with a weight of
    // about 0.23 and the one before it with about 0.37; only t = 1 gives the newest point alone.
    for (int d = 1; d <= kDegree; ++d) {
        for (int i = 0; i + d < kKnots - 1; ++i) {
            float a = 0.0f, b = 0.0f;
            const float l = knots[i + d] - knots[i];
            const float r = knots[i + d + 1] - knots[i + 1];
            // Clamped knots make many spans empty; such a term counts as 0 instead of dividing by
            // zero.
            if (l != 0.0f) a = (u - knots[i]) / l * n[i];
            if (r != 0.0f) b = (knots[i + d + 1] - u) / r * n[i + 1];
            // Overwriting in place works because i rises: n[i + 1] still holds the lower degree.
            n[i] = a + b;
        }
    }
    float x = 0.0f, y = 0.0f;
    for (int i = 0; i < kPoints; ++i) {
        x += n[i] * static_cast<float>(points_[static_cast<size_t>(i)].x);
        y += n[i] * static_cast<float>(points_[static_cast<size_t>(i)].y);
    }
    return {vx::TruncToInt(x), vx::TruncToInt(y)};
}

void CBezierSmoother::add(IntPoint p) {
    const CVector3 v{static_cast<double>(p.x), static_cast<double>(p.y), 0.0};
    if (!filled_) {
        points_.fill(v);
        filled_ = true;
        return;
    }
    if (points_[2].x == v.x && points_[2].y == v.y) return;
    points_[0] = points_[1];
    points_[1] = points_[2];
    points_[2] = v;
}

IntPoint CBezierSmoother::curvePoint(double t) const {
    // De Casteljau on a copy, so the history stays intact. With t = 0.85 and x values 0, 0, 100,
    // the first level gives 0 and 85, the second 72.25.
    std::array<CVector3, 3> q = points_;
    for (int level = 2; level > 0; --level)
        for (int j = 0; j < level; ++j)
            q[static_cast<size_t>(j)] =
                q[static_cast<size_t>(j)] * (1.0 - t) + q[static_cast<size_t>(j + 1)] * t;
    return {vx::TruncToInt(q[0].x), vx::TruncToInt(q[0].y)};
}

} // namespace vx::p1
