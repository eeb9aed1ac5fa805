/*
 * Fits a 13-parameter camera-to-screen model to 16 point pairs and maps camera points with the
 * result. setPoints() has to come before a fit. fitFrom() then alternates step(), which changes
 * p_, with forwardPass(), which refreshes the corrected points, predictions and error_ that the
 * next step() reads. finish() judges the outcome and sets frontSign_, the side of the horizon that
 * map() accepts.
 */
#include "pointer2/calib/lens_model.h"

#include "pointer2/calib/calib_log.h"
#include "pointer2/calib/point_spread.h"
#include "pointer2/calib/projective_guard.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::p2 {

namespace {

// Index order shared by Params, the start table and the derivative columns. CX to K3 must stay
// five neighbours in this order, because step() fills them as CX + k.
enum { H0, H1, H2, H3, H4, H5, H6, H7, CX, CY, K1, K2, K3 };

// Start values by mounting, measured on typical installations; index = ceiling * 2 + rear.
constexpr LensModel::Params kStart[4] = {
    {4.915138, 1.813854, -927.5419, -0.3981318, 8.883366, -22.68721, -0.0002807178, 0.002659072, 334.7408,
     255.9804, -8.167834e-07, 4.3022e-11, -2.663172e-16},
    {4.540335, 1.592449, -819.8368, -0.4885756, 8.203956, 57.9817, -0.000362966, 0.002401946, 353.1321,
     285.0947, 5.392461e-08, 1.287078e-11, -3.518413e-17},
    {4.818423, 1.743645, -890.4355, -0.3363926, 8.60608, 9.394791, -0.0002488769, 0.002553437, 323.7241,
     279.8491, 8.861162e-07, -8.19056e-12, 1.207556e-16},
    {4.777434, 1.684353, -884.8606, -0.4065181, 8.517622, 11.61783, -0.0002933537, 0.002489228, 336.9294,
     277.4022, -5.417291e-07, 2.954079e-11, -1.503545e-16},
};

bool allFinite(const LensModel::Params& p) {
    for (double v : p)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

const char* fitOutcomeName(FitOutcome outcome) {
    switch (outcome) {
    case FitOutcome::Converged:
        return "converged";
    case FitOutcome::StepLimit:
        return "step limit reached";
    case FitOutcome::SingularSystem:
        return "singular system";
    case FitOutcome::NonFiniteResult:
        return "non-finite result";
    case FitOutcome::PoorFit:
        return "calibration points not resolved";
    case FitOutcome::DegenerateInput:
        return "degenerate input";
    }
    return "unknown";
}

// Pairs go by index: camera[i] belongs to screen[i], so both spans need the same order. The
// parameters are untouched, so map() keeps the earlier fit until the next one.
void LensModel::setPoints(std::span<const cv::Point2f, kPointCount> camera,
                          std::span<const cv::Point2f, kPointCount> screen) {
    for (int i = 0; i < kPointCount; ++i) {
        x_[i] = camera[i].x;
        y_[i] = camera[i].y;
        U_[i] = screen[i].x;
        V_[i] = screen[i].y;
    }
}

void LensModel::setPoints(std::span<const cv::Point2d, kPointCount> camera,
                          std::span<const cv::Point2d, kPointCount> screen) {
    for (int i = 0; i < kPointCount; ++i) {
        x_[i] = camera[i].x;
        y_[i] = camera[i].y;
        U_[i] = screen[i].x;
        V_[i] = screen[i].y;
    }
}

LensModel::Params LensModel::startParams(bool ceiling, bool rear) {
    return kStart[(ceiling ? 2 : 0) + (rear ? 1 : 0)];
}

// A sign found by an earlier fit belongs to the earlier parameters, so it returns to the default.
void LensModel::setParams(const Params& p) {
    p_ = p;
    frontSign_ = 1.0;
}

// Has to run after every change of p_, since step() takes its residuals and corrected points from
// here.
void LensModel::forwardPass() {
    const Params& p = p_;
    double e = 0.0;
    for (int i = 0; i < kPointCount; ++i) {
        const double dx = x_[i] - p[CX], dy = y_[i] - p[CY];
        const double r2 = dx * dx + dy * dy;
        // Radial scale about the centre: with k1 = 1e-6 alone, a point 100 pixels out has r2 =
        // 10000 and f = 1.01, so it moves to 101 pixels.
        const double f = 1.0 + p[K1] * r2 + p[K2] * r2 * r2 + p[K3] * r2 * r2 * r2;
        // The fit works on single-precision corrected points; map() keeps double precision.
        xu_[i] = static_cast<float>(p[CX] + f * dx);
        yu_[i] = static_cast<float>(p[CY] + f * dy);
        // A zero here makes the error infinite or NaN, which ends the fit in fitFrom().
        const double d = p[H6] * xu_[i] + p[H7] * yu_[i] + 1.0;
        u_[i] = (p[H0] * xu_[i] + p[H1] * yu_[i] + p[H2]) / d;
        v_[i] = (p[H3] * xu_[i] + p[H4] * yu_[i] + p[H5]) / d;
        e += (U_[i] - u_[i]) * (U_[i] - u_[i]) + (V_[i] - v_[i]) * (V_[i] - v_[i]);
    }
    error_ = e;
}

// Sums the normal matrix and the gradient over all pairs, damps the diagonal, solves, and adds the
// result to p_ in place. There is no undo, and the arrays of forwardPass() are stale afterwards.
bool LensModel::step() {
    const Params& p = p_;
    cv::Matx<double, kParamCount, kParamCount> n = cv::Matx<double, kParamCount, kParamCount>::zeros();
    cv::Vec<double, kParamCount> g = cv::Vec<double, kParamCount>::all(0.0);
    for (int i = 0; i < kPointCount; ++i) {
        const double xu = xu_[i], yu = yu_[i], U = U_[i], V = V_[i];
        const double d = p[H6] * xu + p[H7] * yu + 1.0;
        const double nu = p[H0] * xu + p[H1] * yu + p[H2];
        const double nv = p[H3] * xu + p[H4] * yu + p[H5];
        cv::Vec<double, kParamCount> ju = cv::Vec<double, kParamCount>::all(0.0);
        cv::Vec<double, kParamCount> jv = cv::Vec<double, kParamCount>::all(0.0);
        // The h6 and h7 columns take the target (U, V) in place of the prediction; near the solution
        // the two agree, and the iteration converges the same.
        ju[H0] = xu / d;
        ju[H1] = yu / d;
        ju[H2] = 1.0 / d;
        ju[H6] = -U * xu / d;
        ju[H7] = -U * yu / d;
        jv[H3] = xu / d;
        jv[H4] = yu / d;
        jv[H5] = 1.0 / d;
        jv[H6] = -V * xu / d;
        jv[H7] = -V * yu / d;
        // Derivatives of (u, v) with respect to the corrected point.
        const double d2 = d * d;
        // Quotient rule on u = nu / d and v = nv / d. With h6 = h7 = 0, d is 1 and these four
        // reduce to h0, h1, h3 and h4.
        const double a = (p[H0] * d - nu * p[H6]) / d2;
        const double b = (p[H1] * d - nu * p[H7]) / d2;
        const double c = (p[H3] * d - nv * p[H6]) / d2;
        const double e = (p[H4] * d - nv * p[H7]) / d2;
        // Derivatives of the corrected point with respect to the lens parameters, taken at the
        // camera point itself.
        const double dx = x_[i] - p[CX], dy = y_[i] - p[CY];
        const double r2 = dx * dx + dy * dy, r4 = r2 * r2, r6 = r4 * r2;
        // fp is the derivative of the radial scale by r2, and s is that scale minus 1. Moving cx
        // shifts the corrected point by 1 directly and by -f through dx, which leaves the -s
        // below.
        const double fp = p[K1] + 2.0 * p[K2] * r2 + 3.0 * p[K3] * r4;
        const double s = p[K1] * r2 + p[K2] * r4 + p[K3] * r6;
        const double dxu[5] = {-s - 2.0 * dx * dx * fp, -2.0 * dx * dy * fp, dx * r2, dx * r4, dx * r6};
        const double dyu[5] = {-2.0 * dx * dy * fp, -s - 2.0 * dy * dy * fp, dy * r2, dy * r4, dy * r6};
        for (int k = 0; k < 5; ++k) {
            ju[CX + k] = a * dxu[k] + b * dyu[k];
            jv[CX + k] = c * dxu[k] + e * dyu[k];
        }
        // Target minus prediction, which is why the step is added to the parameters and not
        // subtracted.
        const double ru = U - u_[i], rv = V - v_[i];
        for (int r = 0; r < kParamCount; ++r) {
            g[r] += ju[r] * ru + jv[r] * rv;
            for (int col = r; col < kParamCount; ++col)
                n(r, col) += ju[r] * ju[col] + jv[r] * jv[col];
        }
    }
    // Only the upper triangle was summed; the inversion needs the full symmetric matrix.
    for (int r = 1; r < kParamCount; ++r)
        for (int col = 0; col < r; ++col)
            n(r, col) = n(col, r);
    // Each diagonal entry gets the same amount, whatever the scale of its parameter. A larger
    // lambda shortens the step.
    for (int k = 0; k < kParamCount; ++k)
        n(k, k) += lambda_;
    // OpenCV's LU inversion; a singular matrix gives a zero inverse, hence a zero step.
    bool inverted = false;
    const cv::Matx<double, kParamCount, kParamCount> inv = n.inv(cv::DECOMP_LU, &inverted);
    const cv::Vec<double, kParamCount> delta = inv * g;
    for (int k = 0; k < kParamCount; ++k)
        p_[k] += delta[k];
    return inverted;
}

// With k1 to k3 at zero, the derivative columns of cx and cy are zero too. The first step
// therefore leaves the centre in place, and only lambda keeps its matrix invertible.
LensModel::Params LensModel::identityStart() {
    Params p{};
    p[H0] = 1.0;
    p[H4] = 1.0;
    p[CX] = 320.0;
    p[CY] = 240.0;
    return p;
}

FitResult LensModel::fit(bool ceiling, bool rear) {
    return fitFrom(startParams(ceiling, rear));
}

// Resets damping, sign and error, so an earlier fit on the same object has no influence. The
// parameters are replaced even when the fit then fails.
FitResult LensModel::fitFrom(const Params& start) {
    p_ = start;
    frontSign_ = 1.0;
    lambda_ = kStartLambda;
    error_ = 0.0;
    std::array<cv::Point2d, kPointCount> camera, screen;
    for (int i = 0; i < kPointCount; ++i) {
        camera[i] = cv::Point2d(x_[i], y_[i]);
        screen[i] = cv::Point2d(U_[i], V_[i]);
    }
    // Refused before any iteration; p_ holds the start values at this point.
    if (!spreadsInTwoDimensions(camera) || !spreadsInTwoDimensions(screen))
        return {0, FitOutcome::DegenerateInput};

    // The first step needs residuals, and the first comparison needs an error to beat.
    forwardPass();
    int steps = 0;
    for (;;) {
        const double previous = error_;
        bool inverted = step();
        forwardPass();
        // A non-finite error or parameter never recovers: stop instead of iterating on NaN.
        if (!std::isfinite(error_) || !allFinite(p_)) return {steps, FitOutcome::NonFiniteResult};
        bool retried = false;
        // A step that does not lower the error is kept; the next one is more strongly damped.
        while (error_ >= previous) {
            // previous stays fixed during the retries, so they go on until the error drops below
            // its value at the start of the round or the damping passes its ceiling.
            retried = true;
            lambda_ *= 10.0;
            inverted = step();
            forwardPass();
            if (!std::isfinite(error_) || !allFinite(p_)) return {steps, FitOutcome::NonFiniteResult};
            // This is the ordinary way to converge: near the solution no step lowers the error, so
            // lambda climbs past the ceiling. Only the latest inversion decides whether the system
            // counts as singular.
            if (lambda_ > kLambdaCeiling) return finish(steps, !inverted);
        }
        // After retries the damping eases by one notch: if 0.1 was needed, the next round starts
        // at 0.01. A round without retries starts over at 0.001.
        lambda_ = retried ? lambda_ / 10.0 : kStartLambda;
        // Counts rounds that lowered the error, not single retries. Exceeding the limit by one is
        // how finish() recognises this exit.
        if (++steps > stepLimit_) return finish(steps, false);
    }
}

// The order of checks decides the reported outcome: a mapping that fails at the horizon is
// non-finite even if the step limit was also reached.
FitResult LensModel::finish(int steps, bool lastInversionFailed) {
    if (lastInversionFailed) return {steps, FitOutcome::SingularSystem};
    // Every calibration point must map to a finite screen point on one side of the horizon.
    double sign = 0.0;
    for (int i = 0; i < kPointCount; ++i) {
        const double dx = x_[i] - p_[CX], dy = y_[i] - p_[CY];
        const double r2 = dx * dx + dy * dy;
        const double f = 1.0 + p_[K1] * r2 + p_[K2] * r2 * r2 + p_[K3] * r2 * r2 * r2;
        const double xu = p_[CX] + f * dx, yu = p_[CY] + f * dy;
        const double d = p_[H6] * xu + p_[H7] * yu + 1.0;
        // The first point picks the side; the others are then tested against it.
        if (sign == 0.0) sign = d > 0 ? 1.0 : -1.0;
        const double terms = std::abs(p_[H6] * xu) + std::abs(p_[H7] * yu) + 1.0;
        if (!usableDenominator(d, terms, sign)) return {steps, FitOutcome::NonFiniteResult};
    }
    // Set before the loop below, because map() relies on it.
    frontSign_ = sign;
    if (steps > stepLimit_) return {steps, FitOutcome::StepLimit};
    // A calibration that cannot tell neighbouring targets apart is no calibration: each point must
    // land within half the distance from its own target to the nearest other one.
    for (int i = 0; i < kPointCount; ++i) {
        const auto s = map(x_[i], y_[i]);
        if (!s) return {steps, FitOutcome::NonFiniteResult};
        double nearest = std::numeric_limits<double>::infinity();
        for (int j = 0; j < kPointCount; ++j) {
            const double gap = std::hypot(U_[j] - U_[i], V_[j] - V_[i]);
            // A zero gap is the point itself or a coinciding target, and would make the allowed
            // distance zero.
            if (gap > 0.0) nearest = std::min(nearest, gap);
        }
        // With the nearest target 300 pixels away, the miss must be under 150. The negated
        // comparison also rejects NaN.
        if (!(std::hypot(s->x - U_[i], s->y - V_[i]) < 0.5 * nearest)) return {steps, FitOutcome::PoorFit};
    }
    return {steps, FitOutcome::Converged};
}

// A failed fit leaves its parameters in the model, so the caller has to heed the return value.
bool LensModel::fitAndLog(bool ceiling, bool rear) {
    const FitResult result = fit(ceiling, rear);
    qCDebug(lcLucetra2Calib).noquote().nospace() << "Calibration Loop Count : " << result.steps;
    if (!result.ok())
        qCWarning(lcLucetra2Calib).noquote() << "Calibration fit failed:" << fitOutcomeName(result.outcome);
    return result.ok();
}

// Repeats the formula of forwardPass() for one point, but checks the denominator before dividing.
std::optional<cv::Point2d> LensModel::map(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !allFinite(p_)) return std::nullopt;
    const Params& p = p_;
    const double dx = x - p[CX], dy = y - p[CY];
    const double r2 = dx * dx + dy * dy;
    const double f = 1.0 + p[K1] * r2 + p[K2] * r2 * r2 + p[K3] * r2 * r2 * r2;
    const double xu = p[CX] + f * dx, yu = p[CY] + f * dy;
    const double d = p[H6] * xu + p[H7] * yu + 1.0;
    const double terms = std::abs(p[H6] * xu) + std::abs(p[H7] * yu) + 1.0;
    // Beyond the horizon the division would still give finite but meaningless coordinates, so the
    // sign matters as well as the size.
    if (!usableDenominator(d, terms, frontSign_)) return std::nullopt;
    const cv::Point2d s((p[H0] * xu + p[H1] * yu + p[H2]) / d, (p[H3] * xu + p[H4] * yu + p[H5]) / d);
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return std::nullopt;
    return s;
}

} // namespace vx::p2
