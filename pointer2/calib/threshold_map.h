// The 160 x 120 per-cell brightness threshold map that the camera unit uses to find lit pixels.
#pragma once

#include <opencv2/core/mat.hpp>

#include <functional>

namespace vx::p2 {

struct ThresholdMapOptions {
    bool laserFormula = false; // laser-pointer mode: t = v * parA / 100 + plusB, else t = v + 88
    int parA = 100;
    int plusB = 96;
};

// Whether a capture of `flowType` masks the map to the screen (only once the unit is calibrated).
bool thresholdUsesScreenMask(bool calibrated, int flowType);
// Whether a capture of `flowType` in pen or laser mode (`penTouchMode`) uses the laser formula.
bool thresholdUsesLaserFormula(int penTouchMode, int flowType);

// Builds `map` (160 x 120, 8-bit) from the max-pooled background `accumulation` (160 x 120, 8-bit).
// With `onScreen` (a camera point test), cells none of whose corner pixels lie on the screen get 255
// (never lit); without it, thresholds of 250 and more become 255. Returns the number of cells below
// 255, or -1 when the accumulation is not a 160 x 120 8-bit image.
int buildThresholdMap(const cv::Mat& accumulation, cv::Mat& map, const ThresholdMapOptions& options,
                      const std::function<bool(int x, int y)>& onScreen = {});

// The two bytes the cell count is stored in (Area_Count_H, Area_Count_L).
inline int areaCountHigh(int count) {
    return (count >> 8) & 0xFF;
}
inline int areaCountLow(int count) {
    return count & 0xFF;
}

} // namespace vx::p2
