/*
 * Turns window messages into signals, holding back at most one key action until its release. The
 * two fields change together: 0 and true mean idle, a message number and false mean a key is held.
 */
#include "pointer2/app/message_filter.h"

namespace vx::p2 {

using namespace vx::msg;

bool Lucetra2MessageFilter::winEventFilter(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_POINTER_REGISTER) {
        emit eventData(static_cast<quint64>(wParam), lParam != 0);
    } else if (message == WM_INTELLIGENT_STYLE) {
        emit eventData(0, lParam != 0);
    } else if (message == KEY_ACTION_RELEASE) {
        // A release with nothing held sends nothing. The state is reset before the signal, so a
        // slot that leads back here finds the filter idle.
        if (remembered_ != 0 && !released_) {
            const uint action = remembered_;
            remembered_ = 0;
            released_ = true;
            emit keyActionSend(action);
        }
    } else if (IsKeyAction(message)) {
        // A key's action goes on at its release; others pressed before then are dropped.
        if (remembered_ == 0 && released_) {
            remembered_ = message;
            released_ = false;
        }
    }
    return false;
}

} // namespace vx::p2
