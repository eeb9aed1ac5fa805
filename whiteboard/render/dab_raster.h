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

  private:
    void LineTo(long ToX, long ToY);
    void Scanline(long Ey, long X1, long Y1, long X2, long Y2);
    void SetCell(long Ex, long Ey) {
        FEx = int(Ex);
        FEy = int(Ey);
    }
    void AddToCell(long Area, long Cover) {
        const size_t i = size_t(FEy) * size_t(FSide) + size_t(FEx);
        FArea[i] += Area;
        FCover[i] += Cover;
    }

    int FSide = 0;
    int FRowBegin = 0, FRowEnd = 0;
    int FEx = 0, FEy = 0; // the cell the current position lies in
    long FX = 0, FY = 0;  // the current position, in 1/256 pixels
    std::vector<long> FArea, FCover;
    std::vector<uint8_t> FCoverage;
    std::vector<double> FPoints; // the outline's corners, x and y
    std::vector<long> FFixed;    // the same in 1/256 grid pixels
};
