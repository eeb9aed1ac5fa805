/*
 * Paints recorded figures, pictures and click dots with QPainter and works out which part of the
 * view must be copied to the screen. Coordinates recorded against a note size are scaled to a
 * bitmap or to NoteViewRect. DrawRecFigure paints MemBmp and CanvasBmp and leaves the drawn bounds
 * in ViewDirtyMin and ViewDirtyMax. Refresh turns those bounds into a screen region, so it must
 * run after they are set. Regions unite in ScreenDirty until TakeScreenDirty empties it.
 * DrawObjFigure and DrawDot paint one bitmap and leave this shared state alone.
 */
#include "player/readers/draw41.h"

#include "player/readers/lesson_archive.h"
#include "player/readers/playback43.h"
#include "player/readers/thumbnails41.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/figures.h"

#include "platform/numeric.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace {

// The screen copy reaches this far beyond the drawn region.
constexpr int kRefreshMargin = 20;

// T replaces the painter's transform rather than adding to it, so an identity T leaves the drawing
// unturned.
QPainter* Open(QPainter& G, const QTransform& T) {
    G.setRenderHint(QPainter::Antialiasing, true);
    G.setTransform(T);
    return &G;
}

} // namespace

// A picture (ntImage) also gives ekNone, so the drawing methods test for it separately before they
// reject a kind.
TEventKind FigureKind41(TDrawTool Kind) {
    switch (Kind) {
    case ntLine:
        return ekLine;
    case ntRect:
        return ekRect;
    case ntFillRect:
        return ekFillRect;
    case ntEllipse:
        return ekEllipse;
    case ntFillEllipse:
        return ekFillEllipse;
    case ntBArrow:
        return ekBArrow;
    case ntEArrow:
        return ekEArrow;
    default:
        return ekNone;
    }
}

// A negative width is held to 0, which Qt draws as a one-pixel line.
QPen FigurePen41(TEventKind Kind, const QColor& C, double Width) {
    const bool rounded = Kind == ekLine || Kind == ekBArrow || Kind == ekEArrow;
    return rounded ? QPen(C, std::max(Width, 0.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                   : QPen(C, std::max(Width, 0.0), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

QColor ObjectColor41(const TDrawInfo& O) {
    return vx::WinColorToQColor(uint32_t(O.PenColor), O.Trans ? 127 : 255);
}

TPaintBox41 RefreshTarget41(TViewMode Mode, TViewMode PrevMode) {
    switch (Mode) {
    case vmNormal:
        return TPaintBox41::MainBig;
    case vmSwap:
        return TPaintBox41::MainSmall;
    // The entire video has no paint box for the note, so the earlier mode decides; any mode but
    // normal or swap gives None.
    case vmEntireVideo:
        if (PrevMode == vmNormal) return TPaintBox41::MainBig;
        if (PrevMode == vmSwap) return TPaintBox41::MainSmall;
        return TPaintBox41::None;
    case vmEntireNote:
        return TPaintBox41::FullScreenBig;
    default:
        return TPaintBox41::None;
    }
}

QPoint TDraw41::MapPoint(const QImage& B, QPoint P, int NoteW, int NoteH) {
    return ThumbScalePoint41(B.width(), B.height(), P, NoteW, NoteH);
}

QRectF TDraw41::MapRect(const QImage& B, const TRectF& R, int NoteW, int NoteH) {
    return ThumbScaleRect41(B.width(), B.height(), R, NoteW, NoteH);
}

// The 64-bit products keep large coordinates from overflowing, and the floor of 1 prevents
// division by zero without a bitmap. With a bitmap 800 wide and a view 400 wide at left 10, x =
// 101 gives 10 + 40400 / 800 = 60.
QPoint TDraw41::ViewPoint(QPoint P) const {
    const QRect& r = S.NoteViewRect;
    const int64_t mw = std::max(S.MemBmp.width(), 1), mh = std::max(S.MemBmp.height(), 1);
    return QPoint(r.left() + int(int64_t(P.x()) * r.width() / mw),
                  r.top() + int(int64_t(P.y()) * r.height() / mh));
}

// NoteW and NoteH must not be zero; DrawRecFigure makes sure of that through Placeable.
QRectF TDraw41::ViewRect(const TRectF& R, int NoteW, int NoteH) const {
    const QRect& v = S.NoteViewRect;
    const double w = v.width(), h = v.height();
    return QRectF(w * R.X / NoteW + v.left(), h * R.Y / NoteH + v.top(), w * R.Width / NoteW,
                  h * R.Height / NoteH);
}

// Only the horizontal scale counts: a pen of 5 on a bitmap 800 wide becomes 2.5 on a view 400
// wide.
double TDraw41::ViewWidth(double W) const {
    return W * S.NoteViewRect.width() / std::max(S.MemBmp.width(), 1);
}

QTransform TDraw41::Rotation(const QImage& B, const TDrawInfo& O) {
    QTransform t;
    if (!vx::IsUsable(O.Angle) || O.Angle == 0.0f || O.NoteWidth == 0 || O.NoteHeight == 0) return t;
    const QPointF c = MapRect(B, O.BoundRF, O.NoteWidth, O.NoteHeight).center();
    // Qt applies the last added step first: the centre moves to the origin, the turn follows, and
    // the centre moves back.
    t.translate(c.x(), c.y());
    t.rotate(O.Angle);
    t.translate(-c.x(), -c.y());
    return t;
}

bool TDraw41::Placeable(const TDrawInfo& O) const {
    return O.NoteWidth != 0 && O.NoteHeight != 0 && !S.MemBmp.isNull();
}

QImage TDraw41::LoadPicture(const TDrawInfo& O) const {
    const QString file = WorkFile(Folder, O.ImageName);
    QImage pic = file.isEmpty() ? QImage() : QImage(file);
    if (pic.isNull()) throw std::runtime_error("a picture of the lesson cannot be read");
    return pic;
}

void TDraw41::DrawRecFigure(const TDrawInfo& D, bool Live, const TFigureRules41& Rules) {
    const TEventKind kind = FigureKind41(D.Kind);
    if ((kind == ekNone && D.Kind != ntImage) || !Placeable(D)) return;
    if (S.CanvasBmp.isNull()) S.CanvasBmp = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Loaded before the scroll, the bounds and the painting, so a throw leaves all three
    // untouched.
    const QImage pic = D.Kind == ntImage ? LoadPicture(D) : QImage();
    const QRectF r = MapRect(S.MemBmp, D.BoundRF, D.NoteWidth, D.NoteHeight);
    const QRectF v = ViewRect(D.BoundRF, D.NoteWidth, D.NoteHeight);
    const bool lineLike = kind == ekLine || kind == ekBArrow || kind == ekEArrow;
    const QPoint ns = MapPoint(S.MemBmp, D.msP, D.NoteWidth, D.NoteHeight);
    const QPoint ne = MapPoint(S.MemBmp, D.meP, D.NoteWidth, D.NoteHeight);
    const QPoint vs = ViewPoint(D.msP), ve = ViewPoint(D.meP);
    // NeverScroll outranks both ScrollAlways and Live.
    const bool scroll = !Rules.NeverScroll && (Rules.ScrollAlways || Live);
    if (scroll) ScrollTo(lineLike ? vs.y() : vx::RoundHalfEven(v.y()));
    if (lineLike) {
        // A line may run leftwards or upwards, so each corner is built per axis from both ends.
        ViewDirtyMin = QPoint(std::min(vs.x(), ve.x()), std::min(vs.y(), ve.y()));
        ViewDirtyMax = QPoint(std::max(vs.x(), ve.x()), std::max(vs.y(), ve.y()));
    } else {
        ViewDirtyMin = ViewPoint(QPoint(vx::RoundHalfEven(r.x()), vx::RoundHalfEven(r.y())));
        ViewDirtyMax =
            ViewPoint(QPoint(vx::RoundHalfEven(r.x() + r.width()), vx::RoundHalfEven(r.y() + r.height())));
    }
    const QColor c = ObjectColor41(D);
    auto draw = [&](QImage& Bmp, const QRectF& R, QPoint A, QPoint B, double W) {
        QPainter g(&Bmp);
        Open(g, Rules.Rotate ? Rotation(Bmp, D) : QTransform());
        if (D.Kind == ntImage) {
            g.setRenderHint(QPainter::SmoothPixmapTransform, true);
            g.drawImage(R, pic);
        } else {
            PaintFigure(g, kind, R, A, B, FigurePen41(kind, c, W), QBrush(c));
        }
    };
    draw(S.MemBmp, r, ns, ne, D.PenWidth);
    draw(S.CanvasBmp, v, vs, ve, ViewWidth(D.PenWidth));
    // A picture is not refreshed here whatever the rules say; its bounds stay ready for a later
    // Refresh.
    if (D.Kind != ntImage && !Rules.NeverRefresh && (Rules.RefreshAlways || Live)) Refresh();
}

void TDraw41::DrawObjFigure(QImage& Bmp, const TDrawInfo& O) const {
    const TEventKind kind = FigureKind41(O.Kind);
    // Bmp is tested instead of calling Placeable, because MemBmp plays no part here.
    if ((kind == ekNone && O.Kind != ntImage) || O.NoteWidth == 0 || O.NoteHeight == 0 || Bmp.isNull())
        return;
    const QImage pic = O.Kind == ntImage ? LoadPicture(O) : QImage();
    QPainter g(&Bmp);
    Open(g, Rotation(Bmp, O));
    const QRectF r = MapRect(Bmp, O.BoundRF, O.NoteWidth, O.NoteHeight);
    if (O.Kind == ntImage) {
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(r, pic);
        return;
    }
    const QColor c = ObjectColor41(O);
    PaintFigure(g, kind, r, MapPoint(Bmp, O.msP, O.NoteWidth, O.NoteHeight),
                MapPoint(Bmp, O.meP, O.NoteWidth, O.NoteHeight), FigurePen41(kind, c, O.PenWidth), QBrush(c));
}

void TDraw41::DrawDot(QImage& Bmp, int X, int Y, const TDrawInfo& O) {
    if (Bmp.isNull()) return;
    // An opaque pen of 8 gives w = 4: the outline, 4 wide and centred on a circle 4 across, fills
    // a dot 8 across. Halves round to even, so a pen of 5 gives w = 2.
    const int w = O.Trans ? std::max(O.PenWidth, 0) : std::max(vx::RoundHalfEven(O.PenWidth / 2.0), 1);
    const int d = w / 2;
    QPainter g(&Bmp);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(QPen(ObjectColor41(O), w));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(X - d, Y - d, w, w));
}

void TDraw41::AddScreen(const QRect& ViewRect) {
    if (!S.HasBitmaps()) return;
    const TPaintBox41 target = RefreshTarget41(S.ViewMode, PrevViewMode);
    if (target == TPaintBox41::None) return;
    const double s = S.CurrBGScale > 0.0f ? S.CurrBGScale : 1.0;
    // Each edge goes to unscaled coordinates and back, rounding both times, so it lands where a
    // whole unscaled pixel falls. At scale 1.5, 11 becomes 7, then 10.5, then 10.
    auto there = [s](int V) { return vx::RoundHalfEven(vx::RoundHalfEven(V / s) * s); };
    const QRect r(QPoint(there(ViewRect.left()), there(ViewRect.top())),
                  QPoint(there(ViewRect.right()), there(ViewRect.bottom())));
    // A region wholly outside the canvas adds nothing to the union.
    ScreenDirty |= r.intersected(S.CanvasBmp.rect());
    // The latest call's paint box stands for the whole union.
    ScreenTarget = target;
}

void TDraw41::Refresh() {
    const QRect r = QRect(ViewDirtyMin, ViewDirtyMax).normalized();
    AddScreen(r.adjusted(-kRefreshMargin, -kRefreshMargin, kRefreshMargin, kRefreshMargin));
}

void TDraw41::RefreshNote(QPoint Min, QPoint Max) {
    // The margin is added before the mapping and so scales with the view: at half size, 20 becomes
    // 10.
    const QPoint a = ViewPoint(Min - QPoint(kRefreshMargin, kRefreshMargin));
    const QPoint b = ViewPoint(Max + QPoint(kRefreshMargin, kRefreshMargin));
    AddScreen(QRect(a, b).normalized());
}

void TDraw41::ScrollTo(int Y) {
    if (Scroll) ScrollTallNote(*Scroll, S, Y);
}

// A second call with no drawing in between returns an empty rectangle; ScreenTarget keeps its
// value.
QRect TDraw41::TakeScreenDirty() {
    const QRect r = ScreenDirty;
    ScreenDirty = QRect();
    return r;
}
