// Independent "true" cameras for the calibration tests: they take a screen point to the camera
// pixel where the camera sees it, so fitted models can be checked at points that are not targets.
#pragma once

#include "pointer2/calib/lens_model.h"

#include <opencv2/core/types.hpp>

#include <array>
#include <functional>
#include <vector>

namespace calibtest {

using ScreenToCamera = std::function<cv::Point2d(cv::Point2d)>;

// A camera of the model's own family, inverted in closed form: the projective step by its inverse
// matrix, the radial step by a scalar Newton iteration on the radius.
ScreenToCamera familyTruth(const vx::p2::LensModel::Params& p);

// Parameters of a plausible ceiling-mounted unit, away from the start values.
vx::p2::LensModel::Params perturbedCeilingParams();

// A pinhole camera looking at the screen plane (screen pixels as world units) through a lens with
// OpenCV's radial and tangential distortion: outside the model's family.
ScreenToCamera pinholeTruth(double k1, double k2, double p1, double p2);

// The 16 targets of an automatic calibration on a 1280 x 800 screen.
std::array<cv::Point2f, 16> referenceTargets();

// Camera points of the targets under a truth, with optional Gaussian noise (camera pixels).
std::array<cv::Point2f, 16> cameraPoints(const ScreenToCamera& truth,
                                         const std::array<cv::Point2f, 16>& targets, double noise = 0.0,
                                         unsigned seed = 0);

struct MapError {
    double mean = 0.0;
    double max = 0.0;
    int unmapped = 0;
};

// Error of a fitted model over a grid of screen points (step `step`) in [x0, x1] x [y0, y1],
// skipping points within 3 pixels of a target.
MapError mapError(const vx::p2::LensModel& model, const ScreenToCamera& truth, double x0, double x1,
                  double y0, double y1, double step, const std::array<cv::Point2f, 16>& targets);

} // namespace calibtest
