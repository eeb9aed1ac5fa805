/*
 * Checks the figure classifier against synthetic strokes and the arrow helper against fixed
 * coordinates. Each stroke is built as a point list, reduced to its bounding corners, then passed
 * with them to the classifier, so the corners must be recomputed whenever the points change.
 */
#include "whiteboard/render/arrow.h"
#include "whiteboard/render/smart_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(SmartFigure, DecisionTable) {
    // Needs n of at least 2. Multiplying before dividing rounds once per point, so the last point
    // is exactly b.
    auto line = [](QPoint a, QPoint b, int n) {
        std::vector<QPoint> v;
        for (int i = 0; i < n; ++i)
            v.push_back(a + (b - a) * i / (n - 1));
        return v;
    };
    // Yields n + 1 points, the last closing the circle on the first.
    auto circle = [](QPoint c, int r, int n, double from = 0.0) {
        std::vector<QPoint> v;
        for (int i = 0; i <= n; ++i) {
            const double a = from + 2 * M_PI * i / n;
            v.push_back(c + QPoint(int(std::lround(r * std::cos(a))), int(std::lround(r * std::sin(a)))));
        }
        return v;
    };
    // Reads v[0], so the stroke must not be empty.
    auto box = [](const std::vector<QPoint>& v, QPoint& mn, QPoint& mx) {
        mn = mx = v[0];
        for (QPoint p : v) {
            mn = QPoint(std::min(mn.x(), p.x()), std::min(mn.y(), p.y()));
            mx = QPoint(std::max(mx.x(), p.x()), std::max(mx.y(), p.y()));
        }
    };
    QPoint mn, mx;
    // A long straight stroke is a line.
    auto l = line({100, 100}, {250, 100}, 40);
    box(l, mn, mx);
    EXPECT_EQ(SmartFigureKind(l.data(), int(l.size()), mn, mx), ekLine);
    // A long wavy stroke is nothing.
    std::vector<QPoint> wave;
    for (int i = 0; i < 40; ++i)
        wave.push_back({100 + 4 * i, 100 + int(40 * std::sin(i / 3.0))});
    box(wave, mn, mx);
    EXPECT_EQ(SmartFigureKind(wave.data(), int(wave.size()), mn, mx), ekNone);
    // A closed stroke passing a box corner is a rectangle; a round one an ellipse.
    std::vector<QPoint> rect;
    for (int x = 0; x <= 100; x += 5)
        rect.push_back({x, 0});
    for (int y = 5; y <= 100; y += 5)
        rect.push_back({100, y});
    for (int x = 95; x >= 0; x -= 5)
        rect.push_back({x, 100});
    // Stops at (0, 10), leaving a 10 px gap to the start at (0, 0).
    for (int y = 95; y >= 10; y -= 5)
        rect.push_back({0, y});
    box(rect, mn, mx);
    EXPECT_EQ(SmartFigureKind(rect.data(), int(rect.size()), mn, mx), ekRect);
    auto ell = circle({300, 300}, 80, 60, 0.3);
    ell.pop_back();
    // Replaces the repeated start point, so the end moves from (376, 324) to (376, 344), still
    // inside the circle's bounds.
    ell.push_back(ell.front() + QPoint(0, 20)); // ends 20 px apart: a closed shape
    box(ell, mn, mx);
    EXPECT_EQ(SmartFigureKind(ell.data(), int(ell.size()), mn, mx), ekEllipse);
    // A tap makes nothing and reads nothing before the first point.
    QPoint one{5, 5};
    EXPECT_EQ(SmartFigureKind(&one, 1, one, one), ekNone);
    EXPECT_EQ(SmartFigureKind(&one, 0, one, one), ekNone);
}

TEST(CalcArrow, HeadWings) {
    QPoint p1, p2;
    CalcArrow({0, 0}, {100, 0}, p1, p2, true);
    EXPECT_EQ(p1, QPoint(80, 15));
    EXPECT_EQ(p2, QPoint(80, -15));
    // With false the head sits at the first point, and the wings are the earlier ones turned half
    // a circle about the shaft's middle: (80, 15) becomes (20, -15).
    CalcArrow({0, 0}, {100, 0}, p1, p2, false);
    EXPECT_EQ(p1, QPoint(20, -15));
    EXPECT_EQ(p2, QPoint(20, 15));
}
