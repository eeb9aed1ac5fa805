// Target grids, and the ordering, tuning and storage conversion of calibration points.
#include "pointer2/calib/calib_points.h"
#include "pointer2/calib/target_layout.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace vx::p2;

TEST(TargetLayout, WindowTargetsOnTheReferenceScreen) {
    // Automatic pattern on 1280 x 800: margin 70, rows of four.
    const TargetLayout automatic = layoutTargets(1280, 800, 2, true);
    ASSERT_EQ(automatic.count, 16);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            EXPECT_FLOAT_EQ(automatic.points[a * 4 + b].x, static_cast<float>(70 + (1 + 1139.0 * b) / 3));
            EXPECT_FLOAT_EQ(automatic.points[a * 4 + b].y, static_cast<float>(70 + (1 + 659.0 * a) / 3));
        }
    // First lens, manual: 3 x 3 with margin 100 on any screen, listed column by column.
    const TargetLayout manual = layoutTargets(1024, 768, 0, false);
    ASSERT_EQ(manual.count, 9);
    // x = 100 + (1 + 823 a) / 2, y = 100 + (1 + 567 b) / 2
    EXPECT_EQ(manual.points[0], cv::Point2f(100.5f, 100.5f));
    EXPECT_EQ(manual.points[1], cv::Point2f(100.5f, 384.0f));
    EXPECT_EQ(manual.points[3], cv::Point2f(512.0f, 100.5f));
    EXPECT_EQ(manual.points[8], cv::Point2f(923.5f, 667.5f));
    // Other lenses, manual: 4 x 4 column by column with the plain margin.
    const TargetLayout manual16 = layoutTargets(1024, 768, 1, false);
    ASSERT_EQ(manual16.count, 16);
    EXPECT_EQ(manual16.points[1].x, manual16.points[0].x);
    EXPECT_GT(manual16.points[1].y, manual16.points[0].y);
    EXPECT_FLOAT_EQ(manual16.points[0].x, static_cast<float>(70 + 1 / 3.0));
}

TEST(TargetLayout, GridsMatchTheTargetsTheWindowShowed) {
    struct Case {
        int type, lensSelect, calibAction, count;
        bool automaticWindow;
    };
    // After an automatic calibration, and for stored ones unless they were manual, the grid is
    // the automatic pattern; after a manual one of the first lens it is the 3 x 3 column order.
    const Case cases[] = {
        {8, 2, 3, 16, true}, {9, 1, 3, 16, true}, {9, 0, 0, 16, true},
        {4, 0, 2, 9, false}, {9, 0, 2, 9, false},
    };
    for (const auto& c : cases) {
        const TargetLayout grid = targetGrid(c.type, c.lensSelect, c.calibAction, 1366, 768);
        const TargetLayout window = layoutTargets(1366, 768, c.lensSelect, c.automaticWindow);
        ASSERT_EQ(grid.count, c.count) << c.type;
        for (int i = 0; i < grid.count; ++i)
            EXPECT_EQ(grid.points[i], window.points[i]) << c.type << " point " << i;
    }
    // A manual calibration of the other lenses is sorted row by row before the grid is used, so its
    // grid runs row by row while the window showed the targets column by column.
    const TargetLayout manualGrid = targetGrid(4, 2, 2, 1366, 768);
    ASSERT_EQ(manualGrid.count, 16);
    EXPECT_EQ(manualGrid.points[1].y, manualGrid.points[0].y);
    EXPECT_GT(manualGrid.points[1].x, manualGrid.points[0].x);
    EXPECT_FLOAT_EQ(manualGrid.points[0].x, static_cast<float>(70 + 1 / 3.0));
}

// A perspective 4 x 4 grid as a ceiling unit sees the screen, row by row.
std::array<cv::Point2f, 16> viewedGrid() {
    std::array<cv::Point2f, 16> p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const float widen = 1.0f + 0.1f * r;
            p[r * 4 + c] =
                cv::Point2f(320 + widen * (c - 1.5f) * 70 + 3 * r, 37.0f + 22 * r + 5 * r * r + 1.5f * c);
        }
    return p;
}

TEST(CalibPoints, SortPutsShuffledPointsRowByRow) {
    const auto expected = viewedGrid();
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        auto points = expected;
        std::shuffle(points.begin(), points.end(), rng);
        sortPoints(points);
        EXPECT_EQ(points, expected) << "round " << round;
    }
}

TEST(CalibPoints, TuningOnlyMovesAutomaticPointsOfTheThirdLens) {
    QStringList messages;
    static QStringList* sink;
    sink = &messages;
    const auto old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });
    const auto grid = viewedGrid();
    auto tuned = grid;
    tunePoints(tuned, 2, true);
    auto manual = grid, otherLens = grid;
    tunePoints(manual, 2, false);
    tunePoints(otherLens, 1, true);
    qInstallMessageHandler(old);

    EXPECT_EQ(manual, grid);
    EXPECT_EQ(otherLens, grid);
    EXPECT_EQ(messages, QStringList{"other tunning"});
    const cv::Point2f shift[] = {{-1, -2.5f}, {-1, -2.5f}, {2, -2.5f}, {-2, -1.5f},
                                 {-1, -1},    {0, -0.5f},  {2, -0.5f}};
    const int index[] = {0, 1, 3, 4, 9, 13, 15};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(tuned[index[k]] - grid[index[k]], shift[k]) << index[k];
}

TEST(CalibPoints, StoredFormAddsOffsetsMirrorsAndTransposes) {
    const auto grid = viewedGrid();
    // Upright mounting, automatic calibration: the offsets only.
    auto stored = grid;
    convertPoints(stored, false, false, 3, true);
    const float offsets[16] = {-4, -3, -4, -4, -3, -2, -4, -3, -3, -2, -4, -4, -5, -4, -3, -3};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stored[i], grid[i] + cv::Point2f(offsets[i], 0)) << i;
    // Manual calibration: stored column by column.
    auto manual = grid;
    convertPoints(manual, false, false, 2, true);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(manual[c * 4 + r], stored[r * 4 + c]) << r << "," << c;
    // Ceiling mounting turns the points by 180 degrees about (319.5, 239.5).
    auto ceiling = grid;
    convertPoints(ceiling, true, false, 3, true);
    EXPECT_EQ(ceiling[0], cv::Point2f(639 - (grid[15].x + offsets[15]), 479 - grid[15].y));
    // The configuration keeps its points in a plain struct; the routines work on it alike.
    struct PlainPoint {
        float x = 0, y = 0;
    };
    std::array<PlainPoint, 16> plain;
    for (int i = 0; i < 16; ++i)
        plain[i] = {grid[15 - i].x, grid[15 - i].y};
    sortPoints(plain);
    convertPoints(plain, true, false, 3, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(cv::Point2f(plain[i].x, plain[i].y), ceiling[i]) << i;
}

TEST(CalibPoints, ConversionThereAndBackIsTheIdentityUpToWholePixels) {
    for (int mounting = 0; mounting < 4; ++mounting)
        for (int action : {2, 3}) {
            const bool ceiling = mounting & 2, rear = mounting & 1;
            const auto grid = viewedGrid();
            auto points = grid;
            convertPoints(points, ceiling, rear, action, true);
            // The unit's memory keeps whole pixels.
            for (auto& p : points)
                p = cv::Point2f(std::nearbyint(p.x), std::nearbyint(p.y));
            convertPoints(points, ceiling, rear, action, false);
            for (int i = 0; i < 16; ++i) {
                EXPECT_LE(std::abs(points[i].x - grid[i].x), 0.5f)
                    << mounting << "/" << action << " point " << i;
                EXPECT_LE(std::abs(points[i].y - grid[i].y), 0.5f)
                    << mounting << "/" << action << " point " << i;
            }
        }
}

} // namespace
