// Messages the helper program of the tests understands (numbers above WM_APP, used nowhere else).
#pragma once

#include "platform/winmsg/messages.h"

namespace vx::msg::peer {

inline constexpr UINT kEcho = WM_APP + 1;     // returns wParam * 2 + lParam
inline constexpr UINT kCallBack = WM_APP + 2; // sends kEcho(10, lParam) to window wParam, returns that + 1000
inline constexpr UINT kSleep = WM_APP + 5;    // does not answer for lParam milliseconds
inline constexpr UINT kQueryStats = WM_APP + 6;  // wParam 0: dropped frames, 1: refused peers
inline constexpr UINT kSetVisible = WM_APP + 7;  // shows (wParam 1) or hides its window
inline constexpr UINT kUnregister = WM_APP + 8;  // removes its window (after answering)
inline constexpr UINT kQuit = WM_APP + 9;        // ends the program (after answering)
inline constexpr UINT kQueryCount = WM_APP + 10; // number of other posts received so far

// Every other post is counted and, with --echo-to, posted on unchanged to that window. A
// WM_COPYDATA returns dwData * 1000 + the string's length and, when wParam names a window, is
// first sent back to it with dwData + 1 and the same bytes.

} // namespace vx::msg::peer
