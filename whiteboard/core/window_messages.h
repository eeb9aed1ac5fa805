// Window message numbers of the board program. Messages between the board's own windows are
// direct calls to a handler of this shape; only messages between programs cross a socket.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr uint32_t WM_COPYDATA = 0x004A;
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_APP = 0x8000;

inline constexpr uint32_t WM_STEP_PROGRESS = WM_USER + 135; // conversion progress, lParam = page (1159)

// A window's message handler: (message, wParam, lParam) -> result.
using TWindowMessageHandler = std::function<intptr_t(uint32_t Msg, uintptr_t WParam, intptr_t LParam)>;
