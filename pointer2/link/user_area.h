// The 100-byte record a camera unit keeps in the user area of its bridge EEPROM: lens and
// mounting choices and the calibration points and region of interest of the first unit.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace vx::p2 {

class PointerConfig;

constexpr int kUserAreaSize = 100;
constexpr int kUserAreaHeaderSize = 10;

struct UserAreaRecord {
    uint8_t LensSelect = 0;
    bool CheckCeiling = false;
    bool CheckRear = false;
    uint8_t CornerCount = 0;
    uint8_t CalibAction = 0;
    bool referenceScreen = false;
    std::array<uint16_t, 16> x{}; // calibration points, camera pixels
    std::array<uint16_t, 16> y{};
    uint16_t roiX = 0, roiY = 0, roiWidth = 0, roiHeight = 0;
};

// How many points the record holds: 9 with LensSelect 0 and CalibAction 2, else 16.
int userAreaPointCount(int lensSelect, int calibAction);

// Byte layout: header 0..9, point high bytes at 10 + 2i (x) and 11 + 2i (y), low bytes at
// 50 + 2i and 51 + 2i, region high bytes 82..85 and low bytes 86..89; reserved bytes 0.
// Only the record's point count of points is written.
void encodeUserArea(const UserAreaRecord& r, uint8_t* out);
UserAreaRecord decodeUserArea(const uint8_t* in);

// The record of the configuration's unit 0. Coordinates are rounded to whole pixels; a
// coordinate or region value outside 0..65535 cannot be stored, and the record is refused
// (false, with the reason in `error`) rather than wrapped into another position.
bool userAreaFromConfig(const PointerConfig& config, UserAreaRecord* r, QString* error);

// Takes a record read from a unit into the configuration: the header always; the points
// and region only after a calibration (CalibAction 2 or 3). A region of all zeros stands
// for 640 x 240 at the origin.
void applyUserArea(const UserAreaRecord& r, PointerConfig& config);

} // namespace vx::p2
