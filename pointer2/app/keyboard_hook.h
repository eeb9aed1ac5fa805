// The outside keyboard hook: a library beside the program that, once started with a window,
// sends that window the key actions 3038 to 3051. This system ships no such library; the
// program runs with the null hook below and key actions reach it only as messages from
// other programs.
#pragma once

#include "platform/winmsg/messages.h"

#include <memory>

namespace vx::p2 {

class KeyboardHook {
  public:
    virtual ~KeyboardHook() = default;
    // Starts sending key actions to `window`; false when the hook has no such entry.
    virtual bool RunHook(vx::msg::HWND window) = 0;
    // Stops it; false when the hook has no such entry.
    virtual bool KillHook() = 0;
};

// No hook: nothing is hooked, so no key actions arise on this machine.
class NullKeyboardHook : public KeyboardHook {
  public:
    bool RunHook(vx::msg::HWND) override { return false; }
    bool KillHook() override { return false; }
};

// The hook of this installation.
std::unique_ptr<KeyboardHook> LoadKeyboardHook();

} // namespace vx::p2
