// Lesson files written byte by byte from the record layouts, for the readers' tests: record
// files, both header layouts, and a lesson folder zipped into a lesson archive.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace lesson_bytes {

// A record of N bytes filled field by field at its offsets, little-endian.
struct Rec {
    QByteArray b;
    explicit Rec(int n) : b(n, '\0') {}
    Rec& u8(int at, uint8_t v) {
        b[at] = char(v);
        return *this;
    }
    Rec& u16(int at, uint16_t v) { return u8(at, uint8_t(v)).u8(at + 1, uint8_t(v >> 8)); }
    Rec& i32(int at, int32_t v) {
        return u16(at, uint16_t(uint32_t(v))).u16(at + 2, uint16_t(uint32_t(v) >> 16));
    }
    Rec& f32(int at, float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return i32(at, int32_t(u));
    }
    Rec& f64(int at, double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        return i32(at, int32_t(uint32_t(u))).i32(at + 4, int32_t(uint32_t(u >> 32)));
    }
    Rec& pt(int at, int x, int y) { return i32(at, x).i32(at + 4, y); }
    Rec& rect(int at, int x, int y, int w, int h) {
        return i32(at, x).i32(at + 4, y).u16(at + 8, uint16_t(w)).u16(at + 10, uint16_t(h));
    }
    Rec& str(int at, const char* s) { // a short string: length byte and characters
        const int n = int(std::strlen(s));
        u8(at, uint8_t(n));
        for (int i = 0; i < n; ++i)
            b[at + 1 + i] = s[i];
        return *this;
    }
    Rec& wide(int at, const char* s) { // UTF-16 characters, the rest zero
        for (int i = 0; s[i]; ++i)
            u16(at + 2 * i, uint16_t(uint8_t(s[i])));
        return *this;
    }
};

// Master (40 bytes, or 36 for early 4.3 lessons).
inline QByteArray EM(float media, uint8_t kind, uint16_t eventId, uint8_t slot, const char* note,
                     uint16_t strData = 0xFFFF, bool early = false) {
    return Rec(early ? 36 : 40)
        .f32(0, media)
        .u8(4, kind)
        .u16(5, strData)
        .u16(7, eventId)
        .f32(9, 1.0f)
        .u8(17, slot)
        .str(18, note)
        .b;
}

struct Geometry {
    int osx = 0, osy = 0, oex = 0, oey = 0;
    int ox = 0, oy = 0, ow = 0, oh = 0;
};

// Detail (75 bytes); the final geometry equals the first-drawn one.
inline QByteArray ED(uint16_t eventId, const Geometry& g, int32_t color = 0x0000FF, int16_t width = 4,
                     uint8_t alpha = 255, int noteW = 800, int noteH = 600, bool tablet = false) {
    return Rec(75)
        .u16(0, eventId)
        .pt(2, g.osx, g.osy)
        .pt(10, g.oex, g.oey)
        .pt(18, g.osx, g.osy)
        .pt(26, g.oex, g.oey)
        .rect(34, g.ox, g.oy, g.ow, g.oh)
        .rect(46, g.ox, g.oy, g.ow, g.oh)
        .i32(58, color)
        .u16(62, uint16_t(width))
        .u8(69, alpha)
        .u16(70, uint16_t(noteW))
        .u16(72, uint16_t(noteH))
        .u8(74, tablet ? 1 : 0)
        .b;
}

// Stroke point (27 bytes).
inline QByteArray Pt(uint16_t eventId, float media, uint8_t action, int x, int y, float press = 0.0f) {
    return Rec(27).u16(0, eventId).f32(2, media).u8(6, action).f32(7, press).pt(11, x, y).pt(19, x, y).b;
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

inline QByteArray Join(std::initializer_list<QByteArray> recs) {
    QByteArray out;
    for (const QByteArray& r : recs)
        out += r;
    return out;
}

// The 528-byte header.
inline QByteArray Header528(const char* version, const char* title = "", int w = 800, int h = 600,
                            int32_t noteColor = 0xFFFFFF) {
    return Rec(528).u8(0, 2).str(1, title).str(160, version).i32(192, w).i32(196, h).i32(200, noteColor).b;
}

// The board's 851-byte wide header.
inline QByteArray Header851(const char* version, const char* title = "", int w = 800, int h = 600,
                            int32_t noteColorIndex = 15, const char* logo = "") {
    return Rec(851)
        .u8(0, 1)
        .wide(1, title)
        .wide(265, version)
        .i32(313, w)
        .i32(317, h)
        .i32(321, noteColorIndex)
        .wide(325, logo)
        .i32(835, 200)
        .i32(839, 9)
        .i32(843, 1)
        .b;
}

} // namespace lesson_bytes
