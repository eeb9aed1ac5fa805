// Ordering, tuning and storage conversion of a unit's 16 calibration camera points.
#pragma once

#include <opencv2/core/types.hpp>

#include <span>

namespace lucetra2calib {

using PointSpan = std::span<cv::Point2f, 16>;

// Orders the points row by row, left to right: by y, then each group of four by x.
void sortPoints(PointSpan points);

// Moves the points of an automatic calibration with the third lens by the measured offsets of
// the dot centres; other calibrations are left alone.
void tunePoints(PointSpan points, int lensSelect, bool automatic);

// Converts the points of the 16-point model to the form kept in the camera unit's memory
// (toStored) or back: per-point store offsets, mirroring by mounting and the stored point order.
void convertPoints(PointSpan points, bool ceiling, bool rear, int calibAction, bool toStored);

} // namespace lucetra2calib
