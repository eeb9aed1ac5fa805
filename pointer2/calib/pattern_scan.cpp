/*
 * Grades every binarisation level by how well the calibration dots come out, and keeps the best
 * one. For each level, scanPattern takes a screen mask from one difference image, cuts the other
 * down to that mask and hands it to findPatternTargets, which counts the dots and averages their
 * roundness. No state outlives a call, and images that fail the frame check give an empty result.
 */
#include "pointer2/calib/pattern_scan.h"

#include "platform/numeric.h"
#include "pointer2/cvutils/lucetra2cvutils.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>
#include <vector>

namespace vx::p2 {

namespace cu = lucetra2cvutils;

PatternTargets findPatternTargets(const cv::Mat& binaryPattern, const cv::Mat& screenMask) {
    PatternTargets result;
    if (!cu::isFrame(binaryPattern)) return result;
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(binaryPattern(cv::Rect(0, 0, cu::kFrameWidth, cu::kFrameHeight)).clone(), contours,
                     hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    double circularitySum = 0.0;
    for (size_t i = 0; i < contours.size(); ++i) {
        // RETR_CCOMP lists holes as children of their outer contour, so a contour with a parent is
        // a hole; skipping it keeps a ring from counting twice.
        if (hierarchy[i][3] >= 0) continue;
        const cv::Rect box = cv::boundingRect(contours[i]);
        const double area = std::abs(cv::contourArea(contours[i]));
        if (box.width < 8 || box.width > 120 || box.height < 8 || box.height > 120 || area < 48 ||
            area > 10000)
            continue;
        const double perimeter = cv::arcLength(contours[i], true);
        // This is 100 times 4 pi A / P^2: an ideal circle scores 100, a square of side s scores
        // 400 pi / 16, about 78.5.
        if (perimeter > 0.0) circularitySum += area * 400.0 * std::numbers::pi / (perimeter * perimeter);
        double cx = 0, cy = 0;
        if (!cu::cvMomentCentroidMono(contours[i], cx, cy)) continue;
        if (cu::cvGetPixelMono(screenMask, vx::RoundHalfEven(cy), vx::RoundHalfEven(cx)) == 0) continue;
        // Counting goes on past the array's 16 places, so the caller can tell too many dots from
        // exactly 16.
        if (result.count < 16)
            result.points[result.count] = cv::Point2f(static_cast<float>(cx), static_cast<float>(cy));
        ++result.count;
    }
    result.meanCircularity = result.count > 0 ? circularitySum / result.count : 0.0;
    return result;
}

PatternScanResult scanPattern(const cv::Mat& lit, const cv::Mat& background, const cv::Mat& pattern,
                              int lensSelect) {
    PatternScanResult result;
    if (!cu::isFrame(lit) || !cu::isFrame(background) || !cu::isFrame(pattern)) return result;
    // Copying a cv::Mat only shares its pixels, so without clone() the setTo calls below would
    // blank the caller's images.
    cv::Mat litImage = lit.clone(), patternImage = pattern.clone();
    if (lensSelect == 2) {
        litImage(cv::Range(300, cu::kFrameHeight), cv::Range(0, cu::kFrameWidth)).setTo(0);
        patternImage(cv::Range(300, cu::kFrameHeight), cv::Range(0, cu::kFrameWidth)).setTo(0);
    }
    cv::Mat screenDiff, dotDiff, screenBinary, dotBinary, screenMask;
    cu::cvSubImageMono(litImage, background, screenDiff);
    cu::cvSubImageMono(litImage, patternImage, dotDiff);
    for (int level = 240; level >= 1; --level) {
        cu::cvBinaryImageMono(screenDiff, level, screenBinary);
        cv::Rect area;
        // The mask is found anew at each level, so dots are judged against the screen area of
        // their own threshold.
        if (!cu::cvScreenAreaMono(screenBinary, screenMask, area)) continue;
        cu::cvBinaryImageMono(dotDiff, level, dotBinary);
        cu::cvMaskImageMono(screenMask, dotBinary);
        const PatternTargets targets = findPatternTargets(dotBinary, screenMask);
        // Stored before the test for 16, so a failed scan still reports a count; levels without a
        // screen area leave the earlier value standing.
        result.lastTargetCount = targets.count;
        if (targets.count != 16) continue;
        // Levels are visited downwards, so ">=" lets the lower level win a tie.
        if (!result.found || targets.meanCircularity >= result.meanCircularity) {
            result.found = true;
            result.level = level;
            result.screenRect = area;
            result.points = targets.points;
            result.meanCircularity = targets.meanCircularity;
        }
    }
    return result;
}

} // namespace vx::p2
