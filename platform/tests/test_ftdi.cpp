#include "platform/ftdi_libftdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FtdiBus, EnumerationWithoutBridgesReportsNone) {
    // Build and CI machines have no bridge attached (often no USB subsystem at all).
    vx::LibFtdiBus bus;
    std::vector<vx::FtdiDeviceEntry> entries(3);
    ASSERT_EQ(bus.listDevices(&entries), vx::ft::OK);
    EXPECT_TRUE(entries.empty());
    std::unique_ptr<vx::FtdiHandle> handle;
    EXPECT_EQ(bus.open(0, &handle), vx::ft::DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
}

TEST(FtdiEeprom, ChecksumOfHandComputedImages) {
    uint16_t words[127] = {};
    // Zero words only rotate 0xAAAA: an odd number of rotations leaves 0x5555.
    EXPECT_EQ(vx::FtdiEepromChecksum(words, 127), 0x5555);
    words[0] = 0x0001; // 0xAAAB rotated left by one
    EXPECT_EQ(vx::FtdiEepromChecksum(words, 1), 0x5557);
    EXPECT_EQ(vx::FtdiEepromChecksum(words, 0), 0xAAAA);
}

TEST(FtdiEeprom, UserAreaFollowsTheStringDescriptors) {
    uint16_t words[128] = {};
    auto setByte = [&](int i, int v) {
        words[i / 2] =
            static_cast<uint16_t>(i % 2 ? (words[i / 2] & 0x00FF) | (v << 8) : (words[i / 2] & 0xFF00) | v);
    };
    int first = -1, count = -1;
    EXPECT_FALSE(vx::FtdiUserAreaSpan(words, 128, &first, &count)); // blank: no strings

    setByte(0x0E, 0x1A); // manufacturer at 0x1A, 10 bytes
    setByte(0x0F, 10);
    setByte(0x10, 0x24); // product at 0x24, 31 bytes: ends at 0x43, odd
    setByte(0x11, 31);
    setByte(0x12, 0x44); // serial at 0x44, 18 bytes: ends at 0x56
    setByte(0x13, 18);
    ASSERT_TRUE(vx::FtdiUserAreaSpan(words, 128, &first, &count));
    EXPECT_EQ(first, 0x56);
    EXPECT_EQ(count, 254 - 0x56);

    setByte(0x11, 32); // product ends at 0x44 now, serial still last
    setByte(0x13, 19); // serial ends at 0x57: the area starts on the next word
    ASSERT_TRUE(vx::FtdiUserAreaSpan(words, 128, &first, &count));
    EXPECT_EQ(first, 0x58);

    setByte(0x12, 0xF8); // a serial running into the checksum word is corrupt
    setByte(0x13, 8);
    EXPECT_FALSE(vx::FtdiUserAreaSpan(words, 128, &first, &count));
}

} // namespace
