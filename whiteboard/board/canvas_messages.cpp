// The board window's message table: window messages by number to their handlers.
#include "platform/winmsg/messages.h"
#include "whiteboard/board/canvas.h"

using namespace vx::msg;

// Routes a window message to its handler and tells the caller whether the board took it. Pen
// contacts 1 to 9 are matched as a number range first, everything else by the switch. Handlers run
// before the return, so their effects are in place when the caller sees true. The pen on and off
// messages end in a single flag, fInput.PointerPenActive.
bool TfrmCanvas::WndProc(uint32_t Msg, uintptr_t WParam, intptr_t LParam, intptr_t* Result) {
    intptr_t r = 0;
    // A message numbered inside this range never reaches the switch, so a case added there with
    // such a number would be dead.
    if (Msg >= WM_POINTER_PEN1 && Msg <= WM_POINTER_PEN9) {
        WMPointerPen(PointerPenContact(Msg), WParam, LParam);
    } else {
        switch (Msg) {
        case WM_ACTIVATE:
            WMActivate(WParam);
            break;
        case WM_ACTIVATEAPP:
            WMActivateApp(WParam);
            break;
        case WM_COPYDATA:
            r = WMCopyData(WParam, LParam);
            break;
        case WM_DISPLAYCHANGE:
            WMDisplayChange(WParam, LParam);
            break;
        case WM_TOUCH:
            WMTouch(WParam, LParam);
            break;
        case WM_REC_TICK:
            WMRecTick();
            break;
        case WM_PLAYER_CLOSED:
            WMPlayerClosed();
            break;
        case WM_BOARD_IGNORED:
            break; // accepted and ignored
        case WM_UPDATE_ACCEPTED:
            WMUpdateAccepted(WParam, LParam);
            break;
        case WM_SERVER_LIST_READY:
            WMServerListReady();
            break;
        // Contact 0 lies outside the range test above, so its index is passed as a literal.
        case WM_POINTER_PEN0:
            WMPointerPen(0, WParam, LParam);
            break;
        case WM_POINTER_PEN_ON:
        case WM_POINTER_PEN_ON2:
            WMPointerPenOn();
            break;
        case WM_GESTURE_POINT:
            WMGesturePoint(WParam);
            break;
        case WM_POINTER_PEN_OFF:
        case WM_POINTER_PEN_OFF2:
            WMPointerPenOff();
            break;
        case WM_POINTER_REGISTER:
            r = WMPointerRegister(WParam, LParam);
            break;
        case WM_CLOSE_REQUEST:
            WMCloseRequest();
            break;
        default:
            // Leaves before the write below, so *Result keeps the caller's value.
            return false;
        }
    }
    // Result may be null; handlers that return nothing report 0.
    if (Result) *Result = r;
    return true;
}

// The shell's handlers (activation, copy data, display change, player, update, pointer
// handshake, close) live with the shell; the recording clock and update check with theirs.

void TfrmCanvas::WMPointerPenOn() {
    fInput.PointerPenActive = true;
}

void TfrmCanvas::WMPointerPenOff() {
    // A flag, not a count: one off message clears it however many on messages came before.
    fInput.PointerPenActive = false;
}
