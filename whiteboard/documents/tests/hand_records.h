// Record bytes written by hand from the published layouts, independent of the program's own
// codecs, so that tests can build project files the way another writer would.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>

namespace hand {

inline void U8(QByteArray& b, int at, uint8_t v) {
    b[at] = char(v);
}
inline void U16(QByteArray& b, int at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void I32(QByteArray& b, int at, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((u >> (8 * i)) & 0xFF);
}
inline void F32(QByteArray& b, int at, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    I32(b, at, int32_t(u));
}
inline void F64(QByteArray& b, int at, double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    I32(b, at, int32_t(uint32_t(u)));
    I32(b, at + 4, int32_t(uint32_t(u >> 32)));
}
inline void Str(QByteArray& b, int at, const QByteArray& s) {
    b[at] = char(s.size());
    for (int i = 0; i < s.size(); ++i)
        b[at + 1 + i] = s[i];
}

// TEMInfo (40 bytes) or, with early = true, TEMInfo432 (36 bytes).
inline QByteArray Master(uint8_t kind, uint16_t eventId, uint8_t slot, const QByteArray& note,
                         uint16_t strData = 0xFFFF, bool early = false) {
    QByteArray b(early ? 36 : 40, '\0');
    F32(b, 0, 0.0f);
    U8(b, 4, kind);
    U16(b, 5, strData);
    U16(b, 7, eventId);
    F32(b, 9, 1.0f);
    U8(b, 17, slot);
    Str(b, 18, note);
    return b;
}

// TEDInfo, 75 bytes.
inline QByteArray Detail(uint16_t eventId, int x, int y, int w, int h, int32_t colour, int16_t width,
                         int noteW, int noteH) {
    QByteArray b(75, '\0');
    U16(b, 0, eventId);
    for (int p : {2, 18}) { // osP, msP
        I32(b, p, x);
        I32(b, p + 4, y);
    }
    for (int p : {10, 26}) { // oeP, meP
        I32(b, p, x + w);
        I32(b, p + 4, y + h);
    }
    for (int r : {34, 46}) { // OriginRF, BoundRF
        I32(b, r, x);
        I32(b, r + 4, y);
        U16(b, r + 8, uint16_t(w));
        U16(b, r + 10, uint16_t(h));
    }
    I32(b, 58, colour);
    U16(b, 62, uint16_t(width));
    F32(b, 64, 0.0f);
    U8(b, 68, 0);
    U8(b, 69, 255);
    U16(b, 70, uint16_t(noteW));
    U16(b, 72, uint16_t(noteH));
    return b;
}

// TFreePenInfo, 27 bytes.
inline QByteArray Point(uint16_t eventId, uint8_t action, int x, int y) {
    QByteArray b(27, '\0');
    U16(b, 0, eventId);
    U8(b, 6, action);
    I32(b, 11, x);
    I32(b, 15, y);
    I32(b, 19, x);
    I32(b, 23, y);
    return b;
}

// TQWPInfo, 1368 bytes, with the version text at offset 804.
inline QByteArray ProjectHeader(const QByteArray& version, int notes, int width, int height) {
    QByteArray b(1368, '\0');
    F64(b, 528, 45000.0);
    Str(b, 804, version);
    I32(b, 828, notes);
    I32(b, 1356, width);
    I32(b, 1360, height);
    return b;
}

// TDrawInfo of the oldest format, 723 bytes.
inline QByteArray DrawRecord(uint8_t kind, int x, int y, int w, int h, int32_t colour, int penWidth,
                             const QByteArray& bgName, const QByteArray& imageName = {}, bool trans = false,
                             int noteW = 1024, int noteH = 768) {
    QByteArray b(723, '\0');
    U8(b, 0, kind);
    F64(b, 11, 2.5);
    I32(b, 27, noteW);
    I32(b, 31, noteH);
    for (int p : {37, 53}) { // osP, msP
        I32(b, p, x);
        I32(b, p + 4, y);
    }
    for (int p : {45, 61}) { // oeP, meP
        I32(b, p, x + w);
        I32(b, p + 4, y + h);
    }
    for (int r : {85, 101}) { // OriginRF, BoundRF as Singles
        F32(b, r, float(x));
        F32(b, r + 4, float(y));
        F32(b, r + 8, float(w) + 0.4f);
        F32(b, r + 12, float(h) + 0.6f);
    }
    I32(b, 181, colour);
    I32(b, 185, 0x10000 | penWidth); // only the low 16 bits count
    U8(b, 189, trans ? 1 : 0);
    Str(b, 198, imageName);
    F32(b, 455, 1.0f);
    I32(b, 459, 0x12345);
    I32(b, 463, 7);
    Str(b, 467, bgName);
    return b;
}

// TPtsInfo of the oldest format, 51 bytes (Press as an 80-bit Extended 1.0).
inline QByteArray OldPoint(int32_t parent, uint8_t action, int x, int y) {
    QByteArray b(51, '\0');
    I32(b, 0, parent);
    F64(b, 4, 3.0);
    U8(b, 12, action);
    // 1.0 as Extended: mantissa 0x8000000000000000, exponent 0x3FFF.
    b[13 + 7] = char(0x80);
    b[13 + 8] = char(0xFF);
    b[13 + 9] = char(0x3F);
    I32(b, 27, x);
    I32(b, 31, y);
    I32(b, 35, x);
    I32(b, 39, y);
    return b;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace hand
