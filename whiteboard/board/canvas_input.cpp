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
// Both range tests lean on the order of TEventKind: the figure kinds must stay contiguous from
// ekLine to ekEArrow. A kind inserted between them would be drawn as a figure without further
// code.
bool IsFigureKind(TEventKind k) {
    return k >= ekLine && k <= ekEArrow;
}
// Starts at ekFree instead of ekLine, so the kinds between them count too. ScrollBoxTouch uses
// this wider range to decide which tools take touch input.
bool IsPenOrFigure(TEventKind k) {
    return k >= ekFree && k <= ekEArrow;
}
} // namespace

// Press, move and release all ask this first and drop the event when it is true. Besides touch
// contacts, the lock covers the time after a page swipe, from the start of tmrGesture until
// tmrGestureTimer stops it. A slot holding -1 has no contact.
bool TfrmCanvas::InputLocked() const {
    if (tmrGesture->isActive()) return true;
    // A touch contact is down: its strokes come through the touch path, and the mouse events
    // the system derives from it must not draw a second time.
    for (int id : fInput.VTouchIndex)
        if (id != -1) return true;
    return false;
}

void TfrmCanvas::MarkModified() {
    DocState.Modified = true;
    if (mnuSave) mnuSave->setEnabled(true);
}

// Null is ignored, so callers can pass the last master of a list directly. Call it after the tool
// has finished its master, because what is last at that moment is what undo will act on.
void TfrmCanvas::PushUndo(TEventMaster* EM) {
    if (!EM) return;
    Events().UndoList.push_back(EM);
    EnableUndoButtons(true);
}

// Undo has a button in more than one place, the floating figure palette included. Switching them
// together here keeps them from disagreeing, and the null checks allow for a button that does not
// exist.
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
        // Must be cleared before the release below: while it is set, pbMouseUp skips finishing
        // pen, brush and figure strokes and leaves the slot marked as drawing.
        fInput.PointerPenActive = false;
        // Ends a stroke in progress as a left release at this point.
        pbMouseUp(Qt::LeftButton, Shift, X, Y, false);
    }
    // In this mode the tool switch is bypassed: press, move and release all go to PointerPenMulti,
    // with 50, 10 and 60 as the second argument, unless the pointer pen is active.
    if (fToolBars.FToolPosition == fpMulti) {
        if (!fInput.PointerPenActive) {
            fInput.bMouseDrawing = true;
            PointerPenMulti(QPoint(X, Y), 50, 0);
        }
        return;
    }
    // Button is the one that changed and Held the ones that are down, so either can make this a
    // left press; a touch counts as left. The popup menu further down therefore opens only when
    // neither applies.
    const bool left = Button == Qt::LeftButton || (Held & Qt::LeftButton) || Touch;
    if (left) {
        fStrokes.SlotDownPts[0] = QPoint(X, Y);
        if (fRecording.FRecState != rcRecording) MarkModified();
        m.SlotDrawing[0] = true;
        fInput.bMouseDrawing = true;
        // The kind is fixed at the press. Move and release read it from the slot, so a stroke ends
        // with the tool it began with even if the current tool changes meanwhile.
        fStrokes.SlotKinds[0] = fTool.FEventKind;
        // Taken before the tool runs, so RemoveStrokeOfThisPress can later tell whether this press
        // added a master.
        fInput.PressMasterCount = m.EMLists[0].Count();
        switch (fTool.FEventKind) {
        case ekImage:
            AddClipArt(fStrokes.SlotDownPts[0]);
            break;
        case ekFree:
        case ekSmartFigure:
            if (!fInput.PointerPenActive)
                FreePenDown(X, Y, fTool.FPenColor, CurrPenWidth, 0, fTool.FEventKind);
            break;
        case ekBrush:
            if (!fInput.PointerPenActive) BrushDown(X, Y, fTool.FPenColor, CurrPenWidth, 0, ekBrush);
            break;
        case ekSelect:
            SelectPress(X, Y, Shift);
            break;
        case ekSelEraser:
            DeleteObjectAt(X, Y);
            break;
        case ekAreaEraser:
        case ekZoomRect:
            // The rectangle starts empty at the press point. Without this, a release with no move
            // would use the last point of an earlier drag as its corner.
            fStrokes.SlotLastPts[0] = fStrokes.SlotDownPts[0];
            fInput.RubberBand = true;
            break;
        case ekMoveAll:
            // The old selection is dropped and the canvas updated before everything is selected,
            // so objects already selected are not taken into the new selection twice.
            fSelection.OldPt = QPoint(X, Y);
            ClearSelObjs();
            UpdateCanvas(false, true);
            SelectMoveAllObjects();
            break;
        case ekFreeEraser:
            FreeEraserDown(X, Y, 0, ekFreeEraser);
            break;
        default:
            // Kinds without a case of their own land here too, so the range test is what keeps a
            // non-figure tool from starting a figure.
            if (IsFigureKind(fTool.FEventKind) && !fInput.PointerPenActive)
                FigureDown(X, Y, 0, fTool.FEventKind);
            break;
        }
    } else if (Button == Qt::RightButton || (Held & Qt::RightButton)) {
        mnuPopup->popup(QCursor::pos());
    }
}

// The tracker is asked before the objects, so a handle wins over an object lying beneath it.
// Results 1 to 8 start a resize, 9 a rotation, 10 a move and 11 opens the menu; anything else
// leads to a hit test, which starts a move on an object or a rubber band on empty board.
void TfrmCanvas::SelectPress(int X, int Y, Qt::KeyboardModifiers Shift) {
    TEventModel& m = Events();
    fSelection.trNum = TrackerAt(X, Y);
    if (fSelection.trNum >= 1 && fSelection.trNum <= 8) {
        fSelection.FDragMode = dmSize;
        fSelection.OldPt = fStrokes.SlotDownPts[0];
        DrawDragOutline();
    } else if (fSelection.trNum == 9) {
        fSelection.FDragMode = dmRotate;
        DrawDragOutline();
    } else if (fSelection.trNum == 10) {
        fSelection.FDragMode = dmMove;
        fSelection.OldPt = fStrokes.SlotDownPts[0];
        DrawDragOutline();
    } else if (fSelection.trNum == 11) {
        mnuPopup->popup(QCursor::pos());
        fSelection.trNum = -1;
        // With the slot no longer drawing, the moves and the release that follow the menu do
        // nothing.
        m.SlotDrawing[0] = false;
    } else {
        fSelection.TempSelObj = ObjectAt(fStrokes.SlotDownPts[0].x(), fStrokes.SlotDownPts[0].y());
        if (fSelection.TempSelObj) {
            if (Shift == Qt::ShiftModifier) return; // adds nothing and starts no drag
            ClearSelObjs();
            m.AddSelEMInfo(MemBMP.width(), MemBMP.height(), fSelection.TempSelObj);
            AddSelGroupedEM(fSelection.TempSelObj);
            UpdateCanvas(false, true);
            fSelection.FDragMode = dmMove;
            fSelection.OldPt = fStrokes.SlotDownPts[0];
            DrawDragOutline();
        } else {
            // The selection has to be empty when the rubber band starts: pbMouseUp tells a band
            // from a drag by whether SelList is empty.
            if (!m.SelList.IsEmpty()) {
                ClearSelObjs();
                UpdateCanvas(false, true);
            }
            fStrokes.SlotLastPts[0] = fStrokes.SlotDownPts[0];
            fInput.RubberBand = true;
        }
    }
}

// Adds the other masters of list 0 that share EM's group; EM itself is left out by its EventID.
// Objects already selected are not checked for, which is why SelectOrEraseInRect removes
// duplicates afterwards. A null group means the object belongs to none.
void TfrmCanvas::AddSelGroupedEM(TEventMaster* EM) {
    if (!EM || EM->Group.isNull()) return;
    TEventModel& m = Events();
    for (int i = m.EMLists[0].Count() - 1; i >= 0; --i) {
        TEventMaster* other = m.EMLists[0][i];
        if (!other->Group.isNull() && other->Group == EM->Group && other->EventID != EM->EventID)
            m.AddSelEMInfo(MemBMP.width(), MemBMP.height(), other);
    }
}

// Repaints the old and new rectangles together, so the old outline is wiped as the new one
// appears. Normalizing is needed for drags up or left. With a press at (100,100), the last point
// (150,140) and a new point (120,180), the area is x 100 to 150 and y 100 to 180, widened by 2
// pixels on each side.
void TfrmCanvas::AddRect_Move(int X, int Y) {
    const QRect old = QRect(fStrokes.SlotDownPts[0], fStrokes.SlotLastPts[0]).normalized();
    fStrokes.SlotLastPts[0] = QPoint(X, Y);
    if (pb)
        pb->update(old.united(QRect(fStrokes.SlotDownPts[0], fStrokes.SlotLastPts[0]).normalized())
                       .adjusted(-2, -2, 2, 2));
}

// ---- Move -----------------------------------------------------------------------------------

void TfrmCanvas::pbMouseMove(Qt::MouseButtons Held, Qt::KeyboardModifiers Shift, int X, int Y, bool Touch) {
    if (InputLocked()) return;
    TEventModel& m = Events();
    if (fToolBars.FToolPosition == fpMulti) {
        if (!fInput.PointerPenActive) PointerPenMulti(QPoint(X, Y), 10, 0);
        return;
    }
    // Moving over the board without a stroke in progress closes open palettes; during a stroke
    // they are left alone.
    if (!m.SlotDrawing[0] && fToolBars.FToolPosition == fpFloating) CloseFloatingPalettes();
    if (((Held & Qt::LeftButton) || Touch) && m.SlotDrawing[0]) {
        if (isGesture(X, Y, 0)) return;
        const TEventKind kind = fStrokes.SlotKinds[0];
        switch (kind) {
        case ekFree:
        case ekSmartFigure:
            if (!fInput.PointerPenActive) FreePenMove(X, Y, 0, kind);
            break;
        case ekBrush:
            if (!fInput.PointerPenActive) BrushMove(X, Y, 0, ekBrush);
            break;
        case ekSelect:
            switch (fSelection.FDragMode) {
            case dmMove:
                MoveTrack(X, Y);
                break;
            case dmSize:
                ResizeTrack(X, Y);
                break;
            case dmRotate:
                // Small movements do not turn the object. A move of (8,10) from the press point is
                // ignored, one of (11,0) rotates; pbMouseUp applies the same limit before it calls
                // EndRotate.
                if (std::abs(X - fStrokes.SlotDownPts[0].x()) > 10 ||
                    std::abs(Y - fStrokes.SlotDownPts[0].y()) > 10)
                    RotateTrack(X, Y);
                break;
            // No drag mode means the press hit empty board, so the move stretches the rubber band.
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
            if (IsFigureKind(kind) && !fInput.PointerPenActive) FigureMove(X, Y, 0, kind);
            break;
        }
    } else {
        fSelection.trNum = TrackerAt(X, Y);
    }
}

// ---- Release --------------------------------------------------------------------------------

void TfrmCanvas::pbMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Touch) {
    if (InputLocked()) return;
    TEventModel& m = Events();
    // Both coordinates at -1 mean the caller has no position; the slot's last point stands in for
    // it.
    if (X == -1 && Y == -1) {
        X = fStrokes.SlotLastPts[0].x();
        Y = fStrokes.SlotLastPts[0].y();
    }
    // A release without a press behind it, or after a pen stroke has already been finished, ends
    // here.
    if (!fInput.bMouseDrawing) {
        m.SlotDrawing[0] = false;
        return;
    }
    if (fToolBars.FToolPosition == fpMulti) {
        if (!fInput.PointerPenActive) PointerPenMulti(QPoint(X, Y), 60, 0);
        return;
    }
    if (!(Button == Qt::LeftButton || Touch) || !m.SlotDrawing[0]) return;
    // While the pointer pen is active the slot stays marked as drawing, and the pen, brush and
    // figure cases below leave the stroke alone.
    if (!fInput.PointerPenActive) m.SlotDrawing[0] = false;

    // A swipe across the note pages through the notes.
    if (fGesture.GestureCount > 1 &&
        PointDistance(fGesture.GesturePts[0], fGesture.GesturePts[fGesture.GestureCount - 1]) > 50) {
        const uint8_t dir = DominantDirection();
        // FCurrNote counts from 1, so a next note exists only while it is below the list size.
        // With 3 notes and note 3 current, hasNext is false and hasPrev is true. Direction 3, a
        // swipe to the left, goes forward and 4 goes back.
        const bool hasNext = NoteList.size() > fNotes.FCurrNote;
        const bool hasPrev = fNotes.FCurrNote > 1;
        if ((dir == 3 && hasNext) || (dir == 4 && hasPrev)) {
            // Pages turn only at scale 1; above it the same movement scrolls the note in
            // WMGesturePoint.
            if (!tmrGesture->isActive() && fZoom.FBGScale == 1.0f) {
                // The swipe also drew with the current tool. That stroke has to go before the page
                // changes, while the lists still end with what this press added. Starting the
                // timer then locks input until tmrGestureTimer fires.
                RemoveStrokeOfThisPress();
                DrawBS();
                tmrGesture->start();
                if (dir == 3)
                    btnNextMouseUp();
                else
                    btnPrevMouseUp();
            }
        } else if (dir == 3 || dir == 4) {
            // A swipe past the first or last note turns no page, yet its stroke is still removed,
            // since it was meant as a gesture.
            RemoveStrokeOfThisPress();
            UpdateCanvas(true, true);
        }
        fGesture.GestureCount = 0;
        if (fGesture.GestureScrolled) {
            RemoveStrokeOfThisPress();
            UpdateCanvas(true, true);
            fGesture.GestureScrolled = false;
        }
        FinishRelease();
        return;
    }

    const TEventKind kind = fStrokes.SlotKinds[0];
    switch (kind) {
    case ekFree:
    case ekSmartFigure:
        // A stroke interrupted by a gesture scroll is still finished, so it keeps its
        // release point and bounds.
        if (!fInput.PointerPenActive && fInput.bMouseDrawing) {
            // The stroke is completed before recognition, which works on the finished stroke.
            // Clearing bMouseDrawing makes a second release return early.
            FreePenUp(X, Y, CurrPenWidth, 0, kind);
            fInput.bMouseDrawing = false;
            if (kind == ekSmartFigure) RecognizeSmartFigure();
        }
        break;
    case ekBrush:
        if (!fInput.PointerPenActive) {
            BrushUp(X, Y, CurrPenWidth, 0, ekBrush);
            PushUndo(m.EMLists[0].Last());
        }
        break;
    case ekSelect:
        // An empty selection means SelectPress started a rubber band. The rectangle ends at the
        // last moved point, or at the press point when there was no move, and so selects what lies
        // there.
        if (m.SelList.IsEmpty()) {
            fInput.RubberBand = false;
            if (pb) pb->update();
            SelectOrEraseInRect(fStrokes.SlotDownPts[0], fStrokes.SlotLastPts[0], true);
        } else {
            // More than 10 pixels on either axis counts as a drag. After a press at (200,150), a
            // release at (207,158) is a plain click and leaves the object in place, while
            // (211,150) moves or rotates it. Resizing has no such limit.
            const bool far = std::abs(X - fStrokes.SlotDownPts[0].x()) > 10 ||
                             std::abs(Y - fStrokes.SlotDownPts[0].y()) > 10;
            if (fSelection.FDragMode == dmMove || fSelection.FDragMode == dmRotate) {
                if (far) {
                    if (fSelection.FDragMode == dmMove)
                        EndMove(X, Y);
                    else
                        EndRotate(X, Y);
                    UpdateCanvas(true, true);
                } else {
                    UpdateCanvas(false, false);
                }
            } else if (fSelection.FDragMode == dmSize) {
                EndResize(X, Y);
                UpdateCanvas(true, true);
            }
            // Reset so that the next drag on empty board is taken as a rubber band and not as a
            // continued move, resize or rotation.
            fSelection.FDragMode = dmNone;
        }
        break;
    case ekAreaEraser:
        fInput.RubberBand = false;
        if (pb) pb->update();
        SelectOrEraseInRect(fStrokes.SlotDownPts[0], fStrokes.SlotLastPts[0], false);
        break;
    case ekZoomRect:
        fInput.RubberBand = false;
        if (pb) pb->update();
        // Set before ZoomToRect, which gets no arguments, so the rectangle ends at the release
        // point and not at the last move.
        fStrokes.SlotLastPts[0] = QPoint(X, Y);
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
        if (IsFigureKind(kind) && !fInput.PointerPenActive) {
            // Only a figure that was made goes on the undo list; a flick that made none must
            // not put an older object there.
            if (FigureUp(X, Y, fTool.FPenColor, CurrPenWidth, 0, kind)) PushUndo(m.EMLists[0].Last());
        }
        break;
    }
    FinishRelease();
}

// Shared end of the swipe path and the tool path. The navigator callback is optional, hence the
// test.
void TfrmCanvas::FinishRelease() {
    if (fToolBars.InvalidateNavigator) fToolBars.InvalidateNavigator();
    fGesture.GestureScrolled = false;
}

void TfrmCanvas::RemoveStrokeOfThisPress() {
    // Only the master that this same press created may go; a tool that created nothing
    // leaves the lists alone.
    TEventModel& m = Events();
    // With 5 masters at the press and 6 now, the last one goes; with 5 still, nothing is deleted
    // and older work stays.
    if (m.EMLists[0].Count() > fInput.PressMasterCount) m.DeletePrevEvent(0);
}

// ---- Operating-system gesture and clip-art drop -------------------------------------------------

void TfrmCanvas::pbGesture(int GestureID) {
    // Acts only for the smart figure tool and only on the listed gesture numbers; other numbers
    // are ignored. The undo entry is taken after recognition, so it refers to whatever master
    // recognition leaves last.
    if (fToolBars.FToolPosition == fpMulti) return;
    const bool known = (GestureID >= 1 && GestureID <= 4) || GestureID == 23 || GestureID == 27 ||
                       (GestureID >= -32 && GestureID <= -29) || GestureID == -15 ||
                       (GestureID >= -6 && GestureID <= -1);
    if (known && fTool.FEventKind == ekSmartFigure) {
        RecognizeSmartFigure();
        PushUndo(Events().EMLists[0].Last());
    }
}

// Reached from TClipArtDrop when a thumbnail is dropped on the paint box. The picture is inserted
// first, then the tool switches to selection and the picture is selected, so it can be moved or
// resized at once.
void TfrmCanvas::pbDragDrop(const QString& Folder, const QString& Caption, int X, int Y) {
    fNotes.strClipArt = Folder + "/" + Caption;
    AddImageFile(X, Y, fNotes.strClipArt);
    SetEventKind(ekSelect);
    if (TEventMaster* em = Events().EMLists[0].Last())
        Events().AddSelEMInfo(MemBMP.width(), MemBMP.height(), em);
    if (fToolBars.InvalidateNavigator) fToolBars.InvalidateNavigator();
    UpdateCanvas(true, true);
}

bool TfrmCanvas::isGesture(int, int, int) {
    return false;
}

// ---- Gesture path ---------------------------------------------------------------------------

void TfrmCanvas::mnuGestureClick() {
    mnuGesture->setChecked(!mnuGesture->isChecked());
}

// Collects one point of a gesture, works out its direction and, when zoomed in, scrolls the note.
// pbMouseUp later judges the collected path as a swipe.
void TfrmCanvas::WMGesturePoint(uintptr_t WParam) {
    if (!mnuGesture->isChecked() || fToolBars.FToolPosition == fpMulti) return;
    // When the array is full, further points are dropped until a release or a timer resets the
    // count.
    if (fGesture.GestureCount >= int(fGesture.GesturePts.size())) return;
    // The high 16 bits hold x and the low 16 bits y: 0x012C00C8 gives x = 300 and y = 200.
    int x = int((WParam >> 16) & 0xFFFF), y = int(WParam & 0xFFFF);
    // The first point starts the spline; later points are replaced by the position the spline
    // returns, so the directions come from the smoothed path.
    if (fGesture.GestureCount == 0) {
        fGesture.GestureSpline.Down_Pen(x, y);
    } else {
        float rx = 0, ry = 0;
        fGesture.GestureSpline.Move_Pen(x, y, rx, ry);
        x = vx::RoundHalfEven(rx);
        y = vx::RoundHalfEven(ry);
    }
    fGesture.GesturePts[fGesture.GestureCount++] = QPoint(x, y);
    if (fGesture.GestureCount < 2) return;
    tmrGesture2->setInterval(500);
    // Stopped while this point is handled and started again at the end, so the 500 ms count from
    // the latest point.
    tmrGesture2->stop();
    // The angle runs from the second stored point to the new one. As y grows downward, 90 degrees
    // is down: from (100,100) to (100,160) gives 90, direction 2, and straight up gives -90, which
    // becomes 270, direction 1.
    int a = vx::RoundHalfEven(
        std::atan2(double(y - fGesture.GesturePts[1].y()), double(x - fGesture.GesturePts[1].x())) * 180.0 /
        M_PI);
    if (a < 0) a += 360;
    int dh = 0, dv = 0;
    // The straight bands are tested before the diagonal ones and so win the shared limits: 105
    // scrolls straight, 106 scrolls diagonally. The scroll values move against the gesture, so the
    // note follows the hand: a downward drag lowers the vertical value by 20.
    if (a >= 75 && a <= 105) {
        fGesture.GestureDir = 2;
        dv = -20;
    } else if (a >= 255 && a <= 285) {
        fGesture.GestureDir = 1;
        dv = 20;
    } else if ((a >= 345 && a <= 375) || a <= 15) {
        // The band to the right straddles 0 degrees, hence two tests: one for angles just below
        // 360 and one for 0 to 15.
        fGesture.GestureDir = 4;
        dh = -30;
    } else if (a >= 165 && a <= 195) {
        fGesture.GestureDir = 3;
        dh = 30;
    } else if (a >= 195 && a <= 255) {
        // Diagonals count as left or right for the page swipe, but scroll on both axes. At 225
        // degrees, up and to the left, the direction is 3 with dh 30 and dv 20.
        fGesture.GestureDir = 3;
        dh = 30;
        dv = 20;
    } else if (a >= 105 && a <= 165) {
        fGesture.GestureDir = 3;
        dh = 30;
        dv = -20;
    } else if (a >= 15 && a <= 75) {
        fGesture.GestureDir = 4;
        dh = -30;
        dv = -20;
    } else if (a >= 285 && a <= 345) {
        fGesture.GestureDir = 4;
        dh = -30;
        dv = 20;
    }
    if (fZoom.FBGScale > 1.0f) {
        QScrollBar* h = ScrollBox1->horizontalScrollBar();
        QScrollBar* v = ScrollBox1->verticalScrollBar();
        if (dh) h->setValue(h->value() + dh);
        if (dv) v->setValue(v->value() + dv);
    }
    // Stored at the index of its point. Index 0 is never filled here, because a single point has
    // no direction.
    fGesture.GestureDirs[fGesture.GestureCount - 1] = fGesture.GestureDir;
    if (fZoom.FBGScale > 1.0f) {
        if (fToolBars.InvalidateNavigator) fToolBars.InvalidateNavigator();
        // Tells pbMouseUp that the movement scrolled the note, so the stroke drawn along with it
        // is removed.
        fGesture.GestureScrolled = true;
    }
    tmrGesture2->start();
    fGesture.GestureLastPt = QPoint(x, y);
}

uint8_t TfrmCanvas::DominantDirection() const {
    // Only the filled part of the array is passed; the rest may hold directions of earlier
    // gestures.
    return DominantDirection(
        std::span<const uint8_t>(fGesture.GestureDirs.data(), size_t(fGesture.GestureCount)));
}

// Majority vote over the directions, skipping index 0. On a tie the later test wins, in the order
// 2, 1, 3, 4, 0: {0,3,3,4,4} gives 4. Other values are not part of the maximum, so 0 results only
// when their count equals it: {0,0,3} gives 0, {0,0,0,3} gives 3. An empty path also gives 0.
uint8_t TfrmCanvas::DominantDirection(std::span<const uint8_t> Dirs) {
    int c[5] = {0, 0, 0, 0, 0}; // c[0] counts every other value
    for (size_t i = 1; i < Dirs.size(); ++i) {
        const uint8_t d = Dirs[i];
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

// Ends the input lock that a page swipe began. Stopping the timer makes it fire once per swipe.
void TfrmCanvas::tmrGestureTimer() {
    tmrGesture->stop();
    fGesture.GestureCount = 0;
}

// The hand paused for 500 ms, so the path is dropped. A release after that finishes the stroke
// normally instead of being judged as a swipe.
void TfrmCanvas::tmrGesture2Timer() {
    tmrGesture2->stop();
    fGesture.GestureCount = 0;
}

// ---- Scroll box -----------------------------------------------------------------------------

void TfrmCanvas::ScrollBoxScrolled(bool Final) {
    // Only intermediate scroll steps are recorded; the navigator and the paint box are refreshed
    // for the final one as well.
    if (!Final) AddScrollEvent();
    if (fToolBars.InvalidateNavigator) fToolBars.InvalidateNavigator();
    if (pb) pb->update(); // the page-number overlay follows the visible part
}

void TfrmCanvas::AddScrollEvent() {
    if (fRecording.FRecState != rcRecording || fInput.ScrollInOneStep) return;
    AppendMaster(ekScroll, 0, true);
}

// Moves both bars but records at most one scroll event: the flag mutes AddScrollEvent while the
// bars move. Going from (0,0) to (300,200) leaves one event holding the final position. The bars
// clamp to their range, so the positions are compared afterwards and a request that moves nothing
// records nothing.
void TfrmCanvas::ScrollNoteTo(int H, int V) {
    if (!ScrollBox1) return;
    const int h0 = HScrollPos(), v0 = VScrollPos();
    fInput.ScrollInOneStep = true;
    ScrollBox1->horizontalScrollBar()->setValue(H);
    ScrollBox1->verticalScrollBar()->setValue(V);
    fInput.ScrollInOneStep = false;
    if (HScrollPos() != h0 || VScrollPos() != v0) AddScrollEvent();
}

// False leaves the event unhandled. Touch is taken only with multi-input switched on, and then for
// pen and figure tools or in the multi-user tool position.
bool TfrmCanvas::ScrollBoxTouch(QTouchEvent* e) {
    if (!IsPenOrFigure(fTool.FEventKind) && fToolBars.FToolPosition != fpMulti) return false;
    if (!ConfigInfo.MultiInputMode) return false;
    std::vector<TTouchInput> inputs;
    for (const QEventPoint& p : e->points()) {
        TTouchInput t;
        const QPointF g = p.globalPosition();
        // Contacts are passed on in hundredths of a pixel in global coordinates, the unit of the
        // Windows touch structure: 512.34 becomes 51234.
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
        // Contacts that rest in place are reported as moves too, so the frame describes every
        // finger still down.
        default:
            t.dwFlags = TOUCHEVENTF_MOVE;
            break;
        }
        inputs.push_back(t);
    }
    // All contacts of the event go over in one call, so TouchFrame sees simultaneous fingers
    // together.
    TouchFrame(inputs);
    return true;
}

// Needs ScrollBox1 and pb to exist already; neither is checked here.
void TfrmCanvas::RegisterBoardTouch() {
    // Touch contacts reach the scroll box as touch events; the mouse events Qt would make from
    // them are switched off for the application, so the board's own lock decides.
    ScrollBox1->viewport()->setAttribute(Qt::WA_AcceptTouchEvents, true);
    pb->setAttribute(Qt::WA_AcceptTouchEvents, true);
}
