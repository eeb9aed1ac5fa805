/*
 * Supplies synthetic cameras with known behaviour and measures fitted models against them. A truth
 * function turns screen points into camera points; cameraPoints samples it at the targets to feed
 * a fit, and mapError sends other screen points through the truth and back through the model,
 * taking the distance from the start as the error.
 */
#include "pointer2/calib/tests/calib_truth.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <cmath>
#include <random>

namespace calibtest {

using vx::p2::LensModel;

ScreenToCamera familyTruth(const LensModel::Params& p) {
    // The first eight parameters are the camera-to-screen matrix with its last entry fixed at 1.
    // The inverse is computed once and captured by value, so the returned function does not depend
    // on the caller's parameters staying alive.
    const cv::Matx33d h(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 1.0);
    const cv::Matx33d hInv = h.inv();
    return [p, hInv](cv::Point2d s) {
        const cv::Vec3d q = hInv * cv::Vec3d(s.x, s.y, 1.0);
        const double xu = q[0] / q[2], yu = q[1] / q[2];
        const double cx = p[8], cy = p[9], k1 = p[10], k2 = p[11], k3 = p[12];
        // Corrected radius rho_u = rho * f(rho^2); solve for the camera radius rho.
        const double ru = std::hypot(xu - cx, yu - cy);
        // Newton's method starts at the corrected radius and runs a fixed 50 steps, with dg the
        // derivative of g. With ru = 100, k1 = 1e-6 and k2 = k3 = 0, the first step has g = 1 and
        // dg = 1.03, giving rho of about 99.03.
        double rho = ru;
        for (int i = 0; i < 50; ++i) {
            const double r2 = rho * rho;
            const double g = rho * (1 + k1 * r2 + k2 * r2 * r2 + k3 * r2 * r2 * r2) - ru;
            const double dg = 1 + 3 * k1 * r2 + 5 * k2 * r2 * r2 + 7 * k3 * r2 * r2 * r2;
            rho -= g / dg;
        }
        // At the distortion centre ru is 0, and the fixed scale avoids dividing 0 by 0.
        const double scale = ru > 0 ? rho / ru : 1.0;
        return cv::Point2d(cx + (xu - cx) * scale, cy + (yu - cy) * scale);
    };
}

// Indices are those familyTruth reads: 0 to 7 the matrix, 8 and 9 the centre, 10 the first radial
// term. Entries 1, 3, 11 and 12 keep their start values.
LensModel::Params perturbedCeilingParams() {
    LensModel::Params t = LensModel::startParams(true, false);
    t[0] *= 1.03;
    t[2] += 15;
    t[4] *= 0.97;
    t[5] += 10;
    t[6] *= 1.1;
    t[7] *= 0.95;
    t[8] += 8;
    t[9] -= 6;
    t[10] *= 1.5;
    return t;
}

ScreenToCamera pinholeTruth(double k1, double k2, double p1, double p2) {
    const cv::Matx33d k(250, 0, 320, 0, 250, 240, 0, 0, 1);
    const cv::Vec3d rvec(-0.4458, -0.0217, 0.0017), tvec(-705.8, -1184.1, 1366.8);
    const cv::Vec<double, 5> dist(k1, k2, p1, p2, 0.0);
    return [=](cv::Point2d s) {
        const std::vector<cv::Point3d> object{{s.x, s.y, 0.0}};
        std::vector<cv::Point2d> image;
        cv::projectPoints(object, rvec, tvec, k, dist, image);
        return image[0];
    };
}

// Row by row with a margin of 70, where 1139 = 1280 - 1 - 140 and 659 = 800 - 1 - 140. Column x
// values run from 70.33 to 1209.33, row y values from 70.33 to 729.33.
std::array<cv::Point2f, 16> referenceTargets() {
    std::array<cv::Point2f, 16> t;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            t[j * 4 + k] = cv::Point2f(static_cast<float>(70 + (k * 1139 + 1) / 3.0),
                                       static_cast<float>(70 + (j * 659 + 1) / 3.0));
    return t;
}

std::array<cv::Point2f, 16> cameraPoints(const ScreenToCamera& truth,
                                         const std::array<cv::Point2f, 16>& targets, double noise,
                                         unsigned seed) {
    std::mt19937 rng(seed);
    // The distribution needs a positive deviation, so 1.0 fills in when noise is off; nothing is
    // drawn from it then.
    std::normal_distribution<double> gauss(0.0, noise > 0 ? noise : 1.0);
    std::array<cv::Point2f, 16> camera;
    for (int i = 0; i < 16; ++i) {
        cv::Point2d c = truth(cv::Point2d(targets[i].x, targets[i].y));
        if (noise > 0) {
            c.x += gauss(rng);
            c.y += gauss(rng);
        }
        camera[i] = cv::Point2f(static_cast<float>(c.x), static_cast<float>(c.y));
    }
    return camera;
}

MapError mapError(const LensModel& model, const ScreenToCamera& truth, double x0, double x1, double y0,
                  double y1, double step, const std::array<cv::Point2f, 16>& targets) {
    MapError e;
    int n = 0;
    // The small allowance keeps the last grid line when repeated adding of a fractional step
    // overshoots the end slightly. The step must be positive, or the loops do not end.
    for (double y = y0; y <= y1 + 1e-9; y += step)
        for (double x = x0; x <= x1 + 1e-9; x += step) {
            bool nearTarget = false;
            for (const auto& t : targets)
                nearTarget = nearTarget || std::hypot(t.x - x, t.y - y) < 3.0;
            if (nearTarget) continue;
            const cv::Point2d c = truth(cv::Point2d(x, y));
            const auto s = model.map(c.x, c.y);
            if (!s) {
                // Unmapped points stay out of mean and max, so a model that maps nothing reports
                // zero error; check this count as well.
                ++e.unmapped;
                continue;
            }
            const double d = std::hypot(s->x - x, s->y - y);
            e.mean += d;
            e.max = std::max(e.max, d);
            ++n;
        }
    if (n > 0) e.mean /= n;
    return e;
}

} // namespace calibtest
