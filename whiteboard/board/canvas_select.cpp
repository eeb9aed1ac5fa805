// The selection of the board: select all and clearing, the frame and trackers of one object,
// of a group and of a rotated group, the tracker hit test with its pointer shapes, and the
// drag outline shown over the paint box while a selection is dragged.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/render/edit_geometry.h"

#include <QFont>

namespace {

TRectF ToTRectF(const QRectF& R) {
    return TRectF{float(R.x()), float(R.y()), float(R.width()), float(R.height())};
}
QRectF ToQRectF(const TRectF& R) {
    return QRectF(R.X, R.Y, R.Width, R.Height);
}

// Corners top-left, top-right, bottom-right, bottom-left of R, each rounded.
std::array<QPoint, 4> RoundedCorners(const TRectF& R) {
    // The far edges are rounded as a sum, not as position plus rounded size: x = 1.4 and w = 1.4
    // end at 3, where rounding each part first would give 2.
    const long double x = R.X, y = R.Y, w = R.Width, h = R.Height;
    return {QPoint(RoundExt(x), RoundExt(y)), QPoint(RoundExt(x + w), RoundExt(y)),
            QPoint(RoundExt(x + w), RoundExt(y + h)), QPoint(RoundExt(x), RoundExt(y + h))};
}

// Trackers count clockwise from the top left corner: 1, 3, 5 and 7 are the corners, the even
// numbers up to 8 the sides between them, so opposite ones share a shape. 9 is the rotation
// handle, 10 the inside of the selection, which moves it, and 11 the menu handle, which takes the
// default hand.
QCursor TrackerCursor(int Tracker) {
    switch (Tracker) {
    case 1:
    case 5:
        return QCursor(Qt::SizeFDiagCursor);
    case 2:
    case 6:
        return QCursor(Qt::SizeVerCursor);
    case 3:
    case 7:
        return QCursor(Qt::SizeBDiagCursor);
    case 4:
    case 8:
        return QCursor(Qt::SizeHorCursor);
    case 9:
        return ScreenCursor(crRotate);
    case 10:
        return QCursor(Qt::SizeAllCursor);
    default:
        return QCursor(Qt::PointingHandCursor);
    }
}

// Leaves its green brush set on the painter, so callers clear the brush before they go on.
void PaintRotationHandle(QPainter& G, const QRectF& R) {
    G.setBrush(QColor(0xFF00FF00u));
    G.drawEllipse(R);
}

// drawRect uses the brush the painter has, so it must be Qt::NoBrush here or the fill just made is
// painted over. The font and the red pen of the letter are undone by the restore.
void PaintMenuHandle(QPainter& G, const QRectF& R) {
    G.fillRect(R, QColor(0xFF00FFFFu));
    G.drawRect(R);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(20);
    G.save();
    G.setFont(f);
    G.setPen(QColor(0xFFFF0000u));
    G.drawText(R, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("M"));
    G.restore();
}

} // namespace

// The angles must go with the list. A RotateAngle left over would send the next group into the
// rotated branch of LayoutSelection, which reads the corners of the old group.
void TfrmCanvas::ClearSelObjs() {
    Events().SelList.Clear();
    fSelection.RotateAngle = 0.0f;
    fSelection.RotateAngle2 = 0.0f;
    fSelection.DragOutlines.clear();
    fSelection.SelFrame.clear();
}

void TfrmCanvas::mnuSelectAllClick() {
    ClearSelObjs();
    SetEventKind(ekSelect);
    TEventModel& m = Events();
    bool any = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (const auto& em : m.EMLists[slot]) {
            const TEventDetail* ED = m.FindDetailOfMaster(em.get());
            // Only objects that have a detail, are not deleted, can be drawn and belong to the
            // current note are selected.
            if (!ED || ED->Deleted || !IsDrawableKind(em->Kind) || !IsOnCurrentNote(*em)) continue;
            if (m.AddSelEMInfo(MemBMP.width(), MemBMP.height(), em.get())) any = true;
        }
    }
    if (any) {
        LayoutSelection();
        // No redraw is needed, since the selection is painted over the bitmap in pbPaint and never
        // into it.
        UpdateCanvas(false, true);
    }
}

// ---- Frame and trackers -------------------------------------------------------------------------

void TfrmCanvas::LayoutSelection() {
    // Works out the frame and handles for one object, an upright group or a rotated group.
    // SelFrame is emptied first, so a return without a result leaves nothing for DrawSelection to
    // draw.
    TEventModel& m = Events();
    fSelection.SelFrame.clear();
    const int n = m.SelList.Count();
    if (n == 0) return;
    const int W = MemBMP.width(), H = MemBMP.height();
    if (n == 1) {
        TSelEMInfo& e = *m.SelList[0];
        const TEventDetail* ED = m.FindDetailOfMaster(e.EM);
        TRectF R;
        if (!ED || !ScaleRectToPage(W, H, ED->BoundRF, ED->NoteWidth, ED->NoteHeight, R)) return;
        // The frame keeps 5 pixels away from the object on each side, so the size grows by 10.
        R.X -= 5;
        R.Y -= 5;
        R.Width += 10;
        R.Height += 10;
        const QPointF c = RectCenter(R);
        for (const QPointF& p : {QPointF(R.X, R.Y), QPointF(RectRight(R), R.Y),
                                 QPointF(RectRight(R), RectBottom(R)), QPointF(R.X, RectBottom(R))})
            fSelection.SelFrame << RotatePointF(p, c, ED->Angle);

        const long double x = R.X, y = R.Y, w = R.Width, h = R.Height;
        const QPoint C(RoundExt((2 * x + w) / 2), RoundExt((2 * y + h) / 2));
        const std::array<QPoint, 4> corners = RoundedCorners(R);
        // The handles are placed as if the object were upright, 20 pixels above the middle of the
        // top edge, and turned afterwards. A frame at 100, 50 that is 200 wide puts the rotation
        // handle at 200, 30 and the menu handle at 230, 30.
        const QPoint rotation(RoundExt(x + w / 2), RoundExt(y) - 20);
        const QPoint menu = rotation + QPoint(30, 0);
        // Turns an upright point around the centre by the object's angle and keeps the square
        // around it. Tracker numbers start at 1 and the array at 0, hence the - 1.
        auto place = [&](int tracker, const QPoint& p) {
            QPoint q;
            RotatePoint(p, C, q, ED->Angle);
            e.Trackers[tracker - 1] = TrackerSquare(q);
        };
        place(1, corners[0]);
        place(3, corners[1]);
        place(5, corners[2]);
        place(7, corners[3]);
        place(9, rotation);
        place(11, menu);
        return;
    }

    // An upright group is measured anew on each call, and all three sets of corners start out
    // equal. A rotated group is not measured: its corners in mSelsObjPts are the only record of
    // the frame, so they must be right before the angle is set.
    if (fSelection.RotateAngle == 0.0f) {
        QPoint mn(0, 0), mx(0, 0);
        m.SelectionBounds(mn, mx, W, H);
        const TRectF F{float(mn.x() - 5), float(mn.y() - 5), float(mx.x() - mn.x() + 10),
                       float(mx.y() - mn.y() + 10)};
        fSelection.oSelsObjPts = RoundedCorners(F);
        fSelection.mSelsObjPts = fSelection.oSelsObjPts;
        fSelection.tmpSelsObjPts = fSelection.oSelsObjPts;
        for (const QPoint& p : fSelection.oSelsObjPts)
            fSelection.SelFrame << QPointF(p);
        const TRectF G{float(mn.x()), float(mn.y()), F.Width, F.Height};
        fSelection.Trackers[8] = ToQRectF(TrackerRect(9, G));
        fSelection.Trackers[10] = ToQRectF(TrackerRect(11, G));
        return;
    }

    // A rotated group: the handles follow the rotated frame.
    for (const QPoint& p : fSelection.mSelsObjPts)
        fSelection.SelFrame << QPointF(p);
    // Opposite corners of a rectangle have the same midpoint at any angle, so this is the centre
    // of the rotated frame.
    const QPoint C = MidPoint(fSelection.mSelsObjPts[0], fSelection.mSelsObjPts[2]);
    QPoint T, rotation, menu;
    // The middle of the top edge is first turned back to the upright position, where "above" is
    // simply a smaller y, and the shifted points are then turned forward again. At 90 degrees T is
    // found by turning 270, and the handles by turning another 90.
    RotatePoint(MidPoint(fSelection.mSelsObjPts[0], fSelection.mSelsObjPts[1]), C, T,
                360.0f - fSelection.RotateAngle);
    RotatePoint(QPoint(T.x(), T.y() - 20), C, rotation, fSelection.RotateAngle);
    RotatePoint(QPoint(T.x() + 15, T.y() - 20), C, menu, fSelection.RotateAngle);
    fSelection.Trackers[8] = ToQRectF(TrackerSquare(rotation));
    fSelection.Trackers[10] = ToQRectF(TrackerSquare(menu));
}

void TfrmCanvas::DrawSelection(QPainter& Canvas) {
    // While a drag is under way the frame stays where it was when the drag began; only the
    // outline follows the pointer.
    const bool dragging = fSelection.FDragMode != dmNone && Events().SlotDrawing[0];
    if (!dragging) LayoutSelection();
    // The frame is empty when nothing is selected or when the rectangle of the single object could
    // not be scaled to the page.
    if (fSelection.SelFrame.isEmpty()) return;
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, true);
    Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Canvas.setPen(QPen(Qt::black, 1));
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawPolygon(fSelection.SelFrame);
    if (Events().SelList.Count() == 1)
        DrawObjectTrackers(Canvas, *Events().SelList[0]);
    else
        DrawGroupTrackers(Canvas);
    Canvas.restore();
}

// Relies on the squares LayoutSelection stored in the entry, and on a painter without a brush,
// since drawRect would otherwise cover the white fill.
void TfrmCanvas::DrawObjectTrackers(QPainter& G, const TSelEMInfo& Entry) {
    for (int k : {1, 3, 5, 7}) {
        const QRectF r = ToQRectF(Entry.Trackers[k - 1]);
        G.fillRect(r, Qt::white);
        G.drawRect(r);
    }
    PaintRotationHandle(G, ToQRectF(Entry.Trackers[8]));
    G.setBrush(Qt::NoBrush);
    PaintMenuHandle(G, ToQRectF(Entry.Trackers[10]));
}

// A group has no corner squares, so it can be turned and moved but offers no handle for resizing.
void TfrmCanvas::DrawGroupTrackers(QPainter& G) {
    PaintRotationHandle(G, fSelection.Trackers[8]);
    G.setBrush(Qt::NoBrush);
    PaintMenuHandle(G, fSelection.Trackers[10]);
}

// ---- Tracker hit test -----------------------------------------------------------------------------

int TfrmCanvas::TrackerAt(int X, int Y) {
    // The tool sets its own pointer first. Unless the tool is ekMoveAll, a selection tested
    // further down replaces it, so the tool's pointer stays only when the function returns early.
    switch (fTool.FEventKind) {
    case ekFree:
    case ekBrush:
        pb->setCursor(ConfigInfo.ShowCursor ? ScreenCursor(crDotPen) : QCursor(Qt::BlankCursor));
        break;
    case ekLine:
    case ekRect:
    case ekFillRect:
    case ekEllipse:
    case ekFillEllipse:
    case ekBArrow:
    case ekEArrow:
    case ekAreaEraser:
    case ekZoomRect:
        pb->setCursor(Qt::CrossCursor);
        break;
    case ekSelect:
    case ekSelEraser:
        pb->setCursor(Qt::PointingHandCursor);
        break;
    case ekMoveAll:
        pb->setCursor(Qt::SizeAllCursor);
        // While everything is being moved no hit test is made, and the last tracker number is
        // handed back unchanged.
        return fSelection.trNum;
    default:
        break;
    }
    // No drag is under way when the pointer is asked about: an outline left from the last
    // drag is gone.
    fSelection.DragOutlines.clear();

    TEventModel& m = Events();
    // -1 means that nothing was hit, and the early returns below rely on it being set here.
    fSelection.trNum = -1;
    const int n = m.SelList.Count();
    if (n == 0) return fSelection.trNum;
    // The zoom or the objects may have changed since the last paint, so the squares are laid out
    // again before they are tested.
    LayoutSelection();
    const QPointF P(X, Y);
    bool inside = false;
    if (n == 1) {
        const TSelEMInfo& e = *m.SelList[0];
        const TEventDetail* ED = m.FindDetailOfMaster(e.EM);
        if (!ED) return fSelection.trNum;
        fSelection.trNum = TrackerUnder(e.Trackers, P);
        if (fSelection.trNum == -1) {
            // The move area is the object's unrotated box.
            TRectF R;
            if (ScaleRectToPage(MemBMP.width(), MemBMP.height(), ED->BoundRF, ED->NoteWidth, ED->NoteHeight,
                                R)) {
                const QPolygonF box(QRectF(R.X, R.Y, R.Width, R.Height));
                inside = box.containsPoint(P, Qt::OddEvenFill);
            }
        }
    } else {
        // The group squares are put into the same form and order as those of a single object, so a
        // tracker number means the same in both cases.
        std::array<TRectF, 11> squares{};
        for (size_t k = 0; k < squares.size(); ++k)
            squares[k] = ToTRectF(fSelection.Trackers[k]);
        fSelection.trNum = TrackerUnder(squares, P);
        if (fSelection.trNum == -1) {
            if (fSelection.RotateAngle == 0.0f) {
                QPoint mn(0, 0), mx(0, 0);
                m.SelectionBounds(mn, mx, MemBMP.width(), MemBMP.height());
                inside = X >= mn.x() && X <= mx.x() && Y >= mn.y() && Y <= mx.y();
            } else {
                QPolygonF frame;
                for (const QPoint& p : fSelection.mSelsObjPts)
                    frame << QPointF(p);
                inside = frame.containsPoint(P, Qt::OddEvenFill);
            }
        }
    }
    // The inside was only tested after all handles missed, so a handle lying over the object wins
    // against moving it.
    if (fSelection.trNum == -1 && inside) fSelection.trNum = 10;
    if (fSelection.trNum > -1) {
        pb->setCursor(TrackerCursor(fSelection.trNum));
        // OnSelNum has its own number for the move area: 10 becomes 12, while tracker 3 stays 3.
        // On a miss it keeps its former value.
        fSelection.OnSelNum = fSelection.trNum == 10 ? 12 : fSelection.trNum;
    } else {
        pb->setCursor(Qt::PointingHandCursor);
    }
    return fSelection.trNum;
}

// ---- Drag outline ----------------------------------------------------------------------------------

void TfrmCanvas::DrawDragOutline() {
    TEventModel& m = Events();
    // The first outline of a drag starts from the frame as it was last shown.
    if (fSelection.DragOutlines.empty()) LayoutSelection();
    if (m.SelList.Count() == 1) {
        ToggleOutline(
            QPolygon(QList<QPoint>(m.SelList[0]->ModifyRPts.begin(), m.SelList[0]->ModifyRPts.end())));
    } else if (m.SelList.Count() > 1) {
        // The group outline is drawn from oSelsObjPts. The copy also changes the corners that
        // LayoutSelection and TrackerAt read for a rotated group.
        fSelection.mSelsObjPts = fSelection.oSelsObjPts;
        ToggleOutline(QPolygon(QList<QPoint>(fSelection.mSelsObjPts.begin(), fSelection.mSelsObjPts.end())));
    }
}

// Removing an outline takes a call with exactly the same points as the one that added it. A drag
// that moves from A to B therefore toggles A again and then B, leaving only B in the list.
void TfrmCanvas::ToggleOutline(const QPolygon& Outline) {
    // Drawn once it shows, drawn again it is gone.
    auto it = std::find(fSelection.DragOutlines.begin(), fSelection.DragOutlines.end(), Outline);
    if (it != fSelection.DragOutlines.end())
        fSelection.DragOutlines.erase(it);
    else
        fSelection.DragOutlines.push_back(Outline);
    // The area is updated after adding and after removing alike, with 2 pixels to spare so that
    // the line on the border is covered too.
    if (pb) pb->update(Outline.boundingRect().adjusted(-2, -2, 2, 2));
}

void TfrmCanvas::PaintDragOutlines(QPainter& Canvas) {
    // Outlines left in the list after a drag are not painted; TrackerAt or ClearSelObjs empties
    // the list later.
    if (fSelection.DragOutlines.empty() || fSelection.FDragMode == dmNone || !Events().SlotDrawing[0]) return;
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setBrush(Qt::NoBrush);
    for (const QPolygon& p : fSelection.DragOutlines) {
        // A dotted line over a white one shows on every background.
        Canvas.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        Canvas.drawPolygon(p);
        Canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
        Canvas.drawPolygon(p);
    }
    Canvas.restore();
}
