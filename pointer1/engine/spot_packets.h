// Parsers of the camera's spot stream, one byte a call and without allocation: the single-spot
// packet of older firmware and the multi-spot packet (up to four spots a frame) of newer firmware.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vx::p1 {

// The camera frame.
constexpr int kCameraWidth = 640;
constexpr int kCameraHeight = 480;

// The bytes of a packet collected so far; index 0 waits for '$'.
struct PacketBuffer {
    std::array<uint8_t, 50> bytes{};
    int index = 0;
    // Takes one byte of a packet of `size` bytes whose type byte must pass `typeOk`; true when the
    // byte completed a packet that ends in '&'. A wrong type or tail drops the packet.
    bool take(uint8_t b, int size, bool (*typeOk)(uint8_t));
};

// Seven bytes: '$', '1' or '2', unused, X bits 11..4, X bits 3..0 | Y bits 11..8, Y bits 7..0, '&'.
class SpotPacketParser {
  public:
    enum Result { Incomplete = -1, NoSpot = 0, Spot = 1 };
    Result feed(uint8_t b);
    int x() const { return x_; }
    int y() const { return y_; }
    void reset() { buf_.index = 0; }

  private:
    PacketBuffer buf_;
    int x_ = 0, y_ = 0;
};

// One complete multi-spot packet.
struct MultiSpot {
    uint8_t type = 0; // '6' no spot, '7' first spot of a frame, '8' .. ':' further spots
    uint32_t xSum = 0, ySum = 0, weight = 0;
    // The camera position (sum / weight); false for a weight of 0.
    bool position(int* x, int* y) const;
};

namespace spot {
constexpr uint8_t None = '6';
constexpr uint8_t First = '7';
constexpr uint8_t Last = ':';
} // namespace spot

// Twelve bytes: '$', type, X sum, Y sum and weight as 24-bit big-endian values, '&'.
class MultiSpotParser {
  public:
    // True when the byte completed a packet, which `packet` then holds.
    bool feed(uint8_t b, MultiSpot* packet);
    void reset() { buf_.index = 0; }

  private:
    PacketBuffer buf_;
};

} // namespace vx::p1
