// Rotation and note-to-page scaling, with the rounding cases that halves-to-even decides.
#include "whiteboard/model/event_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each row turns a point about a centre by an angle in degrees. For 180 degrees, {103, 54} lies
// (3, 4) from {100, 50}; the offset becomes (-3, -4), which gives {97, 46}. In the 150 degree rows
// x moves by cos 150, about -0.87, so it rounds to -1 without a tie, while y gets the exact half.
TEST(EventGeometry, RotatePoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        QPoint p, c;
        float angle;
        QPoint want;
    } cases[] = {
        {{17, -4}, {3, 9}, 0.0f, {17, -4}},
        {{110, 50}, {100, 50}, 90.0f, {100, 60}}, // clockwise on screen: right becomes down
        {{110, 50}, {100, 50}, -90.0f, {100, 40}},
        {{103, 54}, {100, 50}, 180.0f, {97, 46}},
        {{110, 50}, {100, 50}, 360.0f, {110, 50}},
        // sin 150 degrees is exactly 0.5 in extended precision: the y values fall on halves.
        {{1, 0}, {0, 0}, 150.0f, {-1, 0}},   // 0.5 -> 0
        {{1, 1}, {0, 1}, 150.0f, {-1, 2}},   // 1.5 -> 2
        {{1, 2}, {0, 2}, 150.0f, {-1, 2}},   // 2.5 -> 2
        {{1, -1}, {0, -1}, 150.0f, {-1, 0}}, // -0.5 -> 0
        {{1, 1}, {1, 0}, 150.0f, {0, -1}},   // x: 1 - 0.5 -> 0
        {{2, 1}, {2, 0}, 150.0f, {2, -1}},   // x: 2 - 0.5 = 1.5 -> 2
        // sin 30 degrees in extended precision is a hair above 0.5 (in double it is below).
        {{1, 0}, {0, 0}, 30.0f, {1, 1}},
        // A stored angle that is not a number leaves the point where it is.
        {{5, 6}, {0, 0}, nan, {5, 6}},
        {{5, 6}, {0, 0}, inf, {5, 6}},
    };
    for (const Case& c : cases) {
        // The output starts far from every expected point, so a call that returned without writing
        // would fail, even in the rows where the point must come back unchanged.
        QPoint r(-999, -999);
        RotatePoint(c.p, c.c, r, c.angle);
        EXPECT_EQ(r, c.want) << "P(" << c.p.x() << "," << c.p.y() << ") angle " << c.angle;
    }
}

// Each axis has its own factor, page size over note size. Page 3x5 on note 2x2 gives 1.5 and 2.5,
// so {1, 1, 3, 1} becomes {1.5, 2.5, 4.5, 2.5} with the fractions kept.
TEST(EventGeometry, ScaleRectToPageIsUnrounded) {
    struct Case {
        int pw, ph;
        TMyRect r;
        int nw, nh;
        TRectF want;
        bool ok;
    } cases[] = {
        {1024, 768, {10, 20, 100, 50}, 512, 384, {20.0f, 40.0f, 200.0f, 100.0f}, true},
        {3, 5, {1, 1, 3, 1}, 2, 2, {1.5f, 2.5f, 4.5f, 2.5f}, true},
        {800, 600, {-7, 0, 0, 9}, 800, 600, {-7.0f, 0.0f, 0.0f, 9.0f}, true},
        // The product is not limited to 32 bits.
        {4, 4, {2000000000, -2000000000, 65535, 65535}, 4, 4, {2e9f, -2e9f, 65535.0f, 65535.0f}, true},
        // A zero note size has no scale at all.
        {800, 600, {1, 2, 3, 4}, 0, 600, {}, false},
        {800, 600, {1, 2, 3, 4}, 800, 0, {}, false},
    };
    for (const Case& c : cases) {
        // The start value differs from a default TRectF, so the rows with a zero note size also
        // prove that a failed call resets the output.
        TRectF rf{-1, -1, -1, -1};
        EXPECT_EQ(ScaleRectToPage(c.pw, c.ph, c.r, c.nw, c.nh, rf), c.ok);
        // Exact comparison works because every expected value, 2e9 included, can be held by a
        // float without loss.
        EXPECT_EQ(rf, c.want) << c.r.X << " " << c.nw;
    }
}

TEST(EventGeometry, ScalePointToPageRoundsHalvesToEven) {
    struct Case {
        int pw, ph;
        TMyPoint p;
        int nw, nh;
        TMyPoint want;
        bool ok;
    } cases[] = {
        {3, 5, {1, 1}, 2, 2, {2, 2}, true},     // 1.5 -> 2, 2.5 -> 2
        {3, 5, {3, 3}, 2, 2, {4, 8}, true},     // 4.5 -> 4, 7.5 -> 8
        {3, 5, {-1, -3}, 2, 2, {-2, -8}, true}, // -1.5 -> -2, -7.5 -> -8
        {1, 1, {1, -1}, 2, 2, {0, 0}, true},    // 0.5 -> 0, -0.5 -> 0
        {1920, 1080, {640, 360}, 1280, 720, {960, 540}, true},
        {1920, 1080, {640, 360}, 0, 0, {0, 0}, false},
    };
    for (const Case& c : cases) {
        // Starts at neither zero nor an expected value: the failing row must return false and
        // still write {0, 0}.
        TMyPoint q{-99, -99};
        EXPECT_EQ(ScalePointToPage(c.pw, c.ph, c.p, c.nw, c.nh, q), c.ok);
        EXPECT_EQ(q, c.want) << c.p.X << "," << c.p.Y;

        // The same row goes through the QPoint overload with an output of its own, so both
        // overloads must round and fail alike.
        QPoint qp(-99, -99);
        EXPECT_EQ(ScalePointToPage(c.pw, c.ph, QPoint(c.p.X, c.p.Y), c.nw, c.nh, qp), c.ok);
        EXPECT_EQ(qp, QPoint(c.want.X, c.want.Y));
    }
}

TEST(EventGeometry, ScalePointFToPage) {
    struct Case {
        TPointF p;
        // One page size and one note size serve both axes here.
        int pw, nw;
        TPointF want;
        bool ok;
    } cases[] = {
        {{2.5f, 3.5f}, 1, 1, {2.0f, 4.0f}, true},
        {{0.75f, -0.75f}, 2, 1, {2.0f, -2.0f}, true}, // 1.5 -> 2, -1.5 -> -2
        {{10.25f, 1.0f}, 3, 3, {10.0f, 1.0f}, true},
        {{std::numeric_limits<float>::quiet_NaN(), 1.0f}, 1, 1, {0.0f, 0.0f}, false},
        {{1.0f, std::numeric_limits<float>::infinity()}, 1, 1, {0.0f, 0.0f}, false},
        {{1.0f, 1.0f}, 1, 0, {0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        // One bad coordinate fails the whole point: in the infinity row X is a plain 1, yet both
        // outputs must become 0.
        TPointF q{-9, -9};
        EXPECT_EQ(ScalePointFToPage(c.pw, c.pw, c.p, c.nw, c.nw, q), c.ok);
        EXPECT_EQ(q, c.want) << c.p.X << "," << c.p.Y;
    }
}

} // namespace
