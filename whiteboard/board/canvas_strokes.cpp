// Stroke builders of the board: one contact's down, moves and up on an input slot become event
// records and the live picture (free pen, highlighter, brush, figures, free eraser), and the
// smart-figure recogniser.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/auto_pen_color.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/arrow.h"
#include "whiteboard/render/figures.h"

#include "platform/numeric.h"

#include <QScrollBar>

#include <cmath>

namespace {

// Turns the down, moves and up of one contact into records in the slot's event lists, and draws
// the stroke while it grows. A stroke gets a master, then a detail and points that carry the
// master's EventID, so the master must be appended first. Its box grows from the down point, and
// the release writes the final ends and box into the slot's last detail. Figures differ in that
// nothing is recorded before the release, and smart figures collect points in a separate buffer
// until RecognizeSmartFigure names a shape. Down stores the slot state that move and up rely on,
// so the three must come in that order.
constexpr double kBrushFactor = 2.1;

// Clamped before narrowing, because a plain cast would wrap: 70000 would become 4464, where this
// gives 65535. Negative positions become 0.
uint16_t ScrollPos16(int v) {
    return uint16_t(std::clamp(v, 0, 65535));
}

// Expects the smallest and largest corner in that order. From (10, 10) to (50, 30) gives 40 by 20,
// and a tap, where both corners are equal, gives 1 by 1.
TMyRect RectOfBox(QPoint mn, QPoint mx) {
    TMyRect r;
    r.X = mn.x();
    r.Y = mn.y();
    // A stored size is 16-bit and never zero.
    r.Width = uint16_t(std::clamp(mx.x() - mn.x(), 1, 65535));
    r.Height = uint16_t(std::clamp(mx.y() - mn.y(), 1, 65535));
    return r;
}

// Lists the corners of the unrotated box from top left through top right and bottom right to
// bottom left. BoundRF must be filled in before the call.
void SetCorners(TEventDetail& ed) {
    const TMyRect& b = ed.BoundRF;
    ed.mRPts = {TPointF{float(b.X), float(b.Y)}, TPointF{float(b.X + b.Width), float(b.Y)},
                TPointF{float(b.X + b.Width), float(b.Y + b.Height)},
                TPointF{float(b.X), float(b.Y + b.Height)}};
}

} // namespace

// ---- Shared parts of every builder ---------------------------------------------------------------

QString TfrmCanvas::CurrentNoteName() const {
    // FCurrNote counts from 1, so note 1 is entry 0. A value of 0 gives -1 and ends in an empty
    // name.
    const int i = fNotes.FCurrNote - 1;
    if (i < 0 || i >= NoteList.size()) return {};
    return NoteNameOf(NoteList[i]).left(21);
}

// Does not check Slot, so callers test it with IsSlotIndex first. The slot's list owns the
// returned record.
TEventMaster* TfrmCanvas::AppendMaster(TEventKind Kind, int Slot, bool WithScroll) {
    TEventModel& m = Events();
    auto em = std::make_unique<TEventMaster>();
    em->Kind = Kind;
    em->NoteName = CurrentNoteName();
    em->MediaPos = float(CurrMediaPos);
    em->StrData = 0xFFFF;
    // Taken before the record is added, so the ID equals its position: with 5 masters in the list
    // the new one gets 5. Each slot counts for itself, so an ID is unique only together with its
    // slot.
    em->EventID = uint16_t(m.EMLists[Slot].Count());
    em->Scale = fZoom.FBGScale;
    em->VScroll = WithScroll ? ScrollPos16(VScrollPos()) : 0;
    em->HScroll = WithScroll ? ScrollPos16(HScrollPos()) : 0;
    em->TouchIndex = uint8_t(Slot);
    return m.EMLists[Slot].Add(std::move(em));
}

TEventDetail* TfrmCanvas::AppendDetail(const TEventMaster& EM, uint32_t Color, int Width, bool Brush) {
    auto ed = std::make_unique<TEventDetail>();
    ed->EventID = EM.EventID;
    // The automatic colour, when configured, overrides the caller's colour, so what is stored is
    // always a real colour and not the setting.
    ed->PenColor = int32_t(ConfigInfo.PenColor == AutoPenColorIndex ? AutoPenColor() : Color);
    const bool light = fTool.FPenTrans == ptLight && !Brush;
    // The highlighter is stored 5 wider than the chosen pen unless the tool bar floats: 10 becomes
    // 15, or stays 10 when floating. The brush is exempt because it is never treated as light. For
    // a freehand stroke FreePenUp writes the width again at the release.
    ed->PenWidth =
        int16_t(std::clamp(Width + (light && fToolBars.FToolPosition != fpFloating ? 5 : 0), 0, 32767));
    ed->Angle = 0;
    ed->Deleted = false;
    ed->Transparent = light ? 127 : 255;
    // The page size at the time of drawing is kept with the stroke, so that later drawing can
    // scale its points to a bitmap of another size.
    ed->NoteWidth = uint16_t(std::clamp(MemBMP.width(), 0, 65535));
    ed->NoteHeight = uint16_t(std::clamp(MemBMP.height(), 0, 65535));
    return Events().EDLists[EM.TouchIndex].Add(std::move(ed));
}

// Widens the box of the stroke in progress. It only ever grows, so the down handler has to start
// both corners at the down point or the previous stroke's box would leak in. From (50, 50), a
// point at (30, 80) gives corners (30, 50) and (50, 80).
void TfrmCanvas::TakeIntoBox(int Slot, int X, int Y) {
    fStrokes.SlotMinPts[Slot] =
        QPoint(std::min(fStrokes.SlotMinPts[Slot].x(), X), std::min(fStrokes.SlotMinPts[Slot].y(), Y));
    fStrokes.SlotMaxPts[Slot] =
        QPoint(std::max(fStrokes.SlotMaxPts[Slot].x(), X), std::max(fStrokes.SlotMaxPts[Slot].y(), Y));
}

// Converts a box to the coordinates of RefreshRect by dividing by the zoom scale. The margin of 20
// is added before the division and so shrinks with it: at scale 2, a span from 100 to 200 becomes
// 40 to 110.
void TfrmCanvas::RefreshBox(QPoint Min, QPoint Max) {
    const double s = fZoom.FBGScale;
    RefreshRect(QRect(QPoint(vx::RoundHalfEven((Min.x() - 20) / s), vx::RoundHalfEven((Min.y() - 20) / s)),
                      QPoint(vx::RoundHalfEven((Max.x() + 20) / s), vx::RoundHalfEven((Max.y() + 20) / s))));
}

bool TfrmCanvas::ThinnedOut(int Slot) const {
    // While recording, at most one point per millisecond of media time is kept per slot.
    if (fRecording.FRecState != rcRecording) return false;
    const TFreePenPoints* last = Events().FreePtsLists[Slot].Last();
    if (!last) return false;
    // Both times are compared as whole milliseconds: 1.2341 s and 1.2343 s both round to 1234, so
    // the second point is dropped. Only move points are put to this test, so a stroke keeps its
    // down and up records.
    return vx::RoundHalfEven(double(last->MediaPos) * 1000.0) == vx::RoundHalfEven(CurrMediaPos * 1000.0);
}

// Ties the point to the slot's newest master, which must therefore already be appended: with 6
// masters the point gets ID 5. Both positions start out equal.
void TfrmCanvas::AppendPoint(int Slot, TMouseBtn Action, int X, int Y, float Press, float MediaPos) {
    TFreePenPoints p;
    p.EventID = uint16_t(std::max(0, Events().EMLists[Slot].Count() - 1));
    p.MediaPos = MediaPos;
    p.MouseAction = Action;
    p.Press = Press;
    p.oP = p.mP = TMyPoint{X, Y};
    Events().FreePtsLists[Slot].Add(p);
}

// Eraser points go to a list of their own and are linked to the newest master in the same way as
// pen points.
void TfrmCanvas::AppendErasePoint(int Slot, TMouseBtn Action, int X, int Y) {
    TErasePoints p;
    p.EventID = uint16_t(std::max(0, Events().EMLists[Slot].Count() - 1));
    p.MouseAction = Action;
    p.MediaPos = float(CurrMediaPos);
    p.oP = TMyPoint{X, Y};
    Events().ErasePtsLists[Slot].Add(p);
}

// ---- Free pen and highlighter --------------------------------------------------------------------

void TfrmCanvas::FreePenDown(int X, int Y, uint32_t Color, int Width, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    // Kind and transparency are fixed at the down. Moves and the release read these copies, so a
    // tool change in mid-stroke cannot split one stroke between two ways of drawing.
    fStrokes.SlotKinds[Slot] = Kind;
    fStrokes.SlotTrans[Slot] = fTool.FPenTrans;
    if (Kind == ekFree) {
        fStrokes.SlotDownPts[Slot] = fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
        TEventMaster* em = AppendMaster(ekFree, Slot, true);
        AppendDetail(*em, Color, Width, false);
        AppendPoint(Slot, mobDown, X, Y, 0, em->MediaPos);
    } else {
        // Holds the index of the last stored point, not the number of points, so it is 0 while the
        // buffer already holds one.
        fStrokes.SmartPtCount = 0;
        fStrokes.SmartPts[0] = QPoint(X, Y);
    }
    fStrokes.SlotMaxPts[Slot] = fStrokes.SlotMinPts[Slot] = QPoint(X, Y);
    uint32_t c = Color;
    // The colour is resolved here as well as in AppendDetail, because the live pen needs it and a
    // smart figure has no detail yet to take it from.
    if (ConfigInfo.PenColor == AutoPenColorIndex) {
        c = AutoPenColor();
        fStrokes.SlotAutoColors[Slot] = c;
    }
    TSmoothPen& pen = *fStrokes.SlotPens[Slot];
    pen.PenColor = c;
    pen.NewPressLineSize = 0;
    if (fTool.FPenTrans == ptNormal) {
        // BrushDown uses the same pen object with tablet and brush settings, so each setting is
        // written again before the stroke starts.
        pen.fLive = true;
        pen.isTablet = false;
        pen.PenKind = TPenKind::pkNormalPen;
        pen.fLight = false;
        pen.PenWidth = Width;
        pen.Down_Pen(fStrokes.SlotGraphics[Slot].get(), X, Y);
    } else {
        // The highlighter is previewed over the paint box and drawn into the note at the release.
        fStrokes.HighlightPens[Slot] =
            QPen(vx::WinColorToQColor(c, 127), Width + 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        fStrokes.HighlightDownPts[Slot] = fStrokes.SlotStartPts[Slot] = QPoint(X, Y);
        fStrokes.HighlightPreview[Slot] = QPainterPath(QPointF(X, Y));
    }
    fStrokes.SlotMoveCounts[Slot] = 0;
}

void TfrmCanvas::FreePenMove(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    // The caller's kind is replaced by the one stored at the down.
    Kind = fStrokes.SlotKinds[Slot];
    fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
    TakeIntoBox(Slot, X, Y);
    if (Kind == ekFree) {
        // Thinning affects only the record; the live line below still follows each move.
        if (!ThinnedOut(Slot)) AppendPoint(Slot, mobMove, X, Y, 0, float(CurrMediaPos));
    } else if (fStrokes.SmartPtCount + 1 < int(fStrokes.SmartPts.size())) {
        // Advanced before storing because the counter is the index of the last point. Once the
        // buffer is full, further points are dropped, though the box and the live line go on
        // growing.
        ++fStrokes.SmartPtCount;
        fStrokes.SmartPts[fStrokes.SmartPtCount] = QPoint(X, Y);
    }
    if (fStrokes.SlotTrans[Slot] == ptNormal) {
        TSmoothPen& pen = *fStrokes.SlotPens[Slot];
        pen.NewPressLineSize = 0;
        pen.Move_Pen(X, Y, false, true);
        pen.OldPressLineSize = 0;
        RefreshBox(fStrokes.SlotMinPts[Slot], fStrokes.SlotMaxPts[Slot]);
    } else {
        fStrokes.SlotEndPts[Slot] = QPoint(X, Y);
        fStrokes.HighlightPreview[Slot].lineTo(fStrokes.SlotEndPts[Slot]);
        // Only the newest segment is repainted, with 30 pixels around it to take in the width of
        // the line.
        if (pb)
            pb->update(QRect(fStrokes.SlotStartPts[Slot], fStrokes.SlotEndPts[Slot])
                           .normalized()
                           .adjusted(-30, -30, 30, 30));
        // Moved on only after the update above, which needs the old start to span the segment.
        fStrokes.SlotStartPts[Slot] = QPoint(X, Y);
    }
}

void TfrmCanvas::FreePenUp(int X, int Y, int Width, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    Kind = fStrokes.SlotKinds[Slot];
    const bool light = fStrokes.SlotTrans[Slot] == ptLight;
    fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
    if (Kind == ekFree) AppendPoint(Slot, mobUp, X, Y, 0, float(CurrMediaPos));
    TakeIntoBox(Slot, X, Y);
    TEventDetail* ed = nullptr;
    // Only a freehand stroke has a detail to complete; for a smart figure ed stays null. The last
    // detail is this stroke's own as long as nothing else was appended to the slot since the down.
    if (Kind == ekFree && (ed = Events().EDLists[Slot].Last())) {
        const QPoint from = light ? fStrokes.HighlightDownPts[Slot] : fStrokes.SlotDownPts[Slot];
        ed->osP = ed->msP = TMyPoint{from.x(), from.y()};
        ed->oeP = ed->meP = TMyPoint{X, Y};
        // Replaces the width stored at the down with the one given at the release, plus 5 for the
        // highlighter.
        ed->PenWidth = int16_t(std::clamp(Width + (light ? 5 : 0), 0, 32767));
        ed->OriginRF = ed->BoundRF = RectOfBox(fStrokes.SlotMinPts[Slot], fStrokes.SlotMaxPts[Slot]);
        SetCorners(*ed);
    }
    if (!light) {
        fStrokes.SlotPens[Slot]->Up_Pen(X, Y, true);
        // A release exactly on the down point gets a dot, since a line of no length may leave no
        // mark. Only the two ends are compared, so a loop closed on its starting pixel gets one
        // too.
        if (QPoint(X, Y) == fStrokes.SlotDownPts[Slot] && fToolBars.FToolPosition != fpMulti) {
            DrawPenDot(MemBMP, X, Y);
            RefreshBox(QPoint(X, Y), QPoint(X, Y));
        } else {
            RefreshBox(fStrokes.SlotMinPts[Slot], fStrokes.SlotMaxPts[Slot]);
        }
    } else {
        // The preview is emptied before the final stroke is drawn; otherwise two half-transparent
        // layers would lie over each other and look darker.
        fStrokes.HighlightPreview[Slot] = QPainterPath();
        if (Kind == ekFree && ed)
            DrawHighlightStroke(*ed, Slot);
        else if (pb)
            pb->update();
    }
    if (Kind == ekSmartFigure) {
        DrawBS();
        RefreshRect(MemBMP.rect());
    }
}

// Gathers the points that carry the detail's EventID and draws them as one path. Stroking the path
// in one go matters at half transparency, because separate segments would darken wherever they
// overlap at the joints.
void TfrmCanvas::DrawHighlightStroke(const TEventDetail& Detail, int Slot) {
    const QColor c = vx::WinColorToQColor(uint32_t(Detail.PenColor), 127);
    QPainterPath path;
    int count = 0;
    QPoint first, mn(INT_MAX, INT_MAX), mx(INT_MIN, INT_MIN);
    for (const auto& fp : Events().FreePtsLists[Slot]) {
        if (fp->EventID != Detail.EventID) continue;
        TMyPoint q;
        // Points are stored for the page size of the time they were drawn, so they are scaled to
        // the present bitmap first.
        ScalePointToPage(MemBMP.width(), MemBMP.height(), fp->mP, Detail.NoteWidth, Detail.NoteHeight, q);
        const QPoint p(q.X, q.Y);
        if (count == 0) {
            path.moveTo(p);
            first = p;
        } else {
            path.lineTo(p);
        }
        mn = QPoint(std::min(mn.x(), p.x()), std::min(mn.y(), p.y()));
        mx = QPoint(std::max(mx.x(), p.x()), std::max(mx.y(), p.y()));
        ++count;
    }
    // With no points the corners still hold INT_MAX and INT_MIN, which must not reach RefreshBox.
    if (count == 0) return;
    QPainter* g = fStrokes.SlotGraphics[Slot].get();
    if (!g) return;
    // The slot's painter outlives this call and serves other strokes, so its pen and brush are put
    // back afterwards.
    g->save();
    if (count == 2) {
        // A tap: a filled circle of the pen's width.
        const int w = Detail.PenWidth;
        g->setPen(Qt::NoPen);
        g->setBrush(c);
        // Centred on the point with whole-number halving: at width 15 the square starts 7 to the
        // left and reaches 7 to the right.
        g->drawEllipse(QRect(first.x() - w / 2, first.y() - w / 2, w, w));
    } else {
        g->setPen(QPen(c, Detail.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g->setBrush(Qt::NoBrush);
        g->drawPath(path);
    }
    g->restore();
    RefreshBox(mn, mx);
}

// ---- Brush --------------------------------------------------------------------------------------

void TfrmCanvas::BrushDown(int X, int Y, uint32_t Color, int Width, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    fStrokes.SlotKinds[Slot] = ekBrush;
    fStrokes.SlotDownPts[Slot] = fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
    bool tablet = false;
    // Pen pressure is read for slot 0 alone. The flag is cleared first so that a stroke without
    // packets is treated as a mouse or finger stroke.
    if (Slot == 0) {
        TabletPen.TabletDraw = false;
        if (TabletPen.PacketReaderBound()) {
            TTabletPacket pkts[32];
            const int n = TabletPen.WTPacketsGet(TabletPen.hTablet(), 32, pkts);
            if (n >= 1) {
                TabletPen.TabletDraw = true;
                // Zero readings are skipped, so the last real pressure stays in force: 0, 300, 0
                // leaves 300 for the moves to start from.
                for (int i = 0; i < n; ++i)
                    if (pkts[i].pkNormalPressure != 0) fStrokes.LastTabletPressure = pkts[i].pkNormalPressure;
            }
        }
        tablet = TabletPen.TabletDraw;
    }
    TEventMaster* em = AppendMaster(ekBrush, Slot, true);
    TEventDetail* ed = AppendDetail(*em, Color, Width, true);
    // The detail is given valid ends and a 1 by 1 box at once, so it can be used before BrushUp
    // fills in the final values.
    ed->osP = ed->msP = ed->oeP = ed->meP = TMyPoint{X, Y};
    ed->OriginRF = ed->BoundRF = RectOfBox(QPoint(X, Y), QPoint(X, Y));
    SetCorners(*ed);
    ed->isTablet = tablet;
    fStrokes.SlotMaxPts[Slot] = fStrokes.SlotMinPts[Slot] = QPoint(X, Y);
    AppendPoint(Slot, mobDown, X, Y, tablet ? 0.0f : fStrokes.BrushPress[Slot], em->MediaPos);
    // Read back from the detail because AppendDetail has already settled the automatic colour.
    const uint32_t c = uint32_t(ed->PenColor);
    if (tablet) {
        TSmoothPen& pen = *fStrokes.SlotPens[Slot];
        pen.PenColor = c;
        pen.NewPressLineSize = 0;
        pen.fLive = true;
        pen.isTablet = true;
        pen.PenKind = TPenKind::pkBrushPen;
        pen.fLight = false;
        pen.PenWidth = Width;
        pen.Down_Pen(fStrokes.SlotGraphics[Slot].get(), X, Y);
    } else {
        fStrokes.BrushPens[Slot] =
            QPen(vx::WinColorToQColor(c, 255), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Starting values for the simulated pressure. A width of 10 allows strokes up to 12,
        // begins the pressure at 3 and draws the first segment 0.9 wide, giving the stroke a thin
        // start.
        fStrokes.BrushMaxWidth[Slot] = float(Width + 2);
        fStrokes.BrushPress[Slot] = 0.3f * float(Width);
        fStrokes.BrushPens[Slot].setWidthF(0.3 * fStrokes.BrushPress[Slot]);
        fStrokes.SlotStartPts[Slot] = QPoint(X, Y);
        fStrokes.SlotSplines[Slot]->Down_Pen(X, Y);
    }
}

void TfrmCanvas::BrushMove(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
    if (Slot == 0 && TabletPen.TabletDraw) {
        TSmoothPen& pen = *fStrokes.SlotPens[Slot];
        TTabletPacket pkts[32];
        const int n = TabletPen.WTPacketsGet(TabletPen.hTablet(), 32, pkts);
        // Falls back to 1 so that the division below cannot be by zero.
        const double stress = TabletPen.PenStress > 0 ? TabletPen.PenStress : 1;
        // One position may bring several packets, each handled as its own point with its own
        // pressure. If none is waiting, nothing is drawn or recorded for this move and only the
        // box grows.
        for (int i = 0; i < n; ++i) {
            if (pkts[i].pkNormalPressure != 0) fStrokes.LastTabletPressure = pkts[i].pkNormalPressure;
            // Line size follows the pressure's share of PenStress: for a width of 10, half
            // pressure gives 10.5 and full pressure 21. The record keeps this value as it is,
            // while the live pen is capped at 21.
            const double size = pen.PenWidth * kBrushFactor * fStrokes.LastTabletPressure / stress;
            if (!ThinnedOut(Slot)) AppendPoint(Slot, mobMove, X, Y, float(size), float(CurrMediaPos));
            pen.NewPressLineSize = std::min(size, kBrushFactor * pen.PenWidth);
            pen.Move_Pen(X, Y, false, true);
            // The next segment starts at the size this one ended with, so the line does not jump
            // in width.
            pen.OldPressLineSize = pen.NewPressLineSize;
        }
    } else {
        // Imitates pressure from speed. Up to a move count of 5 the width grows by a tenth, 3
        // becoming 3.3; after that a short previous segment adds 0.7 and a long one takes off 0.3,
        // so slow strokes swell and fast ones thin out. Between 1 and 2 the loss is only 0.1, to
        // thin gently near the end.
        float p = fStrokes.BrushPress[Slot];
        if (fStrokes.SlotMoveCounts[Slot] <= 5)
            p += 0.1f * p;
        else if (fStrokes.BrushSegLen[Slot] < 10)
            p += 0.7f;
        else if (p > 1 && p < 2)
            p -= 0.1f;
        else
            p -= 0.3f;
        // Keeps the line at least 1 wide and at most the limit set at the down, which is 12 for a
        // width of 10.
        p = std::max(1.0f, std::min(p, fStrokes.BrushMaxWidth[Slot]));
        fStrokes.BrushPress[Slot] = p;
        float rx = 0, ry = 0;
        // The spline returns a smoothed position. The live line is drawn to that, while the record
        // further down keeps the raw pointer position.
        fStrokes.SlotSplines[Slot]->Move_Pen(X, Y, rx, ry);
        fStrokes.SlotEndPts[Slot] = QPoint(vx::RoundHalfEven(rx), vx::RoundHalfEven(ry));
        const QPoint d = fStrokes.SlotEndPts[Slot] - fStrokes.SlotStartPts[Slot];
        // Kept for the next move, whose width depends on it. Squaring is done in floating point so
        // that large distances cannot overflow an int.
        fStrokes.BrushSegLen[Slot] = std::sqrt((long double)d.x() * d.x() + (long double)d.y() * d.y());
        if (QPainter* g = fStrokes.SlotGraphics[Slot].get()) {
            g->save();
            g->setPen(fStrokes.BrushPens[Slot]);
            g->drawLine(fStrokes.SlotStartPts[Slot], fStrokes.SlotEndPts[Slot]);
            g->restore();
        }
        // Set after drawing, so the segment just drawn had the width worked out one move earlier,
        // and the first one has the width from BrushDown.
        fStrokes.BrushPens[Slot].setWidthF(p);
        fStrokes.SlotStartPts[Slot] = fStrokes.SlotEndPts[Slot];
        if (!ThinnedOut(Slot)) AppendPoint(Slot, mobMove, X, Y, p, float(CurrMediaPos));
    }
    TakeIntoBox(Slot, X, Y);
    RefreshBox(fStrokes.SlotMinPts[Slot], fStrokes.SlotMaxPts[Slot]);
    ++fStrokes.SlotMoveCounts[Slot];
}

void TfrmCanvas::BrushUp(int X, int Y, int Width, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    TakeIntoBox(Slot, X, Y);
    // Read into a local because the flag is cleared further down, before the stroke is finished.
    const bool tablet = Slot == 0 && TabletPen.TabletDraw;
    AppendPoint(Slot, mobUp, X, Y, tablet ? 0.0f : fStrokes.BrushPress[Slot], float(CurrMediaPos));
    TEventDetail* ed = Events().EDLists[Slot].Last();
    if (ed) {
        ed->osP = ed->msP = TMyPoint{fStrokes.SlotDownPts[Slot].x(), fStrokes.SlotDownPts[Slot].y()};
        ed->oeP = ed->meP = TMyPoint{fStrokes.SlotLastPts[Slot].x(), fStrokes.SlotLastPts[Slot].y()};
        ed->OriginRF = ed->BoundRF = RectOfBox(fStrokes.SlotMinPts[Slot], fStrokes.SlotMaxPts[Slot]);
        SetCorners(*ed);
    }
    if (tablet) {
        TSmoothPen& pen = *fStrokes.SlotPens[Slot];
        // The closing piece keeps the size of the last segment.
        pen.OldPressLineSize = pen.NewPressLineSize;
        pen.Up_Pen(X, Y, true);
        TabletPen.TabletDraw = false;
    } else {
        float rx = 0, ry = 0;
        fStrokes.SlotSplines[Slot]->Up_Pen(X, Y, rx, ry);
    }
    // A tap is stored with the current pen width in place of the one given at the down, and drawn
    // as a dot.
    if (QPoint(X, Y) == fStrokes.SlotDownPts[Slot]) {
        if (ed) ed->PenWidth = int16_t(CurrPenWidth);
        DrawPenDot(MemBMP, X, Y);
    }
    RefreshBox(fStrokes.SlotMinPts[Slot], fStrokes.SlotMaxPts[Slot]);
    // The next stroke's down record is written before its starting width is set, so it takes its
    // pressure from this zero.
    fStrokes.BrushPress[Slot] = 0;
}

// ---- Figures ------------------------------------------------------------------------------------

void TfrmCanvas::FigureDown(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    fStrokes.SlotKinds[Slot] = Kind;
    fStrokes.SlotDownPts[Slot] = fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
    fStrokes.FigurePreview[Slot] = true;
    if (pb) pb->update(QRect(X - 40, Y - 40, 80, 80));
}

void TfrmCanvas::FigureMove(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    // Taken before the last point changes, since the area of the old outline has to be repainted
    // along with the new one or traces of it would remain.
    const QRect old = PreviewBounds(Slot);
    fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
    if (pb) pb->update(old.united(PreviewBounds(Slot)));
}

// Returns true only if a figure was recorded. The release position becomes the end point after the
// length test, not before it.
bool TfrmCanvas::FigureUp(int X, int Y, uint32_t Color, int Width, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return false;
    Kind = fStrokes.SlotKinds[Slot];
    const QRect old = PreviewBounds(Slot);
    fStrokes.FigurePreview[Slot] = false;
    if (pb) pb->update(old);
    // Both directions must stay within 10 for the line to be dropped: 10 across and 10 down is
    // discarded, 11 across and 0 down is kept. Other figures have no such limit, so a tap with
    // them yields a 1 by 1 box.
    if (Kind == ekLine || Kind == ekBArrow || Kind == ekEArrow) {
        // Measured to the last move point: a short flick is no line.
        if (std::abs(fStrokes.SlotDownPts[Slot].x() - fStrokes.SlotLastPts[Slot].x()) <= 10 &&
            std::abs(fStrokes.SlotDownPts[Slot].y() - fStrokes.SlotLastPts[Slot].y()) <= 10) {
            UpdateCanvas(false, false);
            return false;
        }
    }
    fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
    CreateFigure(Kind, Color, Width, Slot);
    return true;
}

// A drag may run left or up, so the rectangle is normalised before the margin is added; on an
// inverted one the margin would work inwards.
QRect TfrmCanvas::PreviewBounds(int Slot) const {
    // The arrow heads reach about 30 pixels beyond the line's box.
    return QRect(fStrokes.SlotDownPts[Slot], fStrokes.SlotLastPts[Slot])
        .normalized()
        .adjusted(-32, -32, 32, 32);
}

// Draws from the stored detail, scaled to the bitmap, and not from the raw pointer. Besides
// painting, it overwrites the slot's start and end points with the scaled ones.
void TfrmCanvas::DrawNewFigure(const TEventDetail& ED, TEventKind Kind, int Slot) {
    const int PW = MemBMP.width(), PH = MemBMP.height();
    const QColor c = vx::WinColorToQColor(uint32_t(ED.PenColor), ED.Transparent);
    const QPen pen(c, ED.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    TMyPoint s, e;
    ScalePointToPage(PW, PH, ED.msP, ED.NoteWidth, ED.NoteHeight, s);
    ScalePointToPage(PW, PH, ED.meP, ED.NoteWidth, ED.NoteHeight, e);
    fStrokes.SlotStartPts[Slot] = QPoint(s.X, s.Y);
    fStrokes.SlotEndPts[Slot] = QPoint(e.X, e.Y);
    TRectF r;
    ScaleRectToPage(PW, PH, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, r);
    if (QPainter* g = fStrokes.SlotGraphics[Slot].get()) {
        g->save();
        // Both the box and the end points are passed, because a box alone cannot tell which way a
        // line or arrow runs.
        PaintFigure(*g, Kind, QRectF(r.X, r.Y, r.Width, r.Height), fStrokes.SlotStartPts[Slot],
                    fStrokes.SlotEndPts[Slot], pen, QBrush(c));
        g->restore();
    }
}

// Keeps the drag direction in the end points but sorts the corners for the box. A drag from (200,
// 50) to (100, 90) stores those two points as they are, and a box at (100, 50) of 100 by 40.
void TfrmCanvas::CreateFigure(TEventKind Kind, uint32_t Color, int Width, int Slot) {
    TEventMaster* em = AppendMaster(Kind, Slot, true);
    TEventDetail* ed = AppendDetail(*em, Color, Width, false);
    const QPoint a = fStrokes.SlotDownPts[Slot], b = fStrokes.SlotLastPts[Slot];
    ed->osP = ed->msP = TMyPoint{a.x(), a.y()};
    ed->oeP = ed->meP = TMyPoint{b.x(), b.y()};
    ed->OriginRF = ed->BoundRF = RectOfBox(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                           QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    SetCorners(*ed);
    DrawNewFigure(*ed, Kind, Slot);
    RefreshBox(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// ---- Free eraser --------------------------------------------------------------------------------

void TfrmCanvas::FreeEraserDown(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    fStrokes.SlotKinds[Slot] = ekFreeEraser;
    fStrokes.SlotDownPts[Slot] = fStrokes.SlotLastPts[Slot] = fStrokes.LastErasePt = QPoint(X, Y);
    // Recorded without the scroll position, which is stored as 0.
    TEventMaster* em = AppendMaster(ekFreeEraser, Slot, false);
    // Filled in by hand because AppendDetail would apply pen colour and highlighter width. Here
    // PenWidth carries the eraser size.
    auto ed = std::make_unique<TEventDetail>();
    ed->EventID = em->EventID;
    ed->PenWidth = int16_t(CurrEraserSize);
    ed->NoteWidth = uint16_t(std::clamp(MemBMP.width(), 0, 65535));
    ed->NoteHeight = uint16_t(std::clamp(MemBMP.height(), 0, 65535));
    Events().EDLists[Slot].Add(std::move(ed));
    AppendErasePoint(Slot, mobDown, X, Y);
}

void TfrmCanvas::FreeEraserMove(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
    std::vector<QPoint> squares;
    EraseLine(X, Y, squares, true, nullptr, CurrEraserSize, CurrEraserSize);
    AppendErasePoint(Slot, mobMove, X, Y);
    TEventModel& m = Events();
    // Supplies the ID under which the hits are filed. It is the stroke's own master because
    // FreeEraserDown appended it last in this slot.
    const TEventMaster* eraser = m.EMLists[Slot].Last();
    if (!eraser) return;
    // Looking up objects at every square would be costly, so one in ten is tested, starting with
    // the first: 35 squares give lookups at 0, 10, 20 and 30.
    for (size_t i = 0; i < squares.size(); i += 10) {
        std::vector<TEventMaster*> hits;
        ObjectsUnderEraser(squares[i].x(), squares[i].y(), hits);
        for (TEventMaster* hit : hits) {
            const TEventDetail* ed = m.FindDetailOfMaster(hit);
            if (!ed) continue;
            // One eraser stroke files an object once, however often it crosses it. The slot is
            // part of the comparison because IDs start from 0 in each slot, so objects of two
            // slots can share an ID.
            bool known = false;
            for (const auto& es : m.EDSubLists[Slot])
                if (es->EventID == ed->EventID && es->EraseID == eraser->EventID &&
                    es->ErasedSlot == hit->TouchIndex)
                    known = true;
            if (known) continue;
            TEventDetailSub es;
            es.EventID = ed->EventID;
            es.EraseID = eraser->EventID;
            // Box and angle are copied as they are at the moment of erasing. The entry goes into
            // the eraser's slot list, not into that of the object it hit.
            es.BoundRF = ed->BoundRF;
            es.Angle = ed->Angle;
            es.Size = uint16_t(std::clamp(CurrEraserSize, 0, 65535));
            // Not stored in the file: keeps the hole in this slot's object only.
            es.ErasedSlot = int8_t(hit->TouchIndex);
            m.EDSubLists[Slot].Add(es);
        }
    }
}

// Only records the end; erasing is done by the moves.
void TfrmCanvas::FreeEraserUp(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    AppendErasePoint(Slot, mobUp, X, Y);
    fStrokes.SlotLastPts[Slot] = QPoint(X, Y);
}

// ---- Smart figure -------------------------------------------------------------------------------

void TfrmCanvas::RecognizeSmartFigure() {
    // Works on slot 0 alone, since there is a single buffer of smart points. It relies on the box
    // and points the freehand handlers left there, so it has to run before another stroke begins
    // in that slot.
    DrawBS();
    const TEventKind kind = SmartFigureKind(fStrokes.SmartPts.data(), fStrokes.SmartPtCount,
                                            fStrokes.SlotMinPts[0], fStrokes.SlotMaxPts[0]);
    // An unrecognised drawing leaves no record; the whole bitmap is refreshed so the screen
    // matches it.
    if (kind == ekNone) {
        RefreshRect(MemBMP.rect());
        return;
    }
    TEventMaster* em = AppendMaster(kind, 0, true);
    TEventDetail* ed = AppendDetail(*em, fTool.FPenColor, CurrPenWidth, false);
    // A line keeps its real ends, because the box corners would lose its slope: one drawn from
    // (100, 200) up to (200, 100) would come out running down from (100, 100) to (200, 200). Other
    // shapes are described by their box alone.
    const QPoint a = kind == ekLine ? fStrokes.SlotDownPts[0] : fStrokes.SlotMinPts[0];
    const QPoint b = kind == ekLine ? fStrokes.SlotLastPts[0] : fStrokes.SlotMaxPts[0];
    ed->osP = ed->msP = TMyPoint{a.x(), a.y()};
    ed->oeP = ed->meP = TMyPoint{b.x(), b.y()};
    ed->OriginRF = ed->BoundRF = RectOfBox(fStrokes.SlotMinPts[0], fStrokes.SlotMaxPts[0]);
    DrawNewFigure(*ed, kind, 0);
    RefreshBox(fStrokes.SlotMinPts[0], fStrokes.SlotMaxPts[0]);
}
