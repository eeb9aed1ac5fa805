#include "whiteboard/render/smooth_pen.h"

#include "platform/numeric.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/object_layer.h"
#include "whiteboard/render/pixel_blend.h"

#include <QPainter>

#include <cmath>
#include <cstring>

using namespace vx::pens;

namespace {

// Added to the segment length so that a segment of length zero still plots one step.
constexpr float kMinSegment = 0.000001f;
// Segments shorter than this end exactly at the smoothed point.
constexpr float kSnapLength = 0.6f;
constexpr int kDabAlpha = 90;
constexpr int kPenAlpha = 255;
// The player's highlighter: drawn faintly while it grows, finished at a stronger alpha.
constexpr int kLightStartAlpha = 5;
constexpr int kLightEndAlpha = 80;
// Dabs below this size on the device are blended directly (the largest, at q = 30, is 37
// pixels at zoom 1).
constexpr double kDabMaxSize = 56.0;

} // namespace

TSmoothPen::TSmoothPen() : fKnots(MakeKnotVector()), fWeights(SplineBasis(fKnots, kSmoothingT)) {}

TSmoothPen::~TSmoothPen() = default;

void TSmoothPen::Down_Pen(QPainter* GP, int32_t X, int32_t Y) {
    fStartPen = true;
    FillWindow(fPoints, QPoint(X, Y));
    fPointNum = kWindowSize - 1;
    fOldnx = static_cast<float>(X);
    fOldny = static_cast<float>(Y);
    fLastPoint = QPoint(X, Y);
    // A new stroke blends over what is there, its predecessor's included.
    fCoverage.Reset();
    fSpanCount = 0;
    fLiveTargetKnown = false;
    if (!GP) return;
    fGraphic = GP;
    fPath.emplace();
    fPath->setFillRule(Qt::OddEvenFill);
    fDabPathPending = false;
    fPrevMovePos = QPointF(static_cast<float>(X), static_cast<float>(Y));
    const int alpha = Policy == TSmoothPenPolicy::Player && fLight ? kLightStartAlpha : kPenAlpha;
    // A negative width has no meaning for a pen; it would reach the stroker unchecked.
    fPen = QPen(QBrush(vx::WinColorToQColor(PenColor, alpha)), PenWidth > 0 ? PenWidth : 0, Qt::SolidLine,
                Qt::RoundCap, Qt::RoundJoin);
    fLiveColor = qPremultiply(fPen.color().rgba());
}

void TSmoothPen::Move_Pen(int32_t X, int32_t Y, bool /*Refresh*/, bool IsScreen) {
    if (Policy == TSmoothPenPolicy::Player) {
        PlayerMove(X, Y, IsScreen);
    } else {
        fPoints[fPointNum] = QPoint(X, Y);
        // A brush stroke starts at half of its first width.
        if (fStartPen) OldPressLineSize = NewPressLineSize / 2.0;
        DrawSegment(IsScreen);
        ShiftWindow(fPoints);
        fPointNum = kWindowSize - 1;
        fStartPen = false;
    }
    // Whatever the caller does next (show the note, draw on it) finds the segment drawn.
    FlushLiveSpan();
}

void TSmoothPen::PlayerMove(int32_t X, int32_t Y, bool IsScreen) {
    // A recorded point that repeats the last one adds nothing to the stroke.
    if (QPoint(X, Y) == fLastPoint) return;
    fPoints[fPointNum] = QPoint(X, Y);
    DrawSegment(IsScreen);
    ShiftWindow(fPoints);
    fPointNum = kWindowSize - 1;
    fStartPen = false;
    fLastPoint = QPoint(X, Y);
}

void TSmoothPen::PlayerUp(int32_t X, int32_t Y) {
    // The last point takes the newest slot without a further step; its segment is drawn like
    // any other, then the collected path is finished.
    fPoints[fPointNum] = QPoint(X, Y);
    DrawSegment(false);
    EnsurePath();
    // The smoothed points trail the pen: as on the board, a closing line reaches the recorded
    // end point, so a replayed stroke is as long as the one drawn.
    if (!isTablet && fGraphic) {
        fMovePos = QPointF(static_cast<float>(X), static_cast<float>(Y));
        AddOrDrawLine();
    }
    FlushLiveSpan();
    fCoverage.Reset();
    if (fLive || !fGraphic) return;
    if (fLight) fPen.setColor(vx::WinColorToQColor(PenColor, kLightEndAlpha));
    MakeDabPath();
    fGraphic->strokePath(*fPath, fPen);
}

void TSmoothPen::EnsurePath() {
    if (fPath) return;
    fPath.emplace();
    fPath->setFillRule(Qt::OddEvenFill);
}

void TSmoothPen::Up_Pen(int32_t X, int32_t Y, bool IsScreen) {
    if (Policy == TSmoothPenPolicy::Player) return PlayerUp(X, Y);
    Move_Pen(X, Y, false, false);
    // The last point fills the two newest slots.
    fPoints[kWindowSize - 1] = QPoint(X, Y);
    if (!isTablet) {
        DrawSegment(IsScreen);
        // The smoothed points trail the pen; a closing line reaches the exact end point.
        fMovePos = QPointF(static_cast<float>(X), static_cast<float>(Y));
        AddOrDrawLine();
    }
    FlushLiveSpan();
    fCoverage.Reset();
    if (!IsScreen && !fLive && fPath && fGraphic) {
        MakeDabPath();
        fGraphic->strokePath(*fPath, fPen);
    }
    NewPressLineSize = 0.0;
    OldPressLineSize = 0.0;
    fLive = false;
}

void TSmoothPen::DrawSegment(bool skip) {
    switch (PenKind) {
    case TPenKind::pkBrushPen:
        DrawBrushPenSegment(skip);
        break;
    case TPenKind::pkNormalPen:
        DrawNormalPenSegment();
        break;
    case TPenKind::pkSignPen:
    case TPenKind::pkLightPen:
        // No caller selects these kinds; they draw nothing.
        break;
    }
}

namespace {

struct Segment {
    float sx, sy; // the smoothed point S
    float n;      // step count bound: the longer axis plus a tiny bit
    float stepx, stepy;
};

Segment MakeSegment(QPointF s, float oldx, float oldy) {
    Segment seg;
    seg.sx = static_cast<float>(s.x());
    seg.sy = static_cast<float>(s.y());
    const float dx = seg.sx - oldx;
    const float dy = seg.sy - oldy;
    seg.n = std::max(std::fabs(dx), std::fabs(dy)) + kMinSegment;
    seg.stepx = dx / seg.n;
    seg.stepy = dy / seg.n;
    return seg;
}

// The steps [First, Last) of a segment of Count steps from (X, Y) whose plots (reaching up to
// Reach around the step) can touch the rectangle Area; the whole range when all can. A segment
// through a damaged point far off the note then costs its visible length, not its length.
struct StepRange {
    int64_t First, Last, Count;
    bool Whole() const { return First == 0 && Last == Count; }
};
StepRange VisibleSteps(const Segment& Seg, float X, float Y, const QRectF& Area, float Reach) {
    const int64_t count = vx::GuardedToInt64(std::ceil(Seg.n), 0, int64_t{1} << 40);
    if (Area.isEmpty()) return {0, count, count};
    double t0 = 0.0, t1 = double(count);
    auto clip = [&](double p, double step, double lo, double hi) {
        if (step == 0.0) {
            if (p < lo || p > hi) t1 = -1.0;
            return;
        }
        double a = (lo - p) / step, b = (hi - p) / step;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    };
    clip(X, Seg.stepx, Area.left() - Reach, Area.right() + Reach);
    clip(Y, Seg.stepy, Area.top() - Reach, Area.bottom() + Reach);
    if (t1 < t0) return {0, 0, count};
    const int64_t first = std::clamp<int64_t>(int64_t(std::floor(t0)) - 1, 0, count);
    const int64_t last = std::clamp<int64_t>(int64_t(std::ceil(t1)) + 2, first, count);
    return {first, last, count};
}

// Upper bound of the plots per step for the radius r: trunc(r) + 1, plus one for safety. A
// float counter stops growing at 2^24, so the radius loop needs an integer bound to stay finite.
int64_t RadiusLoopBound(float r) {
    return vx::GuardedToInt64(std::trunc(r), 0, int64_t{1} << 40) + 2;
}

} // namespace

QRectF TSmoothPen::DrawingArea() const {
    // The device's pixels in the painter's coordinates; none known: no bound.
    if (!fGraphic || !fGraphic->device()) return {};
    const QPaintDevice* d = fGraphic->device();
    bool invertible = false;
    const QTransform back = fGraphic->worldTransform().inverted(&invertible);
    return invertible ? back.mapRect(QRectF(0, 0, d->width(), d->height())) : QRectF();
}

void TSmoothPen::DrawNormalPenSegment() {
    const Segment seg = MakeSegment(EvalSplinePoint(), fOldnx, fOldny);
    const float r = static_cast<float>(PenWidth) / 2.0f;
    const int64_t bound = RadiusLoopBound(r);
    float px = fOldnx;
    float py = fOldny;
    const StepRange steps = VisibleSteps(seg, px, py, DrawingArea(), r + 2.0f);
    if (steps.Whole()) {
        for (int64_t i = 0; static_cast<float>(i) < seg.n; ++i) {
            float q = r - std::trunc(r);
            for (int64_t k = 0; k < bound && q <= r; ++k, q += 1.0f)
                DrawGDIPoint(false, px, py, q);
            px += seg.stepx;
            py += seg.stepy;
        }
    } else {
        for (int64_t i = steps.First; i < steps.Last; ++i) {
            const float x = fOldnx + float(i) * seg.stepx, y = fOldny + float(i) * seg.stepy;
            float q = r - std::trunc(r);
            for (int64_t k = 0; k < bound && q <= r; ++k, q += 1.0f)
                DrawGDIPoint(false, x, y, q);
        }
        px = fOldnx + float(steps.Count) * seg.stepx;
        py = fOldny + float(steps.Count) * seg.stepy;
    }
    FinishSegment(seg.n, QPointF(seg.sx, seg.sy), px, py);
}

void TSmoothPen::DrawBrushPenSegment(bool skip) {
    const Segment seg = MakeSegment(EvalSplinePoint(), fOldnx, fOldny);
    const double w = NewPressLineSize - OldPressLineSize;
    float sign = w >= 0.0 ? 1.0f : -1.0f;
    const float dr = static_cast<float>((std::fabs(w) / 2.0) / seg.n);
    // The radius moves linearly from the old half-width towards the new one.
    float r = static_cast<float>(OldPressLineSize / 2.0);
    if (Policy == TSmoothPenPolicy::Player && NewPressLineSize == 0.0 && OldPressLineSize == 0.0) {
        // A recorded brush point without pressure plots half the pen's width.
        r = static_cast<float>(PenWidth) / 2.0f;
        sign = 0.0f;
    }
    float px = fOldnx;
    float py = fOldny;
    // How far a step's plots reach: the radius, the pen's half width for a line, and for a
    // tablet dab its whole size, as a dab extends right of and below its step.
    const float rmax =
        sign == 0.0f ? r : static_cast<float>(std::max(OldPressLineSize, NewPressLineSize) / 2.0);
    const float extent =
        isTablet ? TabletDabSize(std::min(rmax, 30.0f)) : static_cast<float>(PenWidth) / 2.0f;
    const float reach = std::max(rmax, extent) + 2.0f;
    const StepRange steps = VisibleSteps(seg, px, py, DrawingArea(), reach);
    if (steps.Whole()) {
        for (int64_t i = 0; static_cast<float>(i) < seg.n; ++i) {
            const int64_t bound = RadiusLoopBound(r);
            float q = r - std::trunc(r);
            for (int64_t k = 0; k < bound && q <= r; ++k, q += 1.0f)
                DrawGDIPoint(skip, px, py, q);
            r += sign * dr;
            px += seg.stepx;
            py += seg.stepy;
        }
    } else {
        for (int64_t i = steps.First; i < steps.Last; ++i) {
            const float x = fOldnx + float(i) * seg.stepx, y = fOldny + float(i) * seg.stepy;
            const float ri = r + float(i) * sign * dr;
            const int64_t bound = RadiusLoopBound(ri);
            float q = ri - std::trunc(ri);
            for (int64_t k = 0; k < bound && q <= ri; ++k, q += 1.0f)
                DrawGDIPoint(skip, x, y, q);
        }
        px = fOldnx + float(steps.Count) * seg.stepx;
        py = fOldny + float(steps.Count) * seg.stepy;
    }
    FinishSegment(seg.n, QPointF(seg.sx, seg.sy), px, py);
}

void TSmoothPen::FinishSegment(float n, QPointF s, float px, float py) {
    if (n < kSnapLength) {
        fOldnx = static_cast<float>(s.x());
        fOldny = static_cast<float>(s.y());
    } else {
        // The position after the last step: up to one step beyond S.
        fOldnx = px;
        fOldny = py;
    }
}

void TSmoothPen::DrawGDIPoint(bool skip, float x, float y, float q) {
    const bool player = Policy == TSmoothPenPolicy::Player;
    if (player)
        EnsurePath(); // the player plots skipped steps too, and may plot before any path exists
    else if (skip)
        return;
    if (isTablet) {
        fLastDabPixels = std::nullopt;
        if (!fPath || !fGraphic) return;
        const float s = TabletDabSize(q);
        // Repeated dabs at one step build up the brush's opacity. The path holds the last dab;
        // one blended directly is put into it only when someone looks at it.
        fDabBox = QRectF(x, y, s, s);
        fDabPathPending = true;
        if (s > 0.0f && BlendDabDirectly(x, y, s)) return;
        MakeDabPath();
        if (s > 0.0f) fGraphic->fillPath(*fPath, DabBrush());
        return;
    }
    if (player || (x > -1.0f && y > -1.0f)) {
        fMovePos = QPointF(x, y);
        AddOrDrawLine();
    }
}

namespace {

// Whether c continues the line a-b straight on: it lies ahead of b, within a hundredth of a
// pixel of the line's extension.
bool ContinuesStraightOn(const QPointF& a, const QPointF& b, const QPointF& c) {
    const QPointF u = b - a, v = c - b;
    const double dot = u.x() * v.x() + u.y() * v.y();
    const double cross = u.x() * v.y() - u.y() * v.x();
    const double lu2 = u.x() * u.x() + u.y() * u.y();
    return lu2 != 0.0 && dot > 0.0 && cross * cross <= 0.0001 * lu2;
}

// The pen plots one point per pixel step (and per radius step), all on the segment's line.
// Collected for a replay they would make a path of thousands of tiny collinear lines, each
// with a round join for the stroker to build. A point that repeats the current one, or
// continues the last line straight on, extends that line instead: the stroked outline is the
// same, at a fraction of the cost.
bool ExtendLastLine(QPainterPath& path, const QPointF& c) {
    const int n = path.elementCount();
    if (n < 2) return false;
    const QPainterPath::Element last = path.elementAt(n - 1);
    const QPainterPath::Element before = path.elementAt(n - 2);
    if (!last.isLineTo()) return false;
    const QPointF b(last.x, last.y);
    if (c == b) return true;
    if (!(before.isLineTo() || before.isMoveTo())) return false;
    if (!ContinuesStraightOn(QPointF(before.x, before.y), b, c)) return false;
    path.setElementPositionAt(n - 1, c.x(), c.y());
    return true;
}

} // namespace

// The direct drawing of the live pen, when it may replace the painter's: a pen wider than one
// pixel (a thinner one is drawn as a hairline by the painter, which a capsule would not match),
// opaque, on a plain target. Looked up once per call of the renderer: within one call nothing
// changes the painter.
QImage* TSmoothPen::LiveTarget() {
    if (!fLiveTargetKnown) {
        fLiveTargetKnown = true;
        fLiveTarget = PenWidth > 1 && qAlpha(fLiveColor) == 255 && fGraphic
                          ? vx::pens::PlainTarget(*fGraphic, fLiveOffset)
                          : nullptr;
    }
    return fLiveTarget;
}

void TSmoothPen::DrawLiveSpan() {
    const int n = fSpanCount;
    if (n == 0) return;
    fSpanCount = 0;
    // The path holds the line drawn last, as when the painter strokes it.
    fDabPathPending = false;
    fPath->clear();
    fPath->moveTo(fSpan[n - 2]);
    fPath->lineTo(fSpan[n - 1]);
    if (!fLiveTarget) return;
    for (int i = 0; i < n; ++i)
        fSpan[i] += fLiveOffset;
    fCoverage.Polyline(*fLiveTarget, fSpan.data(), n, PenWidth / 2.0, fLiveColor);
}

void TSmoothPen::FlushLiveSpan() {
    DrawLiveSpan();
    fLiveTargetKnown = false; // the caller may change the painter before the next call
}

void TSmoothPen::AddOrDrawLine() {
    MakeDabPath();
    if (fLive) {
        // The pen plots every radius step at one point: all but the first are lines of no
        // length, whose round caps enclose no area and which the painter draws as nothing.
        // Leaving them out spares the stroker most of its calls.
        if (fPath && fGraphic && fMovePos != fPrevMovePos) {
            if (LiveTarget()) {
                // The steps of a segment lie on one line: one line of the polyline takes them all.
                const int n = fSpanCount;
                if (n >= 2 && fPrevMovePos == fSpan[n - 1] &&
                    ContinuesStraightOn(fSpan[n - 2], fSpan[n - 1], fMovePos)) {
                    fSpan[n - 1] = fMovePos;
                } else {
                    if (n > 0 && (fPrevMovePos != fSpan[n - 1] || n == int(fSpan.size()))) DrawLiveSpan();
                    if (fSpanCount == 0) fSpan[fSpanCount++] = fPrevMovePos;
                    fSpan[fSpanCount++] = fMovePos;
                }
            } else {
                fPath->clear();
                fPath->moveTo(fPrevMovePos);
                fPath->lineTo(fMovePos);
                fGraphic->strokePath(*fPath, fPen);
            }
        }
    } else if (fPath) {
        // Replay collects the whole stroke as one figure, drawn once at the end.
        // A path that holds no line yet may still carry the implicit start at (0, 0) that
        // setting its fill rule creates; it must start at the stroke's first point instead.
        if (fPath->isEmpty() || fPath->currentPosition() != fPrevMovePos) {
            if (fPath->isEmpty())
                fPath->moveTo(fPrevMovePos);
            else
                fPath->lineTo(fPrevMovePos);
        }
        if (!ExtendLastLine(*fPath, fMovePos)) fPath->lineTo(fMovePos);
    }
    fPrevMovePos = fMovePos;
}

void TSmoothPen::MakeDabPath() const {
    if (!fDabPathPending || !fPath) return;
    fDabPathPending = false;
    fPath->clear();
    fPath->addEllipse(fDabBox);
}

QRectF TSmoothPen::DabBounds(const QTransform& Transform, float x, float y, float s) {
    const QRectF box(x, y, s, s);
    const QTransform::TransformationType type = Transform.type();
    // A mere move, as nearly every note's strokes have, needs no corners mapped.
    if (type <= QTransform::TxTranslate) return box.translated(Transform.dx(), Transform.dy());
    if (type > QTransform::TxShear) return Transform.mapRect(box);
    // The four corners mapped here, without the library's checks for projections: a band of a
    // turned stroke asks this of every dab. (Where these bounds and the library's differ in
    // their last bit, the dab's grid only starts a pixel further out; its coverage is the same.)
    const double m11 = Transform.m11(), m12 = Transform.m12(), m21 = Transform.m21(), m22 = Transform.m22();
    const double u[2] = {box.left(), box.right()}, v[2] = {box.top(), box.bottom()};
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        const double cx = m11 * u[i & 1] + m21 * v[i >> 1] + Transform.dx();
        const double cy = m12 * u[i & 1] + m22 * v[i >> 1] + Transform.dy();
        left = i ? std::min(left, cx) : cx;
        right = i ? std::max(right, cx) : cx;
        top = i ? std::min(top, cy) : cy;
        bottom = i ? std::max(bottom, cy) : cy;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRect TSmoothPen::LastDabPixels(const QRect& Otherwise) const {
    return fLastDabPixels ? *fLastDabPixels : Otherwise;
}

const QBrush& TSmoothPen::DabBrush() {
    // Converted once per colour, not once per dab.
    if (!fDabColorValid || fDabColorFor != PenColor) {
        fDabBrush = QBrush(vx::WinColorToQColor(PenColor, kDabAlpha));
        fDabPremultiplied = TObjectLayer::FillValue(fDabBrush.color());
        fDabColorFor = PenColor;
        fDabColorValid = true;
    }
    return fDabBrush;
}

namespace {

// Source[i] = ByteMul(Colour, Coverage[i]) for N pixels: a solid fill's colour at each pixel's
// coverage, as the raster engine scales it, four pixels at a time where the processor has the
// vector instructions (the arithmetic of ByteMul on 16-bit lanes). At full coverage that is the
// colour itself, as ByteMul by 255 gives every byte back; at none it is nought, whose blend
// leaves the pixel as it is, exactly as leaving the pixel out.
void ColourAtCoverage(uint32_t* Source, const uint8_t* Coverage, int N, uint32_t Colour) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(int(Colour)), zero); // two pixels' channels
    auto times = [&](__m128i c) {
        __m128i t = _mm_mullo_epi16(colour, c);
        t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
        return _mm_srli_epi16(t, 8);
    };
    for (; i + 4 <= N; i += 4) {
        uint32_t four;
        std::memcpy(&four, Coverage + i, 4);
        __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero); // c0..c3 in 16-bit lanes
        c = _mm_unpacklo_epi16(c, c);                                      // each twice
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Source + i),
                         _mm_packus_epi16(times(_mm_unpacklo_epi32(c, c)), times(_mm_unpackhi_epi32(c, c))));
    }
#endif
    for (; i < N; ++i)
        Source[i] = vx::blend::ByteMul(Colour, Coverage[i]);
}

} // namespace

// The raster engine hands translucent fills of more than about a hundred spans (dabs from
// about 19 pixels on) to its thread pool and waits for them, and a painter call costs several
// times what the few hundred pixels of a dab do; a wide brush plots such dabs at every step.
// Here the dab's coverage is computed as the engine's antialiased fill computes it (see
// TDabRaster), and the translucent colour is blended by the engine's own source-over arithmetic,
// so the pixels come out as a direct fill makes them. Only for a plain target: an ARGB32-
// premultiplied image without clipping, drawn on at full opacity, source-over, antialiased,
// through an affine transform; anything else is filled through the painter.
bool TSmoothPen::BlendDabDirectly(float x, float y, float s) {
    QImage* image = vx::pens::PlainImage(*fGraphic);
    if (!image) return false;
    const QTransform t = fGraphic->deviceTransform();
    if (t.type() > QTransform::TxShear) return false;
    const QRectF onDevice = DabBounds(t, x, y, s);
    if (!(std::fabs(onDevice.left()) < 1e6 && std::fabs(onDevice.top()) < 1e6 &&
          std::max(onDevice.width(), onDevice.height()) < kDabMaxSize))
        return false;

    (void)DabBrush();
    // The dab's grid on the device: its box starts a pixel or two in, so the edge pixels have room.
    const int ox = static_cast<int>(std::floor(onDevice.left())) - 1;
    const int oy = static_cast<int>(std::floor(onDevice.top())) - 1;
    const int size = static_cast<int>(std::ceil(std::max(onDevice.right() - ox, onDevice.bottom() - oy))) + 2;
    const QRect area = QRect(ox, oy, size, size) & image->rect();
    if (area.isEmpty()) { // entirely off the image: a fill draws nothing either
        ++fDirectDabs;
        fLastDabPixels = QRect();
        return true;
    }
    if (!fDabRaster.Render(x, y, s, s, t, ox, oy, size)) return false;

    // Row by row over the columns the outline touched.
    const uint8_t* coverage = fDabRaster.Coverage();
    uchar* bits = image->bits();
    const qsizetype line = image->bytesPerLine();
    const int rowBegin = std::max(area.top(), oy + fDabRaster.RowBegin());
    const int rowEnd = std::min(area.bottom() + 1, oy + fDabRaster.RowEnd());
    uint32_t sources[TDabRaster::kMaxSide];
    int left = area.right() + 1, right = area.left(); // the columns blended
    for (int py = rowBegin; py < rowEnd; ++py) {
        const int gy = py - oy;
        const int x0 = std::max(area.left(), ox + fDabRaster.SpanBegin(gy));
        const int x1 = std::min(area.right() + 1, ox + fDabRaster.SpanEnd(gy));
        if (x0 >= x1) continue;
        left = std::min(left, x0);
        right = std::max(right, x1);
        // Widened to whole groups of four where the row of the grid and of the image go on: the
        // pixels beyond the span have no coverage and stay as they are.
        const int n = std::min((x1 - x0 + 3) & ~3, std::min(area.right() + 1, ox + size) - x0);
        ColourAtCoverage(sources, coverage + gy * size + (x0 - ox), n, fDabPremultiplied);
        vx::blend::OverRun(reinterpret_cast<uint32_t*>(bits + py * line) + x0, sources, n);
    }
    ++fDirectDabs;
    fLastDabPixels = left < right ? QRect(left, rowBegin, right - left, rowEnd - rowBegin) : QRect();
    return true;
}
