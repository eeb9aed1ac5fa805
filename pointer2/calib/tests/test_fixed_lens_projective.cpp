// Fixed lens correction and the nine-point projective solve, against hand values and OpenCV.
#include "pointer2/calib/fixed_lens_model.h"
#include "pointer2/calib/projective_map.h"
#include "pointer2/calib/target_layout.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>

#include <cmath>
#include <limits>

namespace {

using namespace vx::p2;

TEST(FixedLensModel, CorrectsKnownPointsAndTruncatesToWholePixels) {
    const FixedLensModel lens;
    struct Case {
        double x, y, ex, ey;
    };
    const Case cases[] = {
        {320, 240, 320.0, 240.0},
        {0, 0, -52.82152, -42.69064},
        {320, 0, 320.07608, -16.78536},
        {639, 479, 686.69407, 511.68032},
    };
    for (const auto& c : cases) {
        const auto p = lens.correct(c.x, c.y);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, c.ex, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(p->y, c.ey, 1e-5) << c.x << "," << c.y;
    }
    // A fractional point is corrected as the pixel it was truncated to (towards zero).
    EXPECT_EQ(*lens.correct(100.9, 50.2), *lens.correct(100, 50));
    EXPECT_EQ(*lens.correct(-0.7, 10.99), *lens.correct(0, 10));
    EXPECT_FALSE(lens.correct(std::numeric_limits<double>::quiet_NaN(), 1));
    EXPECT_FALSE(lens.correct(1, std::numeric_limits<double>::infinity()));
}

TEST(FixedLensModel, AgreesWithOpenCvProjectPoints) {
    // The correction is OpenCV's distortion model with k1 = -(d0 + d1), p1 = d3, p2 = d2 on points
    // normalised by the 240-pixel scale around (320, 240).
    const FixedLensModel lens;
    const auto& d = lens.distortion();
    const cv::Matx33d k(240, 0, 320, 0, 240, 240, 0, 0, 1);
    const cv::Vec<double, 5> dist(-(d[0] + d[1]), 0.0, d[3], d[2], 0.0);
    std::vector<cv::Point3d> object;
    std::vector<cv::Point2i> pixels;
    for (int y = 0; y < 480; y += 16)
        for (int x = 0; x < 640; x += 16) {
            pixels.emplace_back(x, y);
            object.emplace_back((x - 320) / 240.0, (y - 240) / 240.0, 1.0);
        }
    pixels.emplace_back(639, 479);
    object.emplace_back(319 / 240.0, 239 / 240.0, 1.0);
    std::vector<cv::Point2d> expected;
    cv::projectPoints(object, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), k, dist, expected);
    double worst = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const auto p = lens.correct(pixels[i].x, pixels[i].y);
        ASSERT_TRUE(p);
        worst = std::max(worst, cv::norm(*p - expected[i]));
    }
    EXPECT_LT(worst, 1e-6);
}

// A strongly tilted view: the screen seen from below its lower edge, as a short-throw unit sees it.
const cv::Matx33d kTrueH(4.8, 1.7, -890.0, -0.34, 8.6, 9.4, -0.00025, 0.00255, 1.0);

cv::Point2d applyH(const cv::Matx33d& h, cv::Point2d p) {
    const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1);
    return {q[0] / q[2], q[1] / q[2]};
}

struct NinePairs {
    std::array<cv::Point2f, 9> camera, screen;
};

NinePairs exactPairs() {
    // Camera points are taken where the true mapping sends them onto the manual 3 x 3 targets.
    const auto targets = vx::p2::targetGrid(4, 0, 2, 1280, 800);
    NinePairs pairs;
    const cv::Matx33d inv = kTrueH.inv();
    for (int i = 0; i < 9; ++i) {
        const cv::Point2d c = applyH(inv, cv::Point2d(targets.points[i].x, targets.points[i].y));
        pairs.camera[i] = cv::Point2f(static_cast<float>(c.x), static_cast<float>(c.y));
        // The screen side follows the single-precision camera point exactly (up to its own rounding).
        const cv::Point2d s = applyH(kTrueH, cv::Point2d(pairs.camera[i].x, pairs.camera[i].y));
        pairs.screen[i] = cv::Point2f(static_cast<float>(s.x), static_cast<float>(s.y));
    }
    return pairs;
}

TEST(ProjectiveMap, RecoversAnExactMappingUpToScaleAndAgreesWithFindHomography) {
    const NinePairs pairs = exactPairs();
    ProjectiveMap map;
    map.setPoints(pairs.camera, pairs.screen);
    ASSERT_TRUE(map.solve());
    const auto& h = map.h();
    double norm = 0;
    for (double v : h)
        norm += v * v;
    EXPECT_NEAR(norm, 1.0, 1e-12); // the eigenvector is used as it is, not rescaled
    // The points are not normalised before the solve, which costs some digits; the mapping is still
    // the true one to a small fraction of its size.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(h[i] / h[8], kTrueH.val[i], 1e-4 * std::abs(kTrueH.val[i])) << i;

    const std::vector<cv::Point2f> cam(pairs.camera.begin(), pairs.camera.end());
    const std::vector<cv::Point2f> scr(pairs.screen.begin(), pairs.screen.end());
    const cv::Mat reference = cv::findHomography(cam, scr, 0);
    ASSERT_FALSE(reference.empty());
    const cv::Matx33d ref(reference);
    double worst = 0;
    // Compare at points between and around the targets, not only at them.
    for (double y = 20; y <= 140; y += 7)
        for (double x = 150; x <= 460; x += 11) {
            const auto p = map.map(x, y);
            ASSERT_TRUE(p) << x << "," << y;
            worst = std::max(worst, cv::norm(*p - applyH(ref, cv::Point2d(x, y))));
        }
    EXPECT_LT(worst, 0.01);
}

TEST(ProjectiveMap, RefusesPairsThatDoNotFixOneMapping) {
    const NinePairs good = exactPairs();
    struct Case {
        const char* name;
        std::function<void(NinePairs&)> spoil;
    };
    const Case cases[] = {
        {"camera points coincide", [](NinePairs& p) { p.camera.fill(cv::Point2f(300, 80)); }},
        {"camera points collinear",
         [](NinePairs& p) {
             for (int i = 0; i < 9; ++i)
                 p.camera[i] = cv::Point2f(150.0f + 30 * i, 40.0f + 10 * i);
         }},
        {"only two distinct camera points",
         [](NinePairs& p) {
             for (int i = 0; i < 8; ++i)
                 p.camera[i] = p.camera[0];
         }},
        {"screen points collinear",
         [](NinePairs& p) {
             for (int i = 0; i < 9; ++i)
                 p.screen[i].y = 400;
         }},
        {"NaN camera point", [](NinePairs& p) { p.camera[4].x = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite screen point",
         [](NinePairs& p) { p.screen[2].y = std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& c : cases) {
        NinePairs pairs = good;
        c.spoil(pairs);
        ProjectiveMap map;
        map.setPoints(pairs.camera, pairs.screen);
        EXPECT_FALSE(map.solve()) << c.name;
        // A refused solve leaves no mapping behind, not the previous or a garbage one.
        EXPECT_FALSE(map.map(300, 80)) << c.name;
    }
}

TEST(ProjectiveMap, ReportsPointsOnOrBeyondTheHorizonAsUnmappable) {
    const NinePairs pairs = exactPairs();
    ProjectiveMap map;
    EXPECT_FALSE(map.map(300, 80)); // nothing solved yet
    map.setPoints(pairs.camera, pairs.screen);
    ASSERT_TRUE(map.solve());
    // The denominator h6 x + h7 y + h8 vanishes on the horizon line (near y = -363 for x = 300).
    const auto& h = map.h();
    const double x = 300;
    const double yHorizon = -(h[6] * x + h[8]) / h[7];
    ASSERT_NEAR(yHorizon, (0.00025 * x - 1.0) / 0.00255, 0.5);
    EXPECT_FALSE(map.map(x, yHorizon));
    EXPECT_FALSE(map.map(x, yHorizon - 50)); // behind the camera's view of the plane
    EXPECT_TRUE(map.map(x, yHorizon + 50));
    EXPECT_FALSE(map.map(std::numeric_limits<double>::quiet_NaN(), 80));
}

} // namespace
