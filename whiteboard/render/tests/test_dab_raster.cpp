// The brush dab's coverage computed without the painter must be the painter's own, pixel for
// pixel: every size the brush plots, at every place within a pixel, turned and zoomed as a
// replayed stroke is, and over the page's edges.
#include "whiteboard/render/dab_raster.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// The painter's antialiased fill of the ellipse in opaque white onto a transparent page: its
// alpha is the coverage. Compared with the raster's grid placed as the brush places it.
class PainterDab {
  public:
    PainterDab() : FPage(160, 120, QImage::Format_ARGB32_Premultiplied) {}

    // Pixels of the page that differ; Rendered: whether the raster took the dab at all.
    int Differences(TDabRaster& Raster, const QRectF& Box, const QTransform& T, bool* Rendered) {
        std::memset(FPage.bits(), 0, size_t(FPage.sizeInBytes()));
        {
            QPainter p(&FPage);
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(T);
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addEllipse(Box);
            p.fillPath(path, Qt::white);
        }
        const QRectF dev = T.mapRect(Box);
        const int ox = int(std::floor(dev.left())) - 1, oy = int(std::floor(dev.top())) - 1;
        const int side = int(std::ceil(std::max(dev.right() - ox, dev.bottom() - oy))) + 2;
        *Rendered = Raster.Render(Box.x(), Box.y(), Box.width(), Box.height(), T, ox, oy, side);
        if (!*Rendered) return 0;
        int n = 0;
        for (int y = 0; y < FPage.height(); ++y)
            for (int x = 0; x < FPage.width(); ++x) {
                const int gx = x - ox, gy = y - oy;
                const bool inGrid = gx >= 0 && gy >= Raster.RowBegin() && gx < side && gy < Raster.RowEnd();
                n += qAlpha(FPage.pixel(x, y)) != (inGrid ? Raster.Coverage()[gy * side + gx] : 0);
            }
        return n;
    }

  private:
    QImage FPage;
};

QTransform Turned(double Angle, QPointF About) {
    QTransform t;
    t.translate(About.x(), About.y());
    t.rotate(Angle);
    t.translate(-About.x(), -About.y());
    return t;
}

} // namespace

TEST(DabRaster, CoverageIsThePaintersFillPixelForPixel) {
    PainterDab painter;
    TDabRaster raster;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> px(-20.0f, 170.0f), py(-20.0f, 130.0f), size(0.0f, 40.0f),
        angle(0.0f, 360.0f);
    int checked = 0, differing = 0;
    auto check = [&](const QRectF& box, const QTransform& t) {
        bool rendered = false;
        const int d = painter.Differences(raster, box, t, &rendered);
        ASSERT_TRUE(rendered) << box.x() << ", " << box.y() << ", " << box.width();
        if (d && differing < 5)
            ADD_FAILURE() << "box " << box.x() << ", " << box.y() << ", " << box.width() << " x "
                          << box.height() << " angle " << t.map(QLineF(0, 0, 1, 0)).angle() << ": " << d
                          << " pixels";
        differing += d != 0;
        ++checked;
    };
    // The sizes the brush plots at whole and half radius steps, on and between pixels.
    for (float s : {0.0f, 0.5f, 1.0f, 3.36f, 12.0f, 21.0f, 37.0f})
        for (double f : {0.0, 0.25, 0.5, 0.999})
            check(QRectF(40 + f, 30 + f / 2, s, s), QTransform());
    // Random places (some over the page's edges) and sizes, as the floats of a stroke's steps
    // give them: untransformed, moved, turned (also by a right angle) and zoomed.
    for (int i = 0; i < 12000; ++i) {
        const QRectF box(px(rng), py(rng), size(rng), 0);
        const QRectF dab(box.topLeft(), QSizeF(box.width(), box.width()));
        QTransform t;
        switch (i % 5) {
        case 1:
            t = QTransform::fromTranslate(3.25, -2.5);
            break;
        case 2:
            t = Turned(angle(rng) + 0.25, {px(rng), py(rng)});
            break;
        case 3:
            t = Turned(90, {px(rng), py(rng)});
            break;
        case 4:
            t = QTransform::fromScale(1.25, 1.25);
            break;
        default:
            break;
        }
        check(dab, t);
    }
    // Not a circle: the raster takes any box.
    check(QRectF(2.3, 4.7, 30.2, 11.9), Turned(17.5, {10, 10}));
    EXPECT_EQ(differing, 0) << "of " << checked;

    // Something was covered: a dab of 12 pixels covers its middle fully, and nothing far off.
    ASSERT_TRUE(raster.Render(1.5, 1.5, 12, 12, QTransform(), 0, 0, 16));
    EXPECT_EQ(raster.RowBegin(), 1);
    EXPECT_EQ(raster.RowEnd(), 14);
    EXPECT_EQ(raster.Coverage()[7 * 16 + 7], 255);
    EXPECT_EQ(raster.Coverage()[1 * 16 + 0], 0);
}

TEST(DabRaster, RefusesAnEllipseThatLeavesItsGrid) {
    TDabRaster raster;
    struct Case {
        double x, y, s;
        int ox, oy, side;
    } cases[] = {
        {0.5, 1, 5, 1, 0, 16},  // left of the grid
        {1, 1, 5, 0, 2, 16},    // above it
        {1, 1, 14.5, 0, 0, 16}, // to its last column
        {1, 1, 5, 0, 0, 0},     // no grid
        {1, 1, 5, 0, 0, 65},    // too large a grid
        {1, 1, -2, 0, 0, 16},   // a negative size
    };
    for (const Case& c : cases)
        EXPECT_FALSE(raster.Render(c.x, c.y, c.s, c.s, QTransform(), c.ox, c.oy, c.side))
            << c.x << " " << c.s;
    EXPECT_FALSE(
        raster.Render(1, 1, 5, 5, QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1), 0, 0, 16)); // projective
    EXPECT_TRUE(raster.Render(1, 1, 13.5, 13.5, QTransform(), 0, 0, 16));
}

TEST(DabRaster, MovedDabsFarFromTheOriginMatchThePaintersFill) {
    // A mere move is taken without the full product; far moves with fractions of a pixel, both
    // ways, must round every corner as the painter does.
    PainterDab painter;
    TDabRaster raster;
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> far(-6000.0, 6000.0), px(-10.0, 160.0), py(-10.0, 120.0),
        size(0.0, 40.0);
    int differing = 0, rendered = 0;
    for (int i = 0; i < 3000; ++i) {
        const QTransform t = QTransform::fromTranslate(far(rng), far(rng));
        const double s = size(rng);
        const QRectF box(px(rng) - t.dx(), py(rng) - t.dy(), s, s);
        bool took = false;
        const int d = painter.Differences(raster, box, t, &took);
        rendered += took;
        if (d && differing < 5)
            ADD_FAILURE() << "moved by " << t.dx() << ", " << t.dy() << ": " << d << " pixels";
        differing += d != 0;
    }
    EXPECT_EQ(rendered, 3000);
    EXPECT_EQ(differing, 0);
}
