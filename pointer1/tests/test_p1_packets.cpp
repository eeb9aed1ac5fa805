// Spot, multi-spot and image packets, and where a camera keeps its calibration points.
#include "pointer1/calib/calib_registers.h"
#include "pointer1/engine/image_packets.h"
#include "pointer1/tests/p1_rig.h"

#include <gtest/gtest.h>

#include <bit>

using namespace p1test;

TEST(P1Packets, SpotPacketTable) {
    struct Case {
        std::vector<uint8_t> bytes;
        int result, x, y;
    };
    const Case cases[] = {
        {{'$', '1', 0, 0x12, 0x34, 0x56, '&'}, SpotPacketParser::NoSpot, 291, 0}, // Y 1110 is no spot
        {spotPacket(320, 240), SpotPacketParser::Spot, 320, 240},
        {spotPacket(320, 240, '2'), SpotPacketParser::Spot, 320, 240},
        {spotPacket(0, 240), SpotPacketParser::NoSpot, 0, 240},
        {{'$', '1', 0, 0x14, 0x00, 0xF0, 'x'}, SpotPacketParser::Incomplete, 0, 0}, // no tail
        {{'$', '5', 0, 0x14, 0x00, 0xF0, '&'}, SpotPacketParser::Incomplete, 0, 0}, // no such type
    };
    for (const Case& c : cases) {
        SpotPacketParser p;
        int last = SpotPacketParser::Incomplete;
        for (uint8_t b : c.bytes)
            last = p.feed(b);
        EXPECT_EQ(last, c.result);
        if (c.result != SpotPacketParser::Incomplete) {
            EXPECT_EQ(p.x(), c.x);
            EXPECT_EQ(p.y(), c.y);
        }
        // Whatever came before, the next good packet is read.
        for (uint8_t b : spotPacket(100, 50))
            last = p.feed(b);
        EXPECT_EQ(last, SpotPacketParser::Spot);
        EXPECT_EQ(p.x(), 100);
    }
}

TEST(P1Packets, MultiSpotPositionIsTheWeightedMean) {
    MultiSpotParser p;
    MultiSpot s;
    bool done = false;
    for (uint8_t b : multiSpot('7', 64000, 48000, 200))
        done = p.feed(b, &s);
    ASSERT_TRUE(done);
    int x = 0, y = 0;
    ASSERT_TRUE(s.position(&x, &y));
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    for (uint8_t b : multiSpot('7', 100, 100, 0))
        done = p.feed(b, &s);
    EXPECT_FALSE(s.position(&x, &y));
    // A broken tail drops the packet; ';' is no spot type.
    auto broken = multiSpot('8', 1, 1, 1);
    broken.back() = 0;
    for (uint8_t b : broken)
        EXPECT_FALSE(p.feed(b, &s));
    for (uint8_t b : multiSpot(';', 1, 1, 1))
        EXPECT_FALSE(p.feed(b, &s));
}

namespace {

std::vector<uint8_t> imagePacket(uint8_t code, uint8_t fill, uint8_t tail = '&') {
    std::vector<uint8_t> out{'$', code};
    out.insert(out.end(), 16, fill);
    out.push_back(tail);
    return out;
}

void feedAll(ImageAssembler& a, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        a.feed(b);
}

} // namespace

TEST(P1Packets, GreyImageRowsAreDrawnRightToLeft) {
    ImageAssembler a;
    a.setGrey(true);
    feedAll(a, imagePacket('3', 1));
    feedAll(a, imagePacket('4', 50));
    EXPECT_EQ(a.row(), 119);
    EXPECT_EQ(a.column(), 144);
    EXPECT_EQ(a.pixel(160, 119) & 0xFF, 50u);
    EXPECT_EQ(a.pixel(145, 119) & 0xFF, 50u);
    // Sequence codes mean nothing to a grey picture; a missing '&' draws nothing.
    feedAll(a, imagePacket(0x57, 60));
    EXPECT_EQ(a.column(), 128);
    feedAll(a, imagePacket('2', 70, 'x'));
    EXPECT_EQ(a.column(), 128);
    EXPECT_EQ(a.pixel(128, 119) & 0xFF, 0u);
}

TEST(P1Packets, ColourImageSkipsTheColumnsOfALostPacket) {
    ImageAssembler a;
    a.setGrey(false);
    feedAll(a, imagePacket('3', 128));
    feedAll(a, imagePacket('4', 128)); // counter 1, column 160 -> 152
    feedAll(a, imagePacket(0x52, 128));
    feedAll(a, imagePacket(0x53, 128)); // counter 3, column 136
    ASSERT_EQ(a.packetCounter(), 3);
    ASSERT_EQ(a.column(), 136);
    // Packet 4 was lost: packet 5 lands 8 pixels further left.
    feedAll(a, imagePacket(0x55, 128));
    EXPECT_EQ(a.packetCounter(), 5);
    EXPECT_EQ(a.column(), 120);
}

TEST(P1Packets, ImageStreamWithoutRowStartsStaysInsideThePicture) {
    for (bool grey : {true, false}) {
        ImageAssembler a;
        a.setGrey(grey);
        // Thousands of data packets without a row start run far past the left edge ...
        for (int i = 0; i < 5000; ++i)
            feedAll(a, imagePacket(grey ? '2' : 0x51, 200));
        EXPECT_LT(a.column(), 0);
        // ... and row starts without a new picture far past the top.
        for (int i = 0; i < 5000; ++i)
            feedAll(a, imagePacket('4', 200));
        EXPECT_LT(a.row(), 0);
        EXPECT_GT(a.packetsDrawn(), 9000);
    }
}

TEST(P1Packets, YuvToRgbTable) {
    EXPECT_EQ(YuvToRgb(16, 128, 128), 0xFF000000u);
    EXPECT_EQ(YuvToRgb(235, 128, 128), 0xFFFEFEFEu);
    EXPECT_EQ(YuvToRgb(255, 128, 128), 0xFFFFFFFFu);
}

TEST(P1Packets, CalibrationRegisterBytes) {
    const std::vector<IntPoint> one{{300, 200}};
    const auto writes = calibrationRegisterWrites(one, true, 1);
    EXPECT_EQ(writes, (std::vector<RegisterWrite>{{0, 13, 1}, {0, 45, 44}, {0, 14, 0}, {0, 46, 200}}));
    // Sixteen points fill 13..44 and 45..76.
    const auto sixteen = calibrationRegisterWrites(std::vector<IntPoint>(16, {1, 2}), true, 0);
    EXPECT_EQ(sixteen.back(), (RegisterWrite{0, 76, 2}));

    const auto old = calibrationRegisterWrites(one, false, 0);
    ASSERT_EQ(old.size(), 8u);
    const auto bits = std::bit_cast<uint64_t>(300.0 * 100000.0 + 200.0);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(old[static_cast<size_t>(k)].bank, 2);
        EXPECT_EQ(old[static_cast<size_t>(k)].address, 158 + k);
        EXPECT_EQ(old[static_cast<size_t>(k)].value, static_cast<int>(bits >> (8 * (7 - k)) & 0xFF));
    }
    // Model 1 starts at bank 4, 117; sixteen old-firmware points cross into the next bank.
    EXPECT_EQ(calibrationRegisterWrites(one, false, 1)[0], (RegisterWrite{4, 117, old[0].value}));
    const auto crossing = calibrationRegisterWrites(std::vector<IntPoint>(16, {640, 480}), false, 0);
    EXPECT_EQ(crossing[98].bank, 3);
    EXPECT_EQ(crossing[98].address, 0);

    // Both layouts read back to the same points.
    const std::vector<IntPoint> points{{300, 200}, {1279, 799}, {0, 7}, {65535, 1}};
    for (bool fresh : {true, false}) {
        std::map<std::pair<int, int>, int> regs;
        for (const RegisterWrite& w : calibrationRegisterWrites(points, fresh, 0))
            regs[{w.bank, w.address}] = w.value;
        const auto back = readCalibrationRegisters(4, fresh, 0, [&](int b, int a) { return regs[{b, a}]; });
        EXPECT_EQ(back, points) << fresh;
    }
}
