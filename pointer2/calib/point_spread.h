// Check that a set of calibration points spans an area rather than a line or a single spot.
#pragma once

#include <opencv2/core/types.hpp>

#include <span>

namespace vx::p2 {

// True when every point is finite and the points spread at least `minSpread` pixels (root mean
// square) across their main direction: coincident or collinear points cannot fix a 2-D mapping.
bool spreadsInTwoDimensions(std::span<const cv::Point2f> points, double minSpread = 1.0);
bool spreadsInTwoDimensions(std::span<const cv::Point2d> points, double minSpread = 1.0);

} // namespace vx::p2
