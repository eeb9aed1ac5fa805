// Thirteen-parameter camera model (projective step after a radial lens step), fitted to 16 point
// pairs by a damped Gauss-Newton iteration from built-in start values.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <optional>
#include <span>

namespace vx::p2 {

// How a fit ended. Only `Converged` is a usable calibration.
enum class FitOutcome {
    Converged,       // no further step lowered the error (the damping passed its ceiling)
    StepLimit,       // still improving after the largest number of steps
    SingularSystem,  // even the most damped normal matrix could not be inverted
    NonFiniteResult, // parameters or mapped calibration points became infinite or NaN
    PoorFit,         // a calibration point maps nearer to another target than to its own
    DegenerateInput, // non-finite, coincident or collinear points
};

const char* fitOutcomeName(FitOutcome outcome);

struct FitResult {
    int steps = 0; // accepted steps
    FitOutcome outcome = FitOutcome::DegenerateInput;
    bool ok() const { return outcome == FitOutcome::Converged; }
};

class LensModel {
  public:
    static constexpr int kPointCount = 16;
    static constexpr int kParamCount = 13;
    static constexpr int kStepLimit = 4096;
    static constexpr double kStartLambda = 0.001;
    static constexpr double kLambdaCeiling = 1e7;
    // Parameter order: h0 .. h7 (projective), cx, cy (distortion centre), k1, k2, k3 (radial terms).
    using Params = std::array<double, kParamCount>;

    // Copies the 16 camera points and screen targets of the next fit, in stored order.
    void setPoints(std::span<const cv::Point2f, kPointCount> camera,
                   std::span<const cv::Point2f, kPointCount> screen);
    void setPoints(std::span<const cv::Point2d, kPointCount> camera,
                   std::span<const cv::Point2d, kPointCount> screen);

    // Start values for the mounting (ceiling, rear).
    static Params startParams(bool ceiling, bool rear);

    // Fits the parameters to the stored pairs, starting from the mounting's start values.
    FitResult fit(bool ceiling, bool rear);
    // The same fit from given start values (a model whose camera points are already turned to one
    // orientation starts from the plain identity mapping).
    FitResult fitFrom(const Params& start);
    // The identity start: no projective change, distortion centre (320, 240), no radial terms.
    static Params identityStart();

    // fit() followed by the debug trace line with the step count; true only for a usable fit.
    bool fitAndLog(bool ceiling, bool rear);

    // Maps a camera point to the screen with the current parameters; no value for a point on or
    // beyond the horizon of the projective step, or when the parameters are not finite.
    std::optional<cv::Point2d> map(double x, double y) const;

    // Largest number of accepted steps; tests lower it to reach the limit on ordinary data.
    void setStepLimit(int limit) { stepLimit_ = limit; }
    int stepLimit() const { return stepLimit_; }

    const Params& params() const { return p_; }
    void setParams(const Params& p);
    double lambda() const { return lambda_; }
    // Sum of squared screen residuals of the last forward pass of the fit.
    double error() const { return error_; }

  private:
    void forwardPass();
    // One damped step from the current parameters; false when the LU inversion failed (the step is
    // then zero).
    bool step();
    FitResult finish(int steps, bool lastInversionFailed);

    std::array<double, kPointCount> x_{}, y_{}, U_{}, V_{};
    std::array<double, kPointCount> xu_{}, yu_{}, u_{}, v_{};
    Params p_{};
    double lambda_ = kStartLambda;
    double error_ = 0.0;
    // Sign of the projective denominator on the side of the calibration points.
    double frontSign_ = 1.0;
    int stepLimit_ = kStepLimit;
};

} // namespace vx::p2
