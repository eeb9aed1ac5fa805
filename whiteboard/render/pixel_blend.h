// The raster engine's source-over arithmetic on one premultiplied pixel, for code that blends
// pixels itself and must give exactly the pixels the painter's solid fills give.
#pragma once

#include <cstdint>

namespace vx::blend {

// x * a / 255 for the four channels at once, rounded as the raster engine's blends round.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// One blend of a solid fill: Source is the fill's colour times its coverage of the pixel.
inline uint32_t Over(uint32_t Dest, uint32_t Source) {
    const uint32_t a = Source >> 24;
    return a == 255 ? Source : Source + ByteMul(Dest, 255 - a);
}

} // namespace vx::blend
