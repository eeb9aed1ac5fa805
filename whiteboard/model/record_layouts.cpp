#include "whiteboard/model/record_layouts.h"

#include "platform/byteorder.h"
#include "platform/codepage.h"
#include "platform/oldformats.h"

#include <algorithm>
#include <cstring>

using namespace vx::le;

namespace {

bool IsAscii(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

bool IsAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// The ANSI bytes a short string of this capacity stores for s. Every code page in use
// keeps ASCII as is, so plain names skip the converter.
QByteArray ShortStringBytes(const QString& s, int capacity) {
    const QString value = CutShortString(s, capacity);
    return IsAscii(value) ? value.toLatin1() : vx::UnicodeToAnsi(value);
}

TMyPoint GetPoint(const uint8_t* p) {
    return TMyPoint{GetI32(p), GetI32(p + 4)};
}
void PutPoint(uint8_t* p, const TMyPoint& v) {
    PutI32(p, v.X);
    PutI32(p + 4, v.Y);
}
QPoint GetQPoint(const uint8_t* p) {
    return QPoint(GetI32(p), GetI32(p + 4));
}
void PutQPoint(uint8_t* p, const QPoint& v) {
    PutI32(p, v.x());
    PutI32(p + 4, v.y());
}
TMyRect GetRect(const uint8_t* p) {
    return TMyRect{GetI32(p), GetI32(p + 4), GetU16(p + 8), GetU16(p + 10)};
}
void PutRect(uint8_t* p, const TMyRect& r) {
    PutI32(p, r.X);
    PutI32(p + 4, r.Y);
    PutU16(p + 8, r.Width);
    PutU16(p + 10, r.Height);
}
TPointF GetPointF(const uint8_t* p) {
    return TPointF{GetF32(p), GetF32(p + 4)};
}
void PutPointF(uint8_t* p, const TPointF& v) {
    PutF32(p, v.X);
    PutF32(p + 4, v.Y);
}
TRectF GetRectF(const uint8_t* p) {
    return TRectF{GetF32(p), GetF32(p + 4), GetF32(p + 8), GetF32(p + 12)};
}
void PutRectF(uint8_t* p, const TRectF& r) {
    PutF32(p, r.X);
    PutF32(p + 4, r.Y);
    PutF32(p + 8, r.Width);
    PutF32(p + 12, r.Height);
}
bool GetBool(const uint8_t* p) {
    return p[0] != 0;
}
void PutBool(uint8_t* p, bool v) {
    p[0] = v ? 1 : 0;
}

// Offsets 0..17 are shared by both master records; the note name follows at 18.
template <class Rec> void DecodeMaster(const uint8_t* p, Rec& r) {
    r.MediaPos = GetF32(p + 0);
    r.Kind = static_cast<TEventKind>(GetU8(p + 4));
    r.StrData = GetU16(p + 5);
    r.EventID = GetU16(p + 7);
    r.Scale = GetF32(p + 9);
    r.VScroll = GetU16(p + 13);
    r.HScroll = GetU16(p + 15);
    r.TouchIndex = GetU8(p + 17);
    r.NoteName = DecodeShortString(p + 18, Rec::NoteNameCapacity);
}

template <class Rec> void EncodeMaster(const Rec& r, uint8_t* p) {
    PutF32(p + 0, r.MediaPos);
    PutU8(p + 4, r.Kind);
    PutU16(p + 5, r.StrData);
    PutU16(p + 7, r.EventID);
    PutF32(p + 9, r.Scale);
    PutU16(p + 13, r.VScroll);
    PutU16(p + 15, r.HScroll);
    PutU8(p + 17, r.TouchIndex);
    EncodeShortString(r.NoteName, Rec::NoteNameCapacity, p + 18);
}

} // namespace

QString DecodeShortString(const uint8_t* p, int capacity) {
    const int len = std::min<int>(p[0], capacity);
    const uint8_t* chars = p + 1;
    if (IsAscii(chars, len)) return QString::fromLatin1(reinterpret_cast<const char*>(chars), len);
    return vx::AnsiToUnicode(reinterpret_cast<const char*>(chars), len);
}

void EncodeShortString(const QString& s, int capacity, uint8_t* p) {
    const QByteArray bytes = ShortStringBytes(s, capacity);
    const int len = std::min<int>(static_cast<int>(bytes.size()), capacity);
    std::memset(p, 0, static_cast<size_t>(capacity) + 1);
    p[0] = static_cast<uint8_t>(len);
    std::memcpy(p + 1, bytes.constData(), static_cast<size_t>(len));
}

QString CutShortString(const QString& s, int capacity) {
    if (IsAscii(s)) return s.left(capacity);
    if (vx::UnicodeToAnsi(s).size() <= capacity) return s;
    // Too long: drop whole characters from the end until the rest fits, so that a
    // double-byte character is never cut in half.
    const QList<uint> codes = s.toUcs4();
    for (qsizetype k = std::min<qsizetype>(codes.size(), capacity); k > 0; --k) {
        QString part = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), k);
        if (vx::UnicodeToAnsi(part).size() <= capacity) return part;
    }
    return {};
}

void DecodeRec(const uint8_t* p, TEMInfo& r) {
    DecodeMaster(p, r);
}
void EncodeRec(const TEMInfo& r, uint8_t* p) {
    EncodeMaster(r, p);
}
void DecodeRec(const uint8_t* p, TEMInfo432& r) {
    DecodeMaster(p, r);
}
void EncodeRec(const TEMInfo432& r, uint8_t* p) {
    EncodeMaster(r, p);
}

void DecodeRec(const uint8_t* p, TEDInfo& r) {
    r.EventID = GetU16(p + 0);
    r.osP = GetPoint(p + 2);
    r.oeP = GetPoint(p + 10);
    r.msP = GetPoint(p + 18);
    r.meP = GetPoint(p + 26);
    r.OriginRF = GetRect(p + 34);
    r.BoundRF = GetRect(p + 46);
    r.PenColor = GetI32(p + 58);
    r.PenWidth = GetI16(p + 62);
    r.Angle = GetF32(p + 64);
    r.Deleted = GetBool(p + 68);
    r.Transparent = GetU8(p + 69);
    r.NoteWidth = GetU16(p + 70);
    r.NoteHeight = GetU16(p + 72);
    r.isTablet = GetBool(p + 74);
}

void EncodeRec(const TEDInfo& r, uint8_t* p) {
    PutU16(p + 0, r.EventID);
    PutPoint(p + 2, r.osP);
    PutPoint(p + 10, r.oeP);
    PutPoint(p + 18, r.msP);
    PutPoint(p + 26, r.meP);
    PutRect(p + 34, r.OriginRF);
    PutRect(p + 46, r.BoundRF);
    PutI32(p + 58, r.PenColor);
    PutI16(p + 62, r.PenWidth);
    PutF32(p + 64, r.Angle);
    PutBool(p + 68, r.Deleted);
    PutU8(p + 69, r.Transparent);
    PutU16(p + 70, r.NoteWidth);
    PutU16(p + 72, r.NoteHeight);
    PutBool(p + 74, r.isTablet);
}

void DecodeRec(const uint8_t* p, TFreePenInfo& r) {
    r.EventID = GetU16(p + 0);
    r.MediaPos = GetF32(p + 2);
    r.MouseAction = static_cast<TMouseBtn>(GetU8(p + 6));
    r.Press = GetF32(p + 7);
    r.oP = GetPoint(p + 11);
    r.mP = GetPoint(p + 19);
}

void EncodeRec(const TFreePenInfo& r, uint8_t* p) {
    PutU16(p + 0, r.EventID);
    PutF32(p + 2, r.MediaPos);
    PutU8(p + 6, r.MouseAction);
    PutF32(p + 7, r.Press);
    PutPoint(p + 11, r.oP);
    PutPoint(p + 19, r.mP);
}

void DecodeRec(const uint8_t* p, TModifyEventInfo& r) {
    r.MediaPos = GetF32(p + 0);
    r.DetailID = GetU16(p + 4);
    r.Kind = static_cast<TEventKind>(GetU8(p + 6));
    r.BoundRF = GetRect(p + 7);
    r.msP = GetPoint(p + 19);
    r.meP = GetPoint(p + 27);
    r.StrData = GetU16(p + 35);
    r.Angle = GetF32(p + 37);
    r.TouchIndex = GetU8(p + 41);
}

void EncodeRec(const TModifyEventInfo& r, uint8_t* p) {
    PutF32(p + 0, r.MediaPos);
    PutU16(p + 4, r.DetailID);
    PutU8(p + 6, r.Kind);
    PutRect(p + 7, r.BoundRF);
    PutPoint(p + 19, r.msP);
    PutPoint(p + 27, r.meP);
    PutU16(p + 35, r.StrData);
    PutF32(p + 37, r.Angle);
    PutU8(p + 41, r.TouchIndex);
}

void DecodeRec(const uint8_t* p, TErasePointsInfo& r) {
    r.EventID = GetU16(p + 0);
    r.MouseAction = static_cast<TMouseBtn>(GetU8(p + 2));
    r.MediaPos = GetF32(p + 3);
    r.oP = GetPoint(p + 7);
}

void EncodeRec(const TErasePointsInfo& r, uint8_t* p) {
    PutU16(p + 0, r.EventID);
    PutU8(p + 2, r.MouseAction);
    PutF32(p + 3, r.MediaPos);
    PutPoint(p + 7, r.oP);
}

void DecodeRec(const uint8_t* p, TEDSubInfo& r) {
    r.EventID = GetU16(p + 0);
    r.EraseID = GetU16(p + 2);
    r.BoundRF = GetRect(p + 4);
    r.Angle = GetF32(p + 16);
    r.Size = GetU16(p + 20);
}

void EncodeRec(const TEDSubInfo& r, uint8_t* p) {
    PutU16(p + 0, r.EventID);
    PutU16(p + 2, r.EraseID);
    PutRect(p + 4, r.BoundRF);
    PutF32(p + 16, r.Angle);
    PutU16(p + 20, r.Size);
}

void DecodeRec(const uint8_t* p, TDrawInfo& r) {
    r.Kind = static_cast<TDrawTool>(GetU8(p + 0));
    r.SubKind = static_cast<TDrawTool>(GetU8(p + 1));
    r.RecEvent = static_cast<TRecEvent>(GetU8(p + 2));
    r.SubEventID = GetI32(p + 3);
    r.EventID = GetI32(p + 7);
    r.MediaPos = GetF64(p + 11);
    r.NoteBColor = GetI32(p + 19);
    r.NoteIndex = GetI32(p + 23);
    r.NoteWidth = GetI32(p + 27);
    r.NoteHeight = GetI32(p + 31);
    r.MouseAction = static_cast<TMouseAction>(GetU8(p + 35));
    r.isTablet = GetBool(p + 36);
    r.osP = GetQPoint(p + 37);
    r.oeP = GetQPoint(p + 45);
    r.msP = GetQPoint(p + 53);
    r.meP = GetQPoint(p + 61);
    r.tmpsP = GetQPoint(p + 69);
    r.tmpeP = GetQPoint(p + 77);
    r.OriginRF = GetRectF(p + 85);
    r.BoundRF = GetRectF(p + 101);
    for (int i = 0; i < 4; ++i)
        r.oRPts[i] = GetPointF(p + 117 + 8 * i);
    for (int i = 0; i < 4; ++i)
        r.mRPts[i] = GetPointF(p + 149 + 8 * i);
    r.PenColor = GetI32(p + 181);
    r.PenWidth = GetI32(p + 185);
    r.Trans = GetBool(p + 189);
    r.PrevAngle = GetF32(p + 190);
    r.Angle = GetF32(p + 194);
    r.ImageName = DecodeShortString(p + 198, TDrawInfo::NameCapacity);
    r.Deleted = GetBool(p + 454);
    r.BGScale = GetF32(p + 455);
    r.VScroll = GetI32(p + 459);
    r.HScroll = GetI32(p + 463);
    r.BGName = DecodeShortString(p + 467, TDrawInfo::NameCapacity);
}

void EncodeRec(const TDrawInfo& r, uint8_t* p) {
    PutU8(p + 0, r.Kind);
    PutU8(p + 1, r.SubKind);
    PutU8(p + 2, r.RecEvent);
    PutI32(p + 3, r.SubEventID);
    PutI32(p + 7, r.EventID);
    PutF64(p + 11, r.MediaPos);
    PutI32(p + 19, r.NoteBColor);
    PutI32(p + 23, r.NoteIndex);
    PutI32(p + 27, r.NoteWidth);
    PutI32(p + 31, r.NoteHeight);
    PutU8(p + 35, r.MouseAction);
    PutBool(p + 36, r.isTablet);
    PutQPoint(p + 37, r.osP);
    PutQPoint(p + 45, r.oeP);
    PutQPoint(p + 53, r.msP);
    PutQPoint(p + 61, r.meP);
    PutQPoint(p + 69, r.tmpsP);
    PutQPoint(p + 77, r.tmpeP);
    PutRectF(p + 85, r.OriginRF);
    PutRectF(p + 101, r.BoundRF);
    for (int i = 0; i < 4; ++i)
        PutPointF(p + 117 + 8 * i, r.oRPts[i]);
    for (int i = 0; i < 4; ++i)
        PutPointF(p + 149 + 8 * i, r.mRPts[i]);
    PutI32(p + 181, r.PenColor);
    PutI32(p + 185, r.PenWidth);
    PutBool(p + 189, r.Trans);
    PutF32(p + 190, r.PrevAngle);
    PutF32(p + 194, r.Angle);
    EncodeShortString(r.ImageName, TDrawInfo::NameCapacity, p + 198);
    PutBool(p + 454, r.Deleted);
    PutF32(p + 455, r.BGScale);
    PutI32(p + 459, r.VScroll);
    PutI32(p + 463, r.HScroll);
    EncodeShortString(r.BGName, TDrawInfo::NameCapacity, p + 467);
}

void DecodeRec(const uint8_t* p, TPtsInfo& r) {
    r.ParentNum = GetI32(p + 0);
    r.MediaPos = GetF64(p + 4);
    r.MouseAction = static_cast<TMouseAction>(GetU8(p + 12));
    r.Press = vx::ExtendedToDouble(p + 13);
    r.PenWidth = GetF32(p + 23);
    r.oPX = GetI32(p + 27);
    r.oPY = GetI32(p + 31);
    r.mPX = GetI32(p + 35);
    r.mPY = GetI32(p + 39);
    r.tmpPX = GetI32(p + 43);
    r.tmpPY = GetI32(p + 47);
}

void EncodeRec(const TPtsInfo& r, uint8_t* p) {
    PutI32(p + 0, r.ParentNum);
    PutF64(p + 4, r.MediaPos);
    PutU8(p + 12, r.MouseAction);
    vx::DoubleToExtended(r.Press, p + 13);
    PutF32(p + 23, r.PenWidth);
    PutI32(p + 27, r.oPX);
    PutI32(p + 31, r.oPY);
    PutI32(p + 35, r.mPX);
    PutI32(p + 39, r.mPY);
    PutI32(p + 43, r.tmpPX);
    PutI32(p + 47, r.tmpPY);
}
