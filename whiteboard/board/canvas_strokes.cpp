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

constexpr double kBrushFactor = 2.1;

uint16_t ScrollPos16(int v) {
    return uint16_t(std::clamp(v, 0, 65535));
}

TMyRect RectOfBox(QPoint mn, QPoint mx) {
    TMyRect r;
    r.X = mn.x();
    r.Y = mn.y();
    // A stored size is 16-bit and never zero.
    r.Width = uint16_t(std::clamp(mx.x() - mn.x(), 1, 65535));
    r.Height = uint16_t(std::clamp(mx.y() - mn.y(), 1, 65535));
    return r;
}

void SetCorners(TEventDetail& ed) {
    const TMyRect& b = ed.BoundRF;
    ed.mRPts = {TPointF{float(b.X), float(b.Y)}, TPointF{float(b.X + b.Width), float(b.Y)},
                TPointF{float(b.X + b.Width), float(b.Y + b.Height)},
                TPointF{float(b.X), float(b.Y + b.Height)}};
}

} // namespace

// ---- Shared parts of every builder ---------------------------------------------------------------

QString TfrmCanvas::CurrentNoteName() const {
    const int i = FCurrNote - 1;
    if (i < 0 || i >= NoteList.size()) return {};
    return NoteNameOf(NoteList[i]).left(21);
}

TEventMaster* TfrmCanvas::AppendMaster(TEventKind Kind, int Slot, bool WithScroll) {
    TEventModel& m = Events();
    auto em = std::make_unique<TEventMaster>();
    em->Kind = Kind;
    em->NoteName = CurrentNoteName();
    em->MediaPos = float(CurrMediaPos);
    em->StrData = 0xFFFF;
    em->EventID = uint16_t(m.EMLists[Slot].Count());
    em->Scale = FBGScale;
    em->VScroll = WithScroll ? ScrollPos16(VScrollPos()) : 0;
    em->HScroll = WithScroll ? ScrollPos16(HScrollPos()) : 0;
    em->TouchIndex = uint8_t(Slot);
    return m.EMLists[Slot].Add(std::move(em));
}

TEventDetail* TfrmCanvas::AppendDetail(const TEventMaster& EM, uint32_t Color, int Width, bool Brush) {
    auto ed = std::make_unique<TEventDetail>();
    ed->EventID = EM.EventID;
    ed->PenColor = int32_t(ConfigInfo.PenColor == AutoPenColorIndex ? AutoPenColor() : Color);
    const bool light = FPenTrans == ptLight && !Brush;
    ed->PenWidth = int16_t(std::clamp(Width + (light && FToolPosition != fpFloating ? 5 : 0), 0, 32767));
    ed->Angle = 0;
    ed->Deleted = false;
    ed->Transparent = light ? 127 : 255;
    ed->NoteWidth = uint16_t(std::clamp(MemBMP.width(), 0, 65535));
    ed->NoteHeight = uint16_t(std::clamp(MemBMP.height(), 0, 65535));
    return Events().EDLists[EM.TouchIndex].Add(std::move(ed));
}

void TfrmCanvas::TakeIntoBox(int Slot, int X, int Y) {
    SlotMinPts[Slot] = QPoint(std::min(SlotMinPts[Slot].x(), X), std::min(SlotMinPts[Slot].y(), Y));
    SlotMaxPts[Slot] = QPoint(std::max(SlotMaxPts[Slot].x(), X), std::max(SlotMaxPts[Slot].y(), Y));
}

void TfrmCanvas::RefreshBox(QPoint Min, QPoint Max) {
    const double s = FBGScale;
    RefreshRect(QRect(QPoint(vx::RoundHalfEven((Min.x() - 20) / s), vx::RoundHalfEven((Min.y() - 20) / s)),
                      QPoint(vx::RoundHalfEven((Max.x() + 20) / s), vx::RoundHalfEven((Max.y() + 20) / s))));
}

bool TfrmCanvas::ThinnedOut(int Slot) const {
    // While recording, at most one point per millisecond of media time is kept per slot.
    if (FRecState != rcRecording) return false;
    const TFreePenPoints* last = Events().FreePtsLists[Slot].Last();
    if (!last) return false;
    return vx::RoundHalfEven(double(last->MediaPos) * 1000.0) == vx::RoundHalfEven(CurrMediaPos * 1000.0);
}

void TfrmCanvas::AppendPoint(int Slot, TMouseBtn Action, int X, int Y, float Press, float MediaPos) {
    TFreePenPoints p;
    p.EventID = uint16_t(std::max(0, Events().EMLists[Slot].Count() - 1));
    p.MediaPos = MediaPos;
    p.MouseAction = Action;
    p.Press = Press;
    p.oP = p.mP = TMyPoint{X, Y};
    Events().FreePtsLists[Slot].Add(p);
}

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
    SlotKinds[Slot] = Kind;
    SlotTrans[Slot] = FPenTrans;
    if (Kind == ekFree) {
        SlotDownPts[Slot] = SlotLastPts[Slot] = QPoint(X, Y);
        TEventMaster* em = AppendMaster(ekFree, Slot, true);
        AppendDetail(*em, Color, Width, false);
        AppendPoint(Slot, mobDown, X, Y, 0, em->MediaPos);
    } else {
        SmartPtCount = 0;
        SmartPts[0] = QPoint(X, Y);
    }
    SlotMaxPts[Slot] = SlotMinPts[Slot] = QPoint(X, Y);
    uint32_t c = Color;
    if (ConfigInfo.PenColor == AutoPenColorIndex) {
        c = AutoPenColor();
        SlotAutoColors[Slot] = c;
    }
    TSmoothPen& pen = *SlotPens[Slot];
    pen.PenColor = c;
    pen.NewPressLineSize = 0;
    if (FPenTrans == ptNormal) {
        pen.fLive = true;
        pen.isTablet = false;
        pen.PenKind = TPenKind::pkNormalPen;
        pen.fLight = false;
        pen.PenWidth = Width;
        pen.Down_Pen(SlotGraphics[Slot].get(), X, Y);
    } else {
        // The highlighter is previewed over the paint box and drawn into the note at the release.
        HighlightPens[Slot] =
            QPen(vx::WinColorToQColor(c, 127), Width + 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        HighlightDownPts[Slot] = SlotStartPts[Slot] = QPoint(X, Y);
        HighlightPreview[Slot] = QPainterPath(QPointF(X, Y));
    }
    SlotMoveCounts[Slot] = 0;
}

void TfrmCanvas::FreePenMove(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    Kind = SlotKinds[Slot];
    SlotLastPts[Slot] = QPoint(X, Y);
    TakeIntoBox(Slot, X, Y);
    if (Kind == ekFree) {
        if (!ThinnedOut(Slot)) AppendPoint(Slot, mobMove, X, Y, 0, float(CurrMediaPos));
    } else if (SmartPtCount + 1 < int(SmartPts.size())) {
        ++SmartPtCount;
        SmartPts[SmartPtCount] = QPoint(X, Y);
    }
    if (SlotTrans[Slot] == ptNormal) {
        TSmoothPen& pen = *SlotPens[Slot];
        pen.NewPressLineSize = 0;
        pen.Move_Pen(X, Y, false, true);
        pen.OldPressLineSize = 0;
        RefreshBox(SlotMinPts[Slot], SlotMaxPts[Slot]);
    } else {
        SlotEndPts[Slot] = QPoint(X, Y);
        HighlightPreview[Slot].lineTo(SlotEndPts[Slot]);
        if (pb)
            pb->update(QRect(SlotStartPts[Slot], SlotEndPts[Slot]).normalized().adjusted(-30, -30, 30, 30));
        SlotStartPts[Slot] = QPoint(X, Y);
    }
}

void TfrmCanvas::FreePenUp(int X, int Y, int Width, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    Kind = SlotKinds[Slot];
    const bool light = SlotTrans[Slot] == ptLight;
    SlotLastPts[Slot] = QPoint(X, Y);
    if (Kind == ekFree) AppendPoint(Slot, mobUp, X, Y, 0, float(CurrMediaPos));
    TakeIntoBox(Slot, X, Y);
    TEventDetail* ed = nullptr;
    if (Kind == ekFree && (ed = Events().EDLists[Slot].Last())) {
        const QPoint from = light ? HighlightDownPts[Slot] : SlotDownPts[Slot];
        ed->osP = ed->msP = TMyPoint{from.x(), from.y()};
        ed->oeP = ed->meP = TMyPoint{X, Y};
        ed->PenWidth = int16_t(std::clamp(Width + (light ? 5 : 0), 0, 32767));
        ed->OriginRF = ed->BoundRF = RectOfBox(SlotMinPts[Slot], SlotMaxPts[Slot]);
        SetCorners(*ed);
    }
    if (!light) {
        SlotPens[Slot]->Up_Pen(X, Y, true);
        if (QPoint(X, Y) == SlotDownPts[Slot] && FToolPosition != fpMulti) {
            DrawPenDot(MemBMP, X, Y);
            RefreshBox(QPoint(X, Y), QPoint(X, Y));
        } else {
            RefreshBox(SlotMinPts[Slot], SlotMaxPts[Slot]);
        }
    } else {
        HighlightPreview[Slot] = QPainterPath();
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

void TfrmCanvas::DrawHighlightStroke(const TEventDetail& Detail, int Slot) {
    const QColor c = vx::WinColorToQColor(uint32_t(Detail.PenColor), 127);
    QPainterPath path;
    int count = 0;
    QPoint first, mn(INT_MAX, INT_MAX), mx(INT_MIN, INT_MIN);
    for (const auto& fp : Events().FreePtsLists[Slot]) {
        if (fp->EventID != Detail.EventID) continue;
        TMyPoint q;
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
    if (count == 0) return;
    QPainter* g = SlotGraphics[Slot].get();
    if (!g) return;
    g->save();
    if (count == 2) {
        // A tap: a filled circle of the pen's width.
        const int w = Detail.PenWidth;
        g->setPen(Qt::NoPen);
        g->setBrush(c);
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
    SlotKinds[Slot] = ekBrush;
    SlotDownPts[Slot] = SlotLastPts[Slot] = QPoint(X, Y);
    bool tablet = false;
    if (Slot == 0) {
        TabletPen.TabletDraw = false;
        if (TabletPen.PacketReaderBound()) {
            TTabletPacket pkts[32];
            const int n = TabletPen.WTPacketsGet(TabletPen.hTablet(), 32, pkts);
            if (n >= 1) {
                TabletPen.TabletDraw = true;
                for (int i = 0; i < n; ++i)
                    if (pkts[i].pkNormalPressure != 0) LastTabletPressure = pkts[i].pkNormalPressure;
            }
        }
        tablet = TabletPen.TabletDraw;
    }
    TEventMaster* em = AppendMaster(ekBrush, Slot, true);
    TEventDetail* ed = AppendDetail(*em, Color, Width, true);
    ed->osP = ed->msP = ed->oeP = ed->meP = TMyPoint{X, Y};
    ed->OriginRF = ed->BoundRF = RectOfBox(QPoint(X, Y), QPoint(X, Y));
    SetCorners(*ed);
    ed->isTablet = tablet;
    SlotMaxPts[Slot] = SlotMinPts[Slot] = QPoint(X, Y);
    AppendPoint(Slot, mobDown, X, Y, tablet ? 0.0f : BrushPress[Slot], em->MediaPos);
    const uint32_t c = uint32_t(ed->PenColor);
    if (tablet) {
        TSmoothPen& pen = *SlotPens[Slot];
        pen.PenColor = c;
        pen.NewPressLineSize = 0;
        pen.fLive = true;
        pen.isTablet = true;
        pen.PenKind = TPenKind::pkBrushPen;
        pen.fLight = false;
        pen.PenWidth = Width;
        pen.Down_Pen(SlotGraphics[Slot].get(), X, Y);
    } else {
        BrushPens[Slot] = QPen(vx::WinColorToQColor(c, 255), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        BrushMaxWidth[Slot] = float(Width + 2);
        BrushPress[Slot] = 0.3f * float(Width);
        BrushPens[Slot].setWidthF(0.3 * BrushPress[Slot]);
        SlotStartPts[Slot] = QPoint(X, Y);
        SlotSplines[Slot]->Down_Pen(X, Y);
    }
}

void TfrmCanvas::BrushMove(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    SlotLastPts[Slot] = QPoint(X, Y);
    if (Slot == 0 && TabletPen.TabletDraw) {
        TSmoothPen& pen = *SlotPens[Slot];
        TTabletPacket pkts[32];
        const int n = TabletPen.WTPacketsGet(TabletPen.hTablet(), 32, pkts);
        const double stress = TabletPen.PenStress > 0 ? TabletPen.PenStress : 1;
        for (int i = 0; i < n; ++i) {
            if (pkts[i].pkNormalPressure != 0) LastTabletPressure = pkts[i].pkNormalPressure;
            const double size = pen.PenWidth * kBrushFactor * LastTabletPressure / stress;
            if (!ThinnedOut(Slot)) AppendPoint(Slot, mobMove, X, Y, float(size), float(CurrMediaPos));
            pen.NewPressLineSize = std::min(size, kBrushFactor * pen.PenWidth);
            pen.Move_Pen(X, Y, false, true);
            pen.OldPressLineSize = pen.NewPressLineSize;
        }
    } else {
        float p = BrushPress[Slot];
        if (SlotMoveCounts[Slot] <= 5)
            p += 0.1f * p;
        else if (BrushSegLen[Slot] < 10)
            p += 0.7f;
        else if (p > 1 && p < 2)
            p -= 0.1f;
        else
            p -= 0.3f;
        p = std::max(1.0f, std::min(p, BrushMaxWidth[Slot]));
        BrushPress[Slot] = p;
        float rx = 0, ry = 0;
        SlotSplines[Slot]->Move_Pen(X, Y, rx, ry);
        SlotEndPts[Slot] = QPoint(vx::RoundHalfEven(rx), vx::RoundHalfEven(ry));
        const QPoint d = SlotEndPts[Slot] - SlotStartPts[Slot];
        BrushSegLen[Slot] = std::sqrt((long double)d.x() * d.x() + (long double)d.y() * d.y());
        if (QPainter* g = SlotGraphics[Slot].get()) {
            g->save();
            g->setPen(BrushPens[Slot]);
            g->drawLine(SlotStartPts[Slot], SlotEndPts[Slot]);
            g->restore();
        }
        BrushPens[Slot].setWidthF(p);
        SlotStartPts[Slot] = SlotEndPts[Slot];
        if (!ThinnedOut(Slot)) AppendPoint(Slot, mobMove, X, Y, p, float(CurrMediaPos));
    }
    TakeIntoBox(Slot, X, Y);
    RefreshBox(SlotMinPts[Slot], SlotMaxPts[Slot]);
    ++SlotMoveCounts[Slot];
}

void TfrmCanvas::BrushUp(int X, int Y, int Width, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    TakeIntoBox(Slot, X, Y);
    const bool tablet = Slot == 0 && TabletPen.TabletDraw;
    AppendPoint(Slot, mobUp, X, Y, tablet ? 0.0f : BrushPress[Slot], float(CurrMediaPos));
    TEventDetail* ed = Events().EDLists[Slot].Last();
    if (ed) {
        ed->osP = ed->msP = TMyPoint{SlotDownPts[Slot].x(), SlotDownPts[Slot].y()};
        ed->oeP = ed->meP = TMyPoint{SlotLastPts[Slot].x(), SlotLastPts[Slot].y()};
        ed->OriginRF = ed->BoundRF = RectOfBox(SlotMinPts[Slot], SlotMaxPts[Slot]);
        SetCorners(*ed);
    }
    if (tablet) {
        TSmoothPen& pen = *SlotPens[Slot];
        pen.OldPressLineSize = pen.NewPressLineSize;
        pen.Up_Pen(X, Y, true);
        TabletPen.TabletDraw = false;
    } else {
        float rx = 0, ry = 0;
        SlotSplines[Slot]->Up_Pen(X, Y, rx, ry);
    }
    if (QPoint(X, Y) == SlotDownPts[Slot]) {
        if (ed) ed->PenWidth = int16_t(CurrPenWidth);
        DrawPenDot(MemBMP, X, Y);
    }
    RefreshBox(SlotMinPts[Slot], SlotMaxPts[Slot]);
    BrushPress[Slot] = 0;
}

// ---- Figures ------------------------------------------------------------------------------------

void TfrmCanvas::FigureDown(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    SlotKinds[Slot] = Kind;
    SlotDownPts[Slot] = SlotLastPts[Slot] = QPoint(X, Y);
    FigurePreview[Slot] = true;
    if (pb) pb->update(QRect(X - 40, Y - 40, 80, 80));
}

void TfrmCanvas::FigureMove(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    const QRect old = PreviewBounds(Slot);
    SlotLastPts[Slot] = QPoint(X, Y);
    if (pb) pb->update(old.united(PreviewBounds(Slot)));
}

bool TfrmCanvas::FigureUp(int X, int Y, uint32_t Color, int Width, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return false;
    Kind = SlotKinds[Slot];
    const QRect old = PreviewBounds(Slot);
    FigurePreview[Slot] = false;
    if (pb) pb->update(old);
    if (Kind == ekLine || Kind == ekBArrow || Kind == ekEArrow) {
        // Measured to the last move point: a short flick is no line.
        if (std::abs(SlotDownPts[Slot].x() - SlotLastPts[Slot].x()) <= 10 &&
            std::abs(SlotDownPts[Slot].y() - SlotLastPts[Slot].y()) <= 10) {
            UpdateCanvas(false, false);
            return false;
        }
    }
    SlotLastPts[Slot] = QPoint(X, Y);
    CreateFigure(Kind, Color, Width, Slot);
    return true;
}

QRect TfrmCanvas::PreviewBounds(int Slot) const {
    // The arrow heads reach about 30 pixels beyond the line's box.
    return QRect(SlotDownPts[Slot], SlotLastPts[Slot]).normalized().adjusted(-32, -32, 32, 32);
}

void TfrmCanvas::DrawNewFigure(const TEventDetail& ED, TEventKind Kind, int Slot) {
    const int PW = MemBMP.width(), PH = MemBMP.height();
    const QColor c = vx::WinColorToQColor(uint32_t(ED.PenColor), ED.Transparent);
    const QPen pen(c, ED.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    TMyPoint s, e;
    ScalePointToPage(PW, PH, ED.msP, ED.NoteWidth, ED.NoteHeight, s);
    ScalePointToPage(PW, PH, ED.meP, ED.NoteWidth, ED.NoteHeight, e);
    SlotStartPts[Slot] = QPoint(s.X, s.Y);
    SlotEndPts[Slot] = QPoint(e.X, e.Y);
    TRectF r;
    ScaleRectToPage(PW, PH, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, r);
    if (QPainter* g = SlotGraphics[Slot].get()) {
        g->save();
        PaintFigure(*g, Kind, QRectF(r.X, r.Y, r.Width, r.Height), SlotStartPts[Slot], SlotEndPts[Slot], pen,
                    QBrush(c));
        g->restore();
    }
}

void TfrmCanvas::CreateFigure(TEventKind Kind, uint32_t Color, int Width, int Slot) {
    TEventMaster* em = AppendMaster(Kind, Slot, true);
    TEventDetail* ed = AppendDetail(*em, Color, Width, false);
    const QPoint a = SlotDownPts[Slot], b = SlotLastPts[Slot];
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
    SlotKinds[Slot] = ekFreeEraser;
    SlotDownPts[Slot] = SlotLastPts[Slot] = LastErasePt = QPoint(X, Y);
    TEventMaster* em = AppendMaster(ekFreeEraser, Slot, false);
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
    SlotLastPts[Slot] = QPoint(X, Y);
    std::vector<QPoint> squares;
    EraseLine(X, Y, squares, true, nullptr, CurrEraserSize, CurrEraserSize);
    AppendErasePoint(Slot, mobMove, X, Y);
    TEventModel& m = Events();
    const TEventMaster* eraser = m.EMLists[Slot].Last();
    if (!eraser) return;
    for (size_t i = 0; i < squares.size(); i += 10) {
        std::vector<TEventMaster*> hits;
        ObjectsUnderEraser(squares[i].x(), squares[i].y(), hits);
        for (TEventMaster* hit : hits) {
            const TEventDetail* ed = m.FindDetailOfMaster(hit);
            if (!ed) continue;
            bool known = false;
            for (const auto& es : m.EDSubLists[Slot])
                if (es->EventID == ed->EventID && es->EraseID == eraser->EventID &&
                    es->ErasedSlot == hit->TouchIndex)
                    known = true;
            if (known) continue;
            TEventDetailSub es;
            es.EventID = ed->EventID;
            es.EraseID = eraser->EventID;
            es.BoundRF = ed->BoundRF;
            es.Angle = ed->Angle;
            es.Size = uint16_t(std::clamp(CurrEraserSize, 0, 65535));
            // Not stored in the file: keeps the hole in this slot's object only.
            es.ErasedSlot = int8_t(hit->TouchIndex);
            m.EDSubLists[Slot].Add(es);
        }
    }
}

void TfrmCanvas::FreeEraserUp(int X, int Y, int Slot, TEventKind Kind) {
    if (!IsSlotIndex(Slot)) return;
    AppendErasePoint(Slot, mobUp, X, Y);
    SlotLastPts[Slot] = QPoint(X, Y);
}

// ---- Smart figure -------------------------------------------------------------------------------

void TfrmCanvas::RecognizeSmartFigure() {
    DrawBS();
    const TEventKind kind = SmartFigureKind(SmartPts.data(), SmartPtCount, SlotMinPts[0], SlotMaxPts[0]);
    if (kind == ekNone) {
        RefreshRect(MemBMP.rect());
        return;
    }
    TEventMaster* em = AppendMaster(kind, 0, true);
    TEventDetail* ed = AppendDetail(*em, FPenColor, CurrPenWidth, false);
    const QPoint a = kind == ekLine ? SlotDownPts[0] : SlotMinPts[0];
    const QPoint b = kind == ekLine ? SlotLastPts[0] : SlotMaxPts[0];
    ed->osP = ed->msP = TMyPoint{a.x(), a.y()};
    ed->oeP = ed->meP = TMyPoint{b.x(), b.y()};
    ed->OriginRF = ed->BoundRF = RectOfBox(SlotMinPts[0], SlotMaxPts[0]);
    DrawNewFigure(*ed, kind, 0);
    RefreshBox(SlotMinPts[0], SlotMaxPts[0]);
}
