// Where a camera keeps its calibration points: register writes for the points of the model in use
// and the way back from the registers to the points.
#pragma once

#include "pointer1/output/smoothers.h"

#include <functional>
#include <vector>

namespace vx::p1 {

struct RegisterWrite {
    int bank = 0, address = 0, value = 0;
    bool operator==(const RegisterWrite&) const = default;
};

// Newer firmware: bank 0, each value's high byte at A (from 13) and low byte at B (from 45), x then
// y. Older firmware: each point as the double x * 100000 + y, its 8 bytes most significant first,
// from bank 2 address 158 (model 0) or bank 4 address 117 (model 1), the bank rising after 255.
std::vector<RegisterWrite> calibrationRegisterWrites(const std::vector<IntPoint>& points, bool newFirmware,
                                                     int model);

// Reads `count` points back through `read` (bank, address) -> value.
std::vector<IntPoint> readCalibrationRegisters(int count, bool newFirmware, int model,
                                               const std::function<int(int bank, int address)>& read);

} // namespace vx::p1
