// Moving, resizing and rotating the selection: the outline that follows a drag, the changes
// applied to each object's stored geometry at the release, the move-all tool, and the
// snapshot of the note that every applied edit records for lesson replay.
#include "whiteboard/board/canvas.h"
#include "whiteboard/render/edit_geometry.h"
#include "whiteboard/render/edit_index.h"

namespace {

QPointF ToQPointF(const TPointF& P) {
    return QPointF(P.X, P.Y);
}

// Maps a coordinate from the span [From0, From0 + FromSize) onto [To0, To0 + ToSize); a span
// without size has no scale, so the coordinate only moves with it.
int32_t MapSpan(int64_t V, int64_t From0, int64_t FromSize, int64_t To0, int64_t ToSize) {
    if (FromSize == 0) return RoundExt(static_cast<long double>(V - From0 + To0));
    return RoundExt(static_cast<long double>(V - From0) * ToSize / FromSize + To0);
}

QPolygon OutlineOf(const std::array<QPoint, 4>& P) {
    return QPolygon(QList<QPoint>(P.begin(), P.end()));
}

} // namespace

// ---- Note and page coordinates ----------------------------------------------------------------

bool TfrmCanvas::NoteToPage(const TEventDetail& ED, QPoint P, QPoint& Result) const {
    // Result is written only after a successful conversion, so a caller that ignores the return
    // value keeps whatever it passed in.
    QPointF r;
    if (!NoteToPageF(ED, QPointF(P), r)) return false;
    Result = QPoint(RoundExt(r.x()), RoundExt(r.y()));
    return true;
}

// The two axes scale independently by page size over note size: with a note 1000 wide on a page
// 500 wide, note x 300 becomes page x 150. A zero note size or an empty bitmap gives false,
// because one direction or the other would divide by it.
bool TfrmCanvas::NoteToPageF(const TEventDetail& ED, QPointF P, QPointF& Result) const {
    const int W = MemBMP.width(), H = MemBMP.height();
    if (ED.NoteWidth == 0 || ED.NoteHeight == 0 || W <= 0 || H <= 0) return false;
    Result = QPointF(static_cast<long double>(P.x()) * W / ED.NoteWidth,
                     static_cast<long double>(P.y()) * H / ED.NoteHeight);
    return true;
}

// The inverse of NoteToPage, but rounding makes a round trip inexact. With the note twice as wide
// as the page, note x 301 maps to 150.5, rounds to a whole pixel and comes back as 300 or 302.
// Callers that must not lose this use the F variant.
bool TfrmCanvas::PageToNote(const TEventDetail& ED, QPoint P, QPoint& Result) const {
    QPointF r;
    if (!PageToNoteF(ED, QPointF(P), r)) return false;
    Result = QPoint(RoundExt(r.x()), RoundExt(r.y()));
    return true;
}

bool TfrmCanvas::PageToNoteF(const TEventDetail& ED, QPointF P, QPointF& Result) const {
    const int W = MemBMP.width(), H = MemBMP.height();
    if (ED.NoteWidth == 0 || ED.NoteHeight == 0 || W <= 0 || H <= 0) return false;
    Result = QPointF(static_cast<long double>(ED.NoteWidth) * P.x() / W,
                     static_cast<long double>(ED.NoteHeight) * P.y() / H);
    return true;
}

// ---- Move -------------------------------------------------------------------------------------

void TfrmCanvas::MoveTrack(int X, int Y) {
    // Stored geometry is only read here. Positions are worked out afresh from the pointer and
    // fSelection.OldPt on every call, so rounding does not build up during a long drag; EndMove
    // applies the result.
    TEventModel& m = Events();
    const int n = m.SelList.Count();
    if (n == 0) return;
    if (n == 1) {
        TSelEMInfo& e = *m.SelList[0];
        const TEventDetail* ED = m.FindDetailOfMaster(e.EM);
        QPoint to, from, dPage;
        TRectF F;
        if (!ED || !PageToNote(*ED, QPoint(X, Y), to) || !PageToNote(*ED, fSelection.OldPt, from) ||
            !ScaleRectToPage(MemBMP.width(), MemBMP.height(), ED->BoundRF, ED->NoteWidth, ED->NoteHeight, F))
            return;
        // Called before the corners change and again after, so the first call still sees the old
        // outline and the second the new one. Changing ModifyRPts outside this pair, or returning
        // between the calls, would break the pairing.
        DrawDragOutline();
        const QPoint d = to - from;
        // The already rounded note offset is turned back into page units, so the centre moves by
        // the same amount as the corners, which add d in note units below.
        NoteToPage(*ED, d, dPage);
        // Five units on each side leave the centre where it was: X 100 with Width 40 becomes 95
        // with 50, and the middle is 120 both times.
        F.X -= 5;
        F.Y -= 5;
        F.Width += 10;
        F.Height += 10;
        const QPointF fc = RectCenter(F);
        const QPoint centre = QPoint(RoundExt(fc.x()), RoundExt(fc.y())) + dPage;
        const TMyRect& b = ED->BoundRF;
        const QPoint corners[4] = {QPoint(b.X, b.Y), QPoint(b.X + b.Width, b.Y),
                                   QPoint(b.X + b.Width, b.Y + b.Height), QPoint(b.X, b.Y + b.Height)};
        // BoundRF is the unturned box, so the corners are first moved in note units, then scaled
        // to the page, and last turned by the object's angle about the moved centre. Turning
        // before scaling would skew the outline whenever the two axes have different scales.
        for (int k = 0; k < 4; ++k) {
            QPoint page;
            NoteToPage(*ED, corners[k] + d, page);
            RotatePoint(page, centre, e.ModifyRPts[k], ED->Angle);
        }
        DrawDragOutline();
        return;
    }
    // For a group, each member's corners follow the drag, but only the common frame is redrawn.
    // The index is built once for the loop, in place of a lookup per object.
    TDetailIndex details(m);
    for (const auto& e : m.SelList) {
        const TEventDetail* ED = details.Of(e->EM);
        QPoint to, from;
        if (!ED || !PageToNote(*ED, QPoint(X, Y), to) || !PageToNote(*ED, fSelection.OldPt, from)) continue;
        const QPointF d(to - from);
        for (int k = 0; k < 4; ++k) {
            // mRPts holds the corners in note units as they were before the drag and is not
            // changed here, so the full offset can be added again at the next pointer position.
            const QPointF moved = ToQPointF(ED->mRPts[k]) + d;
            NoteToPage(*ED, QPoint(RoundExt(moved.x()), RoundExt(moved.y())), e->ModifyRPts[k]);
        }
    }
    ToggleOutline(OutlineOf(fSelection.mSelsObjPts));
    // The frame starts from its saved copy plus the whole drag, in page pixels: a saved corner at
    // 40 with the pointer gone from 100 to 130 gives 70, however many steps came between.
    for (int k = 0; k < 4; ++k)
        fSelection.mSelsObjPts[k] =
            fSelection.tmpSelsObjPts[k] + QPoint(X - fSelection.OldPt.x(), Y - fSelection.OldPt.y());
    ToggleOutline(OutlineOf(fSelection.mSelsObjPts));
}

// Makes the corners shown on the page the new starting point: tmpRPts takes them in pixels, mRPts
// in note units without rounding to whole numbers. If the conversion fails, mRPts keeps its old
// corners.
void TfrmCanvas::SaveSelectionCorners() {
    TEventModel& m = Events();
    TDetailIndex details(m);
    for (const auto& e : m.SelList) {
        e->tmpRPts = e->ModifyRPts;
        TEventDetail* ED = details.Of(e->EM);
        if (!ED) continue;
        for (int k = 0; k < 4; ++k) {
            QPointF q;
            if (PageToNoteF(*ED, QPointF(e->ModifyRPts[k]), q))
                ED->mRPts[k] = TPointF{float(q.x()), float(q.y())};
        }
    }
}

void TfrmCanvas::EndMove(int X, int Y) {
    TEventModel& m = Events();
    // Runs before the loop because the group branch below reads mRPts back. By then it holds
    // corners that MoveTrack has already moved, which is why dx and dy are not added to them
    // again.
    SaveSelectionCorners();
    const int W = MemBMP.width(), H = MemBMP.height();
    const int n = m.SelList.Count();
    TStrokeIndex strokes(m);
    TDetailIndex details(m);
    for (const auto& e : m.SelList) {
        TEventDetail* ED = details.Of(e->EM);
        // Without a size, the divisions below have no meaning, so such an object stays where it is
        // while the rest of the selection moves.
        if (!ED || ED->NoteWidth == 0 || ED->NoteHeight == 0 || W <= 0 || H <= 0) continue;
        // The page offset in note units, rounded once with the coordinate it is added to.
        const long double dx = static_cast<long double>(X) * ED->NoteWidth / W -
                               static_cast<long double>(ED->NoteWidth) * fSelection.OldPt.x() / W;
        // With a note 800 high on a page 400 high, a drag from y 50 to y 65 gives 130 - 100 = 30
        // note units. Nothing is rounded yet, so the result can differ by a unit from the outline,
        // where both ends were rounded first.
        const long double dy = static_cast<long double>(Y) * ED->NoteHeight / H -
                               static_cast<long double>(ED->NoteHeight) * fSelection.OldPt.y() / H;
        auto shift = [&](TMyPoint& p) {
            p.X = RoundExt(p.X + dx);
            p.Y = RoundExt(p.Y + dy);
        };
        // A move changes the position alone; width, height and angle stay as they are.
        ED->BoundRF.X = RoundExt(ED->BoundRF.X + dx);
        ED->BoundRF.Y = RoundExt(ED->BoundRF.Y + dy);
        // Freehand points live apart from the detail and are found by touch index and event id,
        // while lines and arrows carry their two ends in the detail. Other kinds are described by
        // the box alone. Only mP moves; oP must stay, since MoveAllTo rebuilds mP from it.
        if (e->EM->Kind == ekFree || e->EM->Kind == ekBrush) {
            for (TFreePenPoints* p : strokes.Points(e->EM->TouchIndex, ED->EventID))
                shift(p->mP);
        } else if (e->EM->Kind == ekLine || e->EM->Kind == ekBArrow || e->EM->Kind == ekEArrow) {
            shift(ED->msP);
            shift(ED->meP);
        }
        if (n > 1) {
            for (int k = 0; k < 4; ++k) {
                QPointF page;
                if (NoteToPageF(*ED, ToQPointF(ED->mRPts[k]), page))
                    e->ModifyRPts[k] = QPoint(RoundExt(page.x()), RoundExt(page.y()));
            }
            // OldRF has to move too, because EndRotate rebuilds each member of a group from it;
            // left behind, the next turn would throw the object back to where it was before this
            // move.
            e->tmpRPts = e->ModifyRPts;
            e->OldRF.X = float(e->OldRF.X + dx);
            e->OldRF.Y = float(e->OldRF.Y + dy);
        }
    }
    if (n > 1) {
        // The group frame's unrotated corners follow the moved frame.
        const QPoint C = MidPoint(fSelection.mSelsObjPts[0], fSelection.mSelsObjPts[2]);
        // Turning by 360 minus the angle undoes the group's turn about the frame's own middle.
        // RotateTrack starts from these corners with an absolute angle, so they must be unturned
        // and in the new place.
        for (int k = 0; k < 4; ++k)
            RotatePoint(fSelection.mSelsObjPts[k], C, fSelection.oSelsObjPts[k],
                        360.0f - fSelection.RotateAngle);
        // The next MoveTrack adds its offset to this copy.
        fSelection.tmpSelsObjPts = fSelection.mSelsObjPts;
    }
    // Comes last, since the snapshot copies the details as they stand at this moment.
    AddModifyEvents(ekDel);
}

// ---- Resize -------------------------------------------------------------------------------------

namespace {

// Names the coordinate a neighbouring corner holds on to while the other follows the pointer.
enum class TKeep { X, Y };

// One corner step of a resize: in the frame turned back by the object's angle, the dragged
// corner goes to the pointer and its two neighbours follow along their edges; the opposite
// corner stays. False when the pointer would turn the frame inside out.
bool ResizeCorner(std::array<QPoint, 4>& Q, int Tracker, const QPoint& M, float Angle) {
    const QPoint C = MidPoint(Q[0], Q[2]);
    std::array<QPoint, 4> q;
    // With the angle taken out, the sides are parallel to the axes, and the checks below can
    // compare plain x and y values.
    for (int k = 0; k < 4; ++k)
        RotatePoint(Q[k], C, q[k], 360.0f - Angle);
    QPoint m;
    RotatePoint(M, C, m, 360.0f - Angle);
    bool ok = false;
    // Trackers 1, 3, 5 and 7 are the corners Q[0] to Q[3]: top left, top right, bottom right,
    // bottom left. The comparisons are strict, so a pointer exactly on the line of an opposite
    // side is refused as well.
    switch (Tracker) {
    case 1:
        ok = m.x() < q[1].x() && m.y() < q[2].y();
        break;
    case 3:
        ok = m.x() > q[0].x() && m.y() < q[2].y();
        break;
    case 5:
        ok = m.x() > q[0].x() && m.y() > q[1].y();
        break;
    case 7:
        ok = m.x() < q[1].x() && m.y() > q[1].y();
        break;
    default:
        return false;
    }
    // Nothing in Q has been written yet, so a refused step leaves the caller's corners as they
    // were.
    if (!ok) return false;
    // A neighbour keeps its own coordinate along the edge it shares with the opposite corner
    // and takes the pointer's other one, measured in its own turned frame.
    auto follow = [&](const QPoint& corner, TKeep keep) {
        QPoint mc;
        // The neighbour itself is the pivot, so it stays put under the turn and its own x or y can
        // be combined directly with the turned pointer. Any other pivot would need the corner
        // turned as well.
        RotatePoint(M, corner, mc, 360.0f - Angle);
        const QPoint formed = keep == TKeep::X ? QPoint(corner.x(), mc.y()) : QPoint(mc.x(), corner.y());
        QPoint back;
        RotatePoint(formed, corner, back, Angle);
        return back;
    };
    switch (Tracker) {
    case 1:
        // At angle 0, with corners (0,0), (100,0), (100,50), (0,50) and the pointer at (20,10),
        // Q[0] becomes (20,10), Q[1] keeps x and becomes (100,10), Q[3] keeps y and becomes
        // (20,50), and Q[2] stays.
        Q[0] = M;
        Q[1] = follow(Q[1], TKeep::X);
        Q[3] = follow(Q[3], TKeep::Y);
        break;
    case 3:
        Q[1] = M;
        Q[0] = follow(Q[0], TKeep::X);
        Q[2] = follow(Q[2], TKeep::Y);
        break;
    case 5:
        Q[2] = M;
        Q[1] = follow(Q[1], TKeep::Y);
        Q[3] = follow(Q[3], TKeep::X);
        break;
    case 7:
        Q[3] = M;
        Q[0] = follow(Q[0], TKeep::Y);
        Q[2] = follow(Q[2], TKeep::X);
        break;
    default:
        break;
    }
    return true;
}

} // namespace

void TfrmCanvas::ResizeTrack(int X, int Y) {
    switch (fSelection.trNum) {
    case 1:
        ResizeTopLeft(X, Y);
        break;
    case 3:
        ResizeTopRight(X, Y);
        break;
    case 5:
        ResizeBottomRight(X, Y);
        break;
    case 7:
        ResizeBottomLeft(X, Y);
        break;
    default:
        break;
    }
}

// Resizing is for a single object; a group has no corner trackers.
#define VX_RESIZE_STEP(Name, Tracker)                                                                        \
    void TfrmCanvas::Name(int X, int Y) {                                                                    \
        TEventModel& m = Events();                                                                           \
        if (m.SelList.Count() != 1) return;                                                                  \
        TSelEMInfo& e = *m.SelList[0];                                                                       \
        const TEventDetail* ED = m.FindDetailOfMaster(e.EM);                                                 \
        if (!ED) return;                                                                                     \
        std::array<QPoint, 4> Q = e.ModifyRPts;                                                              \
        if (!ResizeCorner(Q, Tracker, QPoint(X, Y), ED->Angle)) return;                                      \
        DrawDragOutline();                                                                                   \
        e.ModifyRPts = Q;                                                                                    \
        DrawDragOutline();                                                                                   \
    }
// Each generated method works on a copy of the corners, so a refused pointer position leaves the
// last accepted outline in place. Unlike a move, a step builds on the corners of the step before.
VX_RESIZE_STEP(ResizeTopLeft, 1)
VX_RESIZE_STEP(ResizeTopRight, 3)
VX_RESIZE_STEP(ResizeBottomRight, 5)
VX_RESIZE_STEP(ResizeBottomLeft, 7)
#undef VX_RESIZE_STEP

void TfrmCanvas::EndResize(int, int) {
    // The release point is not used: the new box comes from the corners the last accepted resize
    // step left in ModifyRPts.
    TEventModel& m = Events();
    if (m.SelList.Count() != 1) return;
    TSelEMInfo& e = *m.SelList[0];
    TEventDetail* ED = m.FindDetailOfMaster(e.EM);
    if (!ED) return;
    SaveSelectionCorners();
    const std::array<QPoint, 4>& Q = e.ModifyRPts;
    const QPoint C = MidPoint(Q[0], Q[2]);
    std::array<QPoint, 4> U;
    for (int k = 0; k < 4; ++k) {
        QPoint unturned;
        // The box is stored unturned beside its angle, so the corners are turned back about their
        // middle before they are read as position and size. The angle itself does not change.
        RotatePoint(Q[k], C, unturned, 360.0f - ED->Angle);
        if (!PageToNote(*ED, unturned, U[k])) return;
    }
    // A copy, because BoundRF is overwritten before the points are scaled from the old box to the
    // new one.
    const TMyRect Old = ED->BoundRF;
    // The dragged outline can be a pixel wide, or far larger than a record holds: the size
    // stays between 1 and 65535 instead of wrapping.
    TMyRect New;
    New.X = U[0].x();
    New.Y = U[0].y();
    // The 64-bit subtraction keeps corners that lie far apart from overflowing before the size is
    // limited.
    New.Width = ToSize16(int64_t(U[1].x()) - U[0].x(), 1);
    New.Height = ToSize16(int64_t(U[3].y()) - U[0].y(), 1);
    ED->BoundRF = New;
    // An old box without width (or height) gives no scale: that coordinate keeps its value.
    auto scale = [&](TMyPoint& p) {
        // Old box at 10 with width 40, new box at 20 with width 80: a point at 30 lies 20 into the
        // old box, so it goes 40 into the new one and ends at 60.
        if (Old.Width != 0)
            p.X = RoundExt(static_cast<long double>(p.X - Old.X) * New.Width / Old.Width + New.X);
        if (Old.Height != 0)
            p.Y = RoundExt(static_cast<long double>(p.Y - Old.Y) * New.Height / Old.Height + New.Y);
    };
    const TEventKind kind = e.EM->Kind;
    if (kind == ekFree || kind == ekBrush) {
        TStrokeIndex strokes(m);
        for (TFreePenPoints* p : strokes.Points(e.EM->TouchIndex, ED->EventID))
            scale(p->mP);
    } else if (kind == ekLine || kind == ekBArrow || kind == ekEArrow) {
        scale(ED->msP);
        scale(ED->meP);
    }
    AddModifyEvents(ekDel);
}

// ---- Rotate -------------------------------------------------------------------------------------

void TfrmCanvas::RotateTrack(int X, int Y) {
    TEventModel& m = Events();
    const int n = m.SelList.Count();
    if (n == 0) return;
    if (n == 1) {
        TSelEMInfo& e = *m.SelList[0];
        const TEventDetail* ED = m.FindDetailOfMaster(e.EM);
        TRectF R;
        if (!ED ||
            !ScaleRectToPage(MemBMP.width(), MemBMP.height(), ED->BoundRF, ED->NoteWidth, ED->NoteHeight, R))
            return;
        // The outline is rebuilt from the stored box at every step and turned by the whole angle,
        // so neither rounding nor earlier steps add up.
        const QPointF C = RectCenter(R);
        fSelection.RotateDragAngle = SnapAngle(AngleFromCenter(C, X, Y));
        DrawDragOutline();
        const QPoint Ci(RoundExt(C.x()), RoundExt(C.y()));
        const long double x = R.X, y = R.Y, w = R.Width, h = R.Height;
        const QPoint corners[4] = {QPoint(RoundExt(x), RoundExt(y)), QPoint(RoundExt(x + w), RoundExt(y)),
                                   QPoint(RoundExt(x + w), RoundExt(y + h)),
                                   QPoint(RoundExt(x), RoundExt(y + h))};
        for (int k = 0; k < 4; ++k)
            RotatePoint(corners[k], Ci, e.ModifyRPts[k], fSelection.RotateDragAngle);
        DrawDragOutline();
        return;
    }
    // The group turns from its unturned frame, so RotateAngle is the frame's full angle and not
    // the change since the last step.
    const QPoint C = MidPoint(fSelection.oSelsObjPts[0], fSelection.oSelsObjPts[2]);
    fSelection.RotateAngle = SnapAngle(AngleFromCenter(QPointF(C), X, Y));
    ToggleOutline(OutlineOf(fSelection.mSelsObjPts));
    for (int k = 0; k < 4; ++k)
        RotatePoint(fSelection.oSelsObjPts[k], C, fSelection.mSelsObjPts[k], fSelection.RotateAngle);
    ToggleOutline(OutlineOf(fSelection.mSelsObjPts));
}

void TfrmCanvas::EndRotate(int, int) {
    TEventModel& m = Events();
    const int n = m.SelList.Count();
    if (n == 0) return;
    if (n == 1) {
        TEventDetail* ED = m.FindDetailOfMaster(m.SelList[0]->EM);
        if (!ED) return;
        // Saves the turned corners for the next drag; the stored box is left alone, as it does not
        // include the angle.
        SaveSelectionCorners();
        ED->Angle = fSelection.RotateDragAngle; // the angle is absolute; the box stays
        AddModifyEvents(ekDel);
        return;
    }
    const int W = MemBMP.width(), H = MemBMP.height();
    const std::array<QPoint, 4> o = fSelection.oSelsObjPts;
    // The group frame in page pixels, unturned; its centre is the pivot for every member.
    const TRectF G{float(o[0].x()), float(o[0].y()), float(o[1].x() - o[0].x()), float(o[2].y() - o[1].y())};
    const QPointF Cg = RectCenter(G);
    TStrokeIndex strokes(m);
    for (const auto& e : m.SelList) {
        TEventDetail* ED = m.FindDetailOfMaster(e->EM);
        if (!ED || ED->NoteWidth == 0 || ED->NoteHeight == 0 || W <= 0 || H <= 0) continue;
        QPointF centre = Cg;
        // OldRF is in note units, so the pivot is converted to them too, unless the widths match
        // and the page value is taken as it is.
        if (ED->NoteWidth != W) PageToNoteF(*ED, Cg, centre);
        const QPoint Ci(RoundExt(centre.x()), RoundExt(centre.y()));
        // 1. The box at selection time turned about the group centre.
        const int bx = RoundExt(e->OldRF.X), by = RoundExt(e->OldRF.Y);
        const int bw = RoundExt(e->OldRF.Width), bh = RoundExt(e->OldRF.Height);
        const QPoint corners[4] = {QPoint(bx, by), QPoint(bx + bw, by), QPoint(bx + bw, by + bh),
                                   QPoint(bx, by + bh)};
        std::array<QPoint, 4> P;
        for (int k = 0; k < 4; ++k) {
            RotatePoint(corners[k], Ci, P[k], fSelection.RotateAngle);
            ED->mRPts[k] = TPointF{float(P[k].x()), float(P[k].y())};
        }
        // 2. Turned back about its own new centre: same size, centre moved along the turn.
        const QPoint c(RoundExt((static_cast<long double>(P[0].x()) + P[2].x()) / 2),
                       RoundExt((static_cast<long double>(P[0].y()) + P[2].y()) / 2));
        std::array<QPoint, 4> B;
        // Take a box at (100,40), 20 by 20, and a group centre at (50,50) turned by 180. Its
        // corners go to (0,60), (-20,60), (-20,40) and (0,40), with their middle at (-10,50).
        // Turned back about that middle, the box is at (-20,40), still 20 by 20.
        for (int k = 0; k < 4; ++k)
            RotatePoint(P[k], c, B[k], 360.0f - fSelection.RotateAngle);
        // Kept to measure how far the box travels in this release, which is the distance its
        // points must follow.
        const TMyRect before = ED->BoundRF;
        ED->BoundRF.X = B[0].x();
        ED->BoundRF.Y = B[0].y();
        ED->BoundRF.Width = ToSize16(int64_t(B[1].x()) - B[0].x());
        ED->BoundRF.Height = ToSize16(int64_t(B[2].y()) - B[1].y());
        // 3., 4. Only the turn added since the group was last turned.
        e->Angle = fSelection.RotateAngle;
        fSelection.tmpSelsObjPts = fSelection.mSelsObjPts;
        // The box is rebuilt from OldRF with the full angle, but the object's own angle adds up
        // over releases. If the last release left the group at 30 and this one ends at 45, the
        // object gains 15, not 45.
        ED->Angle = ED->Angle + fSelection.RotateAngle - fSelection.RotateAngle2;
        // 5. The points travel with the box.
        TRectF was, now;
        ScaleRectToPage(W, H, before, ED->NoteWidth, ED->NoteHeight, was);
        ScaleRectToPage(W, H, ED->BoundRF, ED->NoteWidth, ED->NoteHeight, now);
        // A pure shift in page units. The points are not turned, because they are stored unturned
        // like the box and the detail's angle carries the rotation.
        const QPointF s(double(now.X) - was.X, double(now.Y) - was.Y);
        auto carry = [&](TMyPoint& p) {
            QPoint page;
            QPointF note;
            if (!NoteToPage(*ED, QPoint(p.X, p.Y), page) || !PageToNoteF(*ED, QPointF(page) + s, note))
                return;
            p.X = RoundExt(note.x());
            p.Y = RoundExt(note.y());
        };
        const TEventKind kind = e->EM->Kind;
        if (kind == ekFree || kind == ekBrush) {
            for (TFreePenPoints* p : strokes.Points(e->EM->TouchIndex, ED->EventID))
                carry(p->mP);
        } else if (kind == ekLine || kind == ekBArrow || kind == ekEArrow) {
            carry(ED->msP);
            carry(ED->meP);
        }
    }
    // Must wait until the loop is done: set any earlier, the difference would be zero for the
    // remaining objects and they would miss their turn.
    fSelection.RotateAngle2 = fSelection.RotateAngle;
    AddModifyEvents(ekDel);
}

// ---- Move all -----------------------------------------------------------------------------------

void TfrmCanvas::SelectMoveAllObjects() {
    TEventModel& m = Events();
    for (const auto& em : m.EMLists[0]) {
        const TEventDetail* ED = m.FindDetailOfMaster(em.get());
        // Takes objects that have a detail, are not deleted, are of a drawable kind and belong to
        // the current note; only the first list is searched.
        if (!ED || ED->Deleted || !IsDrawableKind(em->Kind) || !IsOnCurrentNote(*em)) continue;
        m.AddSelEMInfo(MemBMP.width(), MemBMP.height(), em.get());
    }
}

void TfrmCanvas::MoveAllTo(int X, int Y, bool Final) {
    // Changes the stored geometry at every call, not just at the release, and redraws the canvas
    // from it. Repeated calls are harmless to precision because each result is computed from the
    // selection-time box and the original points.
    TEventModel& m = Events();
    const int W = MemBMP.width(), H = MemBMP.height();
    TStrokeIndex strokes(m);
    TDetailIndex details(m);
    bool any = false;
    for (const auto& e : m.SelList) {
        TEventDetail* ED = details.Of(e->EM);
        if (!ED || ED->NoteWidth == 0 || ED->NoteHeight == 0 || W <= 0 || H <= 0) continue;
        const TMyRect& b = ED->BoundRF;
        ED->mRPts = {TPointF{float(b.X), float(b.Y)}, TPointF{float(b.X + b.Width), float(b.Y)},
                     TPointF{float(b.X + b.Width), float(b.Y + b.Height)},
                     TPointF{float(b.X), float(b.Y + b.Height)}};
        // The position at selection time plus the whole drag so far.
        ED->BoundRF.X = RoundExt(static_cast<long double>(X) * ED->NoteWidth / W + e->OldRF.X -
                                 static_cast<long double>(ED->NoteWidth) * fSelection.OldPt.x() / W);
        // With OldRF.Y at 100, a note 800 high on a page 400 high and a drag from y 50 to y 65,
        // the new value is 130 + 100 - 100 = 130.
        ED->BoundRF.Y = RoundExt(static_cast<long double>(Y) * ED->NoteHeight / H + e->OldRF.Y -
                                 static_cast<long double>(ED->NoteHeight) * fSelection.OldPt.y() / H);
        const TMyRect& o = ED->OriginRF;
        auto rebuild = [&](const TMyPoint& from, TMyPoint& to) {
            // Going from the original box to the current one applies earlier resizes along with
            // the move. An original box at 10 with width 40 and a current one at 100 with width 80
            // put an original x of 30 at 140.
            to.X = MapSpan(from.X, o.X, o.Width, ED->BoundRF.X, ED->BoundRF.Width);
            to.Y = MapSpan(from.Y, o.Y, o.Height, ED->BoundRF.Y, ED->BoundRF.Height);
        };
        const TEventKind kind = e->EM->Kind;
        if (kind == ekFree || kind == ekBrush) {
            for (TFreePenPoints* p : strokes.Points(e->EM->TouchIndex, ED->EventID))
                rebuild(p->oP, p->mP);
        } else if (kind == ekLine || kind == ekBArrow || kind == ekEArrow) {
            rebuild(ED->osP, ED->msP);
            rebuild(ED->oeP, ED->meP);
        }
        any = true;
    }
    // Intermediate positions are not recorded: one drag yields one snapshot at the end, and none
    // if no object could be moved.
    if (Final && any) AddModifyEvents(ekDel);
    UpdateCanvas(true, true);
}

// ---- Snapshot ---------------------------------------------------------------------------------

void TfrmCanvas::AddModifyEvents(TEventKind Kind) {
    TEventModel& m = Events();
    // The master comes first because its MediaPos is stamped on every record below, which ties the
    // whole snapshot to one moment.
    TEventMaster* M = AppendMaster(Kind, 0, true);
    M->Group = QUuid();
    TDetailIndex details(m);
    // Covers all slots and not just the selection, so the records describe the whole current note,
    // including objects the edit did not touch. Deleted objects show up by their absence.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (const auto& em : m.EMLists[slot]) {
            if (!IsDrawableKind(em->Kind) || !IsOnCurrentNote(*em)) continue;
            const TEventDetail* ED = details.Of(em.get());
            if (!ED || ED->Deleted) continue;
            TModifyEvent me;
            me.MediaPos = M->MediaPos;
            me.DetailID = ED->EventID;
            me.Kind = em->Kind;
            // Geometry is copied by value at this point, so later edits leave the record as it is.
            // Freehand points are not copied; such an object is represented by its box and angle.
            me.BoundRF = ED->BoundRF;
            me.msP = ED->msP;
            me.meP = ED->meP;
            me.StrData = em->StrData;
            me.Angle = ED->Angle;
            me.TouchIndex = uint8_t(slot);
            // Records from every slot go into the one list, so TouchIndex is what still tells
            // which slot an object came from.
            m.ModifyEventLists[0].Add(me);
        }
    }
}
