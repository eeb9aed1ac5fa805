// The live free pen's own rasteriser. A wide pen stroked through the painter costs a stroker
// run per drawn piece, and the pieces of one stroke, blended over each other, build up their
// antialiased edges where they overlap. Here the pieces drawn at one input event form a short
// line with round ends and joins, whose coverage is worked out per pixel and written straight
// into the note image; the coverage the stroke has already given every pixel is kept, so a
// pixel that several pieces touch ends up as the union of the pieces covers it: the stroke
// looks as the whole stroke drawn once as one path looks.
#pragma once

#include <QPointF>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class QPainter;

namespace vx::pens {

// The image a painter draws into when it can be written directly with the painter's own
// source-over arithmetic: an ARGB32-premultiplied image of its own pixels (not shared, device
// pixel ratio 1), no clipping, full opacity, source-over, antialiased. Null otherwise.
QImage* PlainImage(QPainter& Painter);
// The same, when the painter is also at most translated; Offset receives the translation.
QImage* PlainTarget(QPainter& Painter, QPointF& Offset);

class TLiveStrokeCoverage {
  public:
    // Forgets the coverage of the last stroke: a new stroke blends over whatever is there.
    void Reset();

    // The most points one call takes.
    static constexpr int kMaxPoints = 8;

    // Covers the line through Points[0 .. Count - 1] (image pixels; one point: a dot), at most
    // kMaxPoints of them, widened by Radius on all sides (round ends and joins), in the opaque
    // colour Color (premultiplied ARGB): every pixel reaches the coverage that the union of
    // this and the stroke's earlier lines gives it, never less than it had.
    void Polyline(QImage& Image, const QPointF* Points, int Count, double Radius, uint32_t Color);

  private:
    static constexpr int kTileShift = 6;
    static constexpr int kTile = 1 << kTileShift;
    uint8_t* Tile(int Tx, int Ty);

    QSize fSize;
    int fTilesX = 0;
    // The coverage (0-255) of the stroke so far, in tiles made when first touched.
    std::vector<std::unique_ptr<uint8_t[]>> fTiles;
    std::vector<int> fTouched;
};

} // namespace vx::pens
