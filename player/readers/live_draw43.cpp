// The live drawing of a format 4.3 lesson: one stroke or eraser point, or one whole figure, per
// play step, on the note bitmap and on the view bitmap alike, with only the changed area of the
// view handed to the screen.
#include "player/readers/draw43.h"
#include "player/readers/lesson43.h"
#include "player/readers/media_control.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"
#include "whiteboard/model/event_geometry.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/figures.h"

#include "platform/numeric.h"

#include <QPainter>

#include <algorithm>

namespace {

// The screen copy of a slot's drawing reaches this far beyond the drawn area.
constexpr int kRefreshMargin = 20;
// The alpha of a highlighter's strokes.
constexpr int kHighlighterAlpha = 127;

QPen RoundPen(QColor C, double W) {
    return QPen(C, std::max(W, 0.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QColor DetailColor(const TEventDetail& D, int Alpha) {
    return vx::WinColorToQColor(uint32_t(D.PenColor), Alpha);
}

// The next point of EventID's stroke to draw at media time T, searched from Cursor: marked
// drawn, with Cursor moved to it; nullptr when it is not due yet. The walk ends at the first
// undrawn point of the stroke (a slot's points lie in time order) or where the stroke's points
// end; Over tells that every point is drawn, so the stroke is over even without an up point.
template <class List>
auto TakeDuePoint(List& Pts, int& Cursor, uint16_t EventID, double T, bool& Over) -> decltype(Pts[0]) {
    // Turns true at the stroke's first point, drawn or not. Until then foreign points are passed
    // over; after it the next foreign one ends the walk.
    bool seen = false;
    Over = false;
    for (int i = std::max(Cursor, 0); i < Pts.Count(); ++i) {
        auto* p = Pts[i];
        if (p->EventID != EventID) {
            if (seen) break;
            continue;
        }
        seen = true;
        if (p->Drawed) continue;
        // A point timed exactly at T is due. For a later one Over is still False, which makes the
        // caller wait.
        if (double(p->MediaPos) > T) return nullptr;
        p->Drawed = true;
        // The cursor stays on the drawn point, not past it, so the next call meets this stroke at
        // once and stops at its end instead of searching the rest of the list.
        Cursor = i;
        return p;
    }
    Over = true;
    return nullptr;
}

} // namespace

QPoint TPlayback43::NotePoint(const TEventDetail& D, const TMyPoint& P) const {
    TMyPoint q;
    ScalePointToPage(S.MemBmp.width(), S.MemBmp.height(), P, D.NoteWidth, D.NoteHeight, q);
    return QPoint(q.X, q.Y);
}

// Takes a point of the note bitmap, so NotePoint has to come first. With a bitmap 800 wide and a
// view rectangle 400 wide starting at 10, x 200 becomes 400 * 200 / 800 + 10 = 110. The 64-bit
// product avoids overflow, and the lower bound of 1 keeps an empty bitmap from causing a division
// by zero.
QPoint TPlayback43::ViewPoint(QPoint B) const {
    const QRect& r = S.NoteViewRect;
    const int mw = std::max(S.MemBmp.width(), 1), mh = std::max(S.MemBmp.height(), 1);
    return QPoint(int(int64_t(r.width()) * B.x() / mw) + r.left(),
                  int(int64_t(r.height()) * B.y() / mh) + r.top());
}

// Scales by width alone, so a pen stays round even where the view scales height differently.
double TPlayback43::ViewPenWidth(double W) const {
    return W * S.NoteViewRect.width() / std::max(S.MemBmp.width(), 1);
}

// The boxes only grow. The start of a stroke must first set both corners to its own point, or they
// would still span the previous stroke.
void TPlayback43::GrowBoxes(int Slot, QPoint N, QPoint V) {
    auto& st = FStrokes[size_t(Slot)];
    st.NoteMin = QPoint(std::min(st.NoteMin.x(), N.x()), std::min(st.NoteMin.y(), N.y()));
    st.NoteMax = QPoint(std::max(st.NoteMax.x(), N.x()), std::max(st.NoteMax.y(), N.y()));
    st.ViewMin = QPoint(std::min(st.ViewMin.x(), V.x()), std::min(st.ViewMin.y(), V.y()));
    st.ViewMax = QPoint(std::max(st.ViewMax.x(), V.x()), std::max(st.ViewMax.y(), V.y()));
}

void TPlayback43::StartSplines(TSlotStroke43& St, QPoint N, QPoint V) {
    St.NoteSpline = std::make_unique<TSpline>(TSplinePolicy::Player);
    St.ViewSpline = std::make_unique<TSpline>(TSplinePolicy::Player);
    St.NoteSpline->Down_Pen(N.x(), N.y());
    St.ViewSpline->Down_Pen(V.x(), V.y());
}

// Adds the next smoothed piece of a stroke to both bitmaps, each with its own spline and pen. A
// negative Width keeps the pen as it is; zero or more replaces its width for this piece.
void TPlayback43::SplineSegment(int Slot, QPoint N, QPoint V, double Width, bool Up) {
    auto& st = FStrokes[size_t(Slot)];
    if (!st.NoteSpline || !st.ViewSpline) return;
    auto segment = [Width, Up](QImage& Bmp, TSpline& Spline, QPen& Pen, QPointF& Last, QPoint At) {
        float sx, sy;
        Spline.Move_Pen(At.x(), At.y(), sx, sy);
        if (Width >= 0.0) Pen.setWidthF(Width);
        QPainter g(&Bmp);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(Pen);
        g.drawLine(Last, QPointF(sx, sy));
        Last = QPointF(sx, sy);
        // The smoothed point trails the pen: the up point's segment ends where the pen was lifted.
        if (Up && Last != QPointF(At)) {
            g.drawLine(Last, QPointF(At));
            Last = QPointF(At);
        }
    };
    segment(S.MemBmp, *st.NoteSpline, st.NotePen, st.NoteLast, N);
    segment(S.CanvasBmp, *st.ViewSpline, st.ViewPen, st.ViewLast, V);
}

// Searches forward only and stays on the match, since a stroke asks for the same detail at each
// step. A miss leaves the cursor alone, so later masters can still find theirs.
TEventDetail* TPlayback43::NextDetail43(const TEventMaster& Master) {
    const auto slot = size_t(Master.TouchIndex);
    const auto& list = L.Events.EDLists[slot];
    for (int i = std::max(DetailCursors[slot], 0); i < list.Count(); ++i)
        if (list[i]->EventID == Master.EventID) {
            DetailCursors[slot] = i;
            return list[i];
        }
    return nullptr;
}

// Does one step for the slot's current master. The play cursor moves on only when the object is
// finished, so a stroke or eraser comes back here for its further points, while a figure is done
// in one call.
void TPlayback43::DrawNextEvent43(const TEventMaster& Master) {
    const auto slot = size_t(Master.TouchIndex);
    TEventDetail* ed = NextDetail43(Master);
    // Without a detail, or without a note size to place it by, the master counts as played.
    if (!ed || ed->NoteWidth == 0 || ed->NoteHeight == 0 || S.MemBmp.isNull()) {
        ++PlayCursors[slot];
        return;
    }
    const double t = M.CurrentPosition();
    if (Master.Kind == ekFree || Master.Kind == ekBrush) {
        if (DrawStrokeStep43(Master, *ed, t)) ++PlayCursors[slot];
    } else if (Master.Kind == ekFreeEraser) {
        if (EraseStep43(Master, *ed, t)) ++PlayCursors[slot];
    } else {
        ++PlayCursors[slot];
        DrawFigure43(Master.Kind, *ed, Master);
    }
}

bool TPlayback43::DrawStrokeStep43(const TEventMaster& Master, const TEventDetail& Detail, double T) {
    const auto slot = size_t(Master.TouchIndex);
    bool over = false;
    TFreePenPoints* p =
        TakeDuePoint(L.Events.FreePtsLists[slot], PointCursors[slot], Detail.EventID, T, over);
    // No point means either waiting (over is False) or a stroke with all its points drawn, which
    // ends here without an up point.
    if (!p) return over;
    return Master.Kind == ekBrush ? DrawBrushPoint43(Detail, *p, int(slot))
                                  : DrawFreePoint43(Detail, *p, int(slot));
}

// Draws one pen point and returns True when the stroke is finished. Opaque strokes go straight
// into the bitmaps piece by piece; others collect a path and show a preview until the up point.
bool TPlayback43::DrawFreePoint43(const TEventDetail& Detail, const TFreePenPoints& P, int Slot) {
    auto& st = FStrokes[size_t(Slot)];
    const QPoint n = NotePoint(Detail, P.oP), v = ViewPoint(n);
    const bool opaque = Detail.Transparent == 255;
    // A stroke whose down point was lost starts at its first point.
    if (P.MouseAction == mobDown || (opaque && !st.NoteSpline)) {
        AutoScroll43(v.y());
        st = TSlotStroke43{};
        st.NoteMin = st.NoteMax = n;
        st.ViewMin = st.ViewMax = v;
        st.NoteLast = n;
        st.ViewLast = v;
        const int alpha = opaque ? 255 : kHighlighterAlpha;
        st.NotePen = RoundPen(DetailColor(Detail, alpha), Detail.PenWidth);
        st.ViewPen = RoundPen(DetailColor(Detail, alpha), ViewPenWidth(Detail.PenWidth));
        if (opaque) {
            StartSplines(st, n, v);
        } else {
            // Flat ends keep neighbouring see-through preview pieces from overlapping in round
            // caps, which would show as darker spots.
            st.LightPen = QPen(DetailColor(Detail, kHighlighterAlpha), ViewPenWidth(Detail.PenWidth),
                               Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
            st.NotePath.moveTo(n);
            st.ViewPath.moveTo(v);
            PreviewOverlay = QImage(S.CanvasBmp.size(), QImage::Format_ARGB32_Premultiplied);
            PreviewOverlay.fill(Qt::transparent);
        }
        // A start made from a later point goes on, so that point is also handled as the move or up
        // it is.
        if (P.MouseAction == mobDown) return false;
    }
    GrowBoxes(Slot, n, v);
    if (opaque) {
        SplineSegment(Slot, n, v, -1.0, P.MouseAction == mobUp);
        RefreshStrokeRect43(Slot);
        if (P.MouseAction == mobUp) {
            // Without this reset, a next opaque stroke that lost its down point would be joined to
            // this one, because the missing spline is what marks a new start.
            st.NoteSpline.reset();
            st.ViewSpline.reset();
            return true;
        }
        return false;
    }
    // A highlighter: the segments show over the view until the stroke ends, then the whole
    // path is drawn at once so that crossings do not darken.
    st.NotePath.lineTo(n);
    if (!PreviewOverlay.isNull()) {
        QPainter g(&PreviewOverlay);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(st.LightPen);
        g.drawLine(st.ViewLast, QPointF(v));
    }
    st.ViewPath.lineTo(v);
    st.NoteLast = n;
    st.ViewLast = v;
    if (P.MouseAction != mobUp) {
        const QRect r = QRect(st.ViewMin, st.ViewMax)
                            .adjusted(-kRefreshMargin, -kRefreshMargin, kRefreshMargin, kRefreshMargin);
        ScreenDirty |= r.intersected(S.CanvasBmp.rect());
        return false;
    }
    // The preview is dropped before the finished stroke is painted, or the view would show both.
    PreviewOverlay = QImage();
    {
        QPainter g(&S.MemBmp);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.strokePath(st.NotePath, st.NotePen);
    }
    {
        QPainter g(&S.CanvasBmp);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.strokePath(st.ViewPath, st.ViewPen);
    }
    RefreshStrokeRect43(Slot);
    return true;
}

// Works like the opaque pen, but the width of each piece follows the pressure of its point. A
// tablet stroke gets no splines and paints nothing here; its points grow the boxes and its up
// point ends it.
bool TPlayback43::DrawBrushPoint43(const TEventDetail& Detail, const TFreePenPoints& P, int Slot) {
    auto& st = FStrokes[size_t(Slot)];
    const QPoint n = NotePoint(Detail, P.oP), v = ViewPoint(n);
    if (P.MouseAction == mobDown) {
        AutoScroll43(v.y());
        st = TSlotStroke43{};
        st.NoteMin = st.NoteMax = n;
        st.ViewMin = st.ViewMax = v;
        if (!Detail.isTablet) {
            StartSplines(st, n, v);
            st.NoteLast = n;
            st.ViewLast = v;
            st.NotePen = RoundPen(DetailColor(Detail, 255), Detail.PenWidth);
            st.ViewPen = RoundPen(DetailColor(Detail, 255), ViewPenWidth(Detail.PenWidth));
        }
        return false;
    }
    GrowBoxes(Slot, n, v);
    if (!Detail.isTablet) {
        // Pressure below 0 becomes 0, because SplineSegment reads a negative width as an order to
        // keep the pen.
        SplineSegment(Slot, n, v, std::max(0.0f, P.Press), P.MouseAction == mobUp);
        RefreshStrokeRect43(Slot);
    }
    if (P.MouseAction == mobUp) {
        st.NoteSpline.reset();
        st.ViewSpline.reset();
        return true;
    }
    return false;
}

bool TPlayback43::EraseStep43(const TEventMaster& Master, const TEventDetail& Detail, double T) {
    const auto slot = size_t(Master.TouchIndex);
    const int mw = std::max(S.MemBmp.width(), 1), mh = std::max(S.MemBmp.height(), 1);
    // The eraser's size in view pixels: width 20 on a note 800 wide and a canvas 400 wide gives
    // 10. Height is scaled separately, so the eraser may be oblong there.
    const int w = vx::RoundHalfEven(double(Detail.PenWidth) * S.CanvasBmp.width() / mw);
    const int h = vx::RoundHalfEven(double(Detail.PenWidth) * S.CanvasBmp.height() / mh);
    bool over = false;
    TErasePoints* ep =
        TakeDuePoint(L.Events.ErasePtsLists[slot], EraserCursors[slot], Detail.EventID, T, over);
    if (!ep) return over;
    const TErasePoints& e = *ep;
    const QPoint n = NotePoint(Detail, e.oP), v = ViewPoint(n);
    // The down point only sets where the first segment starts; nothing is erased until a move.
    if (e.MouseAction == mobDown) {
        FEraserNote = n;
        FEraserView = v;
    } else if (e.MouseAction == mobMove) {
        auto& st = FStrokes[slot];
        // This box covers just the latest segment, widened by the eraser's size, so each step
        // refreshes little of the screen.
        st.ViewMin = QPoint(std::min(FEraserView.x(), v.x()) - w, std::min(FEraserView.y(), v.y()) - h);
        st.ViewMax = QPoint(std::max(FEraserView.x(), v.x()) + w, std::max(FEraserView.y(), v.y()) + h);
        EraseSegment43(FEraserNote, n.x(), n.y(), Detail.PenWidth, Detail.PenWidth, &S.NoteBackBmp, &S.MemBmp,
                       nullptr, nullptr);
        EraseSegment43(FEraserView, v.x(), v.y(), w, h, &S.CanvasBackBmp, &S.CanvasBmp, nullptr, nullptr);
        RefreshStrokeRect43(int(slot));
    }
    return e.MouseAction == mobUp;
}

// Draws a whole figure or picture on both bitmaps in one step. It divides by the detail's note
// size, which DrawNextEvent43 has checked to be non-zero.
void TPlayback43::DrawFigure43(TEventKind Kind, const TEventDetail& Detail, const TEventMaster& Master) {
    const int slot = Master.TouchIndex;
    auto& st = FStrokes[size_t(slot)];
    TRectF nr;
    ScaleRectToPage(S.MemBmp.width(), S.MemBmp.height(), Detail.OriginRF, Detail.NoteWidth, Detail.NoteHeight,
                    nr);
    const QRectF noteRect(nr.X, nr.Y, nr.Width, nr.Height);
    const QRect& vr = S.NoteViewRect;
    // Going straight from the recorded size to the view avoids the rounding in ViewPoint: 400 view
    // pixels for a recorded width of 1600 give 0.25, so an X of 90 lands 22.5 from the left edge.
    const double kx = double(vr.width()) / Detail.NoteWidth, ky = double(vr.height()) / Detail.NoteHeight;
    const QRectF viewRect(vr.left() + kx * Detail.OriginRF.X, vr.top() + ky * Detail.OriginRF.Y,
                          kx * Detail.OriginRF.Width, ky * Detail.OriginRF.Height);
    const QPoint ns = NotePoint(Detail, Detail.osP), ne = NotePoint(Detail, Detail.oeP);
    const QPoint vs = ViewPoint(ns), ve = ViewPoint(ne);
    const QColor c = DetailColor(Detail, Detail.Transparent);
    QPen pen = RoundPen(c, Detail.PenWidth);
    const QBrush brush(c);

    // These kinds are placed by start and end point, which can lie in either order, so the box
    // takes the smaller and larger of each coordinate. The others are placed by their rectangle.
    if (Kind >= ekLine && Kind <= ekEArrow && Kind != ekRect && Kind != ekFillRect && Kind != ekEllipse &&
        Kind != ekFillEllipse) {
        AutoScroll43(vs.y());
        st.ViewMin = QPoint(std::min(vs.x(), ve.x()), std::min(vs.y(), ve.y()));
        st.ViewMax = QPoint(std::max(vs.x(), ve.x()), std::max(vs.y(), ve.y()));
    } else {
        AutoScroll43(vx::RoundHalfEven(viewRect.top()));
        const QPoint a = ViewPoint(QPoint(vx::RoundHalfEven(noteRect.x()), vx::RoundHalfEven(noteRect.y())));
        const QPoint b = ViewPoint(QPoint(vx::RoundHalfEven(noteRect.x() + noteRect.width()),
                                          vx::RoundHalfEven(noteRect.y() + noteRect.height())));
        st.ViewMin = a;
        st.ViewMax = b;
    }
    // Runs once for each bitmap. A picture whose file is missing or unreadable draws nothing;
    // other kinds share one pen, whose width is set anew each time.
    auto draw = [&](QImage& Bmp, const QRectF& R, QPoint A, QPoint B, double W) {
        QPainter g(&Bmp);
        g.setRenderHint(QPainter::Antialiasing, true);
        if (Kind == ekImage) {
            const QImage pic(L.StrDataFile(Master.StrData));
            if (pic.isNull()) return;
            g.setRenderHint(QPainter::SmoothPixmapTransform, true);
            g.drawImage(R, pic);
            return;
        }
        pen.setWidthF(std::max(W, 0.0));
        PaintFigure(g, Kind, R, A, B, pen, brush);
    };
    draw(S.MemBmp, noteRect, ns, ne, Detail.PenWidth);
    draw(S.CanvasBmp, viewRect, vs, ve, ViewPenWidth(Detail.PenWidth));
    if (Kind == ekImage) {
        // Later erasers restore the picture together with the note.
        S.NoteBackBmp = S.MemBmp.copy();
        S.CanvasBackBmp = S.CanvasBmp.copy();
    }
    RefreshStrokeRect43(slot);
}

// The box holds pen positions, not ink, so the margin makes room for the stroke's width. A box
// from 100 to 150 reaches from 80 to 170 and is then cut to the canvas. ScreenDirty gathers such
// areas rather than replacing the last one.
void TPlayback43::RefreshStrokeRect43(int Slot) {
    if (!S.HasBitmaps()) return;
    const auto& st = FStrokes[size_t(Slot)];
    const QRect r(st.ViewMin - QPoint(kRefreshMargin, kRefreshMargin),
                  st.ViewMax + QPoint(kRefreshMargin, kRefreshMargin));
    ScreenDirty |= r.intersected(S.CanvasBmp.rect());
}

void TPlayback43::AutoScroll43(int Y) {
    ScrollTallNote(Scroll, S, Y);
}

// Moves the scroll position only for a note taller than wide in one of the two view modes tested,
// and leaves it when Y already lies in the visible stretch.
void ScrollTallNote(TNoteScroll& Scroll, const TPlayerSurface& S, int Y) {
    if (S.MemBmp.height() <= S.MemBmp.width()) return;
    if (S.ViewMode != vmNormal && S.ViewMode != vmEntireNote) return;
    // With H 600 and P 0, a Y of 700 moves the window down by half its height, to 300. With P
    // 1000, a Y of 900 gives 600, which puts Y in the middle.
    const int H = Scroll.Height, P = Scroll.Position;
    if (Y > P + H)
        Scroll.Position = P + H - H / 2;
    else if (Y < P)
        Scroll.Position = Y - H / 2;
}
