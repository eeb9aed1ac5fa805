// The player's rules of the shared pen renderer and spline.
#include "whiteboard/render/smooth_pen.h"
#include "whiteboard/render/spline.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct Canvas {
    QImage img{200, 200, QImage::Format_ARGB32_Premultiplied};
    QPainter g;
    Canvas() {
        img.fill(Qt::white);
        g.begin(&img);
        g.setRenderHint(QPainter::Antialiasing, true);
    }
    int Painted() {
        g.end();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) != 0xFFFFFFFF;
        return n;
    }
};

TSmoothPen& Player(TSmoothPen& p, TPenKind kind) {
    p.Policy = TSmoothPenPolicy::Player;
    p.PenKind = kind;
    p.PenColor = 0x0000FF;
    p.PenWidth = 6;
    return p;
}

} // namespace

TEST(PlayerPen, RepeatedPointDrawsNothingAndKeepsTheWindow) {
    Canvas c;
    TSmoothPen p;
    Player(p, TPenKind::pkNormalPen).Down_Pen(&c.g, 50, 50);
    p.Move_Pen(80, 50, false, false);
    const auto window = p.ptMPoint();
    const int elements = p.GDIPath()->elementCount();
    p.Move_Pen(80, 50, false, false);
    EXPECT_EQ(p.ptMPoint(), window);
    EXPECT_EQ(p.GDIPath()->elementCount(), elements);
    // The board's rules take the repeated point into the window.
    TSmoothPen b;
    b.PenKind = TPenKind::pkNormalPen;
    b.Down_Pen(&c.g, 50, 50);
    b.Move_Pen(80, 50, false, false);
    const auto before = b.ptMPoint();
    b.Move_Pen(80, 50, false, false);
    EXPECT_NE(b.ptMPoint(), before);
}

TEST(PlayerPen, UpWithoutMoveDrawsFromTheStartAndResetsNothing) {
    Canvas c;
    TSmoothPen p;
    Player(p, TPenKind::pkNormalPen).fLight = true;
    p.Down_Pen(&c.g, 20, 100);
    EXPECT_EQ(p.GPPen().color().alpha(), 5);
    p.Up_Pen(150, 100, false);
    EXPECT_TRUE(p.fLight);
    EXPECT_EQ(p.GPPen().color().alpha(), 80);
    EXPECT_GT(c.Painted(), 0);
    // A second stroke on the same renderer starts faint again.
    Canvas d;
    p.Down_Pen(&d.g, 10, 10);
    EXPECT_EQ(p.GPPen().color().alpha(), 5);
}

TEST(PlayerPen, BrushWithoutPressureDrawsOnScreenSteps) {
    // No pressure: dots of half the pen width; a screen step still draws in the player.
    Canvas c;
    TSmoothPen p;
    Player(p, TPenKind::pkBrushPen).isTablet = true;
    p.Down_Pen(&c.g, 50, 50);
    p.Move_Pen(100, 60, false, true);
    p.Move_Pen(150, 70, false, true);
    EXPECT_GT(c.Painted(), 100);
    Canvas board;
    TSmoothPen b;
    b.PenKind = TPenKind::pkBrushPen;
    b.isTablet = true;
    b.PenWidth = 6;
    b.Down_Pen(&board.g, 50, 50);
    b.Move_Pen(100, 60, false, true);
    EXPECT_EQ(board.Painted(), 0); // the board plots nothing on a screen step
}

TEST(PlayerSpline, FirstMoveReturnsTheStartAndIsNotKept) {
    TSpline s(TSplinePolicy::Player);
    s.Down_Pen(10, 20);
    float x, y;
    s.Move_Pen(500, 500, x, y);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 20.0f);
    for (const QPoint& p : s.ptMPoint())
        EXPECT_EQ(p, QPoint(10, 20));
    // Later points enter the window newest last.
    s.Move_Pen(-30, 40, x, y);
    EXPECT_EQ(s.ptMPoint()[8], QPoint(-30, 40));
    EXPECT_LT(x, 10.0f);
    const auto knots = s.ataT();
    EXPECT_EQ(knots[9], 0.0f);
    EXPECT_EQ(knots[10], 1.0f);
    // Up directly after down returns the start point and keeps nothing.
    TSpline u(TSplinePolicy::Player);
    u.Down_Pen(5, 6);
    u.Up_Pen(99, 99, x, y);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(u.ptMPoint()[9], QPoint(5, 6));
    // The board's spline keeps its first moved point.
    TSpline b;
    b.Down_Pen(10, 20);
    b.Move_Pen(500, 500, x, y);
    EXPECT_GT(x, 10.0f);
}
