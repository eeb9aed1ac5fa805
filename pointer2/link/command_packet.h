// The six-byte command packet the host sends to a camera unit ('$', command, sub-command,
// address, value, '&'), shared by every pointer program, and the command numbers of the
// second-generation units.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vx::p2 {

constexpr uint8_t kPacketHead = 0x24; // '$'
constexpr uint8_t kPacketTail = 0x26; // '&'
constexpr int kPacketSize = 6;

// Commands of the second-generation units.
namespace cmd {
constexpr int Stream = 1;        // value 1 on, 0 off
constexpr int StreamOffAck = 2;  // value 255, right after every stream-off
constexpr int WriteRegister = 3; // address = register, value = byte
constexpr int OutputFormat = 6;  // 1 image stream, 4 run records, 0 run records (laser check)
constexpr int FirmwareVersion = 9;
constexpr int ThresholdBlock = 16; // value = column pair 0..79
constexpr int ThresholdRow = 17;   // sub = row 0..120, address = odd column, value = even column
} // namespace cmd

struct CommandPacket {
    uint8_t command = 0;
    uint8_t sub = 0;
    uint8_t address = 0;
    uint8_t value = 0;

    std::array<uint8_t, kPacketSize> bytes() const {
        return {kPacketHead, command, sub, address, value, kPacketTail};
    }
    void encodeTo(uint8_t* out) const {
        out[0] = kPacketHead;
        out[1] = command;
        out[2] = sub;
        out[3] = address;
        out[4] = value;
        out[5] = kPacketTail;
    }
};

// A setting or register value as the byte a packet carries: out-of-range settings are
// clamped rather than wrapped.
uint8_t packetByte(int value);

// The threshold-map upload: the 160 x 120 map (row-major, `stride` bytes a row) extended
// to 121 rows by repeating the last, sent as 80 blocks of two columns; block i is the head
// packet (16, 0, 0, i) followed by one packet (17, row, column 2i + 1, column 2i) per row.
// 80 x (6 + 121 x 6) = 58,560 bytes, written at once.
constexpr int kThresholdMapWidth = 160;
constexpr int kThresholdMapHeight = 120;
constexpr int kThresholdUploadSize = 80 * (kPacketSize + 121 * kPacketSize);
std::vector<uint8_t> encodeThresholdMapUpload(const uint8_t* map, int stride);

} // namespace vx::p2
