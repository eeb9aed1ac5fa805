// The desktop pen's decision per press, its double clicks and its recording.
#include "whiteboard/widgets/desktop_pen_machine.h"

#include <cstdlib>
#include <memory>

void TDesktopPenMachine::Record(TEventKind Kind, QPoint P) {
    const uint16_t id = uint16_t(fDrawing.Masters.Count());
    auto em = std::make_unique<TEventMaster>();
    em->MediaPos = 0.0f;
    em->Kind = Kind;
    em->StrData = 0xFFFF;
    em->EventID = id;
    em->Scale = 1.0f;
    fDrawing.Masters.Add(std::move(em));
    auto ed = std::make_unique<TEventDetail>();
    ed->EventID = id;
    ed->PenColor = int32_t(PenColor);
    ed->PenWidth = int16_t(Kind == ekFreeEraser ? EraserWidth : PenWidth);
    ed->Transparent = 255;
    ed->NoteWidth = uint16_t(NoteSize.width());
    ed->NoteHeight = uint16_t(NoteSize.height());
    fDrawing.Details.Add(std::move(ed));
    Sample(mobDown, P, Kind == ekFreeEraser);
}

void TDesktopPenMachine::Sample(TMouseBtn Action, QPoint P, bool Eraser) {
    auto pt = std::make_unique<TFreePenPoints>();
    // The last master; a release without any master (the hook started during a press) gets
    // the "no event" number.
    pt->EventID = uint16_t(fDrawing.Masters.Count() - 1);
    pt->MouseAction = Action;
    pt->oP = {P.x(), P.y()};
    pt->mP = pt->oP;
    (Eraser ? fDrawing.ErasePoints : fDrawing.Points).Add(std::move(pt));
}

void TDesktopPenMachine::SetPenCursors() {
    if (CursorState == csPen) return;
    CursorState = csPen;
    fPeer.ShowPenCursor(true);
}

void TDesktopPenMachine::RestoreCursors() {
    if (CursorState != csPen) return;
    CursorState = csSystem;
    fPeer.ShowPenCursor(false);
}

void TDesktopPenMachine::EraserEvent(TMouseBtn Action, QPoint P) {
    fPeer.SetCursorPos(P);
    switch (Action) {
    case mobDown:
        bErasing = true;
        fPeer.PlaceEraser(P, true);
        Record(ekFreeEraser, P);
        break;
    case mobMove:
        // Only the path of a press erases: the square follows the pointer, but moves between
        // presses are not recorded, or a capture would erase along them too.
        if (!bErasing) return;
        fPeer.PlaceEraser(P, true);
        Sample(mobMove, P, true);
        break;
    default:
        fPeer.PlaceEraser(P, false);
        if (bErasing) Sample(mobUp, P, true);
        bErasing = false;
        break;
    }
}

void TDesktopPenMachine::MouseDown(QPoint P, uint32_t Extra) {
    fPeer.RetractBars();
    if (EraserMode) return EraserEvent(mobDown, P);
    bFirstDown = true;
    if (Extra == PlainMouseTag) {
        fPeer.StartTimer(TPenTimer::MouseWait);
        bDrawing = true;
    }
    if (fPeer.TickCount() - dFirstTime > DoubleClickTime) dFirstTime = 0;
    DownPos = P;
    fPeer.SetCursorPos(P);
    fPeer.PenDown(P);
    Record(ekFree, P);
    WaitCount = 0;
    LucetraState = psNone;
    bDown = true;
    bUp = false;
}

void TDesktopPenMachine::HoldTest(int First, int FirstLimit, int Second, int SecondLimit) {
    if (First > FirstLimit || Second > SecondLimit) {
        LucetraState = psPen;
        SetPenCursors();
    }
    if (LucetraState != psPen) {
        ++WaitCount;
        if (WaitCount >= 10) {
            LucetraState = psMouse;
            RestoreCursors();
        }
    }
}

void TDesktopPenMachine::MouseMove(QPoint P, uint32_t Extra) {
    if (EraserMode) return EraserEvent(mobMove, P);
    MovePos = P;
    const int dx = std::abs(DownPos.x() - P.x()), dy = std::abs(DownPos.y() - P.y());
    if (Extra == PlainMouseTag) {
        fPeer.StopTimer(TPenTimer::MouseWait);
        if (bDrawing) {
            fPeer.PenMove(P);
            Sample(mobMove, P, false);
        } else {
            if (bFirstDown) fPeer.InjectButton(true);
            bDrawing = false;
            bFirstDown = false;
        }
    } else {
        const bool pointer = Extra == PointerInputTag;
        if (pointer && bUp) SetPenCursors();
        switch (LucetraState) {
        case psNone:
            if (!bDown) break;
            // Two runs in a row, so a still move counts twice: the fifth still move decides.
            if (pointer) {
                HoldTest(dx, 2, dy, 2);
                HoldTest(dy, 2, dx, 2);
            } else {
                // Other sources: 2 pixels in x, but a single pixel in y, make a stroke.
                HoldTest(dx, 1, dy, 0);
                HoldTest(dy, 1, dx, 1);
            }
            break;
        case psPen:
            if (!bUp) {
                fPeer.PenMove(P);
                Sample(mobMove, P, false);
            }
            break;
        case psMouse:
            // The press reaches the desktop on the first move after the decision.
            if (bFirstDown) {
                fPeer.InjectButton(true);
                bFirstDown = false;
            }
            break;
        }
    }
    fPeer.SetCursorPos(P);
}

void TDesktopPenMachine::MouseWaitElapsed() {
    // A plain-mouse press held still: it becomes a real press, for example to drag a window.
    bDrawing = false;
    bFirstDown = false;
    fPeer.StopTimer(TPenTimer::MouseWait);
    RestoreCursors();
    fPeer.InjectButton(true);
}

void TDesktopPenMachine::MouseUp(QPoint P, uint32_t Extra) {
    if (EraserMode) return EraserEvent(mobUp, P);
    fPeer.SetCursorPos(P);
    bDrawing = false;
    bFirstDown = false;
    fPeer.StopTimer(TPenTimer::MouseWait);
    WaitCount = 0;
    bUp = true;
    bDown = false;
    Sample(mobUp, P, false);
    // Two releases within the double-click time reach the desktop as a double click, at most
    // one per 100 ms, and only from the mouse and the pointer program.
    const uint32_t now = fPeer.TickCount();
    if (dFirstTime == 0) {
        dFirstTime = now;
    } else {
        dSecondTime = now;
        if (dSecondTime - dFirstTime < DoubleClickTime && dRaiseDblClickedTime == 0 &&
            (Extra == PlainMouseTag || Extra == PointerInputTag)) {
            dRaiseDblClickedTime = dSecondTime;
            fPeer.StartTimer(TPenTimer::CheckDblClick);
            fPeer.InjectButton(true);
            fPeer.InjectButton(false);
            fPeer.InjectButton(true);
        }
        dFirstTime = 0;
        dSecondTime = 0;
    }
    fPeer.InjectButton(false);
    SetPenCursors();
}

void TDesktopPenMachine::CheckDblClickElapsed() {
    fPeer.StopTimer(TPenTimer::CheckDblClick);
    dRaiseDblClickedTime = 0;
}
