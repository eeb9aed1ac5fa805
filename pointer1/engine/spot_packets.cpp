#include "pointer1/engine/spot_packets.h"

namespace vx::p1 {

namespace {

constexpr uint8_t kHead = '$';
constexpr uint8_t kTail = '&';

uint32_t be24(const uint8_t* p) {
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

} // namespace

SpotPacketParser::Result SpotPacketParser::feed(uint8_t b) {
    int& i = buf_.index;
    if (i == 0) {
        if (b == kHead) buf_.bytes[i++] = b;
        return Incomplete;
    }
    buf_.bytes[static_cast<size_t>(i)] = b;
    if (i == 1 && b != '1' && b != '2') {
        i = 0;
        return Incomplete;
    }
    if (i < 6) {
        ++i;
        return Incomplete;
    }
    i = 0;
    if (b != kTail) return Incomplete;
    const uint8_t* p = buf_.bytes.data();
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
    int& i = buf_.index;
    if (i == 0) {
        if (b == kHead) buf_.bytes[i++] = b;
        return false;
    }
    buf_.bytes[static_cast<size_t>(i)] = b;
    if (i == 1 && (b < spot::None || b > spot::Last)) {
        i = 0;
        return false;
    }
    if (i < 11) {
        ++i;
        return false;
    }
    i = 0;
    if (b != kTail) return false;
    const uint8_t* p = buf_.bytes.data();
    packet->type = p[1];
    packet->xSum = be24(p + 2);
    packet->ySum = be24(p + 5);
    packet->weight = be24(p + 8);
    return true;
}

} // namespace vx::p1
