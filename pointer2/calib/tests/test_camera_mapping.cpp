// Camera point to screen mapping by model and mounting, the on-screen test and the threshold map.
#include "pointer2/calib/camera_mapping.h"
#include "pointer2/calib/threshold_map.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace vx::p2;

// A lens model whose map is a plain scale: screen = 2 * camera (no distortion, no perspective).
LensModel scalingLens() {
    LensModel lens;
    lens.setParams({2, 0, 0, 0, 2, 0, 0, 0, 320, 240, 0, 0, 0});
    return lens;
}

// A nine-point map that is the identity (it maps corrected points to themselves).
ProjectiveMap identityMap() {
    std::array<cv::Point2f, 9> pts;
    for (int i = 0; i < 9; ++i)
        pts[i] = cv::Point2f(100.0f + 150 * (i / 3), 50.0f + 120 * (i % 3));
    ProjectiveMap map;
    map.setPoints(pts, pts);
    EXPECT_TRUE(map.solve());
    return map;
}

TEST(CameraMapping, SixteenPointModelFlipsByMountingInsideTheTargetArea) {
    const LensModel lens = scalingLens();
    const ProjectiveMap unused;
    const QRect screen(1920, 0, 1280, 800); // second screen, right of the first
    struct Case {
        bool ceiling, rear;
        cv::Point2d expected; // for camera point (100, 50) -> (200, 100) before the flip
    };
    const Case cases[] = {
        {false, false, {1920 + 200, 100}},
        {true, false, {1920 + 1079, 699}},
        {true, true, {1920 + 200, 699}},
        {false, true, {1920 + 1079, 100}},
    };
    for (const auto& c : cases) {
        MappingSettings s;
        s.lensSelect = 1;
        s.calibAction = 3;
        s.ceiling = c.ceiling;
        s.rear = c.rear;
        const auto p = mapCameraPoint(100, 50, s, unused, lens, screen);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, c.expected.x, 1e-9) << c.ceiling << c.rear;
        EXPECT_NEAR(p->y, c.expected.y, 1e-9) << c.ceiling << c.rear;
    }
}

TEST(CameraMapping, ReferenceScreenAreaSitsLeftOfZeroForScreensThere) {
    const LensModel lens = scalingLens();
    const ProjectiveMap unused;
    MappingSettings s;
    s.ceiling = false;
    s.referenceScreen = true;
    // Whatever the unit's screen size, the targets lived on the 1280 x 800 reference screen.
    auto p = mapCameraPoint(100, 50, s, unused, lens, QRect(-1024, 0, 1024, 768));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, cv::Point2d(-1280 + 200, 100));
    s.ceiling = true;
    p = mapCameraPoint(100, 50, s, unused, lens, QRect(0, -900, 1600, 900));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, cv::Point2d(1079, -800 + 699));
}

TEST(CameraMapping, NinePointModelCorrectsTheLensAndAddsTheScreenOrigin) {
    const ProjectiveMap map = identityMap();
    const LensModel unusedLens;
    MappingSettings s;
    s.lensSelect = 0;
    s.calibAction = 2;
    const auto corrected = map.lens().correct(200.7, 100.2);
    const auto p = mapCameraPoint(200.7, 100.2, s, map, unusedLens, QRect(-1280, 0, 1280, 800));
    ASSERT_TRUE(p && corrected);
    EXPECT_NEAR(p->x, corrected->x - 1280, 1e-6);
    EXPECT_NEAR(p->y, corrected->y, 1e-6);
    // An unsolved map cannot map anything.
    EXPECT_FALSE(mapCameraPoint(200, 100, s, ProjectiveMap{}, unusedLens, QRect(0, 0, 1280, 800)));
}

TEST(CameraMapping, OnScreenTestMirrorsTheCameraPointAndGrowsTheScreen) {
    const LensModel lens = scalingLens();
    const ProjectiveMap unused;
    MappingSettings s;
    s.lensSelect = 2;
    s.calibAction = 3;
    s.ceiling = false;
    const QRect screen(0, 0, 1280, 800);
    const Letterbox letterbox;
    // Raw (x, y) is mirrored to (640 - x, 480 - y) and scaled by 2; the tolerance is 24 x 20 pixels.
    struct Case {
        double x, y;
        bool plain, tolerant;
    };
    const Case cases[] = {
        {600, 300, true, true},   // (80, 360)
        {640, 300, false, true},  // (0, 360): left - dx < 0 only with the tolerance
        {641, 300, false, true},  // (-2, 360)
        {651, 300, false, true},  // (-22, 360)
        {653, 300, false, false}, // (-26, 360): beyond the tolerance
        {0.5, 300, true, true},   // (1279, 360): the last column
        {0, 300, false, true},    // (1280, 360)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isOnScreen(c.x, c.y, false, s, unused, lens, screen, letterbox), c.plain)
            << c.x << "," << c.y;
        EXPECT_EQ(isOnScreen(c.x, c.y, true, s, unused, lens, screen, letterbox), c.tolerant)
            << c.x << "," << c.y;
    }
    // Bottom edge: y = 2 * (480 - y) must not pass 799.
    EXPECT_FALSE(isOnScreen(300, 80.4, false, s, unused, lens, screen, letterbox)); // 799.2
    EXPECT_TRUE(isOnScreen(300, 80.6, false, s, unused, lens, screen, letterbox));
    // A point the model cannot map is never on the screen.
    LensModel broken = lens;
    broken.setParams({2, 0, 0, 0, 2, 0, 0, std::numeric_limits<double>::quiet_NaN(), 320, 240, 0, 0, 0});
    EXPECT_FALSE(isOnScreen(600, 300, true, s, unused, broken, screen, letterbox));
}

TEST(CameraMapping, OnScreenTestLetterboxesTheReferenceScreen) {
    const LensModel lens = scalingLens();
    const ProjectiveMap unused;
    MappingSettings s;
    s.ceiling = false;
    s.referenceScreen = true;
    // A 1024 x 768 first screen: the reference screen is taken 1066.7 wide with 106.7 cut off each
    // side, so reference x maps to (x - 106.7) * 0.96 and y to 0.96 y.
    const double refWidth = 800 * 1024 / 768.0;
    Letterbox box{(1280 - refWidth) / 2, 0, refWidth, 800, 1024, 768};
    const QRect screen(0, 0, 1024, 768);
    EXPECT_TRUE(isOnScreen(320, 240, false, s, unused, lens, screen, box));  // reference (640, 480)
    EXPECT_TRUE(isOnScreen(54, 240, false, s, unused, lens, screen, box));   // 1172 -> 1022.7
    EXPECT_FALSE(isOnScreen(53, 240, false, s, unused, lens, screen, box));  // 1174 -> 1024.6
    EXPECT_TRUE(isOnScreen(586, 240, false, s, unused, lens, screen, box));  // 108 -> 1.3
    EXPECT_FALSE(isOnScreen(587, 240, false, s, unused, lens, screen, box)); // 106 -> -0.6
    // A zero reference size leaves the point as it is instead of dividing by zero.
    box.referenceWidth = 0;
    EXPECT_EQ(box.apply({5, 6}), cv::Point2d(5, 6));
}

cv::Mat accumulation(int value) {
    return cv::Mat(120, 160, CV_8UC1, cv::Scalar(value));
}

TEST(ThresholdMap, PenAndLaserFormulasClipAt254) {
    struct Case {
        int value;
        bool laser;
        int parA, plusB, threshold; // on the screen with the mask; without it 250 and up become 255
    };
    const Case cases[] = {
        {170, false, 100, 96, 254},                                                    // 258 clipped
        {170, true, 100, 96, 254},                                                     // 266 clipped
        {100, false, 100, 96, 188}, {100, true, 150, 20, 170},  {99, true, 33, 0, 32}, // integer division
        {100, true, -300, 10, 0}, // a negative result does not wrap round
        {161, false, 100, 96, 249}, {162, false, 100, 96, 250},
    };
    const auto everywhere = [](int, int) { return true; };
    for (const auto& c : cases) {
        cv::Mat masked, plain;
        const ThresholdMapOptions options{c.laser, c.parA, c.plusB};
        EXPECT_EQ(buildThresholdMap(accumulation(c.value), masked, options, everywhere), 19200);
        EXPECT_EQ(masked.at<uchar>(0, 0), c.threshold) << c.value << " laser " << c.laser;
        EXPECT_EQ(masked.at<uchar>(119, 159), c.threshold);
        const int open = buildThresholdMap(accumulation(c.value), plain, options);
        const int expected = c.threshold >= 250 ? 255 : c.threshold;
        EXPECT_EQ(plain.at<uchar>(60, 80), expected) << c.value << " laser " << c.laser;
        EXPECT_EQ(open, expected < 255 ? 19200 : 0);
    }
}

TEST(ThresholdMap, ScreenMaskClosesCellsOffTheScreenAndCountsTheRest) {
    cv::Mat map;
    // The screen covers camera columns 100..299: a cell is open when any of its corner pixels is on it.
    const auto onScreen = [](int x, int y) { return x >= 100 && x < 300 && y >= 0; };
    const int count = buildThresholdMap(accumulation(200), map, {}, onScreen);
    EXPECT_EQ(map.at<uchar>(10, 24), 255); // pixels 96..99
    EXPECT_EQ(map.at<uchar>(10, 25), 254); // pixels 100..103
    EXPECT_EQ(map.at<uchar>(10, 74), 254); // pixels 296..299
    EXPECT_EQ(map.at<uchar>(10, 75), 255); // pixels 300..303
    EXPECT_EQ(count, 50 * 120);
    EXPECT_EQ(areaCountHigh(count), 6000 >> 8);
    EXPECT_EQ(areaCountLow(count), 6000 & 0xFF);
    // With the mask a threshold of 250 stays as it is.
    buildThresholdMap(accumulation(162), map, {}, onScreen);
    EXPECT_EQ(map.at<uchar>(10, 30), 250);
    // Only 160 x 120 accumulations are accepted.
    EXPECT_EQ(buildThresholdMap(cv::Mat(120, 159, CV_8UC1, cv::Scalar(0)), map, {}), -1);
}

TEST(ThresholdMap, FlowTypesChooseMaskAndFormula) {
    for (int flow : {4, 8, 9, 10}) {
        EXPECT_TRUE(thresholdUsesScreenMask(true, flow)) << flow;
        EXPECT_FALSE(thresholdUsesScreenMask(false, flow)) << flow;
    }
    for (int flow : {0, 1, 2, 3, 5, 11})
        EXPECT_FALSE(thresholdUsesScreenMask(true, flow)) << flow;
    EXPECT_TRUE(thresholdUsesLaserFormula(1, 4));
    EXPECT_FALSE(thresholdUsesLaserFormula(1, 1));
    EXPECT_FALSE(thresholdUsesLaserFormula(1, 2));
    EXPECT_FALSE(thresholdUsesLaserFormula(0, 4));
}

} // namespace
