/*
 * Rebuilds the camera view's picture from a byte stream and converts its colours. A small state
 * machine collects one packet at a time; the packet's code moves the drawing position, and its
 * data is drawn only if the end mark is in place. Position, packet counter and pixels persist
 * between calls, so bytes must be fed in order. The caller takes the picture when feed returns
 * true, before later packets draw over it.
 */
#include "pointer1/engine/image_packets.h"

#include <algorithm>

namespace vx::p1 {

namespace {

// Turns a 16.16 fixed-point sum into a byte, clamped at both ends.
int channel(int64_t sum) {
    if (sum < 0) return 0;
    if (sum >= 256 * 65536) return 255;
    return static_cast<int>(sum >> 16);
}

} // namespace

uint32_t YuvToRgb(int y, int u, int v) {
    // The factors are scaled by 65536. For y 235 and u, v 128 the sum is 76284 * 219 = 16706196,
    // which shifts down to 254 in each channel.
    const int64_t c = 76284LL * (y - 16);
    const int r = channel(c + 104595LL * (v - 128));
    const int g = channel(c - 53281LL * (v - 128) - 25625LL * (u - 128));
    const int b = channel(c + 132252LL * (u - 128));
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

// Row 480 lies outside the picture, so nothing is drawn until a code starts a row. Pixels already
// drawn stay.
void ImageAssembler::reset() {
    index_ = 0;
    column_ = kWidth;
    row_ = kHeight;
    counter_ = 0;
}

void ImageAssembler::startRow(int row) {
    column_ = kShownWidth;
    row_ = row;
    counter_ = 1;
}

void ImageAssembler::set(int x, int y, uint32_t argb) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    pixels_[static_cast<size_t>(y * kWidth + x)] = argb;
}

bool ImageAssembler::feed(uint8_t b) {
    if (index_ == 0) {
        if (b == '$') index_ = 1;
        return false;
    }
    buf_[static_cast<size_t>(index_)] = b;
    if (index_ == 1) {
        index_ = 2;
        if (b == '3') {
            startRow(kShownHeight);
            return true;
        }
        if (b == '4') {
            startRow(row_ - 1);
        } else if (b != '2' && !grey_) {
            // A lost packet leaves its place in the row empty.
            for (int step = 0; step < 20; ++step) {
                // The counter runs from 0 to 19 and is compared by its low four bits. After a row
                // start it is 1; a code ending in 5 then skips 2, 3 and 4, moving the column 24
                // pixels left.
                counter_ = counter_ >= 19 ? 0 : counter_ + 1;
                if ((counter_ & 0x0F) == (b & 0x0F)) break;
                column_ -= 8;
            }
        }
        return false;
    }
    // Indexes 2 to 17 hold the 16 data bytes; the byte at 18 must be the end mark, or the packet
    // is dropped.
    if (index_ < 18) {
        ++index_;
        return false;
    }
    index_ = 0;
    if (b == '&') draw(buf_.data() + 2);
    return false;
}

void ImageAssembler::draw(const uint8_t* data) {
    ++drawn_;
    if (grey_) {
        for (int i = 0; i < 16; ++i)
            set(column_ - i, row_, 0xFF000000u | uint32_t{data[i]} * 0x010101u);
        column_ -= 16;
        return;
    }
    if (column_ < 0 || column_ > kShownWidth || row_ < 0 || row_ > kShownHeight) return;
    for (int g = 0; g < 4; ++g) {
        const int u = data[4 * g], y0 = data[4 * g + 1], v = data[4 * g + 2], y1 = data[4 * g + 3];
        set(column_ - 2 * g, row_, YuvToRgb(y0, u, v));
        set(column_ - 2 * g - 1, row_, YuvToRgb(y1, u, v));
    }
    // Four groups of two pixels make 8 per colour packet, the same step a lost packet is given in
    // feed.
    column_ -= 8;
}

std::vector<uint32_t> ImageAssembler::shownPicture() const {
    std::vector<uint32_t> out(static_cast<size_t>(kShownWidth * kShownHeight));
    for (int y = 0; y < kShownHeight; ++y)
        std::copy_n(pixels_.begin() + y * kWidth, kShownWidth, out.begin() + y * kShownWidth);
    return out;
}

} // namespace vx::p1
