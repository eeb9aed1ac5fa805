/*
 * Supplies the null hook, so starting the hook returns false.
 */
#include "pointer2/app/keyboard_hook.h"

namespace vx::p2 {

std::unique_ptr<KeyboardHook> LoadKeyboardHook() {
    return std::make_unique<NullKeyboardHook>();
}

} // namespace vx::p2
