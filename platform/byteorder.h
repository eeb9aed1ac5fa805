// Little-endian field access for the binary records; records are always read and
// written field by field, never by copying a C++ struct.
#pragma once

#include <cstdint>
#include <cstring>

namespace vx::le {

inline uint8_t GetU8(const uint8_t* p) {
    return p[0];
}
inline uint16_t GetU16(const uint8_t* p) {
    // The bytes widen to int before the shift, so the high byte is not lost: bytes 34 12 give
    // 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t GetI16(const uint8_t* p) {
    return static_cast<int16_t>(GetU16(p));
}
inline uint32_t GetU32(const uint8_t* p) {
    // Each byte becomes unsigned before its shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) {
    return static_cast<int32_t>(GetU32(p));
}
inline uint64_t GetU64(const uint8_t* p) {
    // The upper half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}
inline float GetF32(const uint8_t* p) {
    uint32_t u = GetU32(p);
    float f;
    // Copying the bits avoids the aliasing trouble of reading the integer through a cast pointer.
    std::memcpy(&f, &u, 4);
    return f;
}
inline double GetF64(const uint8_t* p) {
    uint64_t u = GetU64(p);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

inline void PutU8(uint8_t* p, uint8_t v) {
    p[0] = v;
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutI16(uint8_t* p, int16_t v) {
    // The cast wraps modulo 65536, so -2 becomes 0xFFFE and is stored as FE FF; GetI16 turns it
    // back.
    PutU16(p, static_cast<uint16_t>(v));
}
inline void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutI32(uint8_t* p, int32_t v) {
    PutU32(p, static_cast<uint32_t>(v));
}
inline void PutU64(uint8_t* p, uint64_t v) {
    PutU32(p, static_cast<uint32_t>(v));
    PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline void PutF32(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(p, u);
}
inline void PutF64(uint8_t* p, double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    PutU64(p, u);
}

} // namespace vx::le
