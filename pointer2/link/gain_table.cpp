/*
 * Computes a sensor gain code from a step index by clamping it and offsetting it within one of
 * four ranges.
 */
#include "pointer2/link/gain_table.h"

#include <algorithm>

namespace vx::p2 {

uint8_t GainTable::at(int index) {
    const int k = std::clamp(index, 0, kSize - 1);
    if (k < 32) return static_cast<uint8_t>(k);
    if (k < 48) return static_cast<uint8_t>(48 + (k - 32));
    if (k < 64) return static_cast<uint8_t>(112 + (k - 48));
    return static_cast<uint8_t>(240 + (k - 64));
}

} // namespace vx::p2
