// Kept layers on their own: the blends of a drawing made again over other pixels must give the
// pixels the drawing itself gives there.
#include "whiteboard/render/object_layer.h"
#include "whiteboard/render/pixel_blend.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace {

// Overlapping translucent dabs, as the pressure brush fills them, then an opaque and a
// translucent line: most pixels get many blends, the dabs' edges only a few.
QTransform DrawFills(QImage& Img, const TObjectLayer::TFillDone* Done) {
    QPainter g(&Img);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(3.5, -2.0);
    auto done = [&](QRectF r) {
        if (Done) (*Done)(g.transform().mapRect(r).toAlignedRect().adjusted(-2, -2, 2, 2));
    };
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(200, 40, 90, 90));
    for (int i = 0; i < 60; ++i) {
        const QRectF r(10 + i * 1.3, 20 + (i % 7) * 0.7, 6 + i % 13, 6 + i % 13);
        g.drawEllipse(r);
        done(r);
    }
    g.setPen(QPen(QColor(20, 200, 30), 5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(5, 50), QPointF(90, 15));
    done(QRectF(0, 10, 95, 45));
    g.setPen(QPen(QColor(20, 20, 230, 128), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(5, 15), QPointF(95, 45));
    // Left to the layer's last look at the image, as a drawing of a single fill leaves it.
    return g.transform();
}

QImage Background(int Kind, QSize Size) {
    QImage img(Size, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 rng(7);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            switch (Kind) {
            case 0:
                img.setPixel(x, y, 0);
                break;
            case 1:
                img.setPixel(x, y, qRgb(x * 2, y * 3, (x + y) & 255));
                break;
            default: { // translucent noise
                const int a = int(rng() % 256);
                img.setPixel(x, y,
                             qPremultiply(qRgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), a)));
            }
            }
        }
    return img;
}

} // namespace

TEST(ObjectLayer, BlendingTheKeptFillsGivesTheDrawingsPixels) {
    const QSize box(110, 70);
    TObjectLayer layer;
    layer.Make(box, [](QImage& img, std::vector<QPoint>&, const TObjectLayer::TFillDone& done) {
        return DrawFills(img, &done);
    });
    ASSERT_TRUE(layer.Ready);
    EXPECT_EQ(layer.Transform, QTransform::fromTranslate(3.5, -2.0));
    // Blended again over the same pixels (the remembered results), then over others.
    for (int kind : {0, 1, 1, 2, 0, 0, 2}) {
        QImage expected = Background(kind, box), got = expected;
        DrawFills(expected, nullptr);
        layer.BlendOnto(got);
        EXPECT_TRUE(got == expected) << "background " << kind;
        EXPECT_FALSE(got == Background(kind, box)) << "drawn at all";
    }

    // Placed on a larger page, partly off it, rows 10 to 39 only: the drawing made on a copy of
    // the page under the box, of which those rows inside the page are put back.
    const QPoint at(-30, 12);
    QImage page = Background(2, {100, 60}), expected = page;
    QImage box2(box, QImage::Format_ARGB32_Premultiplied);
    box2.fill(0);
    {
        QPainter p(&box2);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(-at, page);
    }
    DrawFills(box2, nullptr);
    for (int y = 10; y < 40; ++y)
        for (int x = 0; x < box.width(); ++x)
            if (page.rect().contains(at + QPoint(x, y)))
                expected.setPixel(at + QPoint(x, y), box2.pixel(x, y));
    layer.BlendOnto(page, at, 10, 40);
    EXPECT_TRUE(page == expected);

    // The fixture does blend pixels more than once: a layer that sees only the finished
    // drawing blends it as one fill, which differs over anything but nothing.
    TObjectLayer merged;
    merged.Make(box, [](QImage& img, std::vector<QPoint>&, const TObjectLayer::TFillDone&) {
        return DrawFills(img, nullptr);
    });
    QImage once = Background(1, box), drawn = once;
    DrawFills(drawn, nullptr);
    merged.BlendOnto(once);
    EXPECT_FALSE(once == drawn);
}

TEST(PixelBlend, RunOfBlendsGivesEachPixelsOwnBlend) {
    // Runs of every length around the vector width, over premultiplied pages and sources of
    // every alpha (0, 255 and between), against the one-pixel blend.
    std::mt19937 rng(11);
    auto pixel = [&] {
        const int a = std::array{0, 255, int(rng() % 256)}[rng() % 3];
        return qPremultiply(qRgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), a));
    };
    for (int k = 0; k < 3000; ++k) {
        const int n = k % 14;
        std::vector<uint32_t> dest(static_cast<size_t>(n) + 1), source(static_cast<size_t>(n));
        for (auto& p : dest)
            p = pixel();
        for (auto& p : source)
            p = pixel();
        std::vector<uint32_t> expected = dest;
        for (int i = 0; i < n; ++i)
            expected[size_t(i)] = vx::blend::Over(expected[size_t(i)], source[size_t(i)]);
        vx::blend::OverRun(dest.data(), source.data(), n);
        ASSERT_EQ(dest, expected) << n << " pixels"; // and the pixel after the run is left alone
    }
}

// A translucent wide polyline, as the highlighter strokes it, kept from its coverage drawn in
// white: blended over any page it must give the pixels of the stroke drawn there in colour.
TEST(ObjectLayer, CoverageLayerGivesTheTranslucentStrokesPixels) {
    const QSize box(120, 80);
    auto stroke = [](QImage& Img, const QColor& Colour) {
        QPainter g(&Img);
        g.setRenderHint(QPainter::Antialiasing);
        g.translate(2.5, 1.0);
        QPainterPath p;
        p.moveTo(8, 60);
        for (int i = 1; i < 40; ++i)
            p.lineTo(8 + i * 2.6, 40 + 30 * std::sin(i / 4.0) + (i % 3)); // folds over itself
        g.strokePath(p, QPen(Colour, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        return g.transform();
    };
    for (const QColor colour : {QColor(255, 255, 0, 127), QColor(10, 20, 200, 1), QColor(0, 0, 0, 254),
                                QColor(250, 60, 120, 255)}) {
        SCOPED_TRACE(colour.name(QColor::HexArgb).toStdString());
        TObjectLayer layer;
        layer.MakeCoverage(box, TObjectLayer::FillValue(colour),
                           [&](QImage& img, std::vector<QPoint>&, const TObjectLayer::TFillDone&) {
                               return stroke(img, Qt::white);
                           });
        ASSERT_TRUE(layer.Ready);
        for (int kind : {0, 1, 2}) {
            QImage expected = Background(kind, box), got = expected;
            stroke(expected, colour);
            layer.BlendOnto(got);
            EXPECT_TRUE(got == expected) << "background " << kind;
            EXPECT_FALSE(got == Background(kind, box)) << "drawn at all";
        }
    }
}

// An object with parts erased is drawn on a transparent image of its own, the erased pixels
// cleared, and that image put over the page: the kept blends must give the same, band by band.
TEST(ObjectLayer, BlendedAsOneImageWithPixelsCutOut) {
    const QSize box(110, 70);
    TObjectLayer layer;
    layer.Make(box, [](QImage& img, std::vector<QPoint>&, const TObjectLayer::TFillDone& done) {
        return DrawFills(img, &done);
    });
    ASSERT_TRUE(layer.Ready);
    std::vector<uint8_t> cut(size_t(box.width()) * box.height(), 0);
    const QRect erased[] = {{20, 10, 15, 40}, {60, 25, 40, 6}, {0, 0, 3, 3}};
    QImage own(box, QImage::Format_ARGB32_Premultiplied);
    own.fill(0);
    DrawFills(own, nullptr);
    for (const QRect& r : erased)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                cut[size_t(y) * box.width() + x] = 1;
                own.setPixel(x, y, 0);
            }
    const QPoint at(-12, 9);        // partly off the page
    for (int kind : {1, 2, 0, 1}) { // the second time from the remembered results
        QImage expected = Background(kind, {100, 80}), got = expected;
        QPainter(&expected).drawImage(at, own);
        // In two bands of rows, as a banded redraw puts them.
        layer.BlendOntoAsOne(got, at, 0, 33, cut.data(), box.width());
        layer.BlendOntoAsOne(got, at, 33, box.height(), cut.data() + 33 * box.width(), box.width());
        EXPECT_TRUE(got == expected) << "background " << kind;
    }
}
