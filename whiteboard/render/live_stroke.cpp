#include "whiteboard/render/live_stroke.h"

#include "whiteboard/render/pixel_blend.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vx::pens {

QImage* PlainImage(QPainter& Painter) {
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
    return image;
}

QImage* PlainTarget(QPainter& Painter, QPointF& Offset) {
    QImage* image = PlainImage(Painter);
    if (!image) return nullptr;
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
float BoxCoverage(float Inside, float A, float B) {
    const float outer = (A + B) / 2.0f;
    const float inner = (A - B) / 2.0f;
    if (Inside >= outer) return 1.0f;
    if (Inside <= -outer) return 0.0f;
    if (Inside < -inner) {
        const float t = Inside + outer;
        return t * t / (2.0f * A * B);
    }
    if (Inside > inner) {
        const float t = outer - Inside;
        return 1.0f - t * t / (2.0f * A * B);
    }
    return (Inside + A / 2.0f) / A;
}

// A range of x on one row, empty until a range is added; ranges added join into one.
struct RowSpan {
    double Lo = std::numeric_limits<double>::infinity();
    double Hi = -std::numeric_limits<double>::infinity();
    void Add(double L, double H) {
        if (L > H) return;
        Lo = std::min(Lo, L);
        Hi = std::max(Hi, H);
    }
};

// One straight piece of the line, from (Ax, Ay) along (Ux, Uy), with what the rows need of it
// worked out once: the x range, on a row, of its band (the points within a distance of the line
// that lie between the perpendiculars at its ends).
struct Piece {
    double ax = 0.0, ay = 0.0, ux = 0.0, uy = 0.0;
    double inv = 0.0;                   // 1 / squared length; 0 for a piece of no length
    double slope1 = 0.0, across1 = 0.0; // uy != 0: x = ax + slope1 dy +- distance * across1
    double slope2 = 0.0, span2 = 0.0;   // ux != 0: x = ax + slope2 dy + [0, span2]
    Piece() = default;
    Piece(QPointF A, QPointF B) : ax(A.x()), ay(A.y()), ux(B.x() - A.x()), uy(B.y() - A.y()) {
        const double len2 = ux * ux + uy * uy;
        inv = len2 > 0.0 ? 1.0 / len2 : 0.0;
        slope1 = uy != 0.0 ? ux / uy : 0.0;
        across1 = uy != 0.0 ? std::sqrt(len2) / std::fabs(uy) : 0.0;
        slope2 = ux != 0.0 ? -uy / ux : 0.0;
        span2 = ux != 0.0 ? len2 / ux : 0.0;
    }
    bool Finite() const {
        return std::isfinite(ax) && std::isfinite(ay) && std::isfinite(ux) && std::isfinite(uy);
    }
    RowSpan Band(double Yc, double Distance) const {
        RowSpan r;
        if (inv == 0.0) return r;
        const double dy = Yc - ay;
        double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        if (uy != 0.0) {
            const double c = ax + slope1 * dy, h = Distance * across1;
            lo = c - h;
            hi = c + h;
        } else if (std::fabs(dy) > Distance) {
            return r; // a level piece: its band is the rows near it
        }
        if (ux != 0.0) {
            const double c = ax + slope2 * dy;
            lo = std::max(lo, std::min(c, c + span2));
            hi = std::min(hi, std::max(c, c + span2));
        } else if (dy < std::min(0.0, uy) || dy > std::max(0.0, uy)) {
            return r; // an upright piece: its band is the rows between its ends
        }
        r.Add(lo, hi);
        return r;
    }
};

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
    // The pieces of the line; a single point is a piece of no length.
    std::array<Piece, kMaxPoints> pieces;
    const int n = std::max(Count - 1, 1);
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (int i = 0; i < n; ++i) {
        const QPointF a = Points[i], b = Points[std::min(i + 1, Count - 1)];
        pieces[size_t(i)] = Piece(a, b);
        if (!pieces[size_t(i)].Finite()) return;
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
        for (int i = 0; i < Count; ++i) {
            // The round ends and joins.
            const double dy = yc - Points[i].y();
            if (std::fabs(dy) > reach) continue;
            const double half = std::sqrt(reach2 - dy * dy);
            row.Add(Points[i].x() - half, Points[i].x() + half);
        }
        for (int i = 0; i < n; ++i) {
            const Piece& p = pieces[size_t(i)];
            const RowSpan r = p.Band(yc, reach);
            row.Add(r.Lo, r.Hi);
            if (inner <= 0.0) continue;
            // The row's part deep inside this piece: the colour itself, no edge to work out.
            const RowSpan core = p.Band(yc, inner);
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
                const Piece& p = pieces[size_t(i)];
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
                // Single precision is ample for a coverage of 256 levels, and quicker.
                const float dist = std::sqrt(float(dist2));
                const float inv = dist > 0.0f ? 1.0f / dist : 0.0f;
                float na = dist > 0.0f ? std::fabs(float(ex)) * inv : 1.0f, nb = std::fabs(float(ey)) * inv;
                if (na < nb) std::swap(na, nb);
                cover = uint32_t(BoxCoverage(float(Radius) - dist, na, nb) * 255.0f + 0.5f);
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
