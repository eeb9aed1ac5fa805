#include "whiteboard/render/dab_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kPixelBits = 8; // cells count in 1/256 pixel
constexpr long kOnePixel = 1L << kPixelBits;

long Trunc(long V) {
    return V >> kPixelBits;
}
long Subpixels(long V) {
    return V << kPixelBits;
}

// Floor division with its remainder (0 <= remainder < D for D > 0).
void DivMod(long P, long D, long& Quotient, long& Remainder) {
    Quotient = P / D;
    Remainder = P % D;
    if (Remainder < 0) {
        --Quotient;
        Remainder += D;
    }
}

struct TCubic {
    double x1, y1, x2, y2, x3, y3, x4, y4;
};

// Appends the end points of the lines that stand for the curve: halved until the control points
// lie within Threshold (times the chord's length) of the chord, at most nine times.
void Flatten(const TCubic& Curve, std::vector<double>& Out, double Threshold) {
    TCubic stack[10];
    int levels[10];
    stack[0] = Curve;
    levels[0] = 9;
    int top = 0;
    while (top >= 0) {
        TCubic* b = &stack[top];
        const double y4y1 = b->y4 - b->y1, x4x1 = b->x4 - b->x1;
        double l = std::fabs(x4x1) + std::fabs(y4y1);
        double d;
        if (l > 1.) {
            d = std::fabs(x4x1 * (b->y1 - b->y2) - y4y1 * (b->x1 - b->x2)) +
                std::fabs(x4x1 * (b->y1 - b->y3) - y4y1 * (b->x1 - b->x3));
        } else {
            d = std::fabs(b->x1 - b->x2) + std::fabs(b->y1 - b->y2) + std::fabs(b->x1 - b->x3) +
                std::fabs(b->y1 - b->y3);
            l = 1.;
        }
        if (d < Threshold * l || levels[top] == 0) {
            Out.push_back(b->x4);
            Out.push_back(b->y4);
            --top;
            continue;
        }
        // Split at the middle; the second half goes lower into the stack.
        TCubic first, second;
        double c = (b->x2 + b->x3) * .5;
        first.x1 = b->x1;
        first.x2 = (b->x1 + b->x2) * .5;
        second.x3 = (b->x3 + b->x4) * .5;
        second.x4 = b->x4;
        first.x3 = (first.x2 + c) * .5;
        second.x2 = (second.x3 + c) * .5;
        first.x4 = second.x1 = (first.x3 + second.x2) * .5;
        c = (b->y2 + b->y3) * .5;
        first.y1 = b->y1;
        first.y2 = (b->y1 + b->y2) * .5;
        second.y3 = (b->y3 + b->y4) * .5;
        second.y4 = b->y4;
        first.y3 = (first.y2 + c) * .5;
        second.y2 = (second.y3 + c) * .5;
        first.y4 = second.y1 = (first.y3 + second.y2) * .5;
        b[1] = first;
        b[0] = second;
        levels[top + 1] = --levels[top];
        ++top;
    }
}

// A device coordinate in 1/256 pixels: rounded to 1/64 pixel first, as the outline is handed over.
long ToSubpixels(double V) {
    const double v = V * 64;
    return long(v >= 0 ? int(v + 0.5) : int(v - 0.5)) << (kPixelBits - 6);
}

// How much the transform enlarges, by which the painter's curve flattening tolerance shrinks.
double ScaleOf(const QTransform& T) {
    const QTransform::TransformationType type = T.type();
    if (type <= QTransform::TxTranslate) return 1;
    if (type == QTransform::TxScale) return std::max(std::fabs(T.m11()), std::fabs(T.m22()));
    // The larger of the columns' or the rows' lengths, whichever differ more.
    const double xs1 = T.m11() * T.m11() + T.m21() * T.m21(), ys1 = T.m12() * T.m12() + T.m22() * T.m22();
    const double xs2 = T.m11() * T.m11() + T.m12() * T.m12(), ys2 = T.m21() * T.m21() + T.m22() * T.m22();
    if (std::fabs(xs1 - ys1) > std::fabs(xs2 - ys2)) return std::sqrt(std::max(xs1, ys1));
    return std::sqrt(std::max(xs2, ys2));
}

} // namespace

bool TDabRaster::Render(double X, double Y, double W, double H, const QTransform& Transform, int OriginX,
                        int OriginY, int Side) {
    if (!(Side > 0 && Side <= kMaxSide && W >= 0 && H >= 0) || Transform.type() > QTransform::TxShear)
        return false;

    // The ellipse's four curves, from its right end clockwise on screen, cut into lines in the
    // drawing's own coordinates.
    constexpr double kKappa = 0.5522847498;
    const double w2 = W / 2, w2k = w2 * kKappa, h2 = H / 2, h2k = h2 * kKappa;
    const double p[13][2] = {{X + W, Y + h2}, {X + W, Y + h2 + h2k}, {X + w2 + w2k, Y + H},
                             {X + w2, Y + H}, {X + w2 - w2k, Y + H}, {X, Y + h2 + h2k},
                             {X, Y + h2},     {X, Y + h2 - h2k},     {X + w2 - w2k, Y},
                             {X + w2, Y},     {X + w2 + w2k, Y},     {X + W, Y + h2 - h2k},
                             {X + W, Y + h2}};
    const double scale = ScaleOf(Transform);
    const double threshold = scale == 0 ? 0.25 : 0.25 / scale;
    FPoints.clear();
    FPoints.push_back(p[0][0]);
    FPoints.push_back(p[0][1]);
    for (int c = 0; c < 4; ++c) {
        const TCubic curve{FPoints[FPoints.size() - 2],
                           FPoints.back(),
                           p[1 + 3 * c][0],
                           p[1 + 3 * c][1],
                           p[2 + 3 * c][0],
                           p[2 + 3 * c][1],
                           p[3 + 3 * c][0],
                           p[3 + 3 * c][1]};
        Flatten(curve, FPoints, threshold);
    }

    // The corners on the device, rounded to 1/64 pixel there, then moved to the grid; all must
    // lie inside it.
    const long limit = Subpixels(Side - 1);
    FFixed.resize(FPoints.size());
    for (size_t i = 0; i < FPoints.size(); i += 2) {
        const double x = FPoints[i], y = FPoints[i + 1];
        const double dx = Transform.m11() * x + Transform.m21() * y + Transform.dx();
        const double dy = Transform.m12() * x + Transform.m22() * y + Transform.dy();
        if (!(std::fabs(dx) < 1e6 && std::fabs(dy) < 1e6)) return false;
        FFixed[i] = ToSubpixels(dx) - Subpixels(OriginX);
        FFixed[i + 1] = ToSubpixels(dy) - Subpixels(OriginY);
        if (FFixed[i] < 0 || FFixed[i + 1] < 0 || FFixed[i] >= limit || FFixed[i + 1] >= limit) return false;
    }

    FSide = Side;
    const size_t cells = size_t(Side) * size_t(Side);
    if (FArea.size() < cells) { // zero throughout; the sweep leaves its cells zero again
        FArea.assign(size_t(kMaxSide) * kMaxSide, 0);
        FCover.assign(size_t(kMaxSide) * kMaxSide, 0);
        FCoverage.assign(size_t(kMaxSide) * kMaxSide, 0);
    }
    long top = FFixed[1], bottom = FFixed[1];
    for (size_t i = 3; i < FFixed.size(); i += 2) {
        top = std::min(top, FFixed[i]);
        bottom = std::max(bottom, FFixed[i]);
    }
    FRowBegin = int(Trunc(top));
    FRowEnd = int(Trunc(bottom)) + 1;

    // The outline, closed back to its first corner.
    const size_t n = FFixed.size() / 2;
    FX = FFixed[0];
    FY = FFixed[1];
    SetCell(Trunc(FX), Trunc(FY));
    for (size_t i = 1; i < n; ++i)
        LineTo(FFixed[2 * i], FFixed[2 * i + 1]);
    LineTo(FFixed[0], FFixed[1]);

    // Each row from the left: the cover summed so far and the cell's own area give the pixel's
    // share of the shape, in 1/256 of a pixel (even-odd: a full pixel is 255).
    for (int y = FRowBegin; y < FRowEnd; ++y) {
        const size_t row = size_t(y) * size_t(Side);
        long cover = 0;
        for (int x = 0; x < Side; ++x) {
            cover += FCover[row + size_t(x)];
            const long area = cover * (kOnePixel * 2) - FArea[row + size_t(x)];
            FCover[row + size_t(x)] = 0;
            FArea[row + size_t(x)] = 0;
            int c = int(area >> (kPixelBits * 2 + 1 - 8));
            if (c < 0) c = -c;
            c &= 511;
            if (c > 256)
                c = 512 - c;
            else if (c == 256)
                c = 255;
            FCoverage[row + size_t(x)] = uint8_t(c);
        }
    }
    return true;
}

// One line of the outline from the current position, cut into its rows.
void TDabRaster::LineTo(long ToX, long ToY) {
    long ey1 = Trunc(FY);
    const long ey2 = Trunc(ToY);
    const long fy1 = FY - Subpixels(ey1), fy2 = ToY - Subpixels(ey2);
    const long dx = ToX - FX;
    long dy = ToY - FY;
    if (ey1 == ey2) {
        Scanline(ey1, FX, fy1, ToX, fy2);
    } else if (dx == 0) {
        // Vertical: the same cell column row after row.
        const long ex = Trunc(FX);
        const long twoFx = (FX - Subpixels(ex)) << 1;
        long first = kOnePixel;
        long incr = 1;
        if (dy < 0) {
            first = 0;
            incr = -1;
        }
        long delta = first - fy1;
        AddToCell(twoFx * delta, delta);
        ey1 += incr;
        SetCell(ex, ey1);
        delta = first + first - kOnePixel;
        const long area = twoFx * delta;
        while (ey1 != ey2) {
            AddToCell(area, delta);
            ey1 += incr;
            SetCell(ex, ey1);
        }
        delta = fy2 - kOnePixel + first;
        AddToCell(twoFx * delta, delta);
    } else {
        long p = (kOnePixel - fy1) * dx;
        long first = kOnePixel;
        long incr = 1;
        if (dy < 0) {
            p = fy1 * dx;
            first = 0;
            incr = -1;
            dy = -dy;
        }
        long delta, mod;
        DivMod(p, dy, delta, mod);
        long x = FX + delta;
        Scanline(ey1, FX, fy1, x, first);
        ey1 += incr;
        SetCell(Trunc(x), ey1);
        if (ey1 != ey2) {
            long lift, rem;
            DivMod(kOnePixel * dx, dy, lift, rem);
            mod -= dy;
            while (ey1 != ey2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) {
                    mod -= dy;
                    ++delta;
                }
                const long x2 = x + delta;
                Scanline(ey1, x, kOnePixel - first, x2, first);
                x = x2;
                ey1 += incr;
                SetCell(Trunc(x), ey1);
            }
        }
        Scanline(ey1, x, kOnePixel - first, ToX, fy2);
    }
    FX = ToX;
    FY = ToY;
}

// The part of a line within the row Ey, from (X1, Y1) to (X2, Y2), Y1 and Y2 within the row.
void TDabRaster::Scanline(long Ey, long X1, long Y1, long X2, long Y2) {
    long dx = X2 - X1;
    long ex1 = Trunc(X1);
    const long ex2 = Trunc(X2);
    const long fx1 = X1 - Subpixels(ex1), fx2 = X2 - Subpixels(ex2);
    if (Y1 == Y2) { // level: nothing to add
        SetCell(ex2, Ey);
        return;
    }
    if (ex1 == ex2) { // within one cell
        const long delta = Y2 - Y1;
        AddToCell((fx1 + fx2) * delta, delta);
        return;
    }
    long p = (kOnePixel - fx1) * (Y2 - Y1);
    long first = kOnePixel;
    long incr = 1;
    if (dx < 0) {
        p = fx1 * (Y2 - Y1);
        first = 0;
        incr = -1;
        dx = -dx;
    }
    long delta, mod;
    DivMod(p, dx, delta, mod);
    AddToCell((fx1 + first) * delta, delta);
    ex1 += incr;
    SetCell(ex1, Ey);
    Y1 += delta;
    if (ex1 != ex2) {
        long lift, rem;
        DivMod(kOnePixel * (Y2 - Y1 + delta), dx, lift, rem);
        mod -= dx;
        while (ex1 != ex2) {
            delta = lift;
            mod += rem;
            if (mod >= 0) {
                mod -= dx;
                ++delta;
            }
            AddToCell(kOnePixel * delta, delta);
            Y1 += delta;
            ex1 += incr;
            SetCell(ex1, Ey);
        }
    }
    delta = Y2 - Y1;
    AddToCell((fx2 + kOnePixel - first) * delta, delta);
}
