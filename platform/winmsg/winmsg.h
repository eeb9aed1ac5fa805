// Window messages between the programs of one user: find a window, post or send to it.
#pragma once

#include "platform/winmsg/copydata.h"
#include "platform/winmsg/messagehost.h"
#include "platform/winmsg/messages.h"
#include "platform/winmsg/namedmutex.h"
#include "platform/winmsg/windowregistry.h"

#include <optional>

namespace vx::msg {

inline constexpr int kDefaultSendTimeoutMs = 5000;
// How long a post waits for a receiver whose buffer is full (once; see PostMessage).
inline constexpr int kPostWaitMs = 1000;

// Queues the message for the window and returns. False when the window does not exist, or when
// its program has not taken any of its messages for kPostWaitMs; while that program stays
// stuck, further posts fail at once. Posts from one thread arrive in the order posted.
// WM_COPYDATA cannot be posted.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Waits for the window's procedure and returns its result; empty when the window does not exist
// or its program did not answer within `timeoutMs`. A window thread that waits here still serves
// the messages sent to its own windows. WM_COPYDATA goes through SendCopyData.
std::optional<LRESULT> SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   int timeoutMs = kDefaultSendTimeoutMs);

// Sends WM_COPYDATA: the receiver gets its own copy of the bytes (at most kMaxCopyDataBytes).
std::optional<LRESULT> SendCopyData(HWND hwnd, WPARAM wParam, const CopyData& data,
                                    int timeoutMs = kDefaultSendTimeoutMs);

} // namespace vx::msg
