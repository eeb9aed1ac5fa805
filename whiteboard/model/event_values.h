// The event kinds, pen phases and small geometry records that the record files and the
// in-memory events are made of.
#pragma once

#include <cstdint>

// What a recorded event is, and at the same time the board's current tool.
// Stored as one byte; a value read from a file may lie outside the named members.
enum TEventKind : uint8_t {
    ekNone = 0,
    ekNoteChange = 1,
    ekImage = 2,
    ekFree = 3,
    ekBrush = 4,
    ekLine = 5,
    ekRect = 6,
    ekFillRect = 7,
    ekEllipse = 8,
    ekFillEllipse = 9,
    ekBArrow = 10,
    ekEArrow = 11,
    ekSelect = 12,
    ekEraseAll = 13,
    ekSelEraser = 14,
    ekAreaEraser = 15,
    ekZoomFix = 16,
    ekZoomRect = 17,
    ekZoomIn = 18,
    ekZoomOut = 19,
    ekMove = 20,
    ekResize = 21,
    ekRotate = 22,
    ekDelAll = 23,
    ekDel = 24,
    ekZoom = 25,
    ekScroll = 26,
    ekMoveAll = 27,
    ekPaste = 28,
    ekStartRec = 29,
    ekEndRec = 30,
    ekFreeEraser = 31,
    ekSmartFigure = 32,
};

// Kinds 2..11 leave pixels on a note: the objects that selection and editing work on.
inline bool IsDrawableKind(TEventKind k) {
    return k >= ekImage && k <= ekEArrow;
}

// Phase of a point within a stroke.
enum TMouseBtn : uint8_t { mobNone = 0, mobDown = 1, mobMove = 2, mobUp = 3 };

// Pen transparency of the tools; a detail keeps it as the alpha value instead.
enum TPenTransparency : uint8_t { ptNormal = 0, ptLight = 1 };
constexpr uint8_t kAlphaNormal = 255;
constexpr uint8_t kAlphaHighlighter = 127;

// Number of input slots (the mouse and nine more pens or touch contacts).
constexpr int kSlotCount = 10;
inline bool IsSlotIndex(int i) {
    return i >= 0 && i < kSlotCount;
}

// Integer point in note coordinates.
struct TMyPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TMyPoint&, const TMyPoint&) = default;
};

// Integer rectangle in note coordinates; the size is unsigned 16-bit as stored.
struct TMyRect {
    int32_t X = 0;
    int32_t Y = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    friend bool operator==(const TMyRect&, const TMyRect&) = default;
};

// Single-precision point and rectangle (the rotated corners, selection rectangles, old records).
struct TPointF {
    float X = 0.0f;
    float Y = 0.0f;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};
struct TRectF {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    friend bool operator==(const TRectF&, const TRectF&) = default;
};
