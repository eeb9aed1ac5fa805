// The event kinds, the small geometry records and the in-memory event classes that
// every drawing, editing, saving and replaying feature of the board works on.
#pragma once

#include <QPoint>
#include <QString>
#include <QUuid>

#include <array>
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

// One event: what happened, when, on which note and from which input slot.
class TEventMaster {
  public:
    float MediaPos = 0.0f; // seconds on the recording clock; -1 for events from before a recording
    TEventKind Kind = ekNone;
    uint16_t StrData = 0; // index into StrDataList, 65535 for none
    uint16_t EventID = 0; // number of the event within its slot
    float Scale = 0.0f;   // zoom factor when the event happened
    uint16_t VScroll = 0;
    uint16_t HScroll = 0;
    uint8_t TouchIndex = 0; // input slot 0..9
    QString NoteName;       // note picture name without extension, at most 21 characters
    QUuid Group;            // group of the object; not saved in the record files
};

// Geometry and pen of one drawable event.
class TEventDetail {
  public:
    uint16_t EventID = 0;
    TMyPoint osP, oeP;    // start and end as first drawn
    TMyPoint msP, meP;    // start and end after moves and resizes
    TMyRect OriginRF;     // bounding rectangle as first drawn
    TMyRect BoundRF;      // current bounding rectangle
    int32_t PenColor = 0; // Windows colour value, red in the low byte
    int16_t PenWidth = 0;
    float Angle = 0.0f;      // degrees about the centre of BoundRF
    bool Deleted = false;    // deleted or undone; kept in the lists
    uint8_t Transparent = 0; // pen alpha: 255 normal, 127 highlighter
    uint16_t NoteWidth = 0;  // size of the note bitmap when drawn
    uint16_t NoteHeight = 0;
    bool isTablet = false;
    std::array<TPointF, 4> mRPts{}; // rotated corners of BoundRF; not saved in the record files
};

// One point of a free-hand or brush stroke.
class TFreePenPoints {
  public:
    uint16_t EventID = 0;
    float MediaPos = 0.0f;
    TMouseBtn MouseAction = mobNone;
    float Press = 0.0f; // pressure-derived width of brush strokes, 0 for free strokes
    TMyPoint oP;        // as drawn
    TMyPoint mP;        // after moves and resizes
};

// One point of an eraser stroke.
class TErasePoints {
  public:
    uint16_t EventID = 0;
    TMouseBtn MouseAction = mobNone;
    float MediaPos = 0.0f;
    TMyPoint oP; // the eraser's centre
};

// New geometry of one object after a move, resize or rotation, for replay.
class TModifyEvent {
  public:
    uint16_t DetailID = 0;
    float MediaPos = 0.0f;
    TEventKind Kind = ekNone;
    TMyRect BoundRF;
    TMyPoint msP, meP;
    uint16_t StrData = 0;
    float Angle = 0.0f;
    uint8_t TouchIndex = 0;
};

// One object cut by one partial-eraser stroke.
class TEventDetailSub {
  public:
    uint16_t EventID = 0; // the erased object's detail
    uint16_t EraseID = 0; // the eraser stroke's event (slot 0)
    TMyRect BoundRF;
    float Angle = 0.0f;
    uint16_t Size = 0; // eraser size in pixels
    // Slot of the erased object, known in memory for the session (the file has no field for
    // it, so -1 after loading): a hole cut into one slot's object must not appear in another
    // slot's object with the same event number.
    int8_t ErasedSlot = -1;
};

// One entry of the current selection; EM refers to a master owned by a slot list.
class TSelEMInfo {
  public:
    TEventMaster* EM = nullptr;
    std::array<QPoint, 4> ModifyRPts{}; // page corners TL, TR, BR, BL of the grown, rotated frame
    std::array<QPoint, 4> tmpRPts{};
    TRectF OldRF;
    std::array<TRectF, 11> Trackers{};
    float Angle = 0.0f;
};
