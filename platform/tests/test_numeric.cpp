/*
 * Checks rounding and truncation from double to int, including input that has no int value.
 */
#include "platform/numeric.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Numeric, RoundHalfEvenTable) {
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Just off the tie, 2.5001 gives
    // 3.
    struct Case {
        double in;
        int out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4}, {-0.5, 0}, {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7.0, 7}, {-7.6, -8}};
    for (const auto& c : cases)
        EXPECT_EQ(vx::RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Numeric, GuardedConversionsNeverOverflow) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The second argument is the answer for NaN; infinities and large values stop at the int32
    // limits.
    EXPECT_EQ(vx::RoundHalfEven(nan, -1), -1);
    EXPECT_EQ(vx::RoundHalfEven(inf), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(vx::RoundHalfEven(-inf), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(vx::RoundHalfEven(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(vx::TruncToInt(-2.9), -2);
    EXPECT_EQ(vx::TruncToInt(2.9), 2);
    EXPECT_EQ(vx::TruncToInt(nan, 5), 5);
    // Rounding alone would give 70000, so the upper bound applies.
    EXPECT_EQ(vx::RoundHalfEvenClamped(70000.4, 0, 65535), 65535);
    EXPECT_EQ(vx::RoundHalfEvenClamped(-3, 0, 65535), 0);
}
