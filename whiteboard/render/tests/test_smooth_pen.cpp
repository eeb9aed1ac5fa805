#include "whiteboard/render/smooth_pen.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kW9 = 0.134218f; // weight of the newest window slot

// Records every plot and still draws it.
class RecordingPen : public TSmoothPen {
  public:
    struct Plot {
        bool skip;
        float x, y, q;
    };
    std::vector<Plot> plots;

    // Plots one step directly, as a segment would.
    void PlotAt(float x, float y, float q) { TSmoothPen::DrawGDIPoint(false, x, y, q); }

    // Plots grouped by step: a step starts where the radius loop starts again.
    std::vector<std::vector<Plot>> Steps() const {
        std::vector<std::vector<Plot>> steps;
        for (const Plot& p : plots) {
            if (steps.empty() || p.q <= steps.back().back().q) steps.emplace_back();
            steps.back().push_back(p);
        }
        return steps;
    }

  protected:
    void DrawGDIPoint(bool skip, float x, float y, float q) override {
        plots.push_back({skip, x, y, q});
        TSmoothPen::DrawGDIPoint(skip, x, y, q);
    }
};

// A white note image with an antialiased painter on it, as the board makes one.
struct Board {
    QImage image;
    std::unique_ptr<QPainter> painter;
    explicit Board(int w = 200, int h = 100) : image(w, h, QImage::Format_ARGB32_Premultiplied) {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        painter->setRenderHint(QPainter::Antialiasing);
    }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
    bool IsWhite() const {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        return true;
    }
};

void StartNormal(TSmoothPen& pen, QPainter* gp, int x, int y, int width, bool live,
                 uint32_t color = 0x0000FF) {
    pen.PenKind = TPenKind::pkNormalPen;
    pen.PenColor = color;
    pen.PenWidth = width;
    pen.isTablet = false;
    pen.fLive = live;
    pen.NewPressLineSize = 0;
    pen.Down_Pen(gp, x, y);
}

void StartTabletBrush(TSmoothPen& pen, QPainter* gp, int x, int y, int width, uint32_t color = 0xFF0000) {
    pen.PenKind = TPenKind::pkBrushPen;
    pen.PenColor = color;
    pen.PenWidth = width;
    pen.isTablet = true;
    pen.fLive = true;
    pen.NewPressLineSize = 0;
    pen.Down_Pen(gp, x, y);
}

} // namespace

TEST(SmoothPen, SegmentStepsAndEndPoints) {
    struct Case {
        const char* name;
        QPoint down, move;
        int steps;
        bool snapsToS; // the drawn-up-to point ends exactly at the smoothed point
    } cases[] = {
        {"smoothed point equals the drawn-up-to point", {10, 10}, {10, 10}, 1, true},
        {"shorter than 0.6 pixel", {0, 0}, {4, 0}, 1, true},
        {"shorter than 0.6 pixel on both axes", {50, 50}, {53, -53 + 100}, 1, true},
        {"long horizontal", {0, 0}, {100, 0}, 14, false},
        {"long diagonal", {20, 80}, {120, 30}, 14, false},
        {"just over the snap bound", {0, 0}, {0, 5}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        RecordingPen pen;
        StartNormal(pen, board.painter.get(), c.down.x(), c.down.y(), 1, true);
        pen.Move_Pen(c.move.x(), c.move.y(), false, false);
        const float sx = c.down.x() + kW9 * (c.move.x() - c.down.x());
        const float sy = c.down.y() + kW9 * (c.move.y() - c.down.y());

        const auto steps = pen.Steps();
        ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
        // The first step is plotted at the point the stroke was drawn up to.
        EXPECT_FLOAT_EQ(steps.front().front().x, c.down.x());
        EXPECT_FLOAT_EQ(steps.front().front().y, c.down.y());
        if (c.snapsToS) {
            EXPECT_NEAR(pen.Oldnx(), sx, 2e-5);
            EXPECT_NEAR(pen.Oldny(), sy, 2e-5);
        } else {
            // Up to one step past S, never short of it, along the segment.
            const float len = std::max(std::fabs(sx - c.down.x()), std::fabs(sy - c.down.y()));
            const float tx = (pen.Oldnx() - c.down.x()), ty = (pen.Oldny() - c.down.y());
            const float along = std::max(std::fabs(tx), std::fabs(ty));
            EXPECT_GE(along, len - 1e-4);
            EXPECT_LE(along, len + 1.0f);
            // Consecutive steps are about one pixel apart on the longer axis.
            if (steps.size() < 2) continue;
            const auto& a = steps[steps.size() - 2].front();
            const auto& b = steps.back().front();
            EXPECT_NEAR(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)), 1.0f, 1e-4);
        }
        EXPECT_FALSE(pen.StartPen());
    }
}

TEST(SmoothPen, PlotsPerStepFollowTheWidth) {
    struct Case {
        int width;
        std::vector<float> q;
    } cases[] = {
        {1, {0.5f}},
        {10, {0, 1, 2, 3, 4, 5}},
        {3, {0.5f, 1.5f}},
        {0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Board board;
        RecordingPen pen;
        StartNormal(pen, board.painter.get(), 10, 50, c.width, true);
        pen.Move_Pen(110, 50, false, false);
        const auto steps = pen.Steps();
        ASSERT_EQ(steps.size(), 14u);
        for (const auto& step : steps) {
            ASSERT_EQ(step.size(), c.q.size());
            for (size_t k = 0; k < step.size(); ++k) {
                EXPECT_FLOAT_EQ(step[k].q, c.q[k]);
                EXPECT_EQ(step[k].x, step[0].x); // every plot of a step is at the same place
                EXPECT_FALSE(step[k].skip);
            }
        }
    }
}

TEST(SmoothPen, LiveStrokeDrawsInPenColourUpToTheExactEnd) {
    struct Case {
        uint32_t winColor;
        QRgb argb;
    } cases[] = {
        {0x000000FF, qRgb(255, 0, 0)}, // red lives in the low byte
        {0x00FF8040, qRgb(0x40, 0x80, 0xFF)},
        {0xFF00FF00, qRgb(0, 255, 0)}, // the top byte is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winColor);
        Board board;
        TSmoothPen pen;
        StartNormal(pen, board.painter.get(), 20, 50, 10, true, c.winColor);
        for (int x = 25; x <= 180; x += 5)
            pen.Move_Pen(x, 50, false, true);
        // Drawn live: the middle is there before the release.
        EXPECT_EQ(board.At(100, 50), c.argb);
        pen.Up_Pen(180, 50, true);

        for (int x : {20, 60, 100, 140, 178, 180}) {
            for (int dy : {-3, 0, 3})
                EXPECT_EQ(board.At(x, 50 + dy), c.argb) << x << "," << 50 + dy;
        }
        // Width 10: nothing 8 pixels off the line, before the start or past the end.
        for (int x : {40, 100, 160}) {
            EXPECT_EQ(board.At(x, 42), qRgb(255, 255, 255)) << x;
            EXPECT_EQ(board.At(x, 58), qRgb(255, 255, 255)) << x;
        }
        EXPECT_EQ(board.At(12, 50), qRgb(255, 255, 255));
        EXPECT_EQ(board.At(188, 50), qRgb(255, 255, 255));
        EXPECT_FALSE(pen.fLive);
    }
}

TEST(SmoothPen, ReplayDrawsOnlyAtTheEndAndNotForScreenStrokes) {
    struct Case {
        bool live, isScreen, drawnBeforeUp, drawnAfterUp;
    } cases[] = {
        {false, false, false, true}, // replay: the collected path is drawn once, at the release
        {false, true, false, false}, // already on screen: only the closing line joins the path
        {true, true, true, true},    // live
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.live << c.isScreen);
        Board board;
        TSmoothPen pen;
        StartNormal(pen, board.painter.get(), 20, 30, 6, c.live);
        for (int i = 1; i <= 30; ++i)
            pen.Move_Pen(20 + 5 * i, 30 + i, true, false);
        EXPECT_EQ(!board.IsWhite(), c.drawnBeforeUp);
        pen.Up_Pen(170, 60, c.isScreen);
        EXPECT_EQ(!board.IsWhite(), c.drawnAfterUp);
        if (c.drawnAfterUp) {
            EXPECT_EQ(board.At(170, 60), qRgb(255, 0, 0));
        }
        // The closing line always reaches the exact release point.
        ASSERT_NE(pen.GDIPath(), nullptr);
        EXPECT_EQ(pen.GDIPath()->currentPosition(), QPointF(170, 60));
        EXPECT_EQ(pen.NewPressLineSize, 0.0);
        EXPECT_EQ(pen.OldPressLineSize, 0.0);
    }
}

TEST(SmoothPen, ReplayPathLeavesOutStepsLeftOfOrAboveTheBoard) {
    Board board;
    TSmoothPen pen;
    StartNormal(pen, board.painter.get(), 30, 40, 4, false);
    for (int i = 1; i <= 12; ++i)
        pen.Move_Pen(30 - 10 * i, 40, true, false); // off to x = -90
    for (int i = 1; i <= 12; ++i)
        pen.Move_Pen(-90 + 10 * i, 70, true, false); // and back
    pen.Up_Pen(40, 70, false);

    const QPainterPath& path = *pen.GDIPath();
    ASSERT_GT(path.elementCount(), 2);
    bool sawLeftEdge = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        EXPECT_GT(e.x, -1.0) << i;
        EXPECT_GT(e.y, -1.0) << i;
        // One figure: the line after the gap starts from the last point that was added.
        EXPECT_EQ(e.isMoveTo(), i == 0) << i;
        sawLeftEdge = sawLeftEdge || e.x < 1.0;
    }
    EXPECT_TRUE(sawLeftEdge);
    // The jump across the gap is drawn, just inside the left edge.
    EXPECT_NE(board.At(0, 55), qRgb(255, 255, 255));
}

TEST(SmoothPen, BrushRadiusGrowsFromHalfTheFirstWidth) {
    Board board;
    RecordingPen pen;
    StartTabletBrush(pen, board.painter.get(), 0, 50, 10);
    pen.NewPressLineSize = 8;
    pen.Move_Pen(100, 50, false, false);
    // The first move starts at half of the first width: from width 4 towards 8.
    EXPECT_EQ(pen.OldPressLineSize, 4.0);

    const auto steps = pen.Steps();
    ASSERT_EQ(steps.size(), 14u);
    auto radius = [](const std::vector<RecordingPen::Plot>& step) { return step.back().q; };
    EXPECT_FLOAT_EQ(radius(steps.front()), 2.0f);
    EXPECT_EQ(steps.front().size(), 3u); // q = 0, 1, 2
    for (size_t i = 1; i < steps.size(); ++i) {
        // q runs from the fraction of r up to r; r grows by the same amount every step.
        const float r = radius(steps[i]);
        EXPECT_NEAR(r - radius(steps[i - 1]), 2.0f / 13.4218f, 1e-4) << i;
        EXPECT_NEAR(steps[i].front().q, r - std::trunc(r), 1e-5) << i;
    }
    EXPECT_LT(radius(steps.back()), 4.0f);
    EXPECT_GT(radius(steps.back()), 3.8f);
    EXPECT_FALSE(board.IsWhite());
}

TEST(SmoothPen, BrushSkipsItsPlotsForScreenSegments) {
    Board board;
    RecordingPen pen;
    StartTabletBrush(pen, board.painter.get(), 10, 50, 10);
    for (int x = 20; x <= 150; x += 10) {
        pen.NewPressLineSize = 12;
        pen.Move_Pen(x, 50, false, true);
        pen.OldPressLineSize = pen.NewPressLineSize;
    }
    ASSERT_FALSE(pen.plots.empty());
    for (const auto& p : pen.plots)
        EXPECT_TRUE(p.skip);
    EXPECT_TRUE(board.IsWhite());
    // The release draws its segment in any case (a tablet stroke has no closing line).
    pen.plots.clear();
    pen.Up_Pen(160, 50, true);
    ASSERT_FALSE(pen.plots.empty());
    for (const auto& p : pen.plots)
        EXPECT_FALSE(p.skip);
    EXPECT_FALSE(board.IsWhite());
}

TEST(SmoothPen, TabletDabSizes) {
    struct Case {
        float q, size;
    } cases[] = {{0, 1}, {5, 12}, {10, 21}, {30, 37}, {40, 33}, {60, 1}, {61, 0}, {100, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(TSmoothPen::TabletDabSize(c.q), c.size, 1e-4) << c.q;
    // 37 at q = 30 is the largest dab there is.
    for (float q = 0; q < 200; q += 0.25f)
        EXPECT_LE(TSmoothPen::TabletDabSize(q), 37.0f) << q;
}

TEST(SmoothPen, TabletDabIsATranslucentCircleFromItsTopLeftCorner) {
    struct Case {
        float q;
        int size;
    } cases[] = {{5, 12}, {10, 21}, {30, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        Board board;
        RecordingPen pen;
        StartTabletBrush(pen, board.painter.get(), 0, 0, 10, 0x0000FF); // red
        pen.PlotAt(40, 20, c.q);
        const int cx = 40 + c.size / 2, cy = 20 + c.size / 2;
        // Red at alpha 90 over white.
        const QRgb mid = board.At(cx, cy);
        EXPECT_EQ(qRed(mid), 255);
        EXPECT_NEAR(qGreen(mid), 255 - 90, 1);
        EXPECT_NEAR(qBlue(mid), 255 - 90, 1);
        EXPECT_EQ(board.At(cx + c.size / 2 - 2, cy), mid);
        EXPECT_EQ(board.At(cx, cy - c.size / 2 + 2), mid);
        // Nothing outside the box that starts at the plotted point.
        EXPECT_EQ(board.At(38, cy), qRgb(255, 255, 255));
        EXPECT_EQ(board.At(cx, 18), qRgb(255, 255, 255));
        EXPECT_EQ(board.At(40 + c.size + 2, cy), qRgb(255, 255, 255));
        EXPECT_EQ(board.At(cx, 20 + c.size + 2), qRgb(255, 255, 255));
        // The corner of the box is outside the circle.
        EXPECT_EQ(board.At(40, 20), qRgb(255, 255, 255));
    }
    // Far along the curve the size would turn negative: no dab at all.
    Board board;
    RecordingPen pen;
    StartTabletBrush(pen, board.painter.get(), 0, 0, 60);
    pen.PlotAt(100, 50, 70);
    pen.PlotAt(100, 50, 200);
    EXPECT_TRUE(board.IsWhite());
}

TEST(SmoothPen, WideTabletBrushNeverDrawsNegativeDabs) {
    // A pen width of 80 at full pressure lets the radius reach q > 60, where the dab size
    // formula turns negative; those steps must draw nothing rather than mirrored ellipses.
    Board board(300, 200);
    RecordingPen pen;
    StartTabletBrush(pen, board.painter.get(), 100, 100, 80);
    pen.NewPressLineSize = 80 * 2.1;
    pen.Move_Pen(101, 100, false, false); // starts at half the width
    pen.OldPressLineSize = pen.NewPressLineSize;
    pen.Move_Pen(102, 100, false, false);
    float maxQ = 0;
    for (const auto& p : pen.plots)
        maxQ = std::max(maxQ, p.q);
    EXPECT_GT(maxQ, 61.0f);
    // The largest dab is 37 pixels from the plotted point; above and left of it nothing is drawn.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (x < 99 || y < 99 || x > 100 + 40 || y > 100 + 40) {
                ASSERT_EQ(board.At(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
}

TEST(SmoothPen, StrokeWithoutAPainterDrawsNothingAndDoesNotCrash) {
    for (bool tablet : {false, true}) {
        TSmoothPen pen;
        if (tablet)
            StartTabletBrush(pen, nullptr, 10, 10, 8);
        else
            StartNormal(pen, nullptr, 10, 10, 8, true);
        pen.NewPressLineSize = 10;
        pen.Move_Pen(60, 40, false, false);
        pen.Up_Pen(80, 40, false);
        EXPECT_EQ(pen.GDIGraphic(), nullptr);
        EXPECT_EQ(pen.GDIPath(), nullptr);
    }
}

TEST(SmoothPen, DownWithoutPainterKeepsThePreviousPathAndPen) {
    Board board;
    TSmoothPen pen;
    StartNormal(pen, board.painter.get(), 10, 10, 5, false, 0x00FF0000);
    pen.Move_Pen(50, 10, true, false);
    pen.Up_Pen(60, 10, false);
    const int before = pen.GDIPath()->elementCount();
    pen.PenColor = 0x000000FF;
    pen.Down_Pen(nullptr, 10, 80);
    EXPECT_EQ(pen.GDIGraphic(), board.painter.get());
    EXPECT_EQ(pen.GPPen().color(), QColor(0, 0, 255)); // still the first stroke's pen
    pen.Move_Pen(50, 80, true, false);
    EXPECT_GT(pen.GDIPath()->elementCount(), before);
}

TEST(SmoothPen, DirectDabBlendMatchesThePaintersOwnFill) {
    // Wide brushes blend their dabs without the painter's fill; the pixels must be exactly
    // those of the fill. A clip on the second painter makes it take the painter's own fill.
    struct Case {
        uint32_t color;
        QPointF translate;
    } cases[] = {
        {0x000000FF, {0, 0}}, {0x0020C060, {3.25, -2.5}}, {0x00FFFFFF, {0, 0}}, {0x00000000, {-7, 11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        Board direct(160, 90), filled(160, 90);
        for (Board* b : {&direct, &filled}) {
            // A background with every kind of pixel: opaque colours, translucent and clear.
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 160; ++x)
                    b->image.setPixel(x, y,
                                      qPremultiply(qRgba(x * 37 % 256, y * 53 % 256, (x * y) % 256,
                                                         y < 70 ? 255 : (x * 7) % 256)));
            b->painter->translate(c.translate);
        }
        filled.painter->setClipRect(QRectF(-20, -20, 200, 130));

        RecordingPen a, b;
        StartTabletBrush(a, direct.painter.get(), 0, 0, 10, c.color);
        StartTabletBrush(b, filled.painter.get(), 0, 0, 10, c.color);
        uint32_t seed = 12345;
        auto next = [&seed](float lo, float hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int i = 0; i < 400; ++i) {
            const float x = next(-30, 170), y = next(-30, 100), q = next(0, 32);
            a.PlotAt(x, y, q);
            b.PlotAt(x, y, q);
        }
        EXPECT_EQ(a.DirectDabCount(), 400);
        EXPECT_EQ(b.DirectDabCount(), 0);
        int differing = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 160; ++x)
                differing += direct.At(x, y) != filled.At(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// How far apart two drawings of one stroke on white are: the pixels that either inks, how many of
// them differ by more than a tenth of the range in a colour channel, and the mean difference.
struct Difference {
    int ink = 0;
    int pixels = 0; // differing at all
    int far = 0;    // differing by more than 24 levels
    double mean = 0.0;
};
Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    int64_t sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (p != qRgb(255, 255, 255) || q != qRgb(255, 255, 255)) ++d.ink;
            if (p == q) continue;
            ++d.pixels;
            int largest = 0;
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
            sum += largest;
            d.far += largest > 24;
        }
    d.mean = d.ink ? double(sum) / d.ink : 0.0;
    return d;
}

// A live stroke drawn piece by piece, event after event, against the same plotted line drawn
// by the painter: every plotted line stroked on its own (as the painter draws the live pen where
// it cannot be drawn directly), or the whole line stroked once as one path (as a redraw draws
// the stroke). The hairline and every target that is not plain keep the painter's per-line
// strokes exactly. A wide pen on a plain image is drawn directly and must look as the redraw:
// per-line strokes build up their antialiased edges where they overlap, so they miss that by
// more than a tenth of the range on about a tenth of the stroke's pixels; the direct drawing
// differs only at a few pixels where the painter's round joins bulge.
TEST(SmoothPen, LiveStrokeMatchesThePaintersStroke) {
    enum Target { Plain, Translated, Clipped, Scaled };
    struct Case {
        int width;
        Target target;
        bool perLine; // compared with every plotted line stroked on its own, exactly
    } cases[] = {
        {1, Plain, true},   {2, Clipped, true},  {10, Clipped, true},
        {10, Scaled, true}, {23, Clipped, true}, {2, Plain, false},
        {10, Plain, false}, {23, Plain, false},  {10, Translated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " target " << c.target);
        Board live(240, 160), painted(240, 160);
        for (Board* b : {&live, &painted}) {
            if (c.target == Translated) b->painter->translate(7, -4);
            if (c.target == Clipped) b->painter->setClipRect(QRect(0, 0, 300, 300));
            if (c.target == Scaled) b->painter->scale(1.5, 1.25);
        }
        RecordingPen pen;
        StartNormal(pen, live.painter.get(), 20, 30, c.width, true, 0x00308040);
        const QPoint path[] = {{35, 38}, {60, 41}, {61, 41}, {90, 80}, {130, 120}, {150, 121}, {205, 70}};
        for (const QPoint& p : path)
            pen.Move_Pen(p.x(), p.y(), false, false);
        pen.Up_Pen(210, 60, false);
        const QPen stroke(pen.GPPen());
        QPainterPath whole(QPointF(20, 30));
        QPointF prev(20, 30);
        for (const RecordingPen::Plot& p : pen.plots) {
            whole.lineTo(p.x, p.y);
            if (c.perLine) {
                QPainterPath line(prev);
                line.lineTo(p.x, p.y);
                painted.painter->strokePath(line, stroke);
            }
            prev = QPointF(p.x, p.y);
        }
        whole.lineTo(210, 60); // the up point's line to the exact end
        if (c.perLine) {
            QPainterPath closing(prev);
            closing.lineTo(210, 60);
            painted.painter->strokePath(closing, stroke);
        } else {
            painted.painter->strokePath(whole, stroke);
        }
        live.painter->end();
        painted.painter->end();
        const Difference d = Compare(live.image, painted.image);
        EXPECT_GT(d.ink, 100 * c.width);
        if (c.perLine) {
            EXPECT_EQ(d.pixels, 0);
        } else {
            EXPECT_LE(d.far, d.ink / 100) << "mean difference " << d.mean;
            EXPECT_LE(d.mean, 1.5);
        }
    }
}

// The live pen remembers how much of each pixel its stroke has covered, so that its pieces
// blend as one shape. A new stroke must start afresh: drawn over an earlier one (of the same
// renderer or another), it covers it in its own colour. A line out to a far-off point reaches
// the edge of the note and ends there.
TEST(SmoothPen, LiveStrokeCoversEarlierStrokesAndFarPoints) {
    Board board(240, 100);
    TSmoothPen first, second;
    auto stroke = [&](TSmoothPen& pen, uint32_t color, int y, int endX) {
        StartNormal(pen, board.painter.get(), 20, y, 10, true, color);
        for (int x = 30; x <= 200; x += 10)
            pen.Move_Pen(x, y, false, true);
        pen.Up_Pen(endX, y, true);
    };
    const struct {
        TSmoothPen& pen;
        uint32_t color;
        QRgb shows;
    } layers[] = {
        {first, 0x000000FF, qRgb(255, 0, 0)},  // red
        {first, 0x00FF0000, qRgb(0, 0, 255)},  // blue over it, by the same renderer
        {second, 0x0000FF00, qRgb(0, 255, 0)}, // green, by another renderer
        {first, 0x000000FF, qRgb(255, 0, 0)},  // red again, after the other renderer's stroke
    };
    for (const auto& layer : layers) {
        stroke(layer.pen, layer.color, 50, 200);
        for (int x = 20; x <= 190; x += 10)
            for (int dy : {-4, 0, 4})
                EXPECT_EQ(board.At(x, 50 + dy), layer.shows) << x << "," << 50 + dy;
    }

    stroke(first, 0x000000FF, 20, 2000000000); // the closing line runs off to the right
    for (int x : {100, 200, 239})
        EXPECT_EQ(board.At(x, 20), qRgb(255, 0, 0)) << x;
    EXPECT_EQ(board.At(100, 30), qRgb(255, 255, 255));
}

namespace {

// The pixels of A's image that differ from B's, B's pixel for A's (x, y) lying at (x, y) + Shift.
int PixelsDiffering(const Board& A, const Board& B, QPoint Shift = {}) {
    int n = 0;
    for (int y = 0; y < A.image.height(); ++y)
        for (int x = 0; x < A.image.width(); ++x)
            n += A.At(x, y) != B.At(x + Shift.x(), y + Shift.y());
    return n;
}

} // namespace

TEST(SmoothPen, TabletStrokeFromBeyondTheLeftEdgeShowsEveryDabThatReachesTheImage) {
    // A dab extends up to 37 pixels right of and below its step, more than the brush's radius:
    // steps left of or above the image whose dabs reach into it must still be plotted. The same
    // stroke on a wider image, moved right, is the reference: there no step is left out.
    for (bool above : {false, true}) {
        SCOPED_TRACE(above);
        Board edge(100, 60), wide(140, 100);
        wide.image.fill(Qt::white);
        wide.painter->translate(40, 40);
        TSmoothPen a, b;
        for (auto [pen, board] : {std::pair{&a, &edge}, std::pair{&b, &wide}}) {
            StartTabletBrush(*pen, board->painter.get(), above ? 30 : -30, above ? -30 : 30, 10);
            for (int i = 1; i <= 30; ++i) {
                pen->NewPressLineSize = 21.0;
                if (above)
                    pen->Move_Pen(30, -30 + 3 * i, false, false);
                else
                    pen->Move_Pen(-30 + 3 * i, 30, false, false);
                pen->OldPressLineSize = pen->NewPressLineSize;
            }
            pen->Up_Pen(above ? 30 : 60, above ? 60 : 30, true);
        }
        Board white(100, 60);
        EXPECT_GT(PixelsDiffering(edge, white), 300); // the stroke shows
        EXPECT_EQ(PixelsDiffering(edge, wide, {40, 40}), 0);
    }
}

TEST(SmoothPen, PathHoldsTheLastDabWhetherBlendedDirectlyOrFilled) {
    // The dabs blended directly build no path of their own; whoever looks at the path, or a
    // brush finished without IsScreen (which strokes it with the pen), still finds the last
    // dab's ellipse there, as after the painter's fill. A clip makes the second board fill.
    Board direct(160, 90), filled(160, 90);
    filled.painter->setClipRect(QRectF(-20, -20, 200, 130));
    TSmoothPen a, b;
    for (auto [pen, board] : {std::pair{&a, &direct}, std::pair{&b, &filled}}) {
        StartTabletBrush(*pen, board->painter.get(), 20, 40, 8, 0x00C06020);
        pen->fLive = false;
        for (int i = 1; i <= 12; ++i) {
            pen->NewPressLineSize = 4.0 + i;
            pen->Move_Pen(20 + 9 * i, 40 + (i % 3) * 4, false, false);
            pen->OldPressLineSize = pen->NewPressLineSize;
        }
        EXPECT_FALSE(pen->GDIPath()->isEmpty());
    }
    EXPECT_GT(a.DirectDabCount(), 0);
    EXPECT_EQ(b.DirectDabCount(), 0);
    EXPECT_EQ(a.GDIPath()->boundingRect(), b.GDIPath()->boundingRect());
    a.Up_Pen(130, 40, false);
    b.Up_Pen(130, 40, false);
    EXPECT_EQ(PixelsDiffering(direct, filled), 0);
}

TEST(SmoothPen, TurnedAndZoomedDabsBlendAsThePainterFills) {
    // A turned or zoomed stroke (a rotated object's replay, a zoomed board) places each dab's
    // grid from its own bounds; the pixels must still be those of the painter's fill. A clip
    // on the second painter makes it fill.
    struct Case {
        double angle, scale;
    } cases[] = {{40, 1}, {90, 1}, {-17.5, 1.25}, {0, 1.5}, {123.25, 0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Board direct(160, 90), filled(160, 90);
        for (Board* b : {&direct, &filled}) {
            b->painter->translate(80, 45);
            b->painter->rotate(c.angle);
            b->painter->scale(c.scale, c.scale);
            b->painter->translate(-80, -45);
        }
        filled.painter->setClipRect(QRectF(-400, -400, 1000, 1000));
        RecordingPen a, b;
        StartTabletBrush(a, direct.painter.get(), 0, 0, 10, 0x0020C060);
        StartTabletBrush(b, filled.painter.get(), 0, 0, 10, 0x0020C060);
        std::mt19937 rng(777);
        std::uniform_real_distribution<float> px(-20, 170), py(-20, 100), pq(0, 30);
        for (int i = 0; i < 300; ++i) {
            const float x = px(rng), y = py(rng), q = pq(rng);
            a.PlotAt(x, y, q);
            b.PlotAt(x, y, q);
        }
        EXPECT_GT(a.DirectDabCount(), 200); // the largest turned and zoomed ones are filled
        EXPECT_EQ(b.DirectDabCount(), 0);
        EXPECT_EQ(PixelsDiffering(direct, filled), 0);
    }
}
