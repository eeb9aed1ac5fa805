// The automatic calibration's search for the 16 pattern dots, on drawn camera images.
#include "pointer2/calib/pattern_scan.h"

#include "platform/numeric.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace vx::p2;

struct Scene {
    cv::Mat background, lit, pattern;
    std::vector<cv::Point2f> dots;
};

// A dim room, the projected white screen as a trapezoid and, in the pattern image, 16 dark dots on it.
// A small lamp outside the screen lights up in the lit image only.
Scene drawScene(int top, int bottom, int skipDot = -1) {
    Scene s;
    s.background = cv::Mat(480, 640, CV_8UC1, cv::Scalar(20));
    s.lit = s.background.clone();
    const std::vector<cv::Point> screen{{170, top}, {470, top}, {540, bottom}, {100, bottom}};
    cv::fillConvexPoly(s.lit, screen, cv::Scalar(200), cv::LINE_8);
    cv::circle(s.lit, cv::Point(600, 20), 7, cv::Scalar(120), cv::FILLED);
    s.pattern = s.lit.clone();
    cv::circle(s.pattern, cv::Point(600, 20), 7, cv::Scalar(20), cv::FILLED);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            if (r * 4 + c == skipDot) continue;
            const double t = (r + 0.5) / 4.0;
            const double left = 170 + (100 - 170) * t, right = 470 + (540 - 470) * t;
            const cv::Point2f centre(static_cast<float>(left + (right - left) * (c + 0.5) / 4.0),
                                     static_cast<float>(top + (bottom - top) * t));
            s.dots.push_back(centre);
            // Drawn with sub-pixel centres so that the found centroid can be checked closely.
            cv::circle(s.pattern,
                       cv::Point(vx::RoundHalfEven(centre.x * 16), vx::RoundHalfEven(centre.y * 16)), 8 * 16,
                       cv::Scalar(30), cv::FILLED, cv::LINE_8, 4);
        }
    return s;
}

TEST(PatternScan, FindsTheSixteenDotsOnTheScreen) {
    const Scene s = drawScene(40, 220);
    const cv::Mat litBefore = s.lit.clone();
    const PatternScanResult r = scanPattern(s.lit, s.background, s.pattern, 1);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.lastTargetCount, 16);
    // Every level from 169 down sees the same dots; on equal roundness the lowest level wins.
    EXPECT_EQ(r.level, 1);
    EXPECT_GT(r.meanCircularity, 80.0);
    for (const auto& dot : s.dots) {
        double nearest = 1e9;
        for (const auto& p : r.points)
            nearest = std::min<double>(nearest, std::hypot(p.x - dot.x, p.y - dot.y));
        EXPECT_LT(nearest, 0.5) << dot;
    }
    // The screen's bounding box grown by 5 on each side.
    EXPECT_EQ(r.screenRect, cv::Rect(95, 35, 451, 191));
    EXPECT_EQ(cv::norm(s.lit, litBefore, cv::NORM_INF), 0.0); // inputs untouched
}

TEST(PatternScan, FailsWithoutExactlySixteenDots) {
    const Scene s = drawScene(40, 220, 6);
    const PatternScanResult r = scanPattern(s.lit, s.background, s.pattern, 1);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.lastTargetCount, 15);
}

TEST(PatternScan, ThirdLensIgnoresTheLowerRows) {
    // The bottom row of dots lies below camera row 300.
    const Scene s = drawScene(150, 400);
    EXPECT_TRUE(scanPattern(s.lit, s.background, s.pattern, 1).found);
    const PatternScanResult third = scanPattern(s.lit, s.background, s.pattern, 2);
    EXPECT_FALSE(third.found);
    EXPECT_LT(third.lastTargetCount, 16);
}

TEST(PatternScan, TargetSearchCountsOnlyDotSizedContoursOnTheMask) {
    cv::Mat binary(480, 640, CV_8UC1, cv::Scalar(0));
    cv::Mat mask(480, 640, CV_8UC1, cv::Scalar(0));
    mask(cv::Rect(0, 0, 320, 480)).setTo(255);
    cv::rectangle(binary, cv::Rect(20, 20, 10, 10), 255, cv::FILLED);   // dot on the mask
    cv::rectangle(binary, cv::Rect(400, 20, 10, 10), 255, cv::FILLED);  // dot off the mask
    cv::rectangle(binary, cv::Rect(20, 100, 7, 7), 255, cv::FILLED);    // too small (7 wide)
    cv::rectangle(binary, cv::Rect(20, 200, 121, 20), 255, cv::FILLED); // too wide
    cv::rectangle(binary, cv::Rect(100, 20, 30, 3), 255, cv::FILLED);   // too flat
    const PatternTargets t = findPatternTargets(binary, mask);
    EXPECT_EQ(t.count, 1);
    EXPECT_NEAR(t.points[0].x, 24.5, 1e-4);
    EXPECT_NEAR(t.points[0].y, 24.5, 1e-4);
    // Both dot-sized squares count towards the roundness (81 px area, 36 px outline: 100 * 4pi*81/1296),
    // divided by the one target.
    EXPECT_NEAR(t.meanCircularity, 2 * 81 * 400 * M_PI / (36.0 * 36.0), 1e-6);
}

} // namespace
