// The three recording qualities the board asks for by index, and how a screen is fitted into them.
#pragma once

#include <cstdint>

namespace framecast {

// Frame rate, largest picture and bit rates of one recording quality.
struct TEncodePreset {
    const char* Name;
    int FrameRate;
    int MaxWidth;
    int MaxHeight;
    int64_t VideoBitRate;
    int SampleRate;
    int Channels;
    int64_t AudioBitRate;
};

// The preset for a profile index; only the low 16 bits of the index count. Null for an unknown index.
const TEncodePreset* PresetForIndex(int32_t profileIndex);

struct TFrameSize {
    int Width = 0;
    int Height = 0;
};

// The size a screen is encoded at: the screen itself when it fits the preset's box, else scaled down
// to fit with its aspect kept; both sides even (the encoder works on 2 x 2 chroma blocks) and at
// least 2. A screen without a usable size gives 0 x 0.
TFrameSize FitFrameSize(int screenWidth, int screenHeight, int maxWidth, int maxHeight);

} // namespace framecast
