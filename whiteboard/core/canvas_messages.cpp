// The board window's message table: window messages by number to their handlers.
#include "whiteboard/core/canvas.h"
#include "whiteboard/core/window_messages.h"

namespace {
constexpr uint32_t kWM_ACTIVATE = 0x0006;
constexpr uint32_t kWM_ACTIVATEAPP = 0x001C;
constexpr uint32_t kWM_DISPLAYCHANGE = 0x007E;
constexpr uint32_t kWM_TOUCH = 0x0240;
constexpr uint32_t kPenContact0 = WM_USER + 126; // 1150
// Contact 0 has a number of its own above this range, so it is dispatched separately from contacts
// 1 to 9.
constexpr uint32_t kPenContact1 = WM_USER + 115; // 1139 .. 1147 for contacts 1..9
constexpr uint32_t kPointerPenOn1 = WM_USER + 127, kPointerPenOn2 = WM_USER + 129;
constexpr uint32_t kPointerPenOff1 = WM_USER + 131, kPointerPenOff2 = WM_USER + 133;
} // namespace

// Returns true when the message belongs to the board. On false, Result is left untouched and the
// caller has to deal with the message itself.
bool TfrmCanvas::WndProc(uint32_t Msg, uintptr_t WParam, intptr_t LParam, intptr_t* Result) {
    intptr_t r = 0;
    // The range is tested before the switch: 1139 becomes contact 1 and 1147 contact 9. A case
    // added below for a number in this range would not be reached.
    if (Msg >= kPenContact1 && Msg < kPenContact1 + 9) {
        WMPointerPen(int(Msg - kPenContact1) + 1, WParam, LParam);
    } else {
        switch (Msg) {
        case kWM_ACTIVATE:
            WMActivate(WParam);
            break;
        case kWM_ACTIVATEAPP:
            WMActivateApp(WParam);
            break;
        case WM_COPYDATA:
            r = WMCopyData(WParam, LParam);
            break;
        case kWM_DISPLAYCHANGE:
            WMDisplayChange(WParam, LParam);
            break;
        case kWM_TOUCH:
            WMTouch(WParam, LParam);
            break;
        case WM_USER + 100:
            WMRecTick();
            break;
        case WM_USER + 103:
            WMPlayerClosed();
            break;
        case WM_USER + 107:
            break; // accepted and ignored
        case WM_USER + 110:
            WMUpdateAccepted(WParam, LParam);
            break;
        case WM_USER + 113:
            WMServerListReady(WParam, LParam);
            break;
        case kPenContact0:
            WMPointerPen(0, WParam, LParam);
            break;
        // Two numbers announce the same change, and the handler sets a flag, so receiving both
        // does no more than receiving one.
        case kPointerPenOn1:
        case kPointerPenOn2:
            WMPointerPenOn();
            break;
        case WM_USER + 130:
            WMGesturePoint(WParam);
            break;
        case kPointerPenOff1:
        case kPointerPenOff2:
            WMPointerPenOff();
            break;
        case WM_USER + 1000:
            r = WMPointerRegister(WParam, LParam);
            break;
        case WM_USER + 1002:
            WMCloseRequest();
            break;
        default:
            return false;
        }
    }
    // The result is 0 except for copy data and the pointer registration, whose handlers supply it.
    // Callers may pass null when they don't need it.
    if (Result) *Result = r;
    return true;
}

// The shell's handlers (activation, copy data, display change, player, update, pointer
// handshake, close) live with the shell; the recording clock and update check with theirs.

void TfrmCanvas::WMRecTick() {
    // Without a callback the tick is dropped, yet WndProc still reports the message as handled.
    if (OnRecTick) OnRecTick();
}

void TfrmCanvas::WMServerListReady(uintptr_t WParam, intptr_t LParam) {
    if (OnServerListReady) OnServerListReady(WParam, LParam);
}

void TfrmCanvas::WMPointerPenOn() { PointerPenActive = true; }

void TfrmCanvas::WMPointerPenOff() { PointerPenActive = false; }
