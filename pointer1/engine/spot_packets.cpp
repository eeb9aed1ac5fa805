/*
 * Rebuilds fixed-length spot packets from single bytes: one shared buffer does the framing, and
 * two parsers pass it their length and accepted types, then decode the fields once it reports a
 * packet.
 */
#include "pointer1/engine/spot_packets.h"

namespace vx::p1 {

namespace {

constexpr uint8_t kHead = '$';
constexpr uint8_t kTail = '&';

uint32_t be24(const uint8_t* p) {
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

} // namespace

bool PacketBuffer::take(uint8_t b, int size, bool (*typeOk)(uint8_t)) {
    if (index == 0) {
        if (b == kHead) bytes[static_cast<size_t>(index++)] = b;
        return false;
    }
    bytes[static_cast<size_t>(index)] = b;
    if (index == 1 && !typeOk(b)) {
        index = 0;
        return false;
    }
    if (index < size - 1) {
        ++index;
        return false;
    }
    // Reset before the tail is judged, so good and bad packets alike leave the buffer waiting for
    // '$'; the bytes stay for the caller to decode.
    index = 0;
    return b == kTail;
}

SpotPacketParser::Result SpotPacketParser::feed(uint8_t b) {
    if (!buf_.take(b, 7, [](uint8_t t) { return t == '1' || t == '2'; })) return Incomplete;
    const uint8_t* p = buf_.bytes.data();
    // Bytes 0x14, 0x01, 0x2C give x = 0x140 = 320 and y = 0x12C = 300.
    x_ = p[3] << 4 | p[4] >> 4;
    y_ = (p[4] & 0x0F) << 8 | p[5];
    if (y_ > kCameraHeight) y_ = 0;
    return x_ != 0 && y_ != 0 ? Spot : NoSpot;
}

bool MultiSpot::position(int* x, int* y) const {
    if (weight == 0) return false;
    *x = static_cast<int>(xSum / weight);
    *y = static_cast<int>(ySum / weight);
    return true;
}

bool MultiSpotParser::feed(uint8_t b, MultiSpot* packet) {
    if (!buf_.take(b, 12, [](uint8_t t) { return t >= spot::None && t <= spot::Last; })) return false;
    const uint8_t* p = buf_.bytes.data();
    packet->type = p[1];
    packet->xSum = be24(p + 2);
    packet->ySum = be24(p + 5);
    packet->weight = be24(p + 8);
    return true;
}

} // namespace vx::p1
