// Rounding and float-to-integer conversion used everywhere a stored or computed
// floating-point value becomes an integer.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vx {

// Clamps into [lo, hi]; NaN becomes `fallback`. Never hands a value a C++ cast cannot hold.
inline int64_t GuardedToInt64(double v, int64_t lo, int64_t hi, int64_t fallback = 0) {
    if (std::isnan(v)) return fallback;
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<int64_t>(v);
}

// Truncates towards zero ("div" and Delphi's Trunc), clamped to the 32-bit range.
inline int32_t TruncToInt(double v, int32_t fallback = 0) {
    return static_cast<int32_t>(GuardedToInt64(std::trunc(v), std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max(), fallback));
}

// Nearest integer with halves to even (banker's rounding, as the stored formats expect),
// clamped to the 32-bit range; NaN gives `fallback`.
inline int32_t RoundHalfEven(double v, int32_t fallback = 0) {
    if (std::isnan(v)) return fallback;
    // nearbyint honours the current rounding mode, which is round-to-nearest-even by default.
    return static_cast<int32_t>(GuardedToInt64(std::nearbyint(v), std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max(), fallback));
}

// Same rounding, clamped into an arbitrary integer range (e.g. the 16-bit record sizes).
inline int64_t RoundHalfEvenClamped(double v, int64_t lo, int64_t hi, int64_t fallback = 0) {
    if (std::isnan(v)) return fallback;
    return GuardedToInt64(std::nearbyint(v), lo, hi, fallback);
}

// True when the value can be used as a finite number (not NaN, not infinite).
inline bool IsUsable(double v) {
    return std::isfinite(v);
}

} // namespace vx
