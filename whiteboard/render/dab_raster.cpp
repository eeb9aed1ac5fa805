#include "whiteboard/render/dab_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr int kPixelBits = 8; // cells count in 1/256 pixel
constexpr int32_t kOnePixel = 1 << kPixelBits;

// The cell walk works in 32 bits: every position lies on a grid of at most 64 pixels, in 1/256
// pixels, so no product it forms reaches 2^23.
int32_t Trunc(int32_t V) {
    return V >> kPixelBits;
}
int32_t Subpixels(int32_t V) {
    return V * kOnePixel;
}

// Floor division with its remainder (0 <= remainder < D for D > 0).
void DivMod(int32_t P, int32_t D, int32_t& Quotient, int32_t& Remainder) {
    Quotient = P / D;
    Remainder = P % D;
    if (Remainder < 0) {
        --Quotient;
        Remainder += D;
    }
}

// A pixel's coverage (0 to 255) from its share of the shape, in 1/2^17 pixel: even-odd, so a
// share beyond a full pixel folds back, and a full pixel is 255.
uint8_t CoverageOf(int32_t Area) {
    int c = Area >> (kPixelBits * 2 + 1 - 8);
    if (c < 0) c = -c;
    c &= 511;
    c = c > 256 ? 512 - c : c;
    return uint8_t(std::min(c, 255));
}

// A point's x and y, computed side by side: each lane takes exactly the steps one double would.
using TPair = double __attribute__((vector_size(16)));

struct TCubic {
    TPair p1, p2, p3, p4;
};

// Hands Emit the end points of the lines that stand for the curve, in order: halved until the
// control points lie within Threshold (times the chord's length) of the chord, at most nine
// times. False as soon as Emit refuses a point.
template <typename TEmit> bool Flatten(const TCubic& Curve, double Threshold, TEmit&& Emit) {
    TCubic stack[10];
    int levels[10];
    stack[0] = Curve;
    levels[0] = 9;
    int top = 0;
    while (top >= 0) {
        TCubic* b = &stack[top];
        const TPair chord = b->p4 - b->p1, a = b->p1 - b->p2, e = b->p1 - b->p3;
        double l = std::fabs(chord[0]) + std::fabs(chord[1]);
        double d;
        if (l > 1.) {
            // The two control points' distances from the chord, times its length.
            const TPair ys = {a[1], e[1]}, xs = {a[0], e[0]};
            const TPair cross = chord[0] * ys - chord[1] * xs;
            d = std::fabs(cross[0]) + std::fabs(cross[1]);
        } else {
            d = std::fabs(a[0]) + std::fabs(a[1]) + std::fabs(e[0]) + std::fabs(e[1]);
            l = 1.;
        }
        if (d < Threshold * l || levels[top] == 0) {
            if (!Emit(b->p4[0], b->p4[1])) return false;
            --top;
            continue;
        }
        // Split at the middle; the second half goes lower into the stack.
        TCubic first, second;
        const TPair c = (b->p2 + b->p3) * .5;
        first.p1 = b->p1;
        first.p2 = (b->p1 + b->p2) * .5;
        second.p3 = (b->p3 + b->p4) * .5;
        second.p4 = b->p4;
        first.p3 = (first.p2 + c) * .5;
        second.p2 = (second.p3 + c) * .5;
        first.p4 = second.p1 = (first.p3 + second.p2) * .5;
        b[1] = first;
        b[0] = second;
        levels[top + 1] = --levels[top];
        ++top;
    }
    return true;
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
    const QTransform::TransformationType type = Transform.type();
    if (!(Side > 0 && Side <= kMaxSide && W >= 0 && H >= 0) || type > QTransform::TxShear) return false;
    if (FCells.empty()) { // zero throughout; the sweep leaves its cells zero again
        FCells.assign(size_t(kMaxSide) * kMaxSide, 0);
        FSpans.resize(kMaxSide);
        FTouched.assign(kMaxSide, 0);
        FCoverage.assign(size_t(kMaxSide) * kMaxSide, 0);
        FCorners.resize(size_t(2) * kMaxCorners);
    }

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

    // Each corner goes to the device as it is found, rounded to 1/64 pixel there, then moved to
    // the grid; all must lie inside it. A mere move adds its offset (the same sums as the full
    // product: the other terms are exact ones and zeros).
    const bool moved = type <= QTransform::TxTranslate;
    const double m11 = Transform.m11(), m12 = Transform.m12(), m21 = Transform.m21(), m22 = Transform.m22();
    const double tx = Transform.dx(), ty = Transform.dy();
    const long limit = Subpixels(Side - 1), left = long(OriginX) * kOnePixel, up = long(OriginY) * kOnePixel;
    int32_t* corners = FCorners.data();
    size_t n = 0; // corners so far
    long top = limit, bottom = 0;
    double lastX = p[0][0], lastY = p[0][1];
    const auto addCorner = [&](double x, double y) {
        double dx, dy;
        if (moved) {
            dx = x + tx;
            dy = y + ty;
        } else {
            dx = m11 * x + m21 * y + tx;
            dy = m12 * x + m22 * y + ty;
        }
        if (!(std::fabs(dx) < 1e6 && std::fabs(dy) < 1e6)) return false;
        const long gx = ToSubpixels(dx) - left, gy = ToSubpixels(dy) - up;
        if (gx < 0 || gy < 0 || gx >= limit || gy >= limit) return false;
        corners[2 * n] = int32_t(gx);
        corners[2 * n + 1] = int32_t(gy);
        ++n;
        top = std::min(top, gy);
        bottom = std::max(bottom, gy);
        lastX = x;
        lastY = y;
        return true;
    };
    if (!addCorner(p[0][0], p[0][1])) return false;
    for (int c = 0; c < 4; ++c) {
        const TCubic curve{TPair{lastX, lastY}, TPair{p[1 + 3 * c][0], p[1 + 3 * c][1]},
                           TPair{p[2 + 3 * c][0], p[2 + 3 * c][1]}, TPair{p[3 + 3 * c][0], p[3 + 3 * c][1]}};
        if (!Flatten(curve, threshold, addCorner)) return false;
    }

    FSide = Side;
    FRowBegin = int(Trunc(top));
    FRowEnd = int(Trunc(bottom)) + 1;

    // The outline, closed back to its first corner.
    FX = corners[0];
    FY = corners[1];
    SetCell(Trunc(FX), Trunc(FY));
    for (size_t i = 1; i < n; ++i)
        LineTo(corners[2 * i], corners[2 * i + 1]);
    LineTo(corners[0], corners[1]);

    // Each row from the left: the cover summed so far and the cell's own area give the pixel's
    // share of the shape. Only the cells the outline touched have an area; between two of them
    // the share stays that of the cover summed so far, and left of the first and right of the
    // last it is none (the covers of a closed outline's row sum to zero).
    std::memset(FCoverage.data() + size_t(FRowBegin) * size_t(Side), 0,
                size_t(FRowEnd - FRowBegin) * size_t(Side));
    for (int y = FRowBegin; y < FRowEnd; ++y) {
        uint8_t* out = FCoverage.data() + size_t(y) * size_t(Side);
        uint64_t touched = FTouched[size_t(y)];
        FTouched[size_t(y)] = 0;
        if (!touched) {
            FSpans[size_t(y)] = {0, 0};
            continue;
        }
        const int end = 64 - std::countl_zero(touched);
        FSpans[size_t(y)] = {std::countr_zero(touched), end};
        TCell* row = FCells.data() + size_t(y) * size_t(Side);
        int32_t cover = 0;
        while (touched) {
            const int x = std::countr_zero(touched);
            touched &= touched - 1;
            cover += CoverOf(row[x]);
            out[x] = CoverageOf(cover * (kOnePixel * 2) - AreaOf(row[x]));
            row[x] = 0;
            const int next = touched ? std::countr_zero(touched) : end;
            if (next > x + 1)
                std::memset(out + x + 1, CoverageOf(cover * (kOnePixel * 2)), size_t(next - x - 1));
        }
    }
    return true;
}

// One line of the outline from the current position, cut into its rows.
void TDabRaster::LineTo(int32_t ToX, int32_t ToY) {
    int32_t ey1 = Trunc(FY);
    const int32_t ey2 = Trunc(ToY);
    const int32_t fy1 = FY - Subpixels(ey1), fy2 = ToY - Subpixels(ey2);
    const int32_t dx = ToX - FX;
    int32_t dy = ToY - FY;
    if (ey1 == ey2) {
        Scanline(ey1, FX, fy1, ToX, fy2);
    } else if (dx == 0) {
        // Vertical: the same cell column row after row.
        const int32_t ex = Trunc(FX);
        const int32_t twoFx = (FX - Subpixels(ex)) << 1;
        int32_t first = kOnePixel;
        int32_t incr = 1;
        if (dy < 0) {
            first = 0;
            incr = -1;
        }
        int32_t delta = first - fy1;
        AddToCell(twoFx * delta, delta);
        ey1 += incr;
        SetCell(ex, ey1);
        delta = first + first - kOnePixel;
        const int32_t area = twoFx * delta;
        while (ey1 != ey2) {
            AddToCell(area, delta);
            ey1 += incr;
            SetCell(ex, ey1);
        }
        delta = fy2 - kOnePixel + first;
        AddToCell(twoFx * delta, delta);
    } else {
        int32_t p = (kOnePixel - fy1) * dx;
        int32_t first = kOnePixel;
        int32_t incr = 1;
        if (dy < 0) {
            p = fy1 * dx;
            first = 0;
            incr = -1;
            dy = -dy;
        }
        int32_t delta, mod;
        DivMod(p, dy, delta, mod);
        int32_t x = FX + delta;
        Scanline(ey1, FX, fy1, x, first);
        ey1 += incr;
        SetCell(Trunc(x), ey1);
        if (ey1 != ey2) {
            int32_t lift, rem;
            DivMod(kOnePixel * dx, dy, lift, rem);
            mod -= dy;
            while (ey1 != ey2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) {
                    mod -= dy;
                    ++delta;
                }
                const int32_t x2 = x + delta;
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
void TDabRaster::Scanline(int32_t Ey, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    int32_t dx = X2 - X1;
    int32_t ex1 = Trunc(X1);
    const int32_t ex2 = Trunc(X2);
    const int32_t fx1 = X1 - Subpixels(ex1), fx2 = X2 - Subpixels(ex2);
    if (Y1 == Y2) { // level: nothing to add
        SetCell(ex2, Ey);
        return;
    }
    if (ex1 == ex2) { // within one cell
        const int32_t delta = Y2 - Y1;
        AddToCell((fx1 + fx2) * delta, delta);
        return;
    }
    int32_t p = (kOnePixel - fx1) * (Y2 - Y1);
    int32_t first = kOnePixel;
    int32_t incr = 1;
    if (dx < 0) {
        p = fx1 * (Y2 - Y1);
        first = 0;
        incr = -1;
        dx = -dx;
    }
    int32_t delta, mod;
    DivMod(p, dx, delta, mod);
    AddToCell((fx1 + first) * delta, delta);
    ex1 += incr;
    SetCell(ex1, Ey);
    Y1 += delta;
    if (ex1 != ex2) {
        int32_t lift, rem;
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
