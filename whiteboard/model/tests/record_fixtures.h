// Helpers for the record tests: hand-typed hex fixtures.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <utility>

// Bytes from hex text; spaces and line breaks are ignored.
inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A zero record of `size` bytes with hand-typed hex pieces placed at their offsets.
inline QByteArray Patched(int size, std::initializer_list<std::pair<int, const char*>> pieces) {
    QByteArray b(size, '\0');
    for (const auto& [offset, hex] : pieces) {
        const QByteArray part = Hex(hex);
        b.replace(offset, part.size(), part);
    }
    b.truncate(size);
    return b;
}

inline const uint8_t* U8(const QByteArray& b) {
    return reinterpret_cast<const uint8_t*>(b.constData());
}
