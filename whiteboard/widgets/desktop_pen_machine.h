// The per-press decision of desktop drawing: whether a press reported by the desktop hook is a
// pen stroke (drawn and recorded in the desktop drawing) or a mouse action handed back to the
// desktop as injected button events, by the source of the input, its movement and its timing.
#pragma once

#include "whiteboard/model/desktop_drawing.h"

#include "platform/desktop_hook/source_tags.h"

#include <QPoint>
#include <QSize>

#include <cstdint>

// Extra information of a reported pointer event: who produced it (any other value: another source).
inline constexpr uint32_t PlainMouseTag = vx::desktop::kPlainMouseTag;     // a physical mouse
inline constexpr uint32_t PointerInputTag = vx::desktop::kPointerInputTag; // a camera pointer program
inline constexpr uint32_t OwnClickTag = vx::desktop::kOwnClickTag;         // the tool bar's own buttons

enum class TPenTimer : uint8_t { MouseWait, CheckDblClick };

// What the machine asks of the tool bar window and of the desktop; the window implements it,
// tests put a fake clock and injector behind it.
class TDesktopPenPeer {
  public:
    virtual ~TDesktopPenPeer() = default;
    virtual uint32_t TickCount() = 0;
    // One left-button event handed back to the desktop at the cursor's position.
    virtual void InjectButton(bool Down) = 0;
    virtual void SetCursorPos(QPoint P) = 0;
    virtual void StartTimer(TPenTimer T) = 0;
    virtual void StopTimer(TPenTimer T) = 0;
    // True: the pen cursor over the desktop; false: the desktop's own cursors.
    virtual void ShowPenCursor(bool Pen) = 0;
    // Both bars retract and the colour and width panels close.
    virtual void RetractBars() = 0;
    // The desktop pen: a new stroke at P in the current colour and width, and its next point.
    virtual void PenDown(QPoint P) = 0;
    virtual void PenMove(QPoint P) = 0;
    // The eraser square centred on P; hidden when Visible is false.
    virtual void PlaceEraser(QPoint P, bool Visible) = 0;
};

class TDesktopPenMachine {
  public:
    enum TLucetraState : uint8_t { psNone, psPen, psMouse };
    enum TCursorState : uint8_t { csNothing, csPen, csSystem };

    TDesktopPenMachine(TDesktopPenPeer& Peer, TDesktopDrawing& Drawing) : fPeer(Peer), fDrawing(Drawing) {}

    // The three hook reports: left button down, move, left button up.
    void MouseDown(QPoint P, uint32_t Extra);
    void MouseMove(QPoint P, uint32_t Extra);
    void MouseUp(QPoint P, uint32_t Extra);
    // The two 100 ms timers fired.
    void MouseWaitElapsed();
    void CheckDblClickElapsed();

    // The pen cursor replaces the desktop's (only from csNothing or csSystem), and goes again.
    void SetPenCursors();
    void RestoreCursors();

    // Settings of the tool bar.
    bool EraserMode = false;
    uint32_t PenColor = 0; // Windows colour value, red in the low byte
    int PenWidth = 1;
    int EraserWidth = 40;
    QSize NoteSize;                 // the tool bar window's size, stored with every stroke
    uint32_t DoubleClickTime = 400; // milliseconds

    // State, for the window and the tests.
    bool bDrawing = false;
    bool bDown = false;
    bool bUp = true;
    bool bFirstDown = false;
    bool bErasing = false;
    TLucetraState LucetraState = psNone;
    TCursorState CursorState = csNothing;
    QPoint DownPos, MovePos;
    int WaitCount = 0;
    uint32_t dFirstTime = 0, dSecondTime = 0, dRaiseDblClickedTime = 0;

  private:
    void Record(TEventKind Kind, QPoint P);
    void Sample(TMouseBtn Action, QPoint P, bool Eraser);
    // One run of the hold test: the press becomes a stroke when the first distance exceeds
    // FirstLimit or else the second exceeds SecondLimit; otherwise it counts towards a hold.
    void HoldTest(int First, int FirstLimit, int Second, int SecondLimit);
    void EraserEvent(TMouseBtn Action, QPoint P);

    TDesktopPenPeer& fPeer;
    TDesktopDrawing& fDrawing;
};
