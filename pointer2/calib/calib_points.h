// Ordering, tuning and storage conversion of a unit's 16 calibration camera points. The routines
// take any point type with float members x and y (the configuration's points or OpenCV's).
#pragma once

#include <array>
#include <utility>

namespace vx::p2 {

namespace calibpoints {

inline constexpr float kStoreOffsetX[16] = {-4, -3, -4, -4, -3, -2, -4, -3, -3, -2, -4, -4, -5, -4, -3, -3};
inline constexpr float kTuneX[16] = {-1, -1, 1, 2, -2, -1, 1, 2, -2, -1, 1, 2, -1, 0, 1, 2};
inline constexpr float kTuneY[16] = {-2.5f, -2.5f, -2.5f, -2.5f, -1.5f, -1.5f, -1.5f, -1.5f,
                                     -1.0f, -1.0f, -1.0f, -1.0f, -0.5f, -0.5f, -0.5f, -0.5f};

template <typename Point> void mirrorByMounting(std::array<Point, 16>& points, bool ceiling, bool rear) {
    for (auto& p : points) {
        if (ceiling && rear) {
            p.y = 479 - p.y;
        } else if (ceiling) {
            p.x = 639 - p.x;
            p.y = 479 - p.y;
        } else if (rear) {
            p.x = 639 - p.x;
        }
    }
}

void logTuning();

} // namespace calibpoints

// Orders the points row by row, left to right: by y, then each group of four by x.
template <typename Point> void sortPoints(std::array<Point, 16>& points) {
    // Exchange sort: its comparisons and swaps decide the order of equal keys, which the stored
    // calibrations were made with.
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            if (points[j].y < points[i].y) std::swap(points[i], points[j]);
    for (int g = 0; g < 16; g += 4)
        for (int i = g; i < g + 4; ++i)
            for (int j = i + 1; j < g + 4; ++j)
                if (points[j].x < points[i].x) std::swap(points[i], points[j]);
}

// Moves the points of an automatic calibration with the third lens by the measured offsets of the
// dot centres; other calibrations are left alone.
template <typename Point> void tunePoints(std::array<Point, 16>& points, int lensSelect, bool automatic) {
    if (lensSelect != 2 || !automatic) return;
    calibpoints::logTuning();
    for (int i = 0; i < 16; ++i) {
        points[i].x += calibpoints::kTuneX[i];
        points[i].y += calibpoints::kTuneY[i];
    }
}

// Converts the points of the 16-point model to the form kept in the camera unit's memory
// (toStored) or back: per-point store offsets, mirroring by mounting and the stored point order.
template <typename Point>
void convertPoints(std::array<Point, 16>& points, bool ceiling, bool rear, int calibAction, bool toStored) {
    if (toStored) {
        for (int i = 0; i < 16; ++i)
            points[i].x += calibpoints::kStoreOffsetX[i];
        calibpoints::mirrorByMounting(points, ceiling, rear);
        sortPoints(points);
        // A manual calibration is stored column by column.
        if (calibAction == 2) {
            constexpr int kSwaps[6][2] = {{1, 4}, {2, 8}, {3, 12}, {6, 9}, {7, 13}, {11, 14}};
            for (const auto& s : kSwaps)
                std::swap(points[s[0]], points[s[1]]);
        }
    } else {
        calibpoints::mirrorByMounting(points, ceiling, rear);
        sortPoints(points);
        for (int i = 0; i < 16; ++i)
            points[i].x -= calibpoints::kStoreOffsetX[i];
    }
}

} // namespace vx::p2
