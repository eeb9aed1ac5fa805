#include "player/readers/draw43.h"

#include "player/readers/lesson43.h"
#include "player/readers/player_surface.h"
#include "whiteboard/model/event_geometry.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/erase_steps.h"
#include "whiteboard/render/figures.h"
#include "whiteboard/render/smooth_pen.h"
#include "whiteboard/render/spline.h"

#include "platform/numeric.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The brush's pressure width is held to this many pen widths.
constexpr double kPressLimitFactor = 2.1;
// The working area of a modified object reaches this far beyond its rectangle.
constexpr int kWorkMargin = 20;

// Note coordinates of one detail onto a bitmap of another size.
struct TPageMap {
    int PW, PH, NW, NH;
    QPoint Pt(const TMyPoint& P) const {
        TMyPoint q;
        ScalePointToPage(PW, PH, P, NW, NH, q);
        return QPoint(q.X, q.Y);
    }
    QRectF Rect(const TMyRect& R) const {
        TRectF f;
        ScaleRectToPage(PW, PH, R, NW, NH, f);
        return QRectF(f.X, f.Y, f.Width, f.Height);
    }
};

QPen ObjectPen(const TEventDetail& ED) {
    return QPen(vx::WinColorToQColor(uint32_t(ED.PenColor), ED.Transparent), std::max<int>(ED.PenWidth, 0),
                Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

bool Opaque(const TEventDetail& ED) {
    return ED.Transparent == 255;
}

// Calls Visit(point, position) for each stroke point of the detail in its slot's list order.
template <class F> void ForEachStrokePoint(const TLesson43& L, int Slot, uint16_t EventID, F&& Visit) {
    for (const auto& p : L.Events.FreePtsLists[Slot])
        if (p->EventID == EventID) Visit(*p);
}

TSmoothPen& PlayerPen(TSmoothPen& Pen, const TEventDetail& ED, TPenKind Kind, bool Tablet) {
    Pen.Policy = TSmoothPenPolicy::Player;
    Pen.PenKind = Kind;
    Pen.PenColor = uint32_t(ED.PenColor);
    Pen.PenWidth = ED.PenWidth;
    Pen.isTablet = Tablet;
    return Pen;
}

// A tablet brush stroke through the renderer, its dab size following each point's pressure.
struct TTabletBrush {
    TSmoothPen Pen;
    TTabletBrush(const TEventDetail& ED) { PlayerPen(Pen, ED, TPenKind::pkBrushPen, true); }
    void Point(QPainter& G, const TFreePenPoints& P, QPoint At) {
        if (P.MouseAction == mobDown) {
            Pen.Down_Pen(&G, At.x(), At.y());
        } else if (P.MouseAction == mobMove) {
            Pen.NewPressLineSize = std::min<double>(P.Press, Pen.PenWidth * kPressLimitFactor);
            Pen.Move_Pen(At.x(), At.y(), false, false);
            Pen.OldPressLineSize = Pen.NewPressLineSize;
        }
    }
};

// A free stroke of an opaque pen through the renderer.
void FreeStrokePoint(TSmoothPen& Pen, QPainter& G, TMouseBtn Action, QPoint At) {
    switch (Action) {
    case mobDown:
        Pen.Down_Pen(&G, At.x(), At.y());
        break;
    case mobMove:
        Pen.Move_Pen(At.x(), At.y(), false, false);
        break;
    case mobUp:
        Pen.Up_Pen(At.x(), At.y(), false);
        break;
    default:
        break;
    }
}

// Joins a highlighter stroke's points into its path.
void PathPoint(QPainterPath& Path, TMouseBtn Action, QPoint At) {
    // isEmpty() stays true after a lone moveTo, so it cannot tell the first point.
    if (Action == mobDown || Path.elementCount() == 0)
        Path.moveTo(At);
    else
        Path.lineTo(At);
}

// Copies the rectangle R of Source to the same place of Target (both clipped).
void CopyRect(const QImage& Source, QImage& Target, QRect R) {
    R = R.intersected(Source.rect()).intersected(Target.rect());
    if (R.isEmpty()) return;
    if (Source.format() == Target.format() && Source.depth() == 32) {
        for (int y = R.top(); y <= R.bottom(); ++y)
            std::memcpy(Target.scanLine(y) + R.left() * 4, Source.constScanLine(y) + R.left() * 4,
                        size_t(R.width()) * 4);
        return;
    }
    QPainter g(&Target);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(R.topLeft(), Source, R);
}

// The picture file stretched into R; nothing when it cannot be read.
void DrawPicture(QPainter& G, const QString& File, const QRectF& R) {
    if (File.isEmpty()) return;
    const QImage pic(File);
    if (pic.isNull()) return;
    G.setRenderHint(QPainter::SmoothPixmapTransform, true);
    G.drawImage(R, pic);
}

// The backdrops hold the note as it now is, picture included.
void RenewBackdrops(TPlayerSurface* S, const QImage& Bmp) {
    if (!S || S->NoteBackBmp.isNull()) return;
    S->NoteBackBmp = Bmp.copy();
    S->CanvasBackBmp = S->CanvasBmp.copy();
    if (S->NoteViewRect.isEmpty() || S->CanvasBackBmp.isNull()) return;
    QPainter g(&S->CanvasBackBmp);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(S->NoteViewRect, S->NoteBackBmp);
}

} // namespace

void EraseSegment43(QPoint& Prev, int X, int Y, int W, int H, const QImage* Source, QImage* Target,
                    QPainterPath* Path, std::vector<QPoint>* Points) {
    if (Points) Points->clear();
    ForEachEraseStep(Prev, QPoint(X, Y), H, W, [&](const QRect& r) {
        if (Points) Points->push_back(QPoint(r.x() + W / 2, r.y() + H / 2));
        if (Path)
            Path->addRect(r);
        else if (Source && Target)
            CopyRect(*Source, *Target, r);
    });
    Prev = QPoint(X, Y);
}

void DrawEventWhole43(QImage& Bmp, const TEventMaster& Master, bool FirstDrawn, const TLesson43& L,
                      TPlayerSurface* Surface) {
    const TEventDetail* ED = L.FindDetailOfMaster(Master);
    if (!ED || ED->Deleted || ED->NoteWidth == 0 || ED->NoteHeight == 0 || Bmp.isNull()) return;
    const int slot = Master.TouchIndex;
    const TPageMap map{Bmp.width(), Bmp.height(), ED->NoteWidth, ED->NoteHeight};
    const QRectF R = map.Rect(FirstDrawn ? ED->OriginRF : ED->BoundRF);
    const QPoint S = map.Pt(FirstDrawn ? ED->osP : ED->msP), E = map.Pt(FirstDrawn ? ED->oeP : ED->meP);
    auto at = [&](const TFreePenPoints& p) { return map.Pt(FirstDrawn ? p.oP : p.mP); };

    if (Master.Kind == ekFreeEraser) {
        // Restores the clean note along the eraser's path.
        if (!Surface || Surface->NoteBackBmp.isNull()) return;
        QPoint prev;
        for (const auto& ep : L.Events.ErasePtsLists[slot]) {
            if (ep->EventID != ED->EventID) continue;
            const QPoint p = map.Pt(ep->oP);
            if (ep->MouseAction == mobDown)
                prev = p;
            else if (ep->MouseAction == mobMove)
                EraseSegment43(prev, p.x(), p.y(), ED->PenWidth, ED->PenWidth, &Surface->NoteBackBmp, &Bmp,
                               nullptr, nullptr);
        }
        return;
    }

    const QPen pen = ObjectPen(*ED);
    const QBrush brush(pen.color());
    {
        QPainter G(&Bmp);
        G.setRenderHint(QPainter::Antialiasing, true);
        switch (Master.Kind) {
        case ekImage:
            DrawPicture(G, L.StrDataFile(Master.StrData), R);
            break;
        case ekFree:
            if (Opaque(*ED)) {
                TSmoothPen sp;
                PlayerPen(sp, *ED, TPenKind::pkNormalPen, false);
                ForEachStrokePoint(L, slot, ED->EventID, [&](const TFreePenPoints& p) {
                    FreeStrokePoint(sp, G, p.MouseAction, at(p));
                });
            } else {
                QPainterPath path;
                std::vector<QPoint> pts;
                ForEachStrokePoint(L, slot, ED->EventID, [&](const TFreePenPoints& p) {
                    pts.push_back(at(p));
                    PathPoint(path, p.MouseAction, pts.back());
                });
                if (pts.size() == 2 && pts[0] == pts[1]) {
                    // A highlighter click: a round dot of the pen's width.
                    const double r = std::max<int>(ED->PenWidth, 0) / 2.0;
                    G.setPen(Qt::NoPen);
                    G.setBrush(brush);
                    G.drawEllipse(QPointF(pts[0]), r, r);
                } else if (!path.isEmpty()) {
                    G.strokePath(path, pen);
                }
            }
            break;
        case ekBrush:
            if (ED->isTablet) {
                TTabletBrush tb(*ED);
                ForEachStrokePoint(L, slot, ED->EventID,
                                   [&](const TFreePenPoints& p) { tb.Point(G, p, at(p)); });
            } else {
                // Smoothed segments, each as wide as its point's pressure.
                std::unique_ptr<TSpline> spline;
                QPointF last;
                QPen seg = pen;
                ForEachStrokePoint(L, slot, ED->EventID, [&](const TFreePenPoints& p) {
                    const QPoint a = at(p);
                    if (p.MouseAction == mobDown) {
                        spline = std::make_unique<TSpline>(TSplinePolicy::Player);
                        spline->Down_Pen(a.x(), a.y());
                        last = a;
                    } else if (p.MouseAction == mobMove && spline) {
                        float sx, sy;
                        spline->Move_Pen(a.x(), a.y(), sx, sy);
                        seg.setWidthF(std::max(0.0f, p.Press));
                        G.setPen(seg);
                        G.drawLine(last, QPointF(sx, sy));
                        last = QPointF(sx, sy);
                    } else if (p.MouseAction == mobUp) {
                        // The stroke ends where the pen was lifted, not at the trailing smoothed point.
                        if (spline && last != QPointF(a)) {
                            G.setPen(seg);
                            G.drawLine(last, QPointF(a));
                        }
                        spline.reset();
                    }
                });
            }
            break;
        default:
            // Lines, rectangles, ellipses and arrows: the board's figures.
            if (Master.Kind >= ekLine && Master.Kind <= ekEArrow)
                PaintFigure(G, Master.Kind, R, S, E, pen, brush);
            break;
        }
    }
    if (Master.Kind == ekImage) RenewBackdrops(Surface, Bmp);
}

namespace {

// The area cut out of the object by its partial erasures, in page coordinates of the object's
// current place: each eraser's steps as they lay on the object at the time of the erasure,
// carried into the current rectangle and angle.
QPainterPath ErasedArea(const TLesson43& L, int Slot, const TEventDetail& ED, const TModifyEvent& Rec,
                        const TPageMap& Map) {
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    const QRectF Rc = Map.Rect(Rec.BoundRF);
    for (const auto& es : L.Events.EDSubLists[Slot]) {
        if (es->EventID != ED.EventID) continue;
        const QRectF Re = Map.Rect(es->BoundRF);
        // A side without size keeps its scale (a vertical line has no width).
        const double sx = Re.width() > 0.0 && Rc.width() > 0.0 ? Rc.width() / Re.width() : 1.0;
        const double sy = Re.height() > 0.0 && Rc.height() > 0.0 ? Rc.height() / Re.height() : 1.0;
        QTransform t;
        t.translate(Rc.center().x(), Rc.center().y());
        t.rotate(vx::IsUsable(Rec.Angle) ? Rec.Angle : 0.0);
        t.scale(sx, sy);
        t.rotate(vx::IsUsable(es->Angle) ? -es->Angle : 0.0);
        t.translate(-Re.center().x(), -Re.center().y());
        const int ew = std::max(1, vx::RoundHalfEven(double(es->Size) * Map.PW / Map.NW));
        const int eh = std::max(1, vx::RoundHalfEven(double(es->Size) * Map.PH / Map.NH));
        QPainterPath cut;
        bool run = false;
        QPoint prev;
        for (const auto& ep : L.Events.ErasePtsLists[Slot]) {
            if (ep->EventID != es->EraseID) {
                run = false; // another eraser's point ends the chain
                continue;
            }
            const QPoint p = Map.Pt(ep->oP);
            if (!run) {
                prev = p;
                run = true;
            } else {
                EraseSegment43(prev, p.x(), p.y(), ew, eh, nullptr, nullptr, &cut, nullptr);
            }
        }
        area.addPath(t.map(cut));
    }
    return area;
}

// The working area: the grown rectangle turned about its centre, as whole pixels of Bmp.
QRect WorkingArea(const QRectF& R, float Angle, const QRect& Page) {
    const QRectF g = R.adjusted(-kWorkMargin, -kWorkMargin, kWorkMargin, kWorkMargin);
    const QPoint c(vx::RoundHalfEven(g.center().x()), vx::RoundHalfEven(g.center().y()));
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const QPointF& corner : {g.topLeft(), g.topRight(), g.bottomRight(), g.bottomLeft()}) {
        QPoint r;
        RotatePoint(QPoint(vx::RoundHalfEven(corner.x()), vx::RoundHalfEven(corner.y())), c, r, Angle);
        minX = std::min(minX, r.x());
        minY = std::min(minY, r.y());
        maxX = std::max(maxX, r.x());
        maxY = std::max(maxY, r.y());
    }
    // Only the part on the bitmap can be drawn; a damaged rectangle cannot ask for more.
    return QRect(QPoint(minX, minY), QPoint(maxX - 1, maxY - 1)).intersected(Page);
}

} // namespace

void DrawModified43(QImage& Bmp, TEventKind Kind, const TEventDetail& Detail, const TModifyEvent& Rec,
                    const TEventMaster& Master, const TLesson43& L, TPlayerSurface* Surface) {
    if (Detail.Deleted && Master.MediaPos == -1.0f) return;
    if (Detail.NoteWidth == 0 || Detail.NoteHeight == 0 || Bmp.isNull()) return;
    const int slot = IsSlotIndex(Master.TouchIndex) ? Master.TouchIndex : 0;
    const TPageMap map{Bmp.width(), Bmp.height(), Detail.NoteWidth, Detail.NoteHeight};
    const float angle = vx::IsUsable(Rec.Angle) ? Rec.Angle : 0.0f;
    const QRect area = WorkingArea(map.Rect(Rec.BoundRF), angle, Bmp.rect());
    if (area.isEmpty()) return;

    // The object is drawn on a clear layer of the working area, its erased parts are cleared
    // again, and the layer goes onto the bitmap.
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    const QPointF shift(-area.left(), -area.top());
    const QRectF R = map.Rect(Rec.BoundRF).translated(shift);
    QTransform turn;
    turn.translate(R.center().x(), R.center().y());
    turn.rotate(angle);
    turn.translate(-R.center().x(), -R.center().y());
    const QPoint S = map.Pt(Rec.msP) + shift.toPoint(), E = map.Pt(Rec.meP) + shift.toPoint();
    // Stroke points carried from the first-drawn rectangle into the record's.
    const TMyRect& O = Detail.OriginRF;
    const TMyRect& B = Rec.BoundRF;
    auto at = [&](const TFreePenPoints& p) {
        const double fx = O.Width ? double(B.Width) / O.Width : 1.0;
        const double fy = O.Height ? double(B.Height) / O.Height : 1.0;
        const TMyPoint m{vx::RoundHalfEven((p.oP.X - O.X) * fx + B.X),
                         vx::RoundHalfEven((p.oP.Y - O.Y) * fy + B.Y)};
        return map.Pt(m) + shift.toPoint();
    };
    const QPen pen = ObjectPen(Detail);
    const QBrush brush(pen.color());
    std::vector<QPoint> dots;
    {
        QPainter G(&layer);
        G.setRenderHint(QPainter::Antialiasing, true);
        G.setTransform(turn);
        switch (Kind) {
        case ekImage:
            DrawPicture(G, L.StrDataFile(Rec.StrData), R);
            break;
        case ekFree:
            if (Opaque(Detail)) {
                TSmoothPen sp;
                PlayerPen(sp, Detail, TPenKind::pkNormalPen, false);
                ForEachStrokePoint(L, slot, Detail.EventID, [&](const TFreePenPoints& p) {
                    FreeStrokePoint(sp, G, p.MouseAction, at(p));
                });
            } else {
                QPainterPath path;
                ForEachStrokePoint(L, slot, Detail.EventID,
                                   [&](const TFreePenPoints& p) { PathPoint(path, p.MouseAction, at(p)); });
                if (!path.isEmpty()) G.strokePath(path, pen);
            }
            break;
        case ekBrush:
            if (Detail.isTablet) {
                TTabletBrush tb(Detail);
                ForEachStrokePoint(L, slot, Detail.EventID,
                                   [&](const TFreePenPoints& p) { tb.Point(G, p, at(p)); });
            } else {
                QPen seg = pen;
                QPoint prev, down;
                ForEachStrokePoint(L, slot, Detail.EventID, [&](const TFreePenPoints& p) {
                    const QPoint a = at(p);
                    if (p.MouseAction == mobDown) {
                        seg.setWidthF(std::max(0.0f, p.Press));
                        prev = down = a;
                    } else if (p.MouseAction == mobMove) {
                        G.setPen(seg);
                        G.drawLine(prev, a);
                        seg.setWidthF(std::max(0.0f, p.Press));
                        prev = a;
                    } else if (p.MouseAction == mobUp && a == down) {
                        dots.push_back(a); // a single click: the brush's dot
                    } else if (p.MouseAction == mobUp && a != prev) {
                        G.setPen(seg);
                        G.drawLine(prev, a);
                    }
                });
            }
            break;
        default:
            // Lines, rectangles, ellipses and arrows: the board's figures.
            if (Kind >= ekLine && Kind <= ekEArrow) PaintFigure(G, Kind, R, S, E, pen, brush);
            break;
        }
    }
    for (const QPoint& d : dots)
        DrawDetailDot(layer, d.x(), d.y(), Detail, turn);
    const QPainterPath erased = ErasedArea(L, slot, Detail, Rec, map);
    if (!erased.isEmpty()) {
        QPainter g(&layer);
        g.setCompositionMode(QPainter::CompositionMode_Clear);
        g.translate(shift);
        g.fillPath(erased, Qt::black);
    }
    {
        QPainter g(&Bmp);
        g.drawImage(area.topLeft(), layer);
    }
    if (Kind == ekImage) RenewBackdrops(Surface, Bmp);
}
