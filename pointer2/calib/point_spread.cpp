/*
 * Judges how far points stray from their own main direction, using the eigenvalues of their
 * scatter matrix; one template serves both the float and the double overload.
 */
#include "pointer2/calib/point_spread.h"

#include <cmath>

namespace vx::p2 {

namespace {

template <typename Point> bool spreads(std::span<const Point> points, double minSpread) {
    if (points.empty()) return false;
    double mx = 0, my = 0;
    for (const auto& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        mx += p.x;
        my += p.y;
    }
    const double n = static_cast<double>(points.size());
    mx /= n;
    my /= n;
    double sxx = 0, syy = 0, sxy = 0;
    for (const auto& p : points) {
        const double dx = p.x - mx, dy = p.y - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    sxx /= n;
    syy /= n;
    sxy /= n;
    // Smaller eigenvalue of the 2 x 2 scatter matrix: the variance across the main direction.
    const double half = 0.5 * (sxx + syy);
    // Corners (0,0), (2,0), (0,2), (2,2) give sxx = syy = 1 and sxy = 0, so across is 1; the two
    // points (0,0), (2,2) give sxy = 1, so across is 0.
    const double root = std::sqrt(0.25 * (sxx - syy) * (sxx - syy) + sxy * sxy);
    const double across = half - root;
    // The eigenvalue is a variance in square pixels, hence the squared limit.
    return std::isfinite(across) && across >= minSpread * minSpread;
}

} // namespace

bool spreadsInTwoDimensions(std::span<const cv::Point2f> points, double minSpread) {
    return spreads(points, minSpread);
}

bool spreadsInTwoDimensions(std::span<const cv::Point2d> points, double minSpread) {
    return spreads(points, minSpread);
}

} // namespace vx::p2
