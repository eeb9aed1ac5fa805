/*
 * Checks how the link turns the unit's 100-byte user area into configuration and back. The reading
 * tests put a record into the simulated unit, fill the configuration with marker values and look
 * at what was replaced; the writing tests set the configuration and compare the unit's bytes with
 * a record built by hand. Lens and calibration action decide how much of a record counts: header
 * only, nine points or sixteen. Failed reads and values that do not fit must leave the other side
 * as it was.
 */
#include "pointer2/link/user_area.h"
#include "pointer2/tests/support/link_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using p2test::LinkRig;
using vx::p2::PointF;
using vx::p2::RoiRect;

namespace {

using Bytes = std::array<uint8_t, 100>;

// A calibrated unit as the layout table describes it, byte by byte.
Bytes sixteenPointFixture() {
    // Numbers take 16 bits, with the low byte stored 40 places after the high byte for points.
    // Point i has its x at 10 + 2i and 50 + 2i and its y at 11 + 2i and 51 + 2i, so point 9 has x
    // in bytes 28 and 68. The region keeps its four high bytes in 82 to 85 and the low bytes in 86
    // to 89.
    Bytes b{};
    b[0] = 2;  // LensSelect
    b[1] = 1;  // ceiling
    b[2] = 0;  // rear
    b[3] = 16; // corner count
    b[4] = 3;  // after an automatic calibration
    b[6] = 1;  // reference screen
    b[10] = 0x01;
    b[50] = 0x23; // point 0 x = 0x0123 = 291
    b[11] = 0x01;
    b[51] = 0xE0; // point 0 y = 0x01E0 = 480
    b[40] = 0x02;
    b[80] = 0x7F; // point 15 x = 0x027F = 639
    b[41] = 0x00;
    b[81] = 0x02; // point 15 y = 2
    b[28] = 0x00;
    b[68] = 0x64; // point 9 x = 100
    b[82] = 0x00;
    b[86] = 0x0A; // region x = 10
    b[83] = 0x01;
    b[87] = 0x2C; // region y = 300
    b[84] = 0x02;
    b[88] = 0x6C; // region width = 620
    b[85] = 0x00;
    b[89] = 0xB4; // region height = 180
    return b;
}

// Marker values that the fixture does not contain, so a field the read left alone can be told from
// one it filled.
void presetSentinels(vx::p2::PointerConfig& config) {
    auto& u = config.unit(0);
    for (auto& p : u.cameraPoints)
        p = PointF{5, 5};
    u.roi = RoiRect{1, 2, 3, 4};
}

TEST(UserArea, ReadsACalibratedUnit) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    rig.sim().setUserArea(sixteenPointFixture());
    presetSentinels(rig.config);
    ASSERT_TRUE(rig.link().readUserArea());
    const auto& s = rig.config.settings();
    const auto& u = rig.config.unit(0);
    EXPECT_EQ(s.LensSelect, 2);
    EXPECT_TRUE(s.CheckCeiling);
    EXPECT_FALSE(s.CheckRear);
    EXPECT_EQ(u.CornerCount, 16);
    EXPECT_EQ(s.CalibAction, 3);
    EXPECT_TRUE(s.referenceScreen);
    EXPECT_EQ(u.cameraPoints[0].x, 291.0f);
    EXPECT_EQ(u.cameraPoints[0].y, 480.0f);
    EXPECT_EQ(u.cameraPoints[9].x, 100.0f);
    EXPECT_EQ(u.cameraPoints[15].x, 639.0f);
    EXPECT_EQ(u.cameraPoints[15].y, 2.0f);
    EXPECT_EQ(u.cameraPoints[3].x, 0.0f); // a zero point of the record is taken as zero
    EXPECT_EQ(u.roi.x, 10);
    EXPECT_EQ(u.roi.y, 300);
    EXPECT_EQ(u.roi.width, 620);
    EXPECT_EQ(u.roi.height, 180);
}

TEST(UserArea, HeaderOnlyAndNinePointRecords) {
    struct Case {
        const char* name;
        uint8_t lens, action;
        bool zeroRegion;
        bool pointsTaken;
        bool point9Taken;
        RoiRect roi;
    };
    // Action 1 takes the header but neither points nor region. Lens 0 takes points 0 to 8 only,
    // although the corner count byte still says 16, so the lens decides and not the count. A
    // region of all zeros is replaced by 0, 0, 640, 240 instead of being taken as an empty one.
    const Case cases[] = {
        {"not calibrated", 2, 1, false, false, false, RoiRect{1, 2, 3, 4}},
        {"nine points", 0, 2, false, true, false, RoiRect{10, 300, 620, 180}},
        {"zero region", 1, 2, true, true, true, RoiRect{0, 0, 640, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig;
        ASSERT_EQ(rig.openAll(), 1);
        Bytes b = sixteenPointFixture();
        b[0] = c.lens;
        b[4] = c.action;
        if (c.zeroRegion)
            for (int i = 82; i < 90; ++i)
                b[i] = 0;
        rig.sim().setUserArea(b);
        presetSentinels(rig.config);
        ASSERT_TRUE(rig.link().readUserArea());
        const auto& u = rig.config.unit(0);
        EXPECT_EQ(rig.config.settings().LensSelect, c.lens);
        EXPECT_EQ(rig.config.settings().CalibAction, c.action);
        EXPECT_EQ(u.CornerCount, 16);
        EXPECT_EQ(u.cameraPoints[0].x, c.pointsTaken ? 291.0f : 5.0f);
        EXPECT_EQ(u.cameraPoints[9].x, c.point9Taken ? 100.0f : 5.0f);
        EXPECT_EQ(u.roi.x, c.roi.x);
        EXPECT_EQ(u.roi.y, c.roi.y);
        EXPECT_EQ(u.roi.width, c.roi.width);
        EXPECT_EQ(u.roi.height, c.roi.height);
    }
}

TEST(UserArea, AFailedReadIsRetriedOnceThenLeavesTheConfiguration) {
    for (int failures : {1, 2}) {
        LinkRig rig;
        ASSERT_EQ(rig.openAll(), 1);
        rig.sim().setUserArea(sixteenPointFixture());
        // With one failure the second try succeeds and the action becomes 3. With two the call
        // returns false and the action keeps its default of 0, so nothing half read gets in.
        rig.sim().faults.failUserAreaReads = failures;
        EXPECT_EQ(rig.link().readUserArea(), failures == 1);
        EXPECT_EQ(rig.config.settings().CalibAction, failures == 1 ? 3 : 0);
    }
}

TEST(UserArea, WritesTheNineOrSixteenPointsOfTheConfiguration) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    auto& s = rig.config.settings();
    auto& u = rig.config.unit(0);
    s.LensSelect = 0;
    s.CalibAction = 2;
    s.CheckCeiling = false;
    s.CheckRear = true;
    s.referenceScreen = true;
    u.CornerCount = 9;
    // All sixteen points get values although nine are to be written. If point 9, x = 609, slipped
    // into the record, byte 28 would be 0x02 instead of 0.
    for (int i = 0; i < 16; ++i)
        u.cameraPoints[i] = PointF{600.0f + i, 20.0f + i};
    u.cameraPoints[0] = PointF{100.5f, 101.5f}; // halves go to the even neighbour
    u.cameraPoints[8] = PointF{256.0f, 479.4f};
    u.roi = RoiRect{0, 240, 640, 240};
    ASSERT_TRUE(rig.link().writeUserArea());

    Bytes want{};
    want[0] = 0, want[1] = 0, want[2] = 1, want[3] = 9, want[4] = 2, want[6] = 1;
    want[10] = 0, want[50] = 100, want[11] = 0, want[51] = 102; // point 0 (100, 102)
    for (int i = 1; i < 8; ++i) {                               // points 1..7 (600 + i, 20 + i)
        // 600 is 0x0258, and adding at most 7 gives 0x025F, so the high byte stays 0x02.
        want[10 + 2 * i] = 0x02, want[50 + 2 * i] = static_cast<uint8_t>(0x58 + i);
        want[11 + 2 * i] = 0, want[51 + 2 * i] = static_cast<uint8_t>(20 + i);
    }
    // 256 has a low byte of zero, so its value rests on the high byte alone; 479.4 rounds to 479 =
    // 0x01DF.
    want[26] = 0x01, want[66] = 0x00, want[27] = 0x01, want[67] = 0xDF; // point 8 (256, 479)
    want[82] = 0, want[86] = 0, want[83] = 0, want[87] = 240;           // region
    want[84] = 0x02, want[88] = 0x80, want[85] = 0, want[89] = 240;
    EXPECT_EQ(rig.sim().userArea(), want); // points 9..15 are not part of a nine-point record
    EXPECT_TRUE(rig.sim().checksumValid());

    // Back into a fresh configuration, the same values.
    LinkRig other;
    // A second rig, so the values checked below can only come from the bytes and not from the
    // first configuration.
    ASSERT_EQ(other.openAll(), 1);
    other.sim().setUserArea(want);
    ASSERT_TRUE(other.link().readUserArea());
    // The fraction of 479.4 was lost when the record was written.
    EXPECT_EQ(other.config.unit(0).cameraPoints[8].y, 479.0f);
    EXPECT_EQ(other.config.unit(0).roi.y, 240);
    EXPECT_TRUE(other.config.settings().CheckRear);
}

TEST(UserArea, ValuesOutsideSixteenBitsAreRefusedNotWrapped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        PointF point;
        RoiRect roi;
        bool accepted;
    };
    // The range is checked on the rounded value: 65535.4 still fits, while -0.6 becomes -1 and
    // does not. Wrapped to 16 bits, a width of 70000 would be stored as 4464 and one of -1 as
    // 65535. NaN needs its own case because it compares false with both limits.
    const Case cases[] = {
        {{65535.4f, 0}, {}, true},  // rounds to 65535: fits
        {{-3.0f, 12}, {}, false},   // would wrap to 65533
        {{10, -0.6f}, {}, false},   // rounds to -1
        {{65535.6f, 0}, {}, false}, // rounds to 65536
        {{nan, 0}, {}, false},      {{1, 1}, {0, 0, -1, 480}, false}, {{1, 1}, {0, 0, 70000, 480}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " w " << c.roi.width);
        LinkRig rig;
        ASSERT_EQ(rig.openAll(), 1);
        const Bytes before = rig.sim().userArea();
        rig.config.settings().CalibAction = 3;
        rig.config.unit(0).cameraPoints[7] = c.point;
        rig.config.unit(0).roi = c.roi;
        EXPECT_EQ(rig.link().writeUserArea(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(rig.link().userAreaError().isEmpty());
            EXPECT_EQ(rig.sim().userArea()[24], 0xFF); // point 7 x high byte
        } else {
            EXPECT_FALSE(rig.link().userAreaError().isEmpty());
            // The refusal comes before any transfer: no write is counted, and the bytes stay as
            // they were.
            EXPECT_EQ(rig.sim().userAreaWrites(), 0);
            EXPECT_EQ(rig.sim().userArea(), before);
        }
    }
}

TEST(UserArea, HeaderWriteChangesOnlyTheFirstTenBytes) {
    LinkRig rig;
    ASSERT_EQ(rig.openAll(), 1);
    const Bytes stored = sixteenPointFixture();
    rig.sim().setUserArea(stored);
    auto& s = rig.config.settings();
    s.LensSelect = 1;
    s.CheckCeiling = false;
    s.CheckRear = true;
    s.CalibAction = 2;
    s.referenceScreen = false;
    rig.config.unit(0).CornerCount = 16;
    // writeUserArea() refuses negative coordinates, so success here shows that the header write
    // does not look at the points.
    rig.config.unit(0).cameraPoints[0] = PointF{-50, -50}; // not part of the header
    ASSERT_TRUE(rig.link().writeUserAreaHeader());
    // Starting from the stored record makes the comparison cover bytes 10 to 99 as well, which
    // must keep the old points and region.
    Bytes want = stored;
    want[0] = 1, want[1] = 0, want[2] = 1, want[3] = 16, want[4] = 2, want[5] = 0, want[6] = 0;
    EXPECT_EQ(rig.sim().userArea(), want);
}

} // namespace
