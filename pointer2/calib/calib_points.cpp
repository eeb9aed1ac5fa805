#include "pointer2/calib/calib_points.h"

#include "pointer2/calib/calib_log.h"

#include <utility>

namespace lucetra2calib {

namespace {

constexpr float kStoreOffsetX[16] = {-4, -3, -4, -4, -3, -2, -4, -3, -3, -2, -4, -4, -5, -4, -3, -3};
constexpr float kTuneX[16] = {-1, -1, 1, 2, -2, -1, 1, 2, -2, -1, 1, 2, -1, 0, 1, 2};
constexpr float kTuneY[16] = {-2.5f, -2.5f, -2.5f, -2.5f, -1.5f, -1.5f, -1.5f, -1.5f,
                              -1.0f, -1.0f, -1.0f, -1.0f, -0.5f, -0.5f, -0.5f, -0.5f};

void mirrorByMounting(PointSpan points, bool ceiling, bool rear) {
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

} // namespace

void sortPoints(PointSpan points) {
    // Exchange sort: the comparisons and swaps decide the order of equal keys, which the stored
    // calibrations were made with.
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            if (points[j].y < points[i].y) std::swap(points[i], points[j]);
    for (int g = 0; g < 16; g += 4)
        for (int i = g; i < g + 4; ++i)
            for (int j = i + 1; j < g + 4; ++j)
                if (points[j].x < points[i].x) std::swap(points[i], points[j]);
}

void tunePoints(PointSpan points, int lensSelect, bool automatic) {
    if (lensSelect != 2 || !automatic) return;
    qCDebug(lcLucetra2Calib).noquote() << "other tunning";
    for (int i = 0; i < 16; ++i) {
        points[i].x += kTuneX[i];
        points[i].y += kTuneY[i];
    }
}

void convertPoints(PointSpan points, bool ceiling, bool rear, int calibAction, bool toStored) {
    if (toStored) {
        for (int i = 0; i < 16; ++i)
            points[i].x += kStoreOffsetX[i];
        mirrorByMounting(points, ceiling, rear);
        sortPoints(points);
        // A manual calibration is stored column by column.
        if (calibAction == 2) {
            constexpr int kSwaps[6][2] = {{1, 4}, {2, 8}, {3, 12}, {6, 9}, {7, 13}, {11, 14}};
            for (const auto& s : kSwaps)
                std::swap(points[s[0]], points[s[1]]);
        }
    } else {
        mirrorByMounting(points, ceiling, rear);
        sortPoints(points);
        for (int i = 0; i < 16; ++i)
            points[i].x -= kStoreOffsetX[i];
    }
}

} // namespace lucetra2calib
