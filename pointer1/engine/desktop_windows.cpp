/*
 * Answers window lookups by class name from a locked map that remembers misses as well as hits, so
 * a window that opens or closes can go unnoticed for up to 250 ms.
 */
#include "pointer1/engine/desktop_windows.h"

#include "platform/winmsg/windowregistry.h"

namespace vx::p1 {

msg::HWND DesktopWindowLookup::findVisible(const char* className) {
    constexpr auto kFresh = std::chrono::milliseconds(250);
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mu_);
    Answer& a = answers_[className];
    if (a.asked == std::chrono::steady_clock::time_point{} || now - a.asked > kFresh) {
        a.window = msg::FindWindow(QString::fromLatin1(className), {}, true);
        a.asked = now;
    }
    return a.window;
}

} // namespace vx::p1
