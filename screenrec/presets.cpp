#include "screenrec/presets.h"

#include <algorithm>
#include <array>

namespace framecast {

namespace {

// High keeps a full-HD screen as it is at full motion; Medium and Low trade frame rate and size for
// small files on long lessons. Audio bit rates stay within what WMA v2 accepts (24 kbit/s and up).
constexpr std::array<TEncodePreset, 3> kPresets{{
    {"High", 30, 1920, 1080, 4'000'000, 44100, 2, 128'000},
    {"Medium", 15, 1280, 720, 1'500'000, 44100, 2, 64'000},
    {"Low", 10, 960, 540, 600'000, 22050, 1, 32'000},
}};

int EvenAtLeastTwo(int64_t v) {
    return static_cast<int>(std::max<int64_t>(2, v - v % 2));
}

} // namespace

const TEncodePreset* PresetForIndex(int32_t profileIndex) {
    const uint16_t index = static_cast<uint16_t>(static_cast<uint32_t>(profileIndex) & 0xFFFFu);
    return index < kPresets.size() ? &kPresets[index] : nullptr;
}

TFrameSize FitFrameSize(int screenWidth, int screenHeight, int maxWidth, int maxHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || maxWidth <= 0 || maxHeight <= 0) return {};
    int64_t w = screenWidth;
    int64_t h = screenHeight;
    // Compare the aspect ratios in integers: the side that overflows the box more sets the scale.
    if (w > maxWidth || h > maxHeight) {
        if (w * maxHeight >= h * maxWidth) {
            h = h * maxWidth / w;
            w = maxWidth;
        } else {
            w = w * maxHeight / h;
            h = maxHeight;
        }
    }
    return {EvenAtLeastTwo(w), EvenAtLeastTwo(h)};
}

} // namespace framecast
