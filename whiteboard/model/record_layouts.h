// The fixed-size records of the project and lesson files (current format, the early 4.3
// master record and the two records of the oldest format), each with its byte codec.
// Every record is packed and little-endian; fields are encoded one by one at their offsets.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>

// Short strings: a length byte followed by `capacity` single-byte characters in the
// ANSI code page. Decoding clamps a length byte above the capacity to the capacity.
QString DecodeShortString(const uint8_t* p, int capacity);
// Writes capacity + 1 bytes: the length, the characters, zeros after them.
void EncodeShortString(const QString& s, int capacity, uint8_t* p);
// The value a short string of this capacity keeps of s: its first characters that fit
// into `capacity` bytes (a double-byte character is never split).
QString CutShortString(const QString& s, int capacity);

// One event master, 40 bytes.
struct TEMInfo {
    static constexpr int RecSize = 40;
    static constexpr int NoteNameCapacity = 21;
    float MediaPos = 0.0f;
    TEventKind Kind = ekNone;
    uint16_t StrData = 0;
    uint16_t EventID = 0;
    float Scale = 0.0f;
    uint16_t VScroll = 0;
    uint16_t HScroll = 0;
    uint8_t TouchIndex = 0;
    QString NoteName;
    friend bool operator==(const TEMInfo&, const TEMInfo&) = default;
};

// The master record of early 4.3 documents, 36 bytes: a shorter note name.
struct TEMInfo432 {
    static constexpr int RecSize = 36;
    static constexpr int NoteNameCapacity = 17;
    float MediaPos = 0.0f;
    TEventKind Kind = ekNone;
    uint16_t StrData = 0;
    uint16_t EventID = 0;
    float Scale = 0.0f;
    uint16_t VScroll = 0;
    uint16_t HScroll = 0;
    uint8_t TouchIndex = 0;
    QString NoteName;
    friend bool operator==(const TEMInfo432&, const TEMInfo432&) = default;
};

// One event detail, 75 bytes.
struct TEDInfo {
    static constexpr int RecSize = 75;
    uint16_t EventID = 0;
    TMyPoint osP, oeP, msP, meP;
    TMyRect OriginRF, BoundRF;
    int32_t PenColor = 0;
    int16_t PenWidth = 0;
    float Angle = 0.0f;
    bool Deleted = false;
    uint8_t Transparent = 0;
    uint16_t NoteWidth = 0;
    uint16_t NoteHeight = 0;
    bool isTablet = false;
    friend bool operator==(const TEDInfo&, const TEDInfo&) = default;
};

// One stroke point, 27 bytes.
struct TFreePenInfo {
    static constexpr int RecSize = 27;
    uint16_t EventID = 0;
    float MediaPos = 0.0f;
    TMouseBtn MouseAction = mobNone;
    float Press = 0.0f;
    TMyPoint oP, mP;
    friend bool operator==(const TFreePenInfo&, const TFreePenInfo&) = default;
};

// One modify record, 42 bytes.
struct TModifyEventInfo {
    static constexpr int RecSize = 42;
    float MediaPos = 0.0f;
    uint16_t DetailID = 0;
    TEventKind Kind = ekNone;
    TMyRect BoundRF;
    TMyPoint msP, meP;
    uint16_t StrData = 0;
    float Angle = 0.0f;
    uint8_t TouchIndex = 0;
    friend bool operator==(const TModifyEventInfo&, const TModifyEventInfo&) = default;
};

// One eraser point, 15 bytes.
struct TErasePointsInfo {
    static constexpr int RecSize = 15;
    uint16_t EventID = 0;
    TMouseBtn MouseAction = mobNone;
    float MediaPos = 0.0f;
    TMyPoint oP;
    friend bool operator==(const TErasePointsInfo&, const TErasePointsInfo&) = default;
};

// One partial-erase record, 22 bytes.
struct TEDSubInfo {
    static constexpr int RecSize = 22;
    uint16_t EventID = 0;
    uint16_t EraseID = 0;
    TMyRect BoundRF;
    float Angle = 0.0f;
    uint16_t Size = 0;
    friend bool operator==(const TEDSubInfo&, const TEDSubInfo&) = default;
};

// Enumerations of the oldest project format.
enum TDrawTool : uint8_t {
    ntBackground = 0,
    ntImage,
    ntFree,
    ntBrush,
    ntLine,
    ntRect,
    ntFillRect,
    ntEllipse,
    ntFillEllipse,
    ntBArrow,
    ntEArrow,
    ntSelect,
    ntEraseAll,
    ntSelEraser,
    ntAreaEraser,
    ntZoomFix,
    ntZoomRect,
    ntZoomIn,
    ntZoomOut,
    ntMove,
    ntResize,
    ntRotate,
    ntNoteChange,
    ntDelAll,
    ntDel,
    ntZoom,
    ntScroll,
    ntMoveAll,
    ntPaste, // 28
};
enum TRecEvent : uint8_t { reNone = 0, reMove, reResize, reRotate };
enum TMouseAction : uint8_t { makNone = 0, makDown, makMove, makUp };

// One drawing event of the oldest project format, 723 bytes (read only).
struct TDrawInfo {
    static constexpr int RecSize = 723;
    static constexpr int NameCapacity = 255;
    TDrawTool Kind = ntBackground;
    TDrawTool SubKind = ntBackground;
    TRecEvent RecEvent = reNone;
    int32_t SubEventID = 0;
    int32_t EventID = 0;
    double MediaPos = 0.0;
    int32_t NoteBColor = 0;
    int32_t NoteIndex = 0;
    int32_t NoteWidth = 0;
    int32_t NoteHeight = 0;
    TMouseAction MouseAction = makNone;
    bool isTablet = false;
    QPoint osP, oeP, msP, meP, tmpsP, tmpeP;
    TRectF OriginRF, BoundRF;
    std::array<TPointF, 4> oRPts{}, mRPts{};
    int32_t PenColor = 0;
    int32_t PenWidth = 0;
    bool Trans = false;
    float PrevAngle = 0.0f;
    float Angle = 0.0f;
    QString ImageName;
    bool Deleted = false;
    float BGScale = 0.0f;
    int32_t VScroll = 0;
    int32_t HScroll = 0;
    QString BGName;
    friend bool operator==(const TDrawInfo&, const TDrawInfo&) = default;
};

// One point of the oldest format, 51 bytes (read only). Press is an 80-bit Extended on disk.
struct TPtsInfo {
    static constexpr int RecSize = 51;
    int32_t ParentNum = 0;
    double MediaPos = 0.0;
    TMouseAction MouseAction = makNone;
    double Press = 0.0;
    float PenWidth = 0.0f;
    int32_t oPX = 0, oPY = 0;
    int32_t mPX = 0, mPY = 0;
    int32_t tmpPX = 0, tmpPY = 0;
    friend bool operator==(const TPtsInfo&, const TPtsInfo&) = default;
};

// Field-by-field codecs: Decode reads RecSize bytes at p, Encode writes RecSize bytes at p.
void DecodeRec(const uint8_t* p, TEMInfo& r);
void EncodeRec(const TEMInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TEMInfo432& r);
void EncodeRec(const TEMInfo432& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TEDInfo& r);
void EncodeRec(const TEDInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TFreePenInfo& r);
void EncodeRec(const TFreePenInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TModifyEventInfo& r);
void EncodeRec(const TModifyEventInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TErasePointsInfo& r);
void EncodeRec(const TErasePointsInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TEDSubInfo& r);
void EncodeRec(const TEDSubInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TDrawInfo& r);
void EncodeRec(const TDrawInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TPtsInfo& r);
void EncodeRec(const TPtsInfo& r, uint8_t* p);
