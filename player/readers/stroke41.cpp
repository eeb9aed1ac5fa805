/*
 * Draws recorded freehand strokes one point at a time on the note and, when there is one, on the
 * view. TakeDuePoint41 picks the next due point, and Point maps it and carries the stroke through
 * down, move and up, with the state between calls held in TStroke41. Start settles how the stroke
 * is drawn: a translucent path, a pressure pen or smoothed splines. PlainBrushPoint is a separate
 * route that joins the points with straight lines on the note alone. Both return true once the
 * stroke has ended.
 */
#include "player/readers/stroke41.h"

#include "whiteboard/model/wincolor.h"

#include <algorithm>
#include <exception>

namespace {

// A highlighter's alpha, and the cap of a tablet point's pressure width in pen widths.
constexpr int kLightAlpha = 127;
constexpr double kPressCap = 2.1;

// Negative widths are raised to 0, which Qt draws as a line one pixel wide.
QPen RoundPen(const TDrawInfo& D, int Alpha, double W) {
    return QPen(vx::WinColorToQColor(uint32_t(D.PenColor), Alpha), std::max(W, 0.0), Qt::SolidLine,
                Qt::RoundCap, Qt::RoundJoin);
}

// The painter lives only for this call, since Qt allows one active painter per image at a time.
void Paint(QImage* Bmp, const TDrawInfo& D, bool Rotate, const auto& Fn) {
    if (!Bmp || Bmp->isNull()) return;
    QPainter g(Bmp);
    g.setRenderHint(QPainter::Antialiasing, true);
    if (Rotate) g.setTransform(TDraw41::Rotation(*Bmp, D));
    Fn(g);
}

} // namespace

// Scans in list order and passes over points that are not yet due, so an early point stored behind
// a later one is still found. Null with Left true means that points are still to come; null with
// Left false means that the detail is finished. Left is also true when the point returned is the
// last. The result points into Pts and holds only until the vector reallocates.
TRecPtsInfo* TakeDuePoint41(std::vector<TRecPtsInfo>& Pts, int32_t DetailID, double Pos, bool& Left) {
    Left = false;
    for (TRecPtsInfo& p : Pts) {
        if (p.DetailParentNum != DetailID || p.Drawed) continue;
        Left = true;
        if (p.MediaPos > Pos) continue;
        p.Drawed = true;
        return &p;
    }
    return nullptr;
}

// Ends the painter that a tablet stroke keeps open on the note, so that other painters can be
// opened there. InProgress is left to the caller.
void TStrokeDrawer41::Abandon(TStroke41& St) {
    St.TabletG.reset();
    St.Tablet.reset();
}

// The boxes bound the point positions only; the pen's width is not included.
void TStrokeDrawer41::Grow(TStroke41& St, QPoint B, QPoint V) {
    St.NoteMin = QPoint(std::min(St.NoteMin.x(), B.x()), std::min(St.NoteMin.y(), B.y()));
    St.NoteMax = QPoint(std::max(St.NoteMax.x(), B.x()), std::max(St.NoteMax.y(), B.y()));
    St.ViewMin = QPoint(std::min(St.ViewMin.x(), V.x()), std::min(St.ViewMin.y(), V.y()));
    St.ViewMax = QPoint(std::max(St.ViewMax.x(), V.x()), std::max(St.ViewMax.y(), V.y()));
}

void TStrokeDrawer41::Start(TStroke41& St, const TDrawInfo& D, QPoint B, QPoint V, const TStrokeTarget41& T,
                            bool Brush) {
    // The assignment below replaces members in their declaration order; releasing first makes sure
    // that the painter ends before the pen that draws with it.
    Abandon(St);
    St = TStroke41{};
    St.InProgress = true;
    St.NoteMin = St.NoteMax = B;
    St.ViewMin = St.ViewMax = V;
    St.NoteLast = B;
    St.ViewLast = V;
    // Translucent segments drawn one by one would darken where they overlap, so the stroke is
    // collected as a path and painted in one go at the up point. Brush strokes ignore Trans and
    // take one of the solid branches.
    if (!Brush && D.Trans) {
        St.NotePen = RoundPen(D, kLightAlpha, D.PenWidth);
        St.ViewPen = RoundPen(D, kLightAlpha, D.PenWidth);
        St.LightLast = V;
        if (T.Live && T.View) {
            PreviewOverlay = QImage(T.View->size(), QImage::Format_ARGB32_Premultiplied);
            PreviewOverlay.fill(Qt::transparent);
        }
    } else if (D.isTablet) {
        // This painter stays open on the note from the down point to the up point, so the note
        // bitmap must not be replaced in between.
        St.Tablet = std::make_unique<TSmoothPen>();
        St.Tablet->Policy = TSmoothPenPolicy::Player;
        St.Tablet->fLive = T.Live;
        St.Tablet->PenColor = uint32_t(D.PenColor);
        St.Tablet->PenWidth = D.PenWidth;
        St.Tablet->PenKind = TPenKind::pkBrushPen;
        St.Tablet->isTablet = true;
        St.Tablet->Canvas = T.Note;
        St.TabletG = std::make_unique<QPainter>(T.Note);
        St.TabletG->setRenderHint(QPainter::Antialiasing, true);
        if (T.Rotate) St.TabletG->setTransform(TDraw41::Rotation(*T.Note, D));
        St.Tablet->Down_Pen(St.TabletG.get(), B.x(), B.y());
    } else {
        St.NoteSpline = std::make_unique<TSpline>(TSplinePolicy::Player);
        St.NoteSpline->Down_Pen(B.x(), B.y());
        St.NotePen = RoundPen(D, 255, D.PenWidth);
        if (T.View) {
            St.ViewSpline = std::make_unique<TSpline>(TSplinePolicy::Player);
            St.ViewSpline->Down_Pen(V.x(), V.y());
            St.ViewPen = RoundPen(D, 255, Dr.ViewWidth(D.PenWidth));
        }
    }
}

// Each bitmap has its own spline, and one without a spline is skipped. A negative Width keeps the
// pen as it is; otherwise the new width already applies to this segment. If Last is (10,10), the
// pen is at (20,10) and the spline answers (15,10), a move draws up to 15, while an up point also
// draws from 15 to 20.
void TStrokeDrawer41::Segment(TStroke41& St, const TDrawInfo& D, QPoint B, QPoint V, const TStrokeTarget41& T,
                              double Width, bool Up) {
    auto step = [&](QImage* Bmp, TSpline* Spline, QPen& Pen, QPointF& Last, QPoint At, double W) {
        if (!Spline) return;
        float sx, sy;
        Spline->Move_Pen(At.x(), At.y(), sx, sy);
        if (W >= 0.0) Pen.setWidthF(W);
        Paint(Bmp, D, T.Rotate, [&](QPainter& g) {
            g.setPen(Pen);
            g.drawLine(Last, QPointF(sx, sy));
            // The smoothed point trails the pen: the stroke ends where the pen was lifted.
            if (Up && QPointF(sx, sy) != QPointF(At)) g.drawLine(QPointF(sx, sy), QPointF(At));
        });
        Last = Up ? QPointF(At) : QPointF(sx, sy);
    };
    step(T.Note, St.NoteSpline.get(), St.NotePen, St.NoteLast, B, Width);
    step(T.View, St.ViewSpline.get(), St.ViewPen, St.ViewLast, V, Width >= 0.0 ? Dr.ViewWidth(Width) : -1.0);
}

bool TStrokeDrawer41::FreePoint(TStroke41& St, const TDrawInfo& D, const TPtsInfo& P,
                                const TStrokeTarget41& T) {
    return Point(St, D, P, T, false);
}

bool TStrokeDrawer41::BrushPoint(TStroke41& St, const TDrawInfo& D, const TPtsInfo& P,
                                 const TStrokeTarget41& T) {
    return Point(St, D, P, T, true);
}

bool TStrokeDrawer41::Point(TStroke41& St, const TDrawInfo& D, const TPtsInfo& P, const TStrokeTarget41& T,
                            bool Brush) {
    // Without a bitmap or a recorded note size nothing can be mapped, but an up point still
    // reports the end so that the caller can move on.
    if (!T.Note || T.Note->isNull() || D.NoteWidth == 0 || D.NoteHeight == 0) return P.MouseAction == makUp;
    const QPoint b = TDraw41::MapPoint(*T.Note, QPoint(P.mPX, P.mPY), D.NoteWidth, D.NoteHeight);
    const QPoint v = T.View ? Dr.ViewPoint(b) : b;
    const bool light = !Brush && D.Trans;
    const bool liveExtras = T.Live && T.Refresh && T.View;
    auto refresh = [&] {
        Dr.ViewDirtyMin = St.ViewMin;
        Dr.ViewDirtyMax = St.ViewMax;
        Dr.Refresh();
    };
    switch (P.MouseAction) {
    case makDown:
        // An exception costs the point being drawn, not the replay; the same holds for the moves
        // and the up point.
        try {
            if (T.Live && T.Scroll && T.View) Dr.ScrollTo(v.y());
            Start(St, D, b, v, T, Brush);
        } catch (const std::exception&) {
        }
        return false;
    case makMove:
        try {
            // A stroke whose down point is missing starts at its first point.
            if (!St.InProgress) Start(St, D, b, v, T, Brush);
            Grow(St, b, v);
            if (light) {
                // The path runs through the move points; the down point is not part of it.
                if (St.NotePath.elementCount() == 0) {
                    St.NotePath.moveTo(b);
                    St.ViewPath.moveTo(v);
                } else {
                    St.NotePath.lineTo(b);
                    St.ViewPath.lineTo(v);
                }
                if (!PreviewOverlay.isNull() && T.Live) {
                    QPainter g(&PreviewOverlay);
                    g.setRenderHint(QPainter::Antialiasing, true);
                    // Flat caps keep neighbouring segments from overlapping along a straight run,
                    // where round caps would show as darker spots in the translucent colour.
                    g.setPen(QPen(St.ViewPen.color(), D.PenWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
                    g.drawLine(St.LightLast, v);
                    Dr.ViewDirtyMin = St.ViewMin;
                    Dr.ViewDirtyMax = St.ViewMax;
                    if (liveExtras) Dr.Refresh();
                }
                St.LightLast = v;
                return false;
            }
            if (St.Tablet) {
                // With a pen width of 4 the cap is 8.4: a pressure of 10 gives 8.4, one of 3 stays
                // 3. Move_Pen needs the previous size in OldPressLineSize and this one in
                // NewPressLineSize, so the old value is updated only afterwards.
                St.Tablet->NewPressLineSize = std::min(P.Press, St.Tablet->PenWidth * kPressCap);
                St.Tablet->Move_Pen(b.x(), b.y(), false, true);
                St.Tablet->OldPressLineSize = St.Tablet->NewPressLineSize;
            } else {
                Segment(St, D, b, v, T, Brush ? double(P.PenWidth) : -1.0);
            }
            if (liveExtras) refresh();
        } catch (const std::exception&) {
        }
        return false;
    case makUp:
        try {
            // A lone up point starts a stroke here and ends it at once, which leaves a dot.
            if (!St.InProgress) Start(St, D, b, v, T, Brush);
            Grow(St, b, v);
            if (light) {
                // The overlay was only a preview; the finished path now goes onto both bitmaps.
                PreviewOverlay = QImage();
                Paint(T.Note, D, T.Rotate, [&](QPainter& g) { g.strokePath(St.NotePath, St.NotePen); });
                Paint(T.View, D, T.Rotate, [&](QPainter& g) { g.strokePath(St.ViewPath, St.ViewPen); });
            } else if (!St.Tablet) {
                Segment(St, D, b, v, T, Brush ? double(P.PenWidth) : -1.0, true);
            }
            // The tablet painter has to end before the dot is drawn on the same bitmap.
            Abandon(St);
            // A tap has all its points in one place, so its up point equals NoteMin and it gets a
            // dot.
            if (b == St.NoteMin) TDraw41::DrawDot(*T.Note, b.x(), b.y(), D);
            if (liveExtras) refresh();
        } catch (const std::exception&) {
        }
        // Reached after an exception as well, so no painter stays open on the note; releasing
        // twice does nothing.
        Abandon(St);
        St.InProgress = false;
        return true;
    default:
        return false;
    }
}

// Draws no view bitmap itself: RefreshNote is given the stroke's box in note coordinates instead.
bool TStrokeDrawer41::PlainBrushPoint(TStroke41& St, const TDrawInfo& D, const TPtsInfo& P,
                                      const TStrokeTarget41& T) {
    if (!T.Note || T.Note->isNull() || D.NoteWidth == 0 || D.NoteHeight == 0) return P.MouseAction == makUp;
    const QPoint b = TDraw41::MapPoint(*T.Note, QPoint(P.mPX, P.mPY), D.NoteWidth, D.NoteHeight);
    switch (P.MouseAction) {
    case makDown:
        Abandon(St);
        St = TStroke41{};
        St.InProgress = true;
        St.NoteMin = St.NoteMax = b;
        St.NoteLast = b;
        St.NotePen = RoundPen(D, 255, P.PenWidth);
        return false;
    case makMove:
        Grow(St, b, b);
        Paint(T.Note, D, T.Rotate, [&](QPainter& g) {
            g.setPen(St.NotePen);
            g.drawLine(St.NoteLast, QPointF(b));
        });
        // The width is set after drawing, so a segment has the width of the point it starts from:
        // down at 3 and a move at 5 draw the first segment 3 wide and the next 5 wide.
        St.NotePen.setWidthF(std::max(double(P.PenWidth), 0.0));
        St.NoteLast = b;
        if (T.Live && T.View) Dr.RefreshNote(St.NoteMin, St.NoteMax);
        return false;
    case makUp:
        Grow(St, b, b);
        // The stroke ends where the pen was lifted.
        if (St.InProgress && QPointF(b) != St.NoteLast)
            Paint(T.Note, D, T.Rotate, [&](QPainter& g) {
                g.setPen(St.NotePen);
                g.drawLine(St.NoteLast, QPointF(b));
            });
        if (b == St.NoteMax) TDraw41::DrawDot(*T.Note, b.x(), b.y(), D);
        // Unlike the moves, this refresh does not depend on Live, so a stroke replayed without it
        // is refreshed once, when complete.
        if (T.View) Dr.RefreshNote(St.NoteMin, St.NoteMax);
        St.InProgress = false;
        return true;
    default:
        return false;
    }
}
