#include "whiteboard/render/live_stroke.h"

#include "whiteboard/render/pixel_blend.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::pens {

QImage* PlainTarget(QPainter& Painter, QPointF& Offset) {
    if (!Painter.isActive()) return nullptr;
    QPaintDevice* device = Painter.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // Writing the pixels of a shared image would detach it from under the painter.
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1.0 ||
        !image->isDetached())
        return nullptr;
    if (Painter.hasClipping() || Painter.opacity() != 1.0 ||
        Painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !Painter.testRenderHint(QPainter::Antialiasing))
        return nullptr;
    const QTransform t = Painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate) return nullptr;
    Offset = QPointF(t.dx(), t.dy());
    return image;
}

namespace {

// A pixel whose centre lies this far outside an edge is not touched by it (half the diagonal).
constexpr double kHalfDiagonal = 0.70711;

// The part of a pixel square on the inner side of a straight edge that passes Inside pixels
// beyond the pixel's centre, for an edge normal (A, B) with A >= B >= 0 and A^2 + B^2 = 1: the
// square seen along the normal spreads its area as a trapezoid of width A + B.
double BoxCoverage(double Inside, double A, double B) {
    const double outer = (A + B) / 2.0;
    const double inner = (A - B) / 2.0;
    if (Inside >= outer) return 1.0;
    if (Inside <= -outer) return 0.0;
    if (Inside < -inner) {
        const double t = Inside + outer;
        return t * t / (2.0 * A * B);
    }
    if (Inside > inner) {
        const double t = outer - Inside;
        return 1.0 - t * t / (2.0 * A * B);
    }
    return (Inside + A / 2.0) / A;
}

// The pixels [First, Last] of a row whose centres may lie within Reach of the line A-B.
struct RowSpan {
    double Lo = std::numeric_limits<double>::infinity();
    double Hi = -std::numeric_limits<double>::infinity();
    void Add(double L, double H) {
        if (L > H) return;
        Lo = std::min(Lo, L);
        Hi = std::max(Hi, H);
    }
};

RowSpan CapsuleRow(double Yc, double Ax, double Ay, double Ux, double Uy, double Len2, double Reach) {
    RowSpan row;
    auto disc = [&](double cx, double cy) {
        const double dy = Yc - cy;
        if (std::fabs(dy) > Reach) return;
        const double h = std::sqrt(Reach * Reach - dy * dy);
        row.Add(cx - h, cx + h);
    };
    disc(Ax, Ay);
    disc(Ax + Ux, Ay + Uy);
    if (Len2 > 0.0) {
        // The band between the two ends: within Reach of the line, and between its ends.
        double lo = -std::numeric_limits<double>::infinity();
        double hi = std::numeric_limits<double>::infinity();
        auto within = [&](double k, double m, double from, double to) { // from <= k x + m <= to
            if (k == 0.0) {
                if (m < from || m > to) lo = std::numeric_limits<double>::infinity();
                return;
            }
            double p = (from - m) / k, q = (to - m) / k;
            if (p > q) std::swap(p, q);
            lo = std::max(lo, p);
            hi = std::min(hi, q);
        };
        const double len = std::sqrt(Len2);
        within(-Uy, Ux * (Yc - Ay) + Uy * Ax, -Reach * len, Reach * len);
        within(Ux, Uy * (Yc - Ay) - Ux * Ax, 0.0, Len2);
        row.Add(lo, hi);
    }
    return row;
}

} // namespace

void TLiveStrokeCoverage::Reset() {
    for (int i : fTouched)
        fTiles[size_t(i)].reset();
    fTouched.clear();
}

uint8_t* TLiveStrokeCoverage::Tile(int Tx, int Ty) {
    const int i = Ty * fTilesX + Tx;
    auto& tile = fTiles[size_t(i)];
    if (!tile) {
        tile = std::make_unique<uint8_t[]>(kTile * kTile); // zeroed: nothing covered yet
        fTouched.push_back(i);
    }
    return tile.get();
}

void TLiveStrokeCoverage::Polyline(QImage& Image, const QPointF* Points, int Count, double Radius,
                                   uint32_t Color) {
    if (Image.size() != fSize) {
        // Another image: what was covered on the last one says nothing about this one.
        fTiles.clear();
        fTouched.clear();
        fSize = Image.size();
        fTilesX = (fSize.width() + kTile - 1) >> kTileShift;
        const int tilesY = (fSize.height() + kTile - 1) >> kTileShift;
        fTiles.resize(size_t(fTilesX) * size_t(std::max(tilesY, 0)));
    }
    if (Count < 1 || Count > kMaxPoints || !(Radius > 0.0) || Image.isNull()) return;
    struct Piece {
        double ax, ay, ux, uy, len2, inv; // from (ax, ay) along (ux, uy); inv = 1 / len2 or 0
    };
    Piece pieces[kMaxPoints];
    const int n = std::max(Count - 1, 1);
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (int i = 0; i < n; ++i) {
        const QPointF a = Points[i], b = Points[std::min(i + 1, Count - 1)];
        Piece& p = pieces[i];
        p = {a.x(), a.y(), b.x() - a.x(), b.y() - a.y(), 0.0, 0.0};
        if (!(std::isfinite(p.ax) && std::isfinite(p.ay) && std::isfinite(p.ux) && std::isfinite(p.uy)))
            return;
        p.len2 = p.ux * p.ux + p.uy * p.uy;
        p.inv = p.len2 > 0.0 ? 1.0 / p.len2 : 0.0;
        top = std::min({top, a.y(), b.y()});
        bottom = std::max({bottom, a.y(), b.y()});
    }
    const double reach = Radius + kHalfDiagonal;
    const double reach2 = reach * reach;
    const double full = Radius > kHalfDiagonal ? (Radius - kHalfDiagonal) * (Radius - kHalfDiagonal) : -1.0;
    const int w = Image.width(), h = Image.height();
    // Rows whose centres lie within reach; coordinates far off the image are clamped first.
    const int y0 = std::max(0, int(std::ceil(std::clamp(top - reach - 0.5, -1.0, double(h)))));
    const int y1 = std::min(h - 1, int(std::floor(std::clamp(bottom + reach - 0.5, -1.0, double(h)))));
    const double inner = Radius - kHalfDiagonal; // pixels whose centres lie this near are covered whole
    uchar* bits = Image.bits();
    const qsizetype line = Image.bytesPerLine();
    // Calls Visit(x, coverage) for the pixels [X0, X1] of row Y, one tile's part at a time.
    auto run = [&](int Y, double Lo, double Hi, auto&& Visit) {
        if (!(Lo <= Hi)) return;
        const int x0 = std::max(0, int(std::ceil(std::clamp(Lo - 0.5, -1.0, double(w)))));
        const int x1 = std::min(w - 1, int(std::floor(std::clamp(Hi - 0.5, -1.0, double(w)))));
        for (int chunk = x0; chunk <= x1;) {
            const int chunkEnd = std::min(x1, chunk | (kTile - 1));
            uint8_t* had = Tile(chunk >> kTileShift, Y >> kTileShift) + (Y & (kTile - 1)) * kTile;
            for (int x = chunk; x <= chunkEnd; ++x)
                Visit(x, had[x & (kTile - 1)]);
            chunk = chunkEnd + 1;
        }
    };
    for (int y = y0; y <= y1; ++y) {
        const double yc = y + 0.5;
        auto* d = reinterpret_cast<uint32_t*>(bits + y * line);
        RowSpan row;
        for (int i = 0; i < n; ++i) {
            const Piece& p = pieces[i];
            const RowSpan r = CapsuleRow(yc, p.ax, p.ay, p.ux, p.uy, p.len2, reach);
            row.Add(r.Lo, r.Hi);
            if (inner <= 0.0) continue;
            // The row's part deep inside this piece: the colour itself, no edge to work out.
            const RowSpan core = CapsuleRow(yc, p.ax, p.ay, p.ux, p.uy, p.len2, inner);
            run(y, core.Lo, core.Hi, [&](int x, uint8_t& cov) {
                if (cov == 255) return;
                d[x] = Color;
                cov = 255;
            });
        }
        run(y, row.Lo, row.Hi, [&](int x, uint8_t& cov) {
            if (cov == 255) return; // covered already: nothing can change it
            // The nearest point of the polyline to the pixel's centre.
            const double cx = x + 0.5;
            double dist2 = reach2, ex = 0.0, ey = 0.0;
            for (int i = 0; i < n; ++i) {
                const Piece& p = pieces[i];
                const double px = cx - p.ax, py = yc - p.ay;
                const double t = std::clamp((px * p.ux + py * p.uy) * p.inv, 0.0, 1.0);
                const double qx = px - t * p.ux, qy = py - t * p.uy;
                const double q2 = qx * qx + qy * qy;
                if (q2 < dist2) {
                    dist2 = q2;
                    ex = qx;
                    ey = qy;
                }
            }
            if (dist2 >= reach2) return;
            uint32_t cover = 255;
            if (dist2 > full) {
                // An edge pixel: the edge there runs across the direction to the nearest point.
                const double dist = std::sqrt(dist2);
                const double inv = dist > 0.0 ? 1.0 / dist : 0.0;
                double na = dist > 0.0 ? std::fabs(ex) * inv : 1.0, nb = std::fabs(ey) * inv;
                if (na < nb) std::swap(na, nb);
                cover = uint32_t(BoxCoverage(Radius - dist, na, nb) * 255.0 + 0.5);
                if (cover <= cov) return;
            }
            // The pixel holds the colour at coverage `cov` over what was there before the
            // stroke; a further blend at this alpha brings it to coverage `cover`.
            const uint32_t alpha =
                cov == 0 || cover == 255 ? cover : ((cover - cov) * 255 + (255 - cov) / 2) / (255 - cov);
            d[x] = alpha == 255 ? Color : vx::blend::Over(d[x], vx::blend::ByteMul(Color, alpha));
            cov = uint8_t(cover);
        });
    }
}

} // namespace vx::pens
