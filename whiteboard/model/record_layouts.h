// The fixed-size records of the project and lesson files (current format, the early 4.3
// master record and the two records of the oldest format): each record's fields, their
// layout (offset and twin name, described once below) and the byte codec that follows from it.
// Every record is packed and little-endian; fields are encoded one by one at their offsets.
#pragma once

#include "whiteboard/model/event_values.h"
#include "whiteboard/model/record_fields.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <tuple>

// Short strings: a length byte followed by `capacity` single-byte characters in the
// ANSI code page. Decoding clamps a length byte above the capacity to the capacity.
QString DecodeShortString(const uint8_t* p, int capacity);
// Writes capacity + 1 bytes: the length, the characters, zeros after them.
void EncodeShortString(const QString& s, int capacity, uint8_t* p);
// The value a short string of this capacity keeps of s: its first characters that fit
// into `capacity` bytes (a double-byte character is never split).
QString CutShortString(const QString& s, int capacity);

// One event master, 40 bytes: what happened, when, on which note and from which input slot.
struct TEMInfo {
    static constexpr int RecSize = 40;
    static constexpr int NoteNameCapacity = 21;
    float MediaPos = 0.0f; // seconds on the recording clock; -1 for events from before a recording
    TEventKind Kind = ekNone;
    uint16_t StrData = 0; // index into StrDataList, 65535 for none
    uint16_t EventID = 0; // number of the event within its slot
    float Scale = 0.0f;   // zoom factor when the event happened
    uint16_t VScroll = 0;
    uint16_t HScroll = 0;
    uint8_t TouchIndex = 0; // input slot 0..9
    QString NoteName;       // note picture name without extension, at most NoteNameCapacity characters
    friend bool operator==(const TEMInfo&, const TEMInfo&) = default;
};

// The master record of early 4.3 documents, 36 bytes: the same fields with a shorter note name.
struct TEMInfo432 : TEMInfo {
    static constexpr int RecSize = 36;
    static constexpr int NoteNameCapacity = 17;
    friend bool operator==(const TEMInfo432&, const TEMInfo432&) = default;
};

// One event detail, 75 bytes: geometry and pen of one drawable event.
struct TEDInfo {
    static constexpr int RecSize = 75;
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
    friend bool operator==(const TEDInfo&, const TEDInfo&) = default;
};

// One point of a free-hand or brush stroke, 27 bytes. The members are in memory order, not file
// order (the layout below gives the file's): with the small ones last a point takes 28 bytes
// and the player's flag fits in the last one (a long lesson holds half a million points).
struct TFreePenInfo {
    static constexpr int RecSize = 27;
    float MediaPos = 0.0f;
    float Press = 0.0f; // pressure-derived width of brush strokes, 0 for free strokes
    TMyPoint oP;        // as drawn
    TMyPoint mP;        // after moves and resizes
    uint16_t EventID = 0;
    TMouseBtn MouseAction = mobNone;
    friend bool operator==(const TFreePenInfo&, const TFreePenInfo&) = default;
};

// One modify record, 42 bytes: new geometry of one object after a move, resize or rotation.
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

// One point of an eraser stroke, 15 bytes; the members in memory order, small ones last, like
// the stroke point's.
struct TErasePointsInfo {
    static constexpr int RecSize = 15;
    float MediaPos = 0.0f;
    TMyPoint oP; // the eraser's centre
    uint16_t EventID = 0;
    TMouseBtn MouseAction = mobNone;
    friend bool operator==(const TErasePointsInfo&, const TErasePointsInfo&) = default;
};

// One object cut by one partial-eraser stroke, 22 bytes.
struct TEDSubInfo {
    static constexpr int RecSize = 22;
    uint16_t EventID = 0; // the erased object's detail
    uint16_t EraseID = 0; // the eraser stroke's event (slot 0)
    TMyRect BoundRF;
    float Angle = 0.0f;
    uint16_t Size = 0; // eraser size in pixels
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

// The main record of the 4.1.17.10 format, 467 bytes: TDrawInfo ending after HScroll, no BGName.
struct TDrawInfo411710 : TDrawInfo {
    static constexpr int RecSize = 467;
};

// One recorded state of an object of the 4.1 formats, 729 bytes: the main record's fields with a
// DetailID (the target of its recorded points) and two flags. Drawed and Deleted are the
// player's run-time marks once loaded.
struct TRecDetailInfo : TDrawInfo {
    static constexpr int RecSize = 729;
    int32_t DetailID = 0;
    bool DefaultNote = false;
    bool Drawed = false;
    friend bool operator==(const TRecDetailInfo&, const TRecDetailInfo&) = default;
};

// The recorded state of the 4.1.17.10 format, 473 bytes: ends after Drawed, no BGName.
struct TRecDetailInfo411710 : TRecDetailInfo {
    static constexpr int RecSize = 473;
};

// One step of a 4.1 lesson's timeline, 17 bytes: the main record MainID is due at MediaPos.
struct TRecHeaderInfo {
    static constexpr int RecSize = 17;
    int32_t EventID = 0;
    int32_t MainID = 0;
    bool Drawed = false;
    double MediaPos = 0.0;
    friend bool operator==(const TRecHeaderInfo&, const TRecHeaderInfo&) = default;
};

// One point of a recorded 4.1 stroke, 56 bytes: TPtsInfo's fields with the DetailID it belongs
// to and a drawn mark (the player's run-time state once loaded).
struct TRecPtsInfo : TPtsInfo {
    static constexpr int RecSize = 56;
    int32_t DetailParentNum = 0;
    bool Drawed = false;
    friend bool operator==(const TRecPtsInfo&, const TRecPtsInfo&) = default;
};

// ---- The layouts: offsets as stored, rows in the order of the XML twin's attributes. ----

// Both master records; the twin lists the kind first and the slot last.
template <class Rec> constexpr auto MasterFields() {
    return std::tuple{
        Field("Kind", 4, &TEMInfo::Kind),
        Field("MediaPos", 0, &TEMInfo::MediaPos),
        Field("StrData", 5, &TEMInfo::StrData),
        Field("EventID", 7, &TEMInfo::EventID),
        Field("SCale", 9, &TEMInfo::Scale),
        Field("VScroll", 13, &TEMInfo::VScroll),
        Field("HScroll", 15, &TEMInfo::HScroll),
        ShortStringField("NoteName", 18, &TEMInfo::NoteName, Rec::NoteNameCapacity),
        Field("TouchIndex", 17, &TEMInfo::TouchIndex),
    };
}
template <> struct TRecordLayout<TEMInfo> { static constexpr auto Fields = MasterFields<TEMInfo>(); };
template <> struct TRecordLayout<TEMInfo432> { static constexpr auto Fields = MasterFields<TEMInfo432>(); };

template <> struct TRecordLayout<TEDInfo> {
    static constexpr std::tuple Fields{
        Field("EventID", 0, &TEDInfo::EventID),      Field("osP", 2, &TEDInfo::osP),
        UntwinnedField("oeP", 10, &TEDInfo::oeP),    Field("msP", 18, &TEDInfo::msP),
        UntwinnedField("meP", 26, &TEDInfo::meP),    Field("OriginRF", 34, &TEDInfo::OriginRF),
        Field("BoundRF", 46, &TEDInfo::BoundRF),     Field("PenColor", 58, &TEDInfo::PenColor),
        Field("PenWidth", 62, &TEDInfo::PenWidth),   Field("Angle", 64, &TEDInfo::Angle),
        Field("Deleted", 68, &TEDInfo::Deleted),     Field("Transparent", 69, &TEDInfo::Transparent),
        Field("NoteWidth", 70, &TEDInfo::NoteWidth), Field("NoteHeight", 72, &TEDInfo::NoteHeight),
        Field("isTablet", 74, &TEDInfo::isTablet),
    };
};

template <> struct TRecordLayout<TFreePenInfo> {
    static constexpr std::tuple Fields{
        Field("EventID", 0, &TFreePenInfo::EventID),
        Field("MediaPos", 2, &TFreePenInfo::MediaPos),
        Field("MouseAction", 6, &TFreePenInfo::MouseAction),
        Field("Press", 7, &TFreePenInfo::Press),
        Field("oP", 11, &TFreePenInfo::oP),
        Field("mP", 19, &TFreePenInfo::mP),
    };
};

// No twin is written of modify records.
template <> struct TRecordLayout<TModifyEventInfo> {
    static constexpr std::tuple Fields{
        Field("MediaPos", 0, &TModifyEventInfo::MediaPos),
        Field("DetailID", 4, &TModifyEventInfo::DetailID),
        Field("Kind", 6, &TModifyEventInfo::Kind),
        Field("BoundRF", 7, &TModifyEventInfo::BoundRF),
        Field("msP", 19, &TModifyEventInfo::msP),
        Field("meP", 27, &TModifyEventInfo::meP),
        Field("StrData", 35, &TModifyEventInfo::StrData),
        Field("Angle", 37, &TModifyEventInfo::Angle),
        Field("TouchIndex", 41, &TModifyEventInfo::TouchIndex),
    };
};

// No twin is written of eraser points.
template <> struct TRecordLayout<TErasePointsInfo> {
    static constexpr std::tuple Fields{
        Field("EventID", 0, &TErasePointsInfo::EventID),
        Field("MouseAction", 2, &TErasePointsInfo::MouseAction),
        Field("MediaPos", 3, &TErasePointsInfo::MediaPos),
        Field("oP", 7, &TErasePointsInfo::oP),
    };
};

template <> struct TRecordLayout<TEDSubInfo> {
    static constexpr std::tuple Fields{
        Field("EventID", 0, &TEDSubInfo::EventID), Field("EraseID", 2, &TEDSubInfo::EraseID),
        Field("BoundRF", 4, &TEDSubInfo::BoundRF), Field("Angle", 16, &TEDSubInfo::Angle),
        Field("Size", 20, &TEDSubInfo::Size),
    };
};

// The drawing records of the 4.1 formats share their fields; from MediaPos on they stand S bytes
// further in a recorded detail, which has its DetailID before them.
constexpr auto OldDrawFields(int S) {
    return std::tuple{
        Field("Kind", 0, &TDrawInfo::Kind),
        Field("SubKind", 1, &TDrawInfo::SubKind),
        Field("RecEvent", 2, &TDrawInfo::RecEvent),
        Field("SubEventID", 3, &TDrawInfo::SubEventID),
        Field("EventID", 7, &TDrawInfo::EventID),
        Field("MediaPos", 11 + S, &TDrawInfo::MediaPos),
        Field("NoteBColor", 19 + S, &TDrawInfo::NoteBColor),
        Field("NoteIndex", 23 + S, &TDrawInfo::NoteIndex),
        Field("NoteWidth", 27 + S, &TDrawInfo::NoteWidth),
        Field("NoteHeight", 31 + S, &TDrawInfo::NoteHeight),
        Field("MouseAction", 35 + S, &TDrawInfo::MouseAction),
        Field("isTablet", 36 + S, &TDrawInfo::isTablet),
        Field("osP", 37 + S, &TDrawInfo::osP),
        Field("oeP", 45 + S, &TDrawInfo::oeP),
        Field("msP", 53 + S, &TDrawInfo::msP),
        Field("meP", 61 + S, &TDrawInfo::meP),
        Field("tmpsP", 69 + S, &TDrawInfo::tmpsP),
        Field("tmpeP", 77 + S, &TDrawInfo::tmpeP),
        Field("OriginRF", 85 + S, &TDrawInfo::OriginRF),
        Field("BoundRF", 101 + S, &TDrawInfo::BoundRF),
        Field("oRPts", 117 + S, &TDrawInfo::oRPts),
        Field("mRPts", 149 + S, &TDrawInfo::mRPts),
        Field("PenColor", 181 + S, &TDrawInfo::PenColor),
        Field("PenWidth", 185 + S, &TDrawInfo::PenWidth),
        Field("Trans", 189 + S, &TDrawInfo::Trans),
        Field("PrevAngle", 190 + S, &TDrawInfo::PrevAngle),
        Field("Angle", 194 + S, &TDrawInfo::Angle),
        ShortStringField("ImageName", 198 + S, &TDrawInfo::ImageName, TDrawInfo::NameCapacity),
        Field("Deleted", 454 + S, &TDrawInfo::Deleted),
        Field("BGScale", 455 + S, &TDrawInfo::BGScale),
        Field("VScroll", 459 + S, &TDrawInfo::VScroll),
        Field("HScroll", 463 + S, &TDrawInfo::HScroll),
    };
}

// The oldest format is only read: its records have no twin.
template <> struct TRecordLayout<TDrawInfo> {
    static constexpr auto Fields = std::tuple_cat(
        OldDrawFields(0),
        std::tuple{ShortStringField("BGName", 467, &TDrawInfo::BGName, TDrawInfo::NameCapacity)});
};
template <> struct TRecordLayout<TDrawInfo411710> { static constexpr auto Fields = OldDrawFields(0); };
template <class Rec> constexpr auto RecDetailFields() {
    return std::tuple_cat(OldDrawFields(4), std::tuple{
                                                Field("DetailID", 11, &TRecDetailInfo::DetailID),
                                                Field("DefaultNote", 471, &TRecDetailInfo::DefaultNote),
                                                Field("Drawed", 472, &TRecDetailInfo::Drawed),
                                            });
}
template <> struct TRecordLayout<TRecDetailInfo> {
    static constexpr auto Fields = std::tuple_cat(
        RecDetailFields<TRecDetailInfo>(),
        std::tuple{ShortStringField("BGName", 473, &TDrawInfo::BGName, TDrawInfo::NameCapacity)});
};
template <> struct TRecordLayout<TRecDetailInfo411710> {
    static constexpr auto Fields = RecDetailFields<TRecDetailInfo411710>();
};
template <> struct TRecordLayout<TRecHeaderInfo> {
    static constexpr std::tuple Fields{
        Field("EventID", 0, &TRecHeaderInfo::EventID),
        Field("MainID", 4, &TRecHeaderInfo::MainID),
        Field("Drawed", 8, &TRecHeaderInfo::Drawed),
        Field("MediaPos", 9, &TRecHeaderInfo::MediaPos),
    };
};
template <> struct TRecordLayout<TRecPtsInfo> {
    static constexpr std::tuple Fields{
        Field("ParentNum", 0, &TPtsInfo::ParentNum),
        Field("DetailParentNum", 4, &TRecPtsInfo::DetailParentNum),
        Field("MediaPos", 8, &TPtsInfo::MediaPos),
        Field("MouseAction", 16, &TPtsInfo::MouseAction),
        ExtendedField("Press", 17, &TPtsInfo::Press),
        Field("PenWidth", 27, &TPtsInfo::PenWidth),
        Field("oPX", 31, &TPtsInfo::oPX),
        Field("oPY", 35, &TPtsInfo::oPY),
        Field("mPX", 39, &TPtsInfo::mPX),
        Field("mPY", 43, &TPtsInfo::mPY),
        Field("tmpPX", 47, &TPtsInfo::tmpPX),
        Field("tmpPY", 51, &TPtsInfo::tmpPY),
        Field("Drawed", 55, &TRecPtsInfo::Drawed),
    };
};

template <> struct TRecordLayout<TPtsInfo> {
    static constexpr std::tuple Fields{
        Field("ParentNum", 0, &TPtsInfo::ParentNum),
        Field("MediaPos", 4, &TPtsInfo::MediaPos),
        Field("MouseAction", 12, &TPtsInfo::MouseAction),
        ExtendedField("Press", 13, &TPtsInfo::Press),
        Field("PenWidth", 23, &TPtsInfo::PenWidth),
        Field("oPX", 27, &TPtsInfo::oPX),
        Field("oPY", 31, &TPtsInfo::oPY),
        Field("mPX", 35, &TPtsInfo::mPX),
        Field("mPY", 39, &TPtsInfo::mPY),
        Field("tmpPX", 43, &TPtsInfo::tmpPX),
        Field("tmpPY", 47, &TPtsInfo::tmpPY),
    };
};

// The codecs, walking the layout: Decode reads RecSize bytes at p, Encode writes RecSize bytes at p.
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
void DecodeRec(const uint8_t* p, TDrawInfo411710& r);
void EncodeRec(const TDrawInfo411710& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TRecDetailInfo& r);
void EncodeRec(const TRecDetailInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TRecDetailInfo411710& r);
void EncodeRec(const TRecDetailInfo411710& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TRecHeaderInfo& r);
void EncodeRec(const TRecHeaderInfo& r, uint8_t* p);
void DecodeRec(const uint8_t* p, TRecPtsInfo& r);
void EncodeRec(const TRecPtsInfo& r, uint8_t* p);
