// Board input from the paint box: mouse (and pen tablet) press, move and release by tool, the
// gesture path and swipe page changes, the scroll box's events and touch registration.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/numeric.h"

#include <QCursor>
#include <QScrollBar>
#include <QTouchEvent>

#include <cmath>

namespace {
bool IsFigureKind(TEventKind k) {
    return k >= ekLine && k <= ekEArrow;
}
bool IsPenOrFigure(TEventKind k) {
    return k >= ekFree && k <= ekEArrow;
}
} // namespace

bool TfrmCanvas::InputLocked() const {
    if (tmrGesture->isActive()) return true;
    // A touch contact is down: its strokes come through the touch path, and the mouse events
    // the system derives from it must not draw a second time.
    for (int id : VTouchIndex)
        if (id != -1) return true;
    return false;
}

void TfrmCanvas::MarkModified() {
    DocState.Modified = true;
    if (mnuSave) mnuSave->setEnabled(true);
}

void TfrmCanvas::PushUndo(TEventMaster* EM) {
    if (!EM) return;
    Events().UndoList.push_back(EM);
    EnableUndoButtons(true);
}

void TfrmCanvas::EnableUndoButtons(bool On) {
    if (btnUndo) btnUndo->setEnabled(On);
    if (btnUndoLR) btnUndoLR->setEnabled(On);
    SetToolWindowButtonEnabled(QStringLiteral("frmFloatFigure"), QStringLiteral("btnUndo"), On);
}

// ---- Press ----------------------------------------------------------------------------------

void TfrmCanvas::pbMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, Qt::MouseButtons Held,
                             int X, int Y, bool Touch) {
    if (InputLocked()) return;
    TEventModel& m = Events();
    if (Button == Qt::RightButton) {
        PointerPenActive = false;
        // Ends a stroke in progress as a left release at this point.
        pbMouseUp(Qt::LeftButton, Shift, X, Y, false);
    }
    if (FToolPosition == fpMulti) {
        if (!PointerPenActive) {
            bMouseDrawing = true;
            PointerPenMulti(QPoint(X, Y), 50, 0);
        }
        return;
    }
    const bool left = Button == Qt::LeftButton || (Held & Qt::LeftButton) || Touch;
    if (left) {
        SlotDownPts[0] = QPoint(X, Y);
        if (FRecState != rcRecording) MarkModified();
        m.SlotDrawing[0] = true;
        bMouseDrawing = true;
        SlotKinds[0] = FEventKind;
        PressMasterCount = m.EMLists[0].Count();
        switch (FEventKind) {
        case ekImage:
            AddClipArt(SlotDownPts[0]);
            break;
        case ekFree:
        case ekSmartFigure:
            if (!PointerPenActive) FreePenDown(X, Y, FPenColor, CurrPenWidth, 0, FEventKind);
            break;
        case ekBrush:
            if (!PointerPenActive) BrushDown(X, Y, FPenColor, CurrPenWidth, 0, ekBrush);
            break;
        case ekSelect:
            SelectPress(X, Y, Shift);
            break;
        case ekSelEraser:
            DeleteObjectAt(X, Y);
            break;
        case ekAreaEraser:
        case ekZoomRect:
            SlotLastPts[0] = SlotDownPts[0];
            RubberBand = true;
            break;
        case ekMoveAll:
            OldPt = QPoint(X, Y);
            ClearSelObjs();
            UpdateCanvas(false, true);
            SelectMoveAllObjects();
            break;
        case ekFreeEraser:
            FreeEraserDown(X, Y, 0, ekFreeEraser);
            break;
        default:
            if (IsFigureKind(FEventKind) && !PointerPenActive) FigureDown(X, Y, 0, FEventKind);
            break;
        }
    } else if (Button == Qt::RightButton || (Held & Qt::RightButton)) {
        mnuPopup->popup(QCursor::pos());
    }
}

void TfrmCanvas::SelectPress(int X, int Y, Qt::KeyboardModifiers Shift) {
    TEventModel& m = Events();
    trNum = TrackerAt(X, Y);
    if (trNum >= 1 && trNum <= 8) {
        FDragMode = dmSize;
        OldPt = SlotDownPts[0];
        DrawDragOutline();
    } else if (trNum == 9) {
        FDragMode = dmRotate;
        DrawDragOutline();
    } else if (trNum == 10) {
        FDragMode = dmMove;
        OldPt = SlotDownPts[0];
        DrawDragOutline();
    } else if (trNum == 11) {
        mnuPopup->popup(QCursor::pos());
        trNum = -1;
        m.SlotDrawing[0] = false;
    } else {
        TempSelObj = ObjectAt(SlotDownPts[0].x(), SlotDownPts[0].y());
        if (TempSelObj) {
            if (Shift == Qt::ShiftModifier) return; // adds nothing and starts no drag
            ClearSelObjs();
            m.AddSelEMInfo(MemBMP.width(), MemBMP.height(), TempSelObj);
            AddSelGroupedEM(TempSelObj);
            UpdateCanvas(false, true);
            FDragMode = dmMove;
            OldPt = SlotDownPts[0];
            DrawDragOutline();
        } else {
            if (!m.SelList.IsEmpty()) {
                ClearSelObjs();
                UpdateCanvas(false, true);
            }
            SlotLastPts[0] = SlotDownPts[0];
            RubberBand = true;
        }
    }
}

void TfrmCanvas::AddSelGroupedEM(TEventMaster* EM) {
    if (!EM || EM->Group.isNull()) return;
    TEventModel& m = Events();
    for (int i = m.EMLists[0].Count() - 1; i >= 0; --i) {
        TEventMaster* other = m.EMLists[0][i];
        if (!other->Group.isNull() && other->Group == EM->Group && other->EventID != EM->EventID)
            m.AddSelEMInfo(MemBMP.width(), MemBMP.height(), other);
    }
}

void TfrmCanvas::AddRect_Move(int X, int Y) {
    const QRect old = QRect(SlotDownPts[0], SlotLastPts[0]).normalized();
    SlotLastPts[0] = QPoint(X, Y);
    if (pb) pb->update(old.united(QRect(SlotDownPts[0], SlotLastPts[0]).normalized()).adjusted(-2, -2, 2, 2));
}

// ---- Move -----------------------------------------------------------------------------------

void TfrmCanvas::pbMouseMove(Qt::MouseButtons Held, Qt::KeyboardModifiers Shift, int X, int Y, bool Touch) {
    if (InputLocked()) return;
    TEventModel& m = Events();
    if (FToolPosition == fpMulti) {
        if (!PointerPenActive) PointerPenMulti(QPoint(X, Y), 10, 0);
        return;
    }
    if (!m.SlotDrawing[0] && FToolPosition == fpFloating) CloseFloatingPalettes();
    if (((Held & Qt::LeftButton) || Touch) && m.SlotDrawing[0]) {
        if (isGesture(X, Y, 0)) return;
        const TEventKind kind = SlotKinds[0];
        switch (kind) {
        case ekFree:
        case ekSmartFigure:
            if (!PointerPenActive) FreePenMove(X, Y, 0, kind);
            break;
        case ekBrush:
            if (!PointerPenActive) BrushMove(X, Y, 0, ekBrush);
            break;
        case ekSelect:
            switch (FDragMode) {
            case dmMove:
                MoveTrack(X, Y);
                break;
            case dmSize:
                ResizeTrack(X, Y);
                break;
            case dmRotate:
                if (std::abs(X - SlotDownPts[0].x()) > 10 || std::abs(Y - SlotDownPts[0].y()) > 10)
                    RotateTrack(X, Y);
                break;
            default:
                AddRect_Move(X, Y);
                break;
            }
            break;
        case ekAreaEraser:
        case ekZoomRect:
            AddRect_Move(X, Y);
            break;
        case ekMoveAll:
            MoveAllTo(X, Y, false);
            break;
        case ekFreeEraser:
            FreeEraserMove(X, Y, 0, ekFreeEraser);
            break;
        default:
            if (IsFigureKind(kind) && !PointerPenActive) FigureMove(X, Y, 0, kind);
            break;
        }
    } else {
        trNum = TrackerAt(X, Y);
    }
}

// ---- Release --------------------------------------------------------------------------------

void TfrmCanvas::pbMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Touch) {
    if (InputLocked()) return;
    TEventModel& m = Events();
    if (X == -1 && Y == -1) {
        X = SlotLastPts[0].x();
        Y = SlotLastPts[0].y();
    }
    if (!bMouseDrawing) {
        m.SlotDrawing[0] = false;
        return;
    }
    if (FToolPosition == fpMulti) {
        if (!PointerPenActive) PointerPenMulti(QPoint(X, Y), 60, 0);
        return;
    }
    if (!(Button == Qt::LeftButton || Touch) || !m.SlotDrawing[0]) return;
    if (!PointerPenActive) m.SlotDrawing[0] = false;

    // A swipe across the note pages through the notes.
    if (GestureCount > 1 && PointDistance(GesturePts[0], GesturePts[GestureCount - 1]) > 50) {
        const uint8_t dir = DominantDirection();
        const bool hasNext = NoteList.size() > FCurrNote;
        const bool hasPrev = FCurrNote > 1;
        if ((dir == 3 && hasNext) || (dir == 4 && hasPrev)) {
            if (!tmrGesture->isActive() && FBGScale == 1.0f) {
                RemoveStrokeOfThisPress();
                DrawBS();
                tmrGesture->start();
                if (dir == 3)
                    btnNextMouseUp();
                else
                    btnPrevMouseUp();
            }
        } else if (dir == 3 || dir == 4) {
            RemoveStrokeOfThisPress();
            UpdateCanvas(true, true);
        }
        GestureCount = 0;
        if (GestureScrolled) {
            RemoveStrokeOfThisPress();
            UpdateCanvas(true, true);
            GestureScrolled = false;
        }
        FinishRelease();
        return;
    }

    const TEventKind kind = SlotKinds[0];
    switch (kind) {
    case ekFree:
    case ekSmartFigure:
        // A stroke interrupted by a gesture scroll is still finished, so it keeps its
        // release point and bounds.
        if (!PointerPenActive && bMouseDrawing) {
            FreePenUp(X, Y, CurrPenWidth, 0, kind);
            bMouseDrawing = false;
            if (kind == ekSmartFigure) RecognizeSmartFigure();
        }
        break;
    case ekBrush:
        if (!PointerPenActive) {
            BrushUp(X, Y, CurrPenWidth, 0, ekBrush);
            PushUndo(m.EMLists[0].Last());
        }
        break;
    case ekSelect:
        if (m.SelList.IsEmpty()) {
            RubberBand = false;
            if (pb) pb->update();
            SelectOrEraseInRect(SlotDownPts[0], SlotLastPts[0], true);
        } else {
            const bool far = std::abs(X - SlotDownPts[0].x()) > 10 || std::abs(Y - SlotDownPts[0].y()) > 10;
            if (FDragMode == dmMove || FDragMode == dmRotate) {
                if (far) {
                    if (FDragMode == dmMove)
                        EndMove(X, Y);
                    else
                        EndRotate(X, Y);
                    UpdateCanvas(true, true);
                } else {
                    UpdateCanvas(false, false);
                }
            } else if (FDragMode == dmSize) {
                EndResize(X, Y);
                UpdateCanvas(true, true);
            }
            FDragMode = dmNone;
        }
        break;
    case ekAreaEraser:
        RubberBand = false;
        if (pb) pb->update();
        SelectOrEraseInRect(SlotDownPts[0], SlotLastPts[0], false);
        break;
    case ekZoomRect:
        RubberBand = false;
        if (pb) pb->update();
        SlotLastPts[0] = QPoint(X, Y);
        ZoomToRect();
        m.SlotDrawing[0] = false;
        break;
    case ekMoveAll:
        MoveAllTo(X, Y, true);
        break;
    case ekFreeEraser:
        FreeEraserUp(X, Y, 0, ekFreeEraser);
        PushUndo(m.EMLists[0].Last());
        break;
    default:
        if (IsFigureKind(kind) && !PointerPenActive) {
            // Only a figure that was made goes on the undo list; a flick that made none must
            // not put an older object there.
            if (FigureUp(X, Y, FPenColor, CurrPenWidth, 0, kind)) PushUndo(m.EMLists[0].Last());
        }
        break;
    }
    FinishRelease();
}

void TfrmCanvas::FinishRelease() {
    if (InvalidateNavigator) InvalidateNavigator();
    GestureScrolled = false;
}

void TfrmCanvas::RemoveStrokeOfThisPress() {
    // Only the master that this same press created may go; a tool that created nothing
    // leaves the lists alone.
    TEventModel& m = Events();
    if (m.EMLists[0].Count() > PressMasterCount) m.DeletePrevEvent(0);
}

// ---- Operating-system gesture and clip-art drop -------------------------------------------------

void TfrmCanvas::pbGesture(int GestureID) {
    if (FToolPosition == fpMulti) return;
    const bool known = (GestureID >= 1 && GestureID <= 4) || GestureID == 23 || GestureID == 27 ||
                       (GestureID >= -32 && GestureID <= -29) || GestureID == -15 ||
                       (GestureID >= -6 && GestureID <= -1);
    if (known && FEventKind == ekSmartFigure) {
        RecognizeSmartFigure();
        PushUndo(Events().EMLists[0].Last());
    }
}

void TfrmCanvas::pbDragDrop(const QString& Folder, const QString& Caption, int X, int Y) {
    strClipArt = Folder + "/" + Caption;
    AddImageFile(X, Y, strClipArt);
    SetEventKindValue(ekSelect);
    if (TEventMaster* em = Events().EMLists[0].Last())
        Events().AddSelEMInfo(MemBMP.width(), MemBMP.height(), em);
    if (InvalidateNavigator) InvalidateNavigator();
    UpdateCanvas(true, true);
}

bool TfrmCanvas::isGesture(int, int, int) {
    return false;
}

// ---- Gesture path ---------------------------------------------------------------------------

void TfrmCanvas::mnuGestureClick() {
    mnuGesture->setChecked(!mnuGesture->isChecked());
}

void TfrmCanvas::WMGesturePoint(uintptr_t WParam) {
    if (!mnuGesture->isChecked() || FToolPosition == fpMulti) return;
    if (GestureCount >= int(GesturePts.size())) return;
    int x = int((WParam >> 16) & 0xFFFF), y = int(WParam & 0xFFFF);
    if (GestureCount == 0) {
        GestureSpline.Down_Pen(x, y);
    } else {
        float rx = 0, ry = 0;
        GestureSpline.Move_Pen(x, y, rx, ry);
        x = vx::RoundHalfEven(rx);
        y = vx::RoundHalfEven(ry);
    }
    GesturePts[GestureCount++] = QPoint(x, y);
    if (GestureCount < 2) return;
    tmrGesture2->setInterval(500);
    tmrGesture2->stop();
    int a = vx::RoundHalfEven(std::atan2(double(y - GesturePts[1].y()), double(x - GesturePts[1].x())) *
                              180.0 / M_PI);
    if (a < 0) a += 360;
    int dh = 0, dv = 0;
    if (a >= 75 && a <= 105) {
        GestureDir = 2;
        dv = -20;
    } else if (a >= 255 && a <= 285) {
        GestureDir = 1;
        dv = 20;
    } else if ((a >= 345 && a <= 375) || a <= 15) {
        GestureDir = 4;
        dh = -30;
    } else if (a >= 165 && a <= 195) {
        GestureDir = 3;
        dh = 30;
    } else if (a >= 195 && a <= 255) {
        GestureDir = 3;
        dh = 30;
        dv = 20;
    } else if (a >= 105 && a <= 165) {
        GestureDir = 3;
        dh = 30;
        dv = -20;
    } else if (a >= 15 && a <= 75) {
        GestureDir = 4;
        dh = -30;
        dv = -20;
    } else if (a >= 285 && a <= 345) {
        GestureDir = 4;
        dh = -30;
        dv = 20;
    }
    if (FBGScale > 1.0f) {
        QScrollBar* h = ScrollBox1->horizontalScrollBar();
        QScrollBar* v = ScrollBox1->verticalScrollBar();
        if (dh) h->setValue(h->value() + dh);
        if (dv) v->setValue(v->value() + dv);
    }
    GestureDirs[GestureCount - 1] = GestureDir;
    if (FBGScale > 1.0f) {
        if (InvalidateNavigator) InvalidateNavigator();
        GestureScrolled = true;
    }
    tmrGesture2->start();
    GestureLastPt = QPoint(x, y);
}

uint8_t TfrmCanvas::DominantDirection() const {
    int c[5] = {0, 0, 0, 0, 0}; // c[0] counts every other value
    for (int i = 1; i < GestureCount; ++i) {
        const uint8_t d = GestureDirs[i];
        ++c[d >= 1 && d <= 4 ? d : 0];
    }
    const int m = std::max({0, c[2], c[1], c[3], c[4]});
    uint8_t r = 0;
    if (c[2] == m) r = 2;
    if (c[1] == m) r = 1;
    if (c[3] == m) r = 3;
    if (c[4] == m) r = 4;
    if (c[0] == m) r = 0;
    return r;
}

void TfrmCanvas::tmrGestureTimer() {
    tmrGesture->stop();
    GestureCount = 0;
}

void TfrmCanvas::tmrGesture2Timer() {
    tmrGesture2->stop();
    GestureCount = 0;
}

// ---- Scroll box -----------------------------------------------------------------------------

void TfrmCanvas::ScrollBoxScrolled(bool Final) {
    if (!Final) AddScrollEvent();
    if (InvalidateNavigator) InvalidateNavigator();
    if (pb) pb->update(); // the page-number overlay follows the visible part
}

void TfrmCanvas::AddScrollEvent() {
    if (FRecState != rcRecording) return;
    AppendMaster(ekScroll, 0, true);
}

bool TfrmCanvas::ScrollBoxTouch(QTouchEvent* e) {
    if (!IsPenOrFigure(FEventKind) && FToolPosition != fpMulti) return false;
    if (!ConfigInfo.MultiInputMode) return false;
    std::vector<TTouchInput> inputs;
    for (const QEventPoint& p : e->points()) {
        TTouchInput t;
        const QPointF g = p.globalPosition();
        t.x = vx::RoundHalfEven(g.x() * 100.0);
        t.y = vx::RoundHalfEven(g.y() * 100.0);
        t.dwID = p.id();
        switch (p.state()) {
        case QEventPoint::Pressed:
            t.dwFlags = TOUCHEVENTF_DOWN;
            break;
        case QEventPoint::Released:
            t.dwFlags = TOUCHEVENTF_UP;
            break;
        default:
            t.dwFlags = TOUCHEVENTF_MOVE;
            break;
        }
        inputs.push_back(t);
    }
    TouchFrame(inputs);
    return true;
}

void TfrmCanvas::RegisterBoardTouch() {
    // Touch contacts reach the scroll box as touch events; the mouse events Qt would make from
    // them are switched off for the application, so the board's own lock decides.
    ScrollBox1->viewport()->setAttribute(Qt::WA_AcceptTouchEvents, true);
    pb->setAttribute(Qt::WA_AcceptTouchEvents, true);
}
