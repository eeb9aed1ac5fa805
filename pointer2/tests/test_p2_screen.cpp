/*
 * Checks how target sizes and margins follow the screen size, and how two screen rectangles are
 * put in order from left to right. The rectangles are tried with made-up geometries first and then
 * with the screen of an offscreen application.
 */
#include "pointer2/screen/screen_geometry.h"

#include "platform/testing/qt_app.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

TEST(ScreenGeometry, TargetSizesAndMargins) {
    struct Case {
        int w, h;
        int large, small;
        double marginAuto, marginManual;
    };
    // The larger of width / 1280 and height / 800 sets the size: 1920x1080 gives 1.5 and 1.35, so
    // 90 and 60. Margins are not rounded. In the rows that are not 16:10 the automatic margin is
    // the large size plus 10, and the manual one stays at 70.
    const Case cases[] = {
        {1280, 800, 60, 40, 70, 70},
        {1920, 1200, 90, 60, 105, 105},
        {1024, 768, 58, 38, 68, 70}, // not 16:10: max(48, 58) and max(32, 38)
        {1920, 1080, 90, 60, 100, 70},
        {1440, 900, 68, 45, 78.75, 78.75}, // 67.5 and 45: halves go up
        {0, 0, 0, 0, 0, 0},                // 0 x 800 = 0 x 1280: "16:10"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const auto t = vx::p2::targetSizes(c.w, c.h);
        EXPECT_EQ(t.large, c.large);
        EXPECT_EQ(t.small, c.small);
        EXPECT_DOUBLE_EQ(vx::p2::targetMargin(c.w, c.h, true), c.marginAuto);
        EXPECT_DOUBLE_EQ(vx::p2::targetMargin(c.w, c.h, false), c.marginManual);
    }
}

TEST(ScreenGeometry, RectanglesAreOrderedByTheirLeftEdge) {
    const QRect primary(0, 0, 1920, 1080), left(-1280, 0, 1280, 800);
    QRect r[2];
    vx::p2::screenRectsByLeft({primary, left}, primary, r);
    EXPECT_EQ(r[0], left);
    EXPECT_EQ(r[1], primary);
    vx::p2::screenRectsByLeft({left, primary}, primary, r);
    EXPECT_EQ(r[0], left);
    EXPECT_EQ(r[1], primary);
    vx::p2::screenRectsByLeft({primary}, primary, r); // one screen: the second is the primary
    EXPECT_EQ(r[0], primary);
    EXPECT_EQ(r[1], primary);

    // primaryScreen() has nothing to return before an application exists.
    vx::testing::TestApp(); // offscreen platform: one screen
    vx::p2::screenRectsByLeft(r);
    EXPECT_EQ(r[0], QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(r[1], r[0]);
}

} // namespace
