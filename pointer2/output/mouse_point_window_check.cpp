/*
 * The sink is asked on every check; the stored answer changes only for a nonzero window other than
 * the last.
 */
#include "pointer2/output/mouse_point_window_check.h"

namespace vx::p2 {

void MousePointWindowCheck::check() {
    uint32_t window = 0;
    const bool disabled = sink_.pressAndHoldDisabledAtCursor(&window);
    if (window == 0 || window == lastWindow_) return;
    lastWindow_ = window;
    disabled_ = disabled;
}

} // namespace vx::p2
