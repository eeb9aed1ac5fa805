#include "pointer2/engine/pointer_messages.h"

#include "pointer2/engine/lucetra2maincontrol.h"

namespace vx::p2 {

using namespace vx::msg;

std::optional<LRESULT> handlePointerMessage(const Message& m, lucetra2maincontrol& engine) {
    switch (m.message) {
    case WM_POINTER_REGISTER:
        // The board's window handle (a non-null one becomes the pen messages' target) and its
        // desktop-mode flag.
        engine.setEventTarget(static_cast<uint32_t>(m.wParam & 0xFFFFFFFFu), m.lParam != 0);
        return 0;
    case WM_INTELLIGENT_STYLE:
        // The desktop toolbar keeps the target and only says whether desktop mode is on.
        engine.setEventTarget(0, m.lParam != 0);
        return 0;
    default:
        break;
    }
    if (IsKeyAction(m.message) && m.message != KEY_ACTION_ALIGNMENT) {
        engine.handleKeyAction(static_cast<int>(m.message));
        return 0;
    }
    return std::nullopt;
}

HWND registerPointerWindow(MessageHost& host, lucetra2maincontrol& engine, const QString& className,
                           WindowProc fallback) {
    return host.RegisterWindow(className, QString::fromLatin1(TITLE_LUCETRA2), true,
                               [&engine, fallback](const Message& m) -> LRESULT {
                                   if (const auto r = handlePointerMessage(m, engine)) return *r;
                                   return fallback ? fallback(m) : 0;
                               });
}

} // namespace vx::p2
