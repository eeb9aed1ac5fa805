/*
 * Holds the settings and the two camera unit records in memory and answers questions about them.
 * Construction sets defaults and then reads config.ini; param.ini is read only when a caller asks
 * for it. matchSerialOrder compares the serials param.ini saved with those of the opened units, so
 * it needs loadParams and the unit serials first, and must run before saveParams replaces the
 * saved ones. Changes stay in memory until a save method writes them.
 */
#include "pointer2/config/pointer_config.h"

#include "pointer2/config/data_folder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vx::p2 {

std::string serialText(const SerialNumber& s) {
    // A full 16-character serial has no zero; find then returns the end, so nothing past the array
    // is read.
    const auto end = std::find(s.begin(), s.end(), '\0');
    return std::string(s.begin(), end);
}

SerialNumber serialFromText(const std::string& text) {
    SerialNumber s{};
    std::copy_n(text.begin(), std::min<size_t>(text.size(), s.size()), s.begin());
    return s;
}

PointerConfig::PointerConfig() : PointerConfig(dataFolder()) {}

PointerConfig::PointerConfig(const QString& folder) : folder_(folder) {
    setDefaults();
    loadConfig();
}

void PointerConfig::setDefaults() {
    s_ = PointerSettings{};
    units_ = {};
}

QString PointerConfig::configPath() const {
    return folder_ + QStringLiteral("/config.ini");
}
QString PointerConfig::paramPath() const {
    return folder_ + QStringLiteral("/param.ini");
}
QString PointerConfig::workFolder() const {
    return folder_ + QStringLiteral("/Temp");
}

// isCalibrated compares against this, so changing LensSelect from 0 to 1 after a manual 9-point
// calibration raises the need to 16 and the unit no longer counts as calibrated.
int PointerConfig::pointsNeeded() const {
    return s_.LensSelect == 0 && s_.CalibAction == 2 ? 9 : 16;
}

bool PointerConfig::isCalibrated(int units) const {
    const int need = pointsNeeded();
    if (units == 1) return units_[0].CornerCount == need;
    if (units == 2) return units_[0].CornerCount == need && units_[1].CornerCount == need;
    return false;
}

// incrementDeviceCount has no upper limit, so a count of 3 comes out here as 0, not as 2.
int PointerConfig::usableDeviceCount() const {
    return s_.deviceCount == 1 || s_.deviceCount == 2 ? s_.deviceCount : 0;
}

// Repeats the initial values in PointerSettings; keep the two in step.
void PointerConfig::resetSensorParameters() {
    s_.Gain_Alignment = 31;
    s_.Gain_Finger = 0;
    s_.Gain_AutoCal = 15;
    s_.FingerTh_parA = 100;
    s_.FingerTh_plusB = 96;
}

void PointerConfig::swapUnits() {
    std::swap(units_[0], units_[1]);
}

void PointerConfig::matchSerialOrder() {
    const std::string s1 = serialText(s_.savedSerials[0]);
    const std::string s2 = serialText(s_.savedSerials[1]);
    const std::string r0 = serialText(units_[0].serial);
    const std::string r1 = serialText(units_[1].serial);
    // Only a full crosswise match goes on to the swap: saved A, B and found B, A. One unknown
    // serial leaves the order alone.
    if (r0 == s1 || r0 != s2 || r1 == s2) return;
    if (r1 != s1) return;
    // The units were enumerated the other way round: give each record back the unit
    // whose calibration param.ini keeps under its number.
    swapUnits();
    // The swap moved the points and ROI along with the serial and link data; rereading puts them
    // back by record number.
    loadPoints();
}

void PointerConfig::addToCameraPoint(int u, int i, float dx, float dy) {
    if (i < 0 || i >= 16) return;
    unit(u).cameraPoints[static_cast<size_t>(i)].x += dx;
    unit(u).cameraPoints[static_cast<size_t>(i)].y += dy;
}

void PointerConfig::clearPoints(int u) {
    unit(u).cameraPoints = {};
    unit(u).screenPoints = {};
}

} // namespace vx::p2
