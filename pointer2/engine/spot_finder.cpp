/*
 * Turns a binary mask into pen spots by tracing its contours, discarding those whose size,
 * proportions or roundness do not fit, and averaging the lit pixels in the box of what remains.
 * Both searches refill the caller's scratch storage on each call, so one scratch must not serve
 * two searches at once. The tracking search keeps spots in contour order up to a limit, while the
 * calibration search gathers candidates and picks one.
 */
#include "pointer2/engine/spot_finder.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vx::p2 {

namespace {

void outerContours(const cv::Mat& mask, SpotScratch& s) {
    mask.copyTo(s.work);
    s.contours.clear();
    s.hierarchy.clear();
    // RETR_CCOMP lists holes beside outer contours; a parent index of 0 or more in hierarchy[i][3]
    // marks a hole, so callers must skip those.
    cv::findContours(s.work, s.contours, s.hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
}

// Scaled so that a perfect circle gives 100; a square of side 4 gives 400 * pi * 16 / 256, about
// 78.5.
double circularity(double area, double perimeter) {
    return perimeter > 0 ? area * 400.0 * std::numbers::pi / (perimeter * perimeter) : 0.0;
}

bool aspectOk(const cv::Rect& r) {
    return std::max(r.width, r.height) <= 4 * std::min(r.width, r.height);
}

// Mean position and count of the 255 pixels of the mask inside the rectangle.
int litMean(const cv::Mat& mask, const cv::Rect& r, double& x, double& y) {
    long sx = 0, sy = 0;
    int n = 0;
    for (int row = r.y; row < r.y + r.height; ++row) {
        const uint8_t* p = mask.ptr<uint8_t>(row);
        for (int col = r.x; col < r.x + r.width; ++col)
            if (p[col] == 255) {
                sx += col;
                sy += row;
                ++n;
            }
    }
    // With no lit pixel x and y keep the caller's values, and the zero count makes the caller drop
    // the spot.
    if (n > 0) {
        x = static_cast<double>(sx) / n;
        y = static_cast<double>(sy) / n;
    }
    return n;
}

} // namespace

void findTrackingSpots(const cv::Mat& mask, SpotScratch& s, std::vector<Spot>& out, int maxSpots) {
    out.clear();
    outerContours(mask, s);
    for (size_t i = 0; i < s.contours.size(); ++i) {
        if (s.hierarchy[i][3] >= 0) continue; // a hole, not an outer contour
        const auto& c = s.contours[i];
        const cv::Rect r = cv::boundingRect(c);
        if (r.width < 2 && r.height < 2) continue;
        if (r.width > 50 || r.height > 50 || !aspectOk(r)) continue;
        // The contour runs through pixel centres, so a 2 by 2 block has area 1 and passes, while a
        // straight line one pixel wide has area 0 and is dropped.
        const double area = std::abs(cv::contourArea(c));
        if (area < 1 || area > 2000) continue;
        if (area > 4 && circularity(area, cv::arcLength(c, true)) < 10) continue;
        Spot spot;
        spot.rect = r;
        spot.pixels = litMean(mask, r, spot.x, spot.y);
        if (spot.pixels == 0) continue;
        if (static_cast<int>(out.size()) < maxSpots) out.push_back(spot);
    }
}

bool findCalibrationSpot(const cv::Mat& mask, SpotScratch& s, Spot& best, bool* abandoned) {
    if (abandoned) *abandoned = false;
    outerContours(mask, s);
    int outer = 0;
    for (size_t i = 0; i < s.contours.size(); ++i)
        if (s.hierarchy[i][3] < 0) ++outer;
    if (outer > 50) {
        if (abandoned) *abandoned = true;
        return false;
    }
    Spot places[10];
    int filled = 0;
    for (size_t i = 0; i < s.contours.size(); ++i) {
        if (s.hierarchy[i][3] >= 0) continue;
        const auto& c = s.contours[i];
        const cv::Rect r = cv::boundingRect(c);
        if (r.width <= 4 && r.height <= 4) continue;
        if (r.width > 50 || r.height > 50 || !aspectOk(r)) continue;
        const double area = std::abs(cv::contourArea(c));
        if (area < 5 || area > 2000 || circularity(area, cv::arcLength(c, true)) < 10) continue;
        Spot spot;
        spot.rect = r;
        spot.pixels = litMean(mask, r, spot.x, spot.y);
        if (spot.pixels < 5 || spot.pixels > 999) continue;
        // Later candidates reuse index 9, which keeps the write inside the array.
        places[std::min(filled, 9)] = spot;
        filled = std::min(filled + 1, 10);
    }
    if (filled == 0) return false;
    int win = 0;
    // The comparison is strict, so of equal counts the earlier place wins.
    for (int i = 1; i < filled; ++i)
        if (places[i].pixels > places[win].pixels) win = i;
    best = places[win];
    return true;
}

} // namespace vx::p2
