#include "pointer2/calib/fixed_lens_model.h"

#include "platform/numeric.h"

#include <cmath>

namespace vx::p2 {

void FixedLensModel::setUp() {
    d_ = {-0.022203, -0.034614, 0.000317, -0.004374};
}

std::optional<cv::Point2d> FixedLensModel::correct(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // The camera reports whole pixels; a fractional centroid is corrected as the pixel it lies in.
    const double xi = vx::TruncToInt(x);
    const double yi = vx::TruncToInt(y);
    const double X = (xi - kCentreX) / kScale;
    const double Y = (yi - kCentreY) / kScale;
    const double r2 = X * X + Y * Y;
    // Both radial coefficients act on r^2: the lens is modelled with one radial term only.
    const double q = -(d_[0] + d_[1]) * r2;
    const double xc = X * (1.0 + q) + d_[2] * (r2 + 2.0 * X * X) + 2.0 * d_[3] * X * Y;
    const double yc = Y * (1.0 + q) + d_[3] * (r2 + 2.0 * Y * Y) + 2.0 * d_[2] * X * Y;
    return cv::Point2d(kScale * xc + kCentreX, kScale * yc + kCentreY);
}

} // namespace vx::p2
