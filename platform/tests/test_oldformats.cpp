/*
 * Checks conversions between today's types and two older storage forms, the 10-byte extended float
 * and the day-count date, mostly in both directions.
 */
#include "platform/oldformats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(OldFormats, ExtendedKnownBytes) {
    // Bytes are little-endian: eight of mantissa with an explicit leading 1 bit, then sign and
    // exponent with a bias of 16383. For 3.5 the exponent 0x4000 means 2^1 and the mantissa
    // 0xE0... means 1.75.
    struct Case {
        uint8_t bytes[10];
        double value;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0},
        {{0, 0, 0, 0, 0, 0, 0, 0xE0, 0x00, 0x40}, 3.5},
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0xBF}, -0.5},
        {{0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00}, 0.0},
        // 1234.5 = 0x4009 exponent, mantissa 0x9A50000000000000
        {{0, 0, 0, 0, 0, 0, 0x50, 0x9A, 0x09, 0x40}, 1234.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(vx::ExtendedToDouble(c.bytes), c.value);
        uint8_t out[10];
        vx::DoubleToExtended(c.value, out);
        EXPECT_EQ(std::memcmp(out, c.bytes, 10), 0) << c.value;
    }
}

TEST(OldFormats, ExtendedSpecialsAndOverflow) {
    const uint8_t inf[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    const uint8_t nan[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
    const uint8_t huge[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F}; // 2^16383, beyond a double
    EXPECT_TRUE(std::isinf(vx::ExtendedToDouble(inf)));
    EXPECT_TRUE(std::isnan(vx::ExtendedToDouble(nan)));
    EXPECT_TRUE(std::isinf(vx::ExtendedToDouble(huge)));
    // A double's 53 significant bits fit in the 64-bit mantissa, so the trip must be exact, even
    // for 5e-324, the smallest subnormal.
    for (double v : {0.1, -123456.789, 1e-300, 5e-324, 1e300}) {
        uint8_t b[10];
        vx::DoubleToExtended(v, b);
        EXPECT_EQ(vx::ExtendedToDouble(b), v);
    }
}

TEST(OldFormats, DelphiDates) {
    // The fraction counts forward from midnight even for negative days: -1.25 is one day before
    // 1899-12-30, then 06:00, not 18:00 two days before.
    struct Case {
        double days;
        QDateTime dt;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {2.25, QDateTime(QDate(1900, 1, 1), QTime(6, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vx::DelphiDateToDateTime(c.days), c.dt) << c.days;
        EXPECT_DOUBLE_EQ(vx::DateTimeToDelphiDate(c.dt), c.days);
    }
    EXPECT_FALSE(vx::DelphiDateToDateTime(std::nan("")).isValid());
    EXPECT_FALSE(vx::DelphiDateToDateTime(1e12).isValid());
}
