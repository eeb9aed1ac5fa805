// Calibration solve and pattern scan of the second-generation pointer program.
#include "platform/numeric.h"
#include "pointer2/calib/lens_model.h"
#include "pointer2/calib/pattern_scan.h"
#include "pointer2/calib/projective_map.h"

#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>

namespace {

using namespace vx::p2;

// Sixteen targets row by row, at index j * 4 + k. Dividing by 3.0 keeps the fractions: x runs
// 70.33, 450, 829.67, 1209.33 and y runs 70.33, 290, 509.67, 729.33. Both fits pair their camera
// points with these by index.
std::array<cv::Point2f, 16> referenceTargets() {
    std::array<cv::Point2f, 16> t;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            t[j * 4 + k] = cv::Point2f(static_cast<float>(70 + (k * 1139 + 1) / 3.0),
                                       static_cast<float>(70 + (j * 659 + 1) / 3.0));
    return t;
}

// A typical installation: a short-throw ceiling unit seen through a distorting lens, 0.3 px noise.
std::array<cv::Point2f, 16> typicalCameraPoints() {
    // A pinhole camera with a focal length of 250 pixels and its centre at (320, 240), the middle
    // of a 640 x 480 picture.
    const cv::Matx33d k(250, 0, 320, 0, 250, 240, 0, 0, 1);
    const cv::Vec3d rvec(-0.4458, -0.0217, 0.0017), tvec(-705.8, -1184.1, 1366.8);
    // OpenCV's order: two radial terms, two tangential terms, then the third radial term.
    const cv::Vec<double, 5> dist(-0.12, 0.03, 0.0015, -0.001, 0.0);
    const auto targets = referenceTargets();
    std::vector<cv::Point3f> object;
    for (const auto& t : targets)
        object.emplace_back(t.x, t.y, 0.0f);
    std::vector<cv::Point2f> image;
    cv::projectPoints(object, rvec, tvec, k, dist, image);
    // Fixed offsets of about 0.3 px in place of random noise, so every run fits the same data.
    const float noise[16][2] = {{0.21f, -0.35f}, {-0.12f, 0.28f}, {0.33f, 0.05f},  {-0.29f, -0.18f},
                                {0.07f, 0.31f},  {-0.36f, 0.11f}, {0.18f, -0.24f}, {0.26f, 0.19f},
                                {-0.08f, -0.3f}, {0.3f, 0.27f},   {-0.22f, 0.02f}, {0.14f, -0.33f},
                                {-0.31f, 0.23f}, {0.04f, -0.09f}, {0.25f, 0.36f},  {-0.17f, -0.26f}};
    std::array<cv::Point2f, 16> camera;
    for (int i = 0; i < 16; ++i)
        camera[i] = image[i] + cv::Point2f(noise[i][0], noise[i][1]);
    return camera;
}

// A new model in each iteration makes every fit start from the same state; on a reused one, the
// earlier solution could change the work. The counters describe the last fit, which had the same
// input as the others.
void BM_LensFitTypical(benchmark::State& state) {
    const auto camera = typicalCameraPoints();
    const auto targets = referenceTargets();
    FitResult r;
    for (auto _ : state) {
        LensModel model;
        model.setPoints(camera, targets);
        r = model.fit(true, false);
        benchmark::DoNotOptimize(r);
    }
    state.counters["steps"] = r.steps;
    state.counters["converged"] = r.ok();
}
BENCHMARK(BM_LensFitTypical)->Unit(benchmark::kMillisecond);

// Camera points of a ceiling unit paired with the targets in turned order (the wrong mounting
// chosen): the fit settles at the noise floor but keeps finding tiny improvements until the step
// limit. The trajectory depends on the rounding of every step, so the counter shows whether this
// machine reaches the limit too.
void BM_LensFitStepLimit(benchmark::State& state) {
    const std::array<cv::Point2f, 16> camera{{
        {200.876129f, 30.5898838f},
        {272.651062f, 32.667984f},
        {342.805695f, 33.9984093f},
        {412.271912f, 35.3564339f},
        {192.920609f, 54.7696342f},
        {269.037109f, 55.955143f},
        {345.6203f, 58.1548729f},
        {419.88031f, 59.6412125f},
        {181.756927f, 82.5383224f},
        {264.81543f, 84.6142578f},
        {347.55777f, 85.6045227f},
        {427.885468f, 86.9632797f},
        {170.078064f, 115.026939f},
        {260.362457f, 116.583946f},
        {349.351349f, 118.337067f},
        {437.194519f, 119.778374f},
    }};
    auto targets = referenceTargets();
    // Turns the grid by half a turn: camera[i] now belongs to the former target 15 - i, so the
    // first point, near (201, 31), is paired with (1209.33, 729.33).
    std::reverse(targets.begin(), targets.end());
    FitResult r;
    for (auto _ : state) {
        LensModel model;
        model.setPoints(camera, targets);
        r = model.fit(true, false);
        benchmark::DoNotOptimize(r);
    }
    state.counters["steps"] = r.steps;
    state.counters["step_limit"] = r.outcome == FitOutcome::StepLimit;
}
BENCHMARK(BM_LensFitStepLimit)->Unit(benchmark::kMillisecond);

void BM_NinePointSolve(benchmark::State& state) {
    // h takes camera points to screen points. Its inverse yields camera points that fit the map up
    // to float rounding, so there is an exact answer to find.
    const cv::Matx33d h(4.8, 1.7, -890.0, -0.34, 8.6, 9.4, -0.00025, 0.00255, 1.0);
    const cv::Matx33d inv = h.inv();
    std::array<cv::Point2f, 9> camera, screen;
    for (int i = 0; i < 9; ++i) {
        // Column by column, unlike the row order of referenceTargets: i = 5 gives i / 3 = 1 and i
        // % 3 = 2, hence (639.5, 699).
        screen[i] = cv::Point2f(100.0f + 539.5f * (i / 3), 100.0f + 299.5f * (i % 3));
        const cv::Vec3d c = inv * cv::Vec3d(screen[i].x, screen[i].y, 1.0);
        camera[i] = cv::Point2f(static_cast<float>(c[0] / c[2]), static_cast<float>(c[1] / c[2]));
    }
    ProjectiveMap map;
    map.setPoints(camera, screen);
    for (auto _ : state) {
        const bool ok = map.solve();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_NinePointSolve)->Unit(benchmark::kMicrosecond);

void BM_AutomaticPatternScan(benchmark::State& state) {
    cv::Mat background(480, 640, CV_8UC1, cv::Scalar(20));
    cv::Mat lit = background.clone();
    const std::vector<cv::Point> screen{{170, 40}, {470, 40}, {540, 220}, {100, 220}};
    cv::fillConvexPoly(lit, screen, cv::Scalar(200));
    // Copied before the noise is added to lit, so the pattern picture stays without noise.
    cv::Mat pattern = lit.clone();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // t is the height fraction of the row's centre, and left and right follow the slanted
            // sides of the screen. For r = 0 and c = 0, t is 0.125, the sides lie at 161.25 and
            // 478.75, and the disc is centred at (200, 62).
            const double t = (r + 0.5) / 4.0;
            const double left = 170 - 70 * t, right = 470 + 70 * t;
            cv::circle(pattern,
                       cv::Point(vx::TruncToInt(left + (right - left) * (c + 0.5) / 4),
                                 vx::TruncToInt(40 + 180 * t)),
                       8, cv::Scalar(30), cv::FILLED);
        }
    // Some camera noise so that the levels differ.
    cv::Mat noise(480, 640, CV_8UC1);
    cv::randu(noise, 0, 12);
    // The same noise goes into both pictures, so their difference stays 180 inside the screen and
    // 0 outside. The brightest level is 200 + 11, below 255, so nothing saturates.
    cv::add(lit, noise, lit);
    cv::add(background, noise, background);
    PatternScanResult result;
    for (auto _ : state) {
        result = scanPattern(lit, background, pattern, 1);
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = result.found;
}
BENCHMARK(BM_AutomaticPatternScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
