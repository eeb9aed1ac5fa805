// The 80 sensor gain codes the automatic calibration steps through.
#pragma once

#include <cstdint>

namespace vx::p2 {

class GainTable {
  public:
    static constexpr int kSize = 80;
    // Index k gives k for k < 32, then 0x30..0x3F, 0x70..0x7F and 0xF0..0xFF; indexes
    // below 0 give entry 0, above 79 entry 79.
    static uint8_t at(int index);
};

} // namespace vx::p2
