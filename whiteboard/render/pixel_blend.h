// The raster engine's source-over arithmetic on one premultiplied pixel, for code that blends
// pixels itself and must give exactly the pixels the painter's solid fills give.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Over for N pixels: Dest[i] = Over(Dest[i], Source[i]), four at a time where the processor
// has the vector instructions (the same arithmetic on 16-bit lanes: x * a + (x * a >> 8) + 128
// stays below 65 536 for bytes x and a).
inline void OverRun(uint32_t* Dest, const uint32_t* Source, int N) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(255), half = _mm_set1_epi16(0x80);
    auto mul = [&](__m128i x, __m128i a) {
        __m128i t = _mm_mullo_epi16(x, a);
        t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
        return _mm_srli_epi16(t, 8);
    };
    for (; i + 4 <= N; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dest + i));
        __m128i ia = _mm_sub_epi32(opaque, _mm_srli_epi32(s, 24)); // 255 - alpha, per pixel
        ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));             // in both 16-bit halves
        const __m128i lo = mul(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(ia, ia));
        const __m128i hi = mul(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(ia, ia));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest + i), _mm_add_epi32(s, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < N; ++i)
        Dest[i] = Over(Dest[i], Source[i]);
}

} // namespace vx::blend
