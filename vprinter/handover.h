// The one message each printer helper sends: a text to the newest window of a class, as
// WM_COPYDATA, only when that window exists.
#pragma once

#include <QString>

#include <cstdint>

namespace vx::vprinter {

// How long a helper waits for the board to handle the message before it gives up.
inline constexpr int kHandOverTimeoutMs = 30000;

enum class THandOver {
    Sent,        // the window handled the message
    NoWindow,    // no such window: nothing was sent
    NotAnswered, // the window's program did not answer in time
    TooLong,     // the text does not fit one message
};

// Finds the window of WindowClass and sends it Text with dwData Code (the sender has no window,
// so wParam is 0). Texts up to 255 characters travel in the 513-byte buffer; longer paths whole.
THandOver HandToWindow(const char* WindowClass, uint64_t Code, const QString& Text);

} // namespace vx::vprinter
