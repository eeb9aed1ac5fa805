#include "whiteboard/render/hit_test.h"
#include "whiteboard/render/edit_geometry.h"
#include "whiteboard/render/edit_index.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// An object's box on the page: its bound rectangle scaled to the page, the centre it turns
// about (exact and rounded) and its angle.
struct TPageBox {
    TRectF R;
    QPointF C;
    QPoint Ci;
    float Angle = 0.0f;
};

bool PageBoxOf(const TEventDetail& ED, int W, int H, TPageBox& B) {
    if (!ScaleRectToPage(W, H, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, B.R)) return false;
    B.C = RectCenter(B.R);
    B.Ci = QPoint(RoundExt(B.C.x()), RoundExt(B.C.y()));
    B.Angle = ED.Angle;
    return true;
}

bool IsEllipseKind(TEventKind k) {
    return k == ekEllipse || k == ekFillEllipse;
}

// The filled area of a picture, rectangle or ellipse (turned with the object) holds P.
bool RegionContains(TEventKind Kind, const TPageBox& B, const QPointF& P) {
    const QPointF q = RotatePointF(P, B.C, -double(B.Angle));
    const double x = B.R.X, y = B.R.Y, w = B.R.Width, h = B.R.Height;
    if (IsEllipseKind(Kind)) {
        if (w <= 0 || h <= 0) return false;
        const double dx = (q.x() - (x + w / 2)) / (w / 2), dy = (q.y() - (y + h / 2)) / (h / 2);
        return dx * dx + dy * dy <= 1.0;
    }
    return q.x() >= x && q.x() < x + w && q.y() >= y && q.y() < y + h;
}

// The outline of a hollow rectangle or ellipse passes within Tolerance of P.
bool OutlineNear(TEventKind Kind, const TPageBox& B, const QPointF& P, double Tolerance) {
    const QPointF q = RotatePointF(P, B.C, -double(B.Angle));
    const QRectF r(B.R.X, B.R.Y, B.R.Width, B.R.Height);
    if (!IsEllipseKind(Kind)) return NearClosedOutline(q, QPolygonF(r).mid(0, 4), Tolerance);
    QPainterPath path;
    path.addEllipse(r);
    for (const QPolygonF& poly : path.toSubpathPolygons())
        if (NearClosedOutline(q, poly, Tolerance)) return true;
    return false;
}

// The filled area of the object as a path on the page.
QPainterPath RegionPath(TEventKind Kind, const TPageBox& B) {
    QPainterPath path;
    const QRectF r(B.R.X, B.R.Y, B.R.Width, B.R.Height);
    if (IsEllipseKind(Kind))
        path.addEllipse(r);
    else
        path.addRect(r);
    QTransform t;
    t.translate(B.C.x(), B.C.y());
    t.rotate(B.Angle);
    t.translate(-B.C.x(), -B.C.y());
    return t.map(path);
}

// A stroke point as shown: scaled to the page and turned about the object's rounded centre.
QPoint ShownPoint(const TMyPoint& P, const TEventDetail& ED, const TPageBox& B, int W, int H) {
    TMyPoint q;
    ScalePointToPage(W, H, P, ED.NoteWidth, ED.NoteHeight, q);
    QPoint r;
    RotatePoint(QPoint(q.X, q.Y), B.Ci, r, B.Angle);
    return r;
}

// The two ends of a line or arrow as shown.
void ShownEnds(const TEventDetail& ED, const TPageBox& B, int W, int H, QPoint& S, QPoint& E) {
    S = ShownPoint(ED.msP, ED, B, W, H);
    E = ShownPoint(ED.meP, ED, B, W, H);
}

// A free or brush stroke passes within Tolerance of P: the points gathered up to each
// release point form the stroke tested there.
bool StrokeNear(const std::vector<TFreePenPoints*>& Pts, const TEventDetail& ED, const TPageBox& B, int W,
                int H, const QPointF& P, double Tolerance) {
    std::vector<QPointF> shown;
    for (const TFreePenPoints* fp : Pts) {
        if (fp->MouseAction != mobDown && fp->MouseAction != mobMove && fp->MouseAction != mobUp) continue;
        shown.push_back(QPointF(ShownPoint(fp->mP, ED, B, W, H)));
        if (fp->MouseAction == mobUp && NearPolyline(P, shown, Tolerance)) return true;
    }
    return false;
}

// A picture or figure lies under P: P inside its filled area, within 5 of its outline or
// within 10 of its line. Strokes and other kinds: false.
bool FigureUnderPoint(TEventKind Kind, const TEventDetail& ED, const TPageBox& B, int W, int H,
                      const QPointF& P) {
    switch (Kind) {
    case ekImage:
    case ekFillRect:
    case ekFillEllipse:
        return RegionContains(Kind, B, P);
    case ekRect:
    case ekEllipse:
        return OutlineNear(Kind, B, P, 5.0);
    case ekLine:
    case ekBArrow:
    case ekEArrow: {
        QPoint s, e;
        ShownEnds(ED, B, W, H, s, e);
        return NearPolyline(P, {QPointF(s), QPointF(e)}, 10.0);
    }
    default:
        return false;
    }
}

} // namespace

bool IsOnNoteEntry(const TEventMaster& EM, const QString* Entry) {
    // The stored name is a short string: the comparison sees at most 25 characters of it.
    return Entry && (EM.NoteName + QStringLiteral(".bmp")).left(25) == *Entry;
}

TEventMaster* ObjectAtPoint(const TEventModel& m, QSize Page, const QString* Note, int X, int Y) {
    const int W = Page.width(), H = Page.height();
    const QPointF P(X, Y);
    TStrokeIndex strokes(m);
    TDetailIndex details(m);
    // Slot 0 is searched first, so the mouse's objects win over the other inputs' whatever
    // their drawing order.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const TOwnedList<TEventMaster>& masters = m.EMLists[slot];
        for (int i = masters.Count() - 1; i >= 0; --i) {
            TEventMaster* em = masters[i];
            const TEventDetail* ED = details.Of(em);
            if (!ED || ED->Deleted || !IsOnNoteEntry(*em, Note)) continue;
            TPageBox B;
            if (!PageBoxOf(*ED, W, H, B)) continue;
            const bool hit = em->Kind == ekFree || em->Kind == ekBrush
                                 ? StrokeNear(strokes.Points(slot, em->EventID), *ED, B, W, H, P, 10.0)
                                 : FigureUnderPoint(em->Kind, *ED, B, W, H, P);
            if (hit) return em;
        }
    }
    return nullptr;
}

void ForEachObjectInRect(const TEventModel& m, QSize Page, const QString* Note, QPoint P1, QPoint P2,
                         bool Select, const std::function<void(TEventMaster&, TEventDetail&)>& Take) {
    const int W = Page.width(), H = Page.height();
    const int l = std::min(P1.x(), P2.x()), r = std::max(P1.x(), P2.x());
    const int t = std::min(P1.y(), P2.y()), b = std::max(P1.y(), P2.y());
    const bool bandEmpty = l == r || t == b;
    auto inBand = [&](const QPoint& p) { return p.x() >= l && p.x() < r && p.y() >= t && p.y() < b; };
    const QRectF band(l, t, r - l, b - t);
    const QPointF bandCorners[4] = {QPointF(l, t), QPointF(r, t), QPointF(r, b), QPointF(l, b)};

    TStrokeIndex strokes(m);
    TDetailIndex details(m);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const TOwnedList<TEventMaster>& masters = m.EMLists[slot];
        for (int i = 0; i < masters.Count(); ++i) {
            TEventMaster* em = masters[i];
            TEventDetail* ED = details.Of(em);
            if (!ED || ED->Deleted || !IsOnNoteEntry(*em, Note)) continue;
            TPageBox B;
            if (!PageBoxOf(*ED, W, H, B)) continue;
            bool take = false;
            switch (em->Kind) {
            case ekImage:
            case ekRect:
            case ekFillRect:
            case ekEllipse:
            case ekFillEllipse:
                if (bandEmpty || !RegionPath(em->Kind, B).intersects(band)) break;
                take = true;
                if (!Select && (em->Kind == ekRect || em->Kind == ekEllipse)) {
                    // A band wholly inside a hollow figure does not touch its outline.
                    bool allInside = true;
                    for (const QPointF& c : bandCorners)
                        allInside = allInside && RegionContains(em->Kind, B, c);
                    if (allInside) take = false;
                }
                break;
            case ekFree:
            case ekBrush:
                for (const TFreePenPoints* fp : strokes.Points(slot, em->EventID)) {
                    if (inBand(ShownPoint(fp->mP, *ED, B, W, H))) {
                        take = true;
                        break;
                    }
                }
                break;
            case ekLine:
            case ekBArrow:
            case ekEArrow: {
                QPoint s, e;
                ShownEnds(*ED, B, W, H, s, e);
                take = inBand(s) || inBand(e) || SegmentTouchesRect(s, e, l, t, r, b);
                break;
            }
            default:
                break;
            }
            if (take) Take(*em, *ED);
        }
    }
}

void ObjectsUnderEraserSquare(const TEventModel& m, QSize Page, const QString* Note, int X, int Y, int Size,
                              std::vector<TEventMaster*>& Hits) {
    const int W = Page.width(), H = Page.height();
    const int s = Size, h = s / 2;
    // The square reaches h to the left and above but s to the right and below.
    const int l = X - h, t = Y - h, r = X + s, b = Y + s;
    auto inSquare = [&](const QPoint& p) { return p.x() >= l && p.x() < r && p.y() >= t && p.y() < b; };
    const QPointF P(X, Y);
    TStrokeIndex strokes(m);
    TDetailIndex details(m);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const TOwnedList<TEventMaster>& masters = m.EMLists[slot];
        for (int i = masters.Count() - 1; i >= 0; --i) {
            TEventMaster* em = masters[i];
            if (std::find(Hits.begin(), Hits.end(), em) != Hits.end()) continue;
            const TEventDetail* ED = details.Of(em);
            if (!ED || ED->Deleted || !IsOnNoteEntry(*em, Note)) continue;
            TPageBox B;
            if (!PageBoxOf(*ED, W, H, B)) continue;
            bool hit = false;
            switch (em->Kind) {
            case ekFree:
            case ekBrush: {
                std::vector<QPoint> shown;
                for (const TFreePenPoints* fp : strokes.Points(slot, em->EventID)) {
                    if (fp->MouseAction != mobDown && fp->MouseAction != mobMove && fp->MouseAction != mobUp)
                        continue;
                    shown.push_back(ShownPoint(fp->mP, *ED, B, W, H));
                    if (fp->MouseAction != mobUp) continue;
                    // Both edges of the pen's trace, one pen width either side of each segment.
                    for (size_t k = 0; k + 1 < shown.size() && !hit; ++k) {
                        const QPoint a = shown[k], c = shown[k + 1];
                        const double d = std::hypot(double(c.x() - a.x()), double(c.y() - a.y()));
                        if (d == 0) {
                            hit = inSquare(a);
                            continue;
                        }
                        const double vx = double(c.y() - a.y()) * ED->PenWidth / d;
                        const double vy = double(a.x() - c.x()) * ED->PenWidth / d;
                        const QPoint p1(RoundExt(a.x() + vx), RoundExt(a.y() + vy));
                        const QPoint p2(RoundExt(a.x() - vx), RoundExt(a.y() - vy));
                        hit = inSquare(p1) || inSquare(p2);
                    }
                    if (hit) break;
                }
                break;
            }
            default:
                hit = FigureUnderPoint(em->Kind, *ED, B, W, H, P);
                break;
            }
            if (hit) Hits.push_back(em);
        }
    }
}
