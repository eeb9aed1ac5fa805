// The messages other programs send to the pointer program's window titled "Lucetra 2": the
// whiteboard's registration (2024), its desktop toolbar's style notice (2025) and the key
// actions of the keyboard hook library. They reach the engine only through the message layer,
// which accepts senders of the same user alone.
#pragma once

#include "platform/winmsg/messagehost.h"

#include <optional>

namespace vx::p2 {

class lucetra2maincontrol;

// Hands one message of the window to the engine; no value when it is none of these messages.
std::optional<vx::msg::LRESULT> handlePointerMessage(const vx::msg::Message& message,
                                                     lucetra2maincontrol& engine);

// Registers the window other programs look for ("Lucetra 2"), passing its messages to the
// engine; `fallback` gets every other message. Returns the window's handle.
vx::msg::HWND registerPointerWindow(vx::msg::MessageHost& host, lucetra2maincontrol& engine,
                                    const QString& className, vx::msg::WindowProc fallback = {});

} // namespace vx::p2
