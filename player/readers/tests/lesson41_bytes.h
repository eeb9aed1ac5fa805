// The record files of 4.1 lessons written byte by byte from their layouts, for the readers'
// tests: main records, recorded states, headers and both kinds of points, in either generation.
#pragma once

#include "player/readers/tests/lesson_bytes.h"

namespace lesson41_bytes {

using lesson_bytes::Rec;

// An Extended of 1.0, as the x87 stores it.
inline const char kExtendedOne[10] = {0, 0, 0, 0, 0, 0, 0, char(0x80), char(0xFF), 0x3F};

// What a drawing record holds beyond its identity.
struct Shape {
    int msx = 0, msy = 0, mex = 0, mey = 0;
    float bx = 0, by = 0, bw = 0, bh = 0;
    int32_t color = 0x0000FF; // red
    int32_t width = 4;
    bool trans = false;
    bool tablet = false;
    float angle = 0.0f;
    const char* image = "";
    float bgScale = 1.0f;
    int noteW = 200, noteH = 100;
    int32_t subEvent = 0;
};

// The fields from MediaPos on stand 4 bytes further in a recorded state (its DetailID is before).
inline Rec& DrawFields(Rec& r, int s, uint8_t kind, uint8_t subKind, int32_t eventId, double media,
                       int noteIndex, const Shape& g) {
    r.u8(0, kind).u8(1, subKind).i32(3, g.subEvent).i32(7, eventId);
    r.f64(11 + s, media)
        .i32(19 + s, 0xFFFFFF)
        .i32(23 + s, noteIndex)
        .i32(27 + s, g.noteW)
        .i32(31 + s, g.noteH);
    r.u8(36 + s, g.tablet ? 1 : 0).pt(53 + s, g.msx, g.msy).pt(61 + s, g.mex, g.mey);
    r.f32(101 + s, g.bx).f32(105 + s, g.by).f32(109 + s, g.bw).f32(113 + s, g.bh);
    r.i32(181 + s, g.color).i32(185 + s, g.width).u8(189 + s, g.trans ? 1 : 0).f32(194 + s, g.angle);
    r.str(198 + s, g.image).f32(455 + s, g.bgScale);
    return r;
}

// A main record: 723 bytes with its note name, or 467 bytes (4.1.17.10) without.
inline QByteArray Main(uint8_t kind, int32_t eventId, double media, int noteIndex, const char* bgName,
                       const Shape& g = {}, bool older = false) {
    Rec r(older ? 467 : 723);
    DrawFields(r, 0, kind, 0, eventId, media, noteIndex, g);
    if (!older) r.str(467, bgName);
    return r.b;
}

// A recorded state: 729 bytes with its note name, or 473 bytes without. The file's Drawed and
// DefaultNote bytes are set, as the player must not take them.
inline QByteArray Detail(uint8_t kind, uint8_t subKind, int32_t eventId, int32_t detailId, double media,
                         int noteIndex, const char* bgName, const Shape& g = {}, bool older = false) {
    Rec r(older ? 473 : 729);
    DrawFields(r, 4, kind, subKind, eventId, media, noteIndex, g);
    r.i32(11, detailId).u8(471, 1).u8(472, 1);
    if (!older) r.str(473, bgName);
    return r.b;
}

inline QByteArray Header(int32_t eventId, int32_t mainId, double media) {
    return Rec(17).i32(0, eventId).i32(4, mainId).f64(9, media).b;
}

// A recorded point (56 bytes), its Drawed byte set in the file.
inline QByteArray RecPt(int32_t detailId, double media, uint8_t action, int x, int y, float width = 4.0f,
                        bool pressOne = false) {
    Rec r(56);
    r.i32(4, detailId).f64(8, media).u8(16, action).f32(27, width).pt(39, x, y).u8(55, 1);
    if (pressOne)
        for (int i = 0; i < 10; ++i)
            r.b[17 + i] = kExtendedOne[i];
    return r.b;
}

// A point drawn before the recording (51 bytes).
inline QByteArray Pt(int32_t parent, uint8_t action, int x, int y) {
    return Rec(51).i32(0, parent).f64(4, -1.0).u8(12, action).f32(23, 4.0f).pt(35, x, y).b;
}

} // namespace lesson41_bytes
