// Finding the 16 dots of the automatic calibration pattern in the camera's median images.
#pragma once

#include <opencv2/core/mat.hpp>

#include <array>

namespace vx::p2 {

// Dots found in one binarised, masked pattern image.
struct PatternTargets {
    int count = 0;                        // all dots on the screen
    std::array<cv::Point2f, 16> points{}; // the first 16 of them
    double meanCircularity = 0.0;         // sum of the circularities of all dot-sized contours / count
};

// Searches `binaryPattern` (the dots lit) for dot-sized contours whose centroid lies on
// `screenMask`.
PatternTargets findPatternTargets(const cv::Mat& binaryPattern, const cv::Mat& screenMask);

// Result of the scan over all binarisation levels.
struct PatternScanResult {
    bool found = false;  // a level with exactly 16 dots exists
    int level = 0;       // the chosen level
    cv::Rect screenRect; // screen area at that level
    std::array<cv::Point2f, 16> points{};
    double meanCircularity = 0.0;
    int lastTargetCount = 0; // dots found by the last search of the scan
};

// Scans levels 240 down to 1: the lit-minus-background difference gives the screen area, the
// lit-minus-pattern difference inside it the dots; of the levels with exactly 16 dots the one with
// the roundest dots wins (the lower level on a tie). With the third lens the lower camera rows
// (300 to 479) are left out. The images are not changed.
PatternScanResult scanPattern(const cv::Mat& lit, const cv::Mat& background, const cv::Mat& pattern,
                              int lensSelect);

} // namespace vx::p2
