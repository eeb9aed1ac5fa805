/*
 * Checks the geometry behind turning, resizing, hitting and storing shapes against results worked
 * out by hand. Each test passes literal values to free functions, so the tests share no state and
 * can run in any order. Y grows downward, which is what makes a growing angle clockwise. Where
 * cases sit in a table, the failing row's input is streamed into the message and the remaining
 * rows still run.
 */
#include "whiteboard/render/edit_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EditGeometry, AngleFromCentreGrowsClockwiseFromStraightUp) {
    const QPointF C(100, 100);
    struct Case {
        double x, y, angle;
    } cases[] = {
        {100, 50, 0}, {150, 100, 90}, {100, 150, 180}, {50, 100, 270}, {150, 50, 45}, {50, 50, 315},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleFromCenter(C, c.x, c.y), c.angle, 1e-9) << c.x << "," << c.y;
}

TEST(EditGeometry, SnapAngleToRightAnglesWithinFiveDegreesExclusive) {
    struct Case {
        double in;
        float out;
    } cases[] = {
        {88, 90},   {85, 85},   {95, 95}, {94.9, 90}, {176, 180}, {184, 180}, {185, 185},
        {266, 270}, {274, 270}, {357, 0}, {355, 355}, {4.5, 0},   {5, 5},     {30, 30},
    };
    // Both limits keep their angle: 85 and 95 come back unchanged while 94.9 becomes 90. Near a
    // full turn the result is 0, not 360, so 357 gives 0.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SnapAngle(c.in), c.out) << c.in;
}

TEST(EditGeometry, TrackerSquaresOfARectangle) {
    const TRectF R{10, 20, 100, 50};
    struct Case {
        int kind;
        QPointF centre;
    } cases[] = {
        {1, {10, 20}}, {2, {60, 20}}, {3, {110, 20}}, {4, {110, 45}}, {5, {110, 70}},
        {6, {60, 70}}, {7, {10, 70}}, {8, {10, 45}},  {9, {60, -10}}, {11, {95, -10}},
    };
    for (const Case& c : cases) {
        // Kinds 1 to 8 run clockwise from the top left corner. Kind 9 sits 30 above the middle of
        // the top edge (20 - 30 = -10) and kind 11 another 35 to its right.
        const TRectF r = TrackerRect(c.kind, R);
        EXPECT_FLOAT_EQ(r.X + r.Width / 2, c.centre.x()) << c.kind;
        EXPECT_FLOAT_EQ(r.Y + r.Height / 2, c.centre.y()) << c.kind;
        EXPECT_FLOAT_EQ(r.Width, 20) << c.kind;
    }
    // The rotation handle is halved after rounding: an odd doubled width loses its half pixel.
    EXPECT_FLOAT_EQ(TrackerRect(9, TRectF{0, 0, 5, 5}).X, 2 - 10);
    EXPECT_EQ(TrackerRect(10, R), TRectF{});
}

TEST(EditGeometry, TrackerEdgesCountAsInside) {
    const TRectF R{10, 10, 20, 20};
    EXPECT_TRUE(PointInTracker(R, {10, 10}));
    EXPECT_TRUE(PointInTracker(R, {30, 30}));
    EXPECT_FALSE(PointInTracker(R, {30.5, 30}));
    EXPECT_FALSE(PointInTracker(R, {9.9, 20}));
}

TEST(EditGeometry, MidPointTruncatesTowardZero) {
    EXPECT_EQ(MidPoint({1, 2}, {2, 5}), QPoint(1, 3));
    // Sums of -3 and -7 halve to -1.5 and -3.5; rounding down would give -2 and -4 instead.
    EXPECT_EQ(MidPoint({-1, -2}, {-2, -5}), QPoint(-1, -3));
}

TEST(EditGeometry, SegmentAgainstRectangle) {
    struct Case {
        QPointF a, b;
        bool touches;
    } cases[] = {
        {{0, 50}, {200, 50}, true},    // crosses, both ends outside
        {{0, 0}, {200, 200}, true},    // diagonal through
        {{0, 0}, {40, 200}, false},    // passes left of it
        {{60, 60}, {70, 70}, true},    // wholly inside
        {{0, 110}, {110, 0}, true},    // cuts the corner region
        {{0, 210}, {210, 0}, false},   // misses the corner
        {{200, 0}, {200, 300}, false}, // right of it
        {{100, 0}, {100, 300}, true},  // along the right edge
    };
    // The last four numbers are left, top, right and bottom, not a width and height. The line x +
    // y = 210 therefore misses the corner (100, 100), whose sum is 200.
    for (const Case& c : cases)
        EXPECT_EQ(SegmentTouchesRect(c.a, c.b, 50, 50, 100, 100), c.touches) << c.a.x() << "," << c.a.y();
}

TEST(EditGeometry, DistancesForOutlineHits) {
    EXPECT_DOUBLE_EQ(DistanceToSegment({5, 3}, {0, 0}, {10, 0}), 3);
    EXPECT_DOUBLE_EQ(DistanceToSegment({13, 4}, {0, 0}, {10, 0}), 5); // beyond the end
    EXPECT_DOUBLE_EQ(DistanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);   // a dot
    // The second segment, x = 10, is exactly 5 away, so the tolerance is inclusive; the first is
    // 10 away.
    EXPECT_TRUE(NearPolyline({5, 10}, {{0, 0}, {10, 0}, {10, 20}}, 5));
    EXPECT_FALSE(NearPolyline({5, 10}, {{0, 0}, {10, 0}}, 5));
    const QPolygonF square(QRectF(0, 0, 100, 100));
    EXPECT_TRUE(NearClosedOutline({50, 96}, square, 5));
    EXPECT_FALSE(NearClosedOutline({50, 50}, square, 5));
}

TEST(EditGeometry, RecordSizesClampInsteadOfWrapping) {
    // Plain 16-bit truncation would turn 70000 into 4464. The optional second argument is the
    // lower bound.
    EXPECT_EQ(ToSize16(70000), 65535);
    EXPECT_EQ(ToSize16(-3), 0);
    EXPECT_EQ(ToSize16(-3, 1), 1);
    EXPECT_EQ(ToSize16(0, 1), 1);
    EXPECT_EQ(ToSize16(1234), 1234);
}

TEST(EditGeometry, RotationIsClockwiseOnScreen) {
    const QPointF p = RotatePointF({110, 100}, {100, 100}, 90);
    EXPECT_NEAR(p.x(), 100, 1e-9);
    EXPECT_NEAR(p.y(), 110, 1e-9); // right of the centre turns to below it
}
