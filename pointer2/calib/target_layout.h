// Where the calibration targets lie on a screen: the target grids of the fit and of the window.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>

namespace vx::p2 {

// Screen points of one calibration, in target order; `count` (9 or 16) of them are used.
struct TargetLayout {
    int count = 0;
    std::array<cv::Point2f, 16> points{};
};

// Whether the grid after a calibration of `type` (4 manual, 8 automatic, 9 stored) is the
// automatic one.
bool targetGridAutomatic(int type, int calibAction);

// The target points a calibration of `type` is fitted to, on a target area of width x height
// (the 1280 x 800 reference screen or the unit's screen).
TargetLayout targetGrid(int type, int lensSelect, int calibAction, int width, int height);

// The targets the calibration window shows, relative to the window: the automatic pattern row by
// row, the manual targets column by column.
TargetLayout layoutTargets(int width, int height, int lensSelect, bool automatic);

} // namespace vx::p2
