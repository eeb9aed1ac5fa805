// Converts the Windows colour values kept in records and settings (red in the low byte, then
// green, then blue; the top byte ignored) into the ARGB colours that drawing uses.
#pragma once

#include <QColor>
#include <QRgb>

#include <cstdint>

namespace vx {

inline QRgb WinColorToArgb(uint32_t winColor, int alpha) {
    return qRgba(static_cast<int>(winColor & 0xFFu), static_cast<int>((winColor >> 8) & 0xFFu),
                 static_cast<int>((winColor >> 16) & 0xFFu), alpha & 0xFF);
}

inline QColor WinColorToQColor(uint32_t winColor, int alpha) {
    return QColor::fromRgba(WinColorToArgb(winColor, alpha));
}

} // namespace vx
