#include "pointer2/calib/projective_map.h"

#include "pointer2/calib/point_spread.h"
#include "pointer2/calib/projective_guard.h"

#include <opencv2/core.hpp>

#include <cfloat>
#include <cmath>

namespace vx::p2 {

namespace {

// The smallest eigenvalue must be the only one near zero: a second one this small (relative to the
// largest) means the pairs fit a whole family of mappings, as coincident or collinear points do.
constexpr double kNullSpaceTolerance = 1e-15;

} // namespace

void ProjectiveMap::setPoints(std::span<const cv::Point2f, kPointCount> camera,
                              std::span<const cv::Point2f, kPointCount> screen) {
    std::copy(camera.begin(), camera.end(), camera_.begin());
    std::copy(screen.begin(), screen.end(), screen_.begin());
}

bool ProjectiveMap::solve() {
    h_ = {};
    frontSign_ = 0.0;
    if (!spreadsInTwoDimensions(camera_) || !spreadsInTwoDimensions(screen_)) return false;

    cv::Mat A(2 * kPointCount, 9, CV_64F);
    for (int i = 0; i < kPointCount; ++i) {
        const double X = camera_[i].x, Y = camera_[i].y;
        const double u = screen_[i].x, v = screen_[i].y;
        double* r0 = A.ptr<double>(2 * i);
        double* r1 = A.ptr<double>(2 * i + 1);
        const double row0[9] = {X, Y, 1, 0, 0, 0, -u * X, -u * Y, -u};
        const double row1[9] = {0, 0, 0, X, Y, 1, -v * X, -v * Y, -v};
        std::copy(row0, row0 + 9, r0);
        std::copy(row1, row1 + 9, r1);
    }
    cv::Mat M;
    cv::gemm(A, A, 1.0, cv::noArray(), 0.0, M, cv::GEMM_1_T);
    cv::Mat values, vectors;
    if (!cv::eigen(M, values, vectors)) return false;
    // Eigenvalues come in descending order, eigenvectors as rows: the last row minimises |A h|.
    const double largest = values.at<double>(0);
    const double secondSmallest = values.at<double>(7);
    if (!std::isfinite(largest) || !(largest > 0.0) || !(secondSmallest > kNullSpaceTolerance * largest))
        return false;
    std::array<double, 9> h{};
    for (int j = 0; j < 9; ++j)
        h[j] = vectors.at<double>(8, j);

    // All calibration points must lie on one side of the horizon, clear of it.
    double sign = 0.0;
    for (const auto& p : camera_) {
        const double d = h[6] * p.x + h[7] * p.y + h[8];
        const double terms = std::abs(h[6] * p.x) + std::abs(h[7] * p.y) + std::abs(h[8]);
        const double s = d > 0 ? 1.0 : -1.0;
        if (sign == 0.0) sign = s;
        if (!usableDenominator(d, terms, sign)) return false;
    }
    h_ = h;
    frontSign_ = sign;
    return true;
}

bool ProjectiveMap::setH(const std::array<double, 9>& h, cv::Point2d boardPoint) {
    h_ = {};
    frontSign_ = 0.0;
    for (double v : h)
        if (!std::isfinite(v)) return false;
    const double d = h[6] * boardPoint.x + h[7] * boardPoint.y + h[8];
    const double terms = std::abs(h[6] * boardPoint.x) + std::abs(h[7] * boardPoint.y) + std::abs(h[8]);
    const double sign = d > 0 ? 1.0 : -1.0;
    if (!usableDenominator(d, terms, sign)) return false;
    h_ = h;
    frontSign_ = sign;
    return true;
}

std::optional<cv::Point2d> ProjectiveMap::map(double X, double Y) const {
    if (!std::isfinite(X) || !std::isfinite(Y)) return std::nullopt;
    const auto& h = h_;
    const double d = h[6] * X + h[7] * Y + h[8];
    const double terms = std::abs(h[6] * X) + std::abs(h[7] * Y) + std::abs(h[8]);
    if (!usableDenominator(d, terms, frontSign_)) return std::nullopt;
    const cv::Point2d p((h[0] * X + h[1] * Y + h[2]) / d, (h[3] * X + h[4] * Y + h[5]) / d);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
}

} // namespace vx::p2
