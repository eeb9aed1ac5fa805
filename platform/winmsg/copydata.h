// The payload of WM_COPYDATA and the suite's convention for strings carried in it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vx::msg {

// dwData and a copy of the cbData bytes the sender pointed at.
struct CopyData {
    uint64_t dwData = 0;
    QByteArray data; // cbData == data.size()
};

// The most bytes one WM_COPYDATA may carry between programs.
inline constexpr int kMaxCopyDataBytes = 4096;

// A path or text is handed over in a 513-byte buffer: NUL-terminated UTF-16LE of at most 255
// characters, zero-filled behind the terminator.
inline constexpr int kCopyDataStringBytes = 513;
inline constexpr int kCopyDataStringChars = 255;

// Packs `text` into the 513-byte buffer, cut to its first 255 UTF-16 units (one less when the cut
// would split a surrogate pair).
QByteArray PackCopyDataString(const QString& text);

// Reads the string of such a buffer: up to the first NUL, at most 255 units; a buffer without a
// terminator is cut there too, and an odd trailing byte is ignored.
QString UnpackCopyDataString(const QByteArray& data);

// A path must not be cut (a cut path names another file or none): up to 255 characters it goes
// in the 513-byte buffer above, a longer one in a buffer just large enough for it and its
// terminator. Empty when even that exceeds kMaxCopyDataBytes.
QByteArray PackCopyDataPath(const QString& path);
// Reads either buffer: a 513-byte (or smaller) one as UnpackCopyDataString, a larger one up to
// its first NUL.
QString UnpackCopyDataPath(const QByteArray& data);

} // namespace vx::msg
