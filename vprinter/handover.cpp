/*
 * Finds the window, packs the text and sends it, each failing step ending with its own THandOver
 * value.
 */
#include "vprinter/handover.h"

#include "platform/winmsg/winmsg.h"

namespace vx::vprinter {

THandOver HandToWindow(const char* WindowClass, uint64_t Code, const QString& Text) {
    using namespace vx::msg;
    const HWND target = FindWindow(QString::fromLatin1(WindowClass));
    // Handles up to 32 are never a window the board made.
    if (target <= 32) return THandOver::NoWindow;
    // Packed only after a window is found, so without one even an overlong text gives NoWindow.
    const QByteArray buffer = PackCopyDataPath(Text);
    if (buffer.isEmpty()) return THandOver::TooLong;
    return SendCopyData(target, 0, CopyData{Code, buffer}, kHandOverTimeoutMs) ? THandOver::Sent
                                                                               : THandOver::NotAnswered;
}

} // namespace vx::vprinter
