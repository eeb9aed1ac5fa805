// The coverage of one round brush dab, computed as the painter's antialiased fill of an ellipse
// computes it: the ellipse as four cubic curves, each cut into lines until flat to a quarter
// pixel, the corners rounded to 1/64 pixel, and every line's share of each pixel summed in
// 1/256 pixel steps. The pressure brush plots thousands of dabs per stroke; a painter call per
// dab costs several times what the dab's few hundred pixels do.
#pragma once

#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <vector>

class TDabRaster {
  public:
    // The largest grid side (pixels).
    static constexpr int kMaxSide = 64;

    // Renders the ellipse of the box (X, Y, W, H), in the coordinates of Transform (an affine
    // one), onto a Side x Side grid of coverage bytes (0: none, 255: full), row after row,
    // whose top-left corner is the device pixel (OriginX, OriginY). False, with nothing
    // rendered, when the ellipse does not lie inside the grid at least a pixel from its right
    // and bottom edges.
    bool Render(double X, double Y, double W, double H, const QTransform& Transform, int OriginX, int OriginY,
                int Side);

    // The coverage of the last rendering, Side() bytes a row; only the rows [RowBegin(),
    // RowEnd()) are written (every other row has none).
    const uint8_t* Coverage() const { return FCoverage.data(); }
    int Side() const { return FSide; }
    int RowBegin() const { return FRowBegin; }
    int RowEnd() const { return FRowEnd; }
    // The columns [SpanBegin(Row), SpanEnd(Row)) of a row in [RowBegin(), RowEnd()): the only
    // ones of the row that can have coverage (none when the span is empty).
    int SpanBegin(int Row) const { return FSpans[size_t(Row)].Begin; }
    int SpanEnd(int Row) const { return FSpans[size_t(Row)].End; }

    // The most corners an outline can have: four curves of at most 512 lines each, closed.
    static constexpr int kMaxCorners = 4 * 512 + 1;

  private:
    // The area and cover summed in one cell, in 1/256 pixel steps, as one 64-bit word: the
    // area times 2^32 plus the cover. A dab's outline crosses a cell at most a few times, so
    // either fits in 32 bits many times over, and the cover comes back as the word's low 32
    // bits read as signed. (One word a cell also keeps the walk's own fields in registers: a
    // cell written through a 64-bit word cannot be one of them.)
    using TCell = int64_t;
    static int32_t CoverOf(TCell C) { return int32_t(uint32_t(uint64_t(C))); }
    static int32_t AreaOf(TCell C) { return int32_t((C - CoverOf(C)) >> 32); }
    struct TSpan {
        int Begin = 0, End = 0;
    };

    void LineTo(int32_t ToX, int32_t ToY);
    void Scanline(int32_t Ey, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // Moves to the cell (Ex, Ey), which counts as touched from then on.
    void SetCell(int32_t Ex, int32_t Ey) {
        FCell = FCells.data() + size_t(Ey) * size_t(FSide) + size_t(Ex);
        FTouched[size_t(Ey)] |= uint64_t(1) << Ex;
    }
    void AddToCell(int32_t Area, int32_t Cover) { *FCell += TCell(Area) * (int64_t(1) << 32) + Cover; }

    int FSide = 0;
    int FRowBegin = 0, FRowEnd = 0;
    TCell* FCell = nullptr; // the cell the current position lies in
    int32_t FX = 0, FY = 0; // the current position, in 1/256 pixels
    // Allocated at the first rendering, never resized: every cell is zero between renderings
    // (the sweep clears the cells the outline touched, and no other is ever written).
    std::vector<TCell> FCells;
    std::vector<uint64_t> FTouched; // per row: the cells the outline touched, one bit a column
    std::vector<TSpan> FSpans;      // per row: the columns from the first to the last of them
    std::vector<uint8_t> FCoverage;
    std::vector<int32_t> FCorners; // the outline's corners in 1/256 grid pixels, x and y
};
