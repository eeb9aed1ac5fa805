// Pen spots in a binary camera mask: outer contours filtered by size, shape and roundness, each
// placed at the mean position of its lit pixels.
#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <vector>

namespace vx::p2 {

struct Spot {
    cv::Rect rect;
    double x = 0, y = 0; // mean column and row of the lit pixels in rect
    int pixels = 0;
};

// Reused storage of the contour search (one per thread that searches).
struct SpotScratch {
    cv::Mat work;
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
};

// Tracking: spots of 2 to 50 pixels across, aspect at most 4, area 1 to 2000 and, above area 4,
// round enough. At most `maxSpots`.
void findTrackingSpots(const cv::Mat& mask, SpotScratch& scratch, std::vector<Spot>& out, int maxSpots = 10);

// Manual calibration: the largest pen spot of the mask (by lit pixels), or none. A mask with
// more than 50 contours is no pen at all (`abandoned`).
bool findCalibrationSpot(const cv::Mat& mask, SpotScratch& scratch, Spot& out, bool* abandoned = nullptr);

} // namespace vx::p2
