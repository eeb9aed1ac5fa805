/*
 * Pins the exact results of the value helpers, mostly through tables with one input and its
 * expected output per row. The rows concentrate on the edges: padding, halves, zero sides, large
 * products and the wrap at 360 degrees. Rounding is to even throughout, so a switch to ordinary
 * rounding away from zero breaks both the size and the angle tests.
 */
#include "whiteboard/model/value_makers.h"

#include <gtest/gtest.h>

TEST(ValueMakers, TimeStampText) {
    // Each field is padded to a fixed width, giving 15 digits: 7 milliseconds become "007". With a
    // two-digit year, 1999 sorts after 2000 as text.
    struct Case {
        QDateTime when;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2013, 12, 16), QTime(13, 4, 5, 7)), "131216130405007"},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 0)), "000101000000000"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)), "991231235959999"},
        {QDateTime(QDate(2024, 2, 29), QTime(9, 30, 0, 120)), "240229093000120"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeStampText(c.when), c.text);
}

TEST(ValueMakers, FitSizeInBox) {
    // Both sides are scaled first, then whichever exceeds the box is cut. For 800 x 600 in 400 x
    // 400 the first step gives 533 x 300; 533 is too wide, so the width becomes 400 and the height
    // 600 * 400 / 800 = 300. For 0 x 500 the height comes out infinite, is cut to 100, and the
    // width is 0.
    struct Case {
        int w, h, maxW, maxH, newW, newH;
        const char* what;
    } cases[] = {
        {800, 600, 400, 400, 400, 300, "wide into a square"},
        {300, 900, 400, 600, 200, 600, "tall into a box"},
        {100, 500, 200, 600, 100, 500, "fits: unchanged"},
        {400, 400, 400, 400, 400, 400, "exactly the box"},
        {500, 100, 100, 500, 100, 20, "too wide only"},
        // Halves go to the even neighbour, not away from zero.
        {4, 5, 2, 100, 2, 2, "height 2.5 -> 2"},
        {4, 7, 2, 100, 2, 4, "height 3.5 -> 4"},
        {4, 1, 2, 100, 2, 0, "height 0.5 -> 0"},
        {5, 4, 100, 2, 2, 2, "width 2.5 -> 2"},
        {7, 4, 100, 2, 4, 2, "width 3.5 -> 4"},
        // Products beyond 32 bits do not wrap around.
        {3000000, 2000000, 1000, 1000, 1000, 667, "large products"},
        // A zero side never divides by zero.
        {0, 500, 100, 100, 0, 100, "zero width"},
        {500, 0, 100, 100, 100, 0, "zero height"},
    };
    for (const Case& c : cases) {
        // No row expects a negative side, so -1 reveals an output that was never written.
        int nw = -1, nh = -1;
        FitSizeInBox(c.w, c.h, c.maxW, c.maxH, nw, nh);
        EXPECT_EQ(nw, c.newW) << c.what;
        EXPECT_EQ(nh, c.newH) << c.what;
    }
}

TEST(ValueMakers, VectorAngle) {
    // Negative angles are rounded before they are wrapped: (10, -1) is about -5.7 degrees, becomes
    // -6 and then 354. Two equal points have no direction and give 0.
    struct Case {
        QPoint a, b;
        int degrees;
    } cases[] = {
        {{0, 0}, {0, 10}, 90},    {{0, 0}, {-10, 0}, 180},    {{0, 0}, {10, -1}, 354},
        {{0, 0}, {10, 0}, 0},     {{0, 0}, {0, -10}, 270},    {{5, 5}, {5, 5}, 0},
        {{0, 0}, {-10, -1}, 186}, {{0, 0}, {2, 1}, 27},       {{0, 0}, {-10, 1}, 174},
        {{3, 4}, {2, 3}, 225},    {{0, 0}, {-1000, -1}, 180}, {{0, 0}, {-1000, 1}, 180},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VectorAngle(c.a, c.b), c.degrees) << c.b.x() - c.a.x() << "," << c.b.y() - c.a.y();

    // Whole-degree rounding, halves to even. (atan2 of integer points never lands exactly on a
    // half degree, so the rounding step is checked on its own.)
    struct Round {
        // The sign goes through the same two steps: -1.5 and -2.5 both round to -2 and end as 358,
        // while -0.5 rounds to 0 and needs no wrap.
        double in;
        int out;
    } rounds[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},     {89.5, 90},    {90.5, 90}, {-0.5, 0},
                  {-1.5, 358}, {-2.5, 358}, {179.5, 180}, {-179.5, 180}, {-0.4, 0},  {-0.6, 359}};
    for (const Round& r : rounds)
        EXPECT_EQ(WholeDirectionDegrees(r.in), r.out) << r.in;
}

TEST(ValueMakers, ColourBytes) {
    // The channels all differ, so a swapped pair cannot pass; static_assert also keeps the
    // functions usable in constant expressions.
    static_assert(MakeARGB(0x80, 0x11, 0x22, 0x33) == 0x80112233u);
    static_assert(MakeOpaqueARGB(1, 2, 3) == 0xFF010203u);
    // The 0x7F on top must be dropped when the shifted value is narrowed to a byte: 0x7F11 becomes
    // 0x11.
    EXPECT_EQ(RedByte(0x7F112233u), 0x11);
    EXPECT_EQ(GreenByte(0x7F112233u), 0x22);
    EXPECT_EQ(BlueByte(0x7F112233u), 0x33);
    EXPECT_EQ(MakeGPRectF(1.5f, 2, 3, 4.25f), QRectF(1.5, 2, 3, 4.25));
}
