// Messages the helper program of the tests understands (numbers above WM_APP, used nowhere else).
#pragma once

#include "platform/winmsg/messages.h"

namespace vx::msg::peer {

inline constexpr UINT kEcho = WM_APP + 1;     // returns wParam * 2 + lParam
inline constexpr UINT kCallBack = WM_APP + 2; // sends kEcho(10, lParam) to window wParam, returns that + 1000
inline constexpr UINT kSleep = WM_APP + 5;    // does not answer for lParam milliseconds
// wParam 0: dropped frames, 1: refused peers, 2: connections closed idle, 3: failed accepts
inline constexpr UINT kQueryStats = WM_APP + 6;
inline constexpr UINT kSetVisible = WM_APP + 7;  // shows (wParam 1) or hides its window
inline constexpr UINT kUnregister = WM_APP + 8;  // removes its window (after answering)
inline constexpr UINT kQuit = WM_APP + 9;        // ends the program (after answering)
inline constexpr UINT kQueryCount = WM_APP + 10; // number of other posts received so far
// Starts checking the order of pen posts (returns kQueryCount's number): from now on the n-th
// WM_POINTER_PEN0 must carry PackScreenPoint(n % 1920, n % 1080), counting from 0.
inline constexpr UINT kStartPenSequence = WM_APP + 11;
inline constexpr UINT kQueryOrderErrors = WM_APP + 12; // pen posts out of that order so far
inline constexpr UINT kQueryConnections = WM_APP + 13; // connections from senders open now

// Every other post is counted and, with --echo-to, posted on unchanged to that window. A
// WM_COPYDATA returns dwData * 1000 + the string's length and, when wParam names a window, is
// first sent back to it with dwData + 1 and the same bytes.

} // namespace vx::msg::peer
