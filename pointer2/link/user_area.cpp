/*
 * Converts calibration data between the configuration and the byte layout kept in a camera unit,
 * with UserAreaRecord as the step between. Storing runs userAreaFromConfig, which may refuse, and
 * then encodeUserArea; loading runs decodeUserArea and then applyUserArea. The number of points in
 * use follows from the lens and calibration choice, so those two fields must be set before points
 * are handled. Only unit record 0 takes part.
 */
#include "pointer2/link/user_area.h"

#include "platform/numeric.h"
#include "pointer2/config/pointer_config.h"

#include <algorithm>
#include <cmath>

namespace vx::p2 {

int userAreaPointCount(int lensSelect, int calibAction) {
    return lensSelect == 0 && calibAction == 2 ? 9 : 16;
}

void encodeUserArea(const UserAreaRecord& r, uint8_t* out) {
    // `out` must hold kUserAreaSize bytes. The fill gives unused positions, such as byte 5 and
    // points beyond the count, a defined 0.
    std::fill(out, out + kUserAreaSize, uint8_t{0});
    out[0] = r.LensSelect;
    out[1] = r.CheckCeiling ? 1 : 0;
    out[2] = r.CheckRear ? 1 : 0;
    out[3] = r.CornerCount;
    out[4] = r.CalibAction;
    out[6] = r.referenceScreen ? 1 : 0;
    const int n = userAreaPointCount(r.LensSelect, r.CalibAction);
    for (int i = 0; i < n; ++i) {
        // High and low bytes lie in separate blocks, 10 to 41 and 50 to 81: x[0] = 300 puts 1 in
        // byte 10 and 44 in byte 50.
        out[10 + 2 * i] = static_cast<uint8_t>(r.x[i] >> 8);
        out[11 + 2 * i] = static_cast<uint8_t>(r.y[i] >> 8);
        out[50 + 2 * i] = static_cast<uint8_t>(r.x[i] & 0xFF);
        out[51 + 2 * i] = static_cast<uint8_t>(r.y[i] & 0xFF);
    }
    const uint16_t roi[4] = {r.roiX, r.roiY, r.roiWidth, r.roiHeight};
    for (int k = 0; k < 4; ++k) {
        // The region is split the same way: a width of 640 puts 2 in byte 84 and 128 in byte 88.
        out[82 + k] = static_cast<uint8_t>(roi[k] >> 8);
        out[86 + k] = static_cast<uint8_t>(roi[k] & 0xFF);
    }
}

UserAreaRecord decodeUserArea(const uint8_t* in) {
    UserAreaRecord r;
    r.LensSelect = in[0];
    r.CheckCeiling = in[1] != 0;
    r.CheckRear = in[2] != 0;
    r.CornerCount = in[3];
    r.CalibAction = in[4];
    r.referenceScreen = in[6] != 0;
    // Reads all 16 points whatever the header says; applyUserArea decides how many count.
    for (int i = 0; i < 16; ++i) {
        r.x[i] = static_cast<uint16_t>(in[10 + 2 * i] << 8 | in[50 + 2 * i]);
        r.y[i] = static_cast<uint16_t>(in[11 + 2 * i] << 8 | in[51 + 2 * i]);
    }
    r.roiX = static_cast<uint16_t>(in[82] << 8 | in[86]);
    r.roiY = static_cast<uint16_t>(in[83] << 8 | in[87]);
    r.roiWidth = static_cast<uint16_t>(in[84] << 8 | in[88]);
    r.roiHeight = static_cast<uint16_t>(in[85] << 8 | in[89]);
    return r;
}

namespace {

bool fits16(double v, uint16_t* out) {
    if (!std::isfinite(v)) return false;
    // The clamp limits lie one outside the 16-bit range, so that a value too large or too small
    // stays recognisable: 70000 becomes 65536 and is refused instead of being stored as 65535.
    const int64_t r = RoundHalfEvenClamped(v, -1, 65536);
    if (r < 0 || r > 65535) return false;
    *out = static_cast<uint16_t>(r);
    return true;
}

} // namespace

bool userAreaFromConfig(const PointerConfig& config, UserAreaRecord* r, QString* error) {
    const PointerSettings& s = config.settings();
    const PointerUnitRecord& u = config.unit(0);
    *r = UserAreaRecord{};
    r->LensSelect = static_cast<uint8_t>(std::clamp(s.LensSelect, 0, 255));
    r->CheckCeiling = s.CheckCeiling;
    r->CheckRear = s.CheckRear;
    r->CornerCount = static_cast<uint8_t>(std::clamp(u.CornerCount, 0, 255));
    r->CalibAction = static_cast<uint8_t>(std::clamp(s.CalibAction, 0, 255));
    r->referenceScreen = s.referenceScreen;
    // Counted from the clamped bytes, the same values the encoder uses, so both handle the same
    // number of points.
    const int n = userAreaPointCount(r->LensSelect, r->CalibAction);
    for (int i = 0; i < n; ++i) {
        const PointF& p = u.cameraPoints[i];
        // A refusal leaves the record partly filled, so the caller must not encode it.
        if (!fits16(p.x, &r->x[i]) || !fits16(p.y, &r->y[i])) {
            if (error)
                *error = QStringLiteral("Calibration point %1 (%2, %3) lies outside 0..65535 and cannot be "
                                        "stored in the camera unit.")
                             .arg(i)
                             .arg(static_cast<double>(p.x))
                             .arg(static_cast<double>(p.y));
            return false;
        }
    }
    const int roi[4] = {u.roi.x, u.roi.y, u.roi.width, u.roi.height};
    uint16_t* out[4] = {&r->roiX, &r->roiY, &r->roiWidth, &r->roiHeight};
    for (int k = 0; k < 4; ++k) {
        if (!fits16(roi[k], out[k])) {
            if (error)
                *error = QStringLiteral("The region of interest (%1, %2, %3 x %4) lies outside 0..65535 and "
                                        "cannot be stored in the camera unit.")
                             .arg(roi[0])
                             .arg(roi[1])
                             .arg(roi[2])
                             .arg(roi[3]);
            return false;
        }
    }
    return true;
}

void applyUserArea(const UserAreaRecord& r, PointerConfig& config) {
    PointerSettings& s = config.settings();
    PointerUnitRecord& u = config.unit(0);
    s.LensSelect = r.LensSelect;
    s.CheckCeiling = r.CheckCeiling;
    s.CheckRear = r.CheckRear;
    u.CornerCount = r.CornerCount;
    s.CalibAction = r.CalibAction;
    s.referenceScreen = r.referenceScreen;
    // Only actions 2 and 3 bring points and a region. For others the fields above are taken over,
    // while the configuration keeps its points and region.
    if (r.CalibAction != 2 && r.CalibAction != 3) return;
    // With 9 points, the configuration's later entries keep their previous values.
    const int n = userAreaPointCount(r.LensSelect, r.CalibAction);
    for (int i = 0; i < n; ++i)
        u.cameraPoints[i] = PointF{static_cast<float>(r.x[i]), static_cast<float>(r.y[i])};
    // Four zeros stand for no stored region and are replaced by a default of 640 x 240.
    if (r.roiX == 0 && r.roiY == 0 && r.roiWidth == 0 && r.roiHeight == 0)
        u.roi = RoiRect{0, 0, 640, 240};
    else
        u.roi = RoiRect{r.roiX, r.roiY, r.roiWidth, r.roiHeight};
}

} // namespace vx::p2
