/*
 * Turns the packed little-endian records of project and lesson files into structs and back. Each
 * public DecodeRec or EncodeRec overload fixes the record type; DecodeFields or EncodeFields then
 * walks that type's layout rows, and GetField or PutField picks the stored form at compile time
 * from the member's type. The two sides must therefore stay mirror images, and both must agree
 * with FieldSize on the bytes a type takes. Short strings pass through the ANSI code page, with a
 * shortcut for plain ASCII. No length is passed in, so the caller supplies a buffer of at least
 * RecSize bytes.
 */
#include "whiteboard/model/record_layouts.h"

#include "platform/byteorder.h"
#include "platform/codepage.h"
#include "platform/oldformats.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace vx::le;

namespace {

// An empty range counts as ASCII, so a short string of length 0 never reaches the converter.
bool IsAscii(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

// Surrogates lie above 0x80 too, so characters outside the basic plane also take the converter
// path.
bool IsAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// The ANSI bytes a short string of this capacity stores for s. Every code page in use
// keeps ASCII as is, so plain names skip the converter.
QByteArray ShortStringBytes(const QString& s, int capacity) {
    // The cut comes before the conversion because capacity counts ANSI bytes, and trimming
    // converted bytes could split a double-byte character.
    const QString value = CutShortString(s, capacity);
    return IsAscii(value) ? value.toLatin1() : vx::UnicodeToAnsi(value);
}

// One field's value from its bytes at p.
template <class Owner, class T> inline void GetField(const uint8_t* p, const TRecField<Owner, T>& F, T& v) {
    // Any nonzero byte reads as true but PutField writes 1, so a stored 2 comes back as 1 after a
    // decode and encode.
    if constexpr (std::is_same_v<T, bool>)
        v = p[0] != 0;
    else if constexpr (std::is_enum_v<T> || std::is_same_v<T, uint8_t>) {
        // Only one byte is read here while FieldSize counts sizeof(T), so a wider enum has to fail
        // the build. The value is not range-checked: a byte matching no enumerator is kept as it
        // is.
        static_assert(sizeof(T) == 1);
        v = static_cast<T>(GetU8(p));
    } else if constexpr (std::is_same_v<T, uint16_t>)
        v = GetU16(p);
    else if constexpr (std::is_same_v<T, int16_t>)
        v = GetI16(p);
    else if constexpr (std::is_same_v<T, int32_t>)
        v = GetI32(p);
    else if constexpr (std::is_same_v<T, float>)
        v = GetF32(p);
    else if constexpr (std::is_same_v<T, double>)
        v = F.Extended ? vx::ExtendedToDouble(p) : GetF64(p);
    else if constexpr (std::is_same_v<T, TMyPoint>)
        v = TMyPoint{GetI32(p), GetI32(p + 4)};
    else if constexpr (std::is_same_v<T, QPoint>)
        v = QPoint(GetI32(p), GetI32(p + 4));
    else if constexpr (std::is_same_v<T, TMyRect>)
        v = TMyRect{GetI32(p), GetI32(p + 4), GetU16(p + 8), GetU16(p + 10)};
    else if constexpr (std::is_same_v<T, TPointF>)
        v = TPointF{GetF32(p), GetF32(p + 4)};
    else if constexpr (std::is_same_v<T, TRectF>)
        v = TRectF{GetF32(p), GetF32(p + 4), GetF32(p + 8), GetF32(p + 12)};
    else if constexpr (std::is_same_v<T, std::array<TPointF, 4>>) {
        // Point i starts at byte 8 * i; the last one reads at 24 and 28 and ends at 32, the size
        // FieldSize gives.
        for (int i = 0; i < 4; ++i)
            v[i] = TPointF{GetF32(p + 8 * i), GetF32(p + 8 * i + 4)};
    } else if constexpr (std::is_same_v<T, QString>)
        v = DecodeShortString(p, F.Capacity);
    else
        static_assert(!sizeof(T), "no stored form for this field type");
}

// One field's value as bytes at p.
template <class Owner, class T> inline void PutField(uint8_t* p, const TRecField<Owner, T>& F, const T& v) {
    if constexpr (std::is_same_v<T, bool>)
        p[0] = v ? 1 : 0;
    else if constexpr (std::is_enum_v<T> || std::is_same_v<T, uint8_t>)
        PutU8(p, static_cast<uint8_t>(v));
    else if constexpr (std::is_same_v<T, uint16_t>)
        PutU16(p, v);
    else if constexpr (std::is_same_v<T, int16_t>)
        PutI16(p, v);
    else if constexpr (std::is_same_v<T, int32_t>)
        PutI32(p, v);
    else if constexpr (std::is_same_v<T, float>)
        PutF32(p, v);
    else if constexpr (std::is_same_v<T, double>) {
        // The row's flag decides between 10 and 8 bytes. In TPtsInfo, Press starts at 13 and takes
        // 10, so PenWidth follows at 23.
        if (F.Extended)
            vx::DoubleToExtended(v, p);
        else
            PutF64(p, v);
    } else if constexpr (std::is_same_v<T, TMyPoint>) {
        PutI32(p, v.X);
        PutI32(p + 4, v.Y);
    } else if constexpr (std::is_same_v<T, QPoint>) {
        PutI32(p, v.x());
        PutI32(p + 4, v.y());
    } else if constexpr (std::is_same_v<T, TMyRect>) {
        PutI32(p, v.X);
        PutI32(p + 4, v.Y);
        PutU16(p + 8, v.Width);
        PutU16(p + 10, v.Height);
    } else if constexpr (std::is_same_v<T, TPointF>) {
        PutF32(p, v.X);
        PutF32(p + 4, v.Y);
    } else if constexpr (std::is_same_v<T, TRectF>) {
        PutF32(p, v.X);
        PutF32(p + 4, v.Y);
        PutF32(p + 8, v.Width);
        PutF32(p + 12, v.Height);
    } else if constexpr (std::is_same_v<T, std::array<TPointF, 4>>) {
        for (int i = 0; i < 4; ++i) {
            PutF32(p + 8 * i, v[i].X);
            PutF32(p + 8 * i + 4, v[i].Y);
        }
    } else if constexpr (std::is_same_v<T, QString>)
        EncodeShortString(v, F.Capacity, p);
    else
        static_assert(!sizeof(T), "no stored form for this field type");
}

// The compile-time check here also covers EncodeFields, as each record type below has both
// directions. Since the rows leave no gap, encoding overwrites all RecSize bytes and the buffer
// need not be cleared first.
template <class Rec> void DecodeFields(const uint8_t* p, Rec& r) {
    static_assert(FieldsTileRecord<Rec>(), "the layout must cover each byte of the record once");
    ForEachField<Rec>([&](const auto& F) { GetField(p + F.Offset, F, r.*F.Member); });
}

template <class Rec> void EncodeFields(const Rec& r, uint8_t* p) {
    ForEachField<Rec>([&](const auto& F) { PutField(p + F.Offset, F, r.*F.Member); });
}

} // namespace

QString DecodeShortString(const uint8_t* p, int capacity) {
    // The clamp keeps a bad length byte from reading into the next field: with capacity 21, a
    // length of 200 reads 21 characters.
    const int len = std::min<int>(p[0], capacity);
    const uint8_t* chars = p + 1;
    if (IsAscii(chars, len)) return QString::fromLatin1(reinterpret_cast<const char*>(chars), len);
    return vx::AnsiToUnicode(reinterpret_cast<const char*>(chars), len);
}

void EncodeShortString(const QString& s, int capacity, uint8_t* p) {
    const QByteArray bytes = ShortStringBytes(s, capacity);
    const int len = std::min<int>(static_cast<int>(bytes.size()), capacity);
    // Zeroing comes before the length and characters are written, so no old buffer content stays
    // behind them. "Note1" at capacity 21 gives the byte 5, five characters and 16 zeros. As the
    // length is one byte, capacity must not exceed 255.
    std::memset(p, 0, static_cast<size_t>(capacity) + 1);
    p[0] = static_cast<uint8_t>(len);
    std::memcpy(p + 1, bytes.constData(), static_cast<size_t>(len));
}

QString CutShortString(const QString& s, int capacity) {
    // In ASCII one character is one stored byte, so cutting by characters equals cutting by bytes.
    if (IsAscii(s)) return s.left(capacity);
    if (vx::UnicodeToAnsi(s).size() <= capacity) return s;
    // Too long: drop whole characters from the end until the rest fits, so that a
    // double-byte character is never cut in half.
    const QList<uint> codes = s.toUcs4();
    // Counting code points also keeps surrogate pairs whole. Ten double-byte characters at
    // capacity 17 need 20 bytes; k = 10 and 9 (18 bytes) fail, and k = 8 returns 16 bytes.
    for (qsizetype k = std::min<qsizetype>(codes.size(), capacity); k > 0; --k) {
        QString part = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), k);
        if (vx::UnicodeToAnsi(part).size() <= capacity) return part;
    }
    // Reached when not even the first character fits, such as a double-byte one at capacity 1.
    return {};
}

void DecodeRec(const uint8_t* p, TEMInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TEMInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
// The overload is chosen by static type: through a TEMInfo reference the 40-byte layout would be
// used and 4 bytes past this 36-byte record read.
void DecodeRec(const uint8_t* p, TEMInfo432& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TEMInfo432& r, uint8_t* p) {
    EncodeFields(r, p);
}
void DecodeRec(const uint8_t* p, TEDInfo& r) {
    DecodeFields(p, r);
}
// Rows marked as left out of the twin, oeP and meP, are still encoded; that mark has no effect on
// the codec.
void EncodeRec(const TEDInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
void DecodeRec(const uint8_t* p, TFreePenInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TFreePenInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
void DecodeRec(const uint8_t* p, TModifyEventInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TModifyEventInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
void DecodeRec(const uint8_t* p, TErasePointsInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TErasePointsInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
void DecodeRec(const uint8_t* p, TEDSubInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TEDSubInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
// Both names take 256 bytes whatever their length: ImageName fills 198 to 453 and BGName 467 to
// 722, the end of the record.
void DecodeRec(const uint8_t* p, TDrawInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TDrawInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
void DecodeRec(const uint8_t* p, TPtsInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TPtsInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
// BGName has no row in this layout, so decoding leaves whatever r already held there, and encoding
// drops it.
void DecodeRec(const uint8_t* p, TDrawInfo411710& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TDrawInfo411710& r, uint8_t* p) {
    EncodeFields(r, p);
}
// DetailID sits at 11 to 14, which moves MediaPos from 11 to 15 and the shared fields after it by
// the same 4 bytes.
void DecodeRec(const uint8_t* p, TRecDetailInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TRecDetailInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
// As with TDrawInfo411710, the inherited BGName is not touched by decoding.
void DecodeRec(const uint8_t* p, TRecDetailInfo411710& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TRecDetailInfo411710& r, uint8_t* p) {
    EncodeFields(r, p);
}
void DecodeRec(const uint8_t* p, TRecHeaderInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TRecHeaderInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
void DecodeRec(const uint8_t* p, TRecPtsInfo& r) {
    DecodeFields(p, r);
}
void EncodeRec(const TRecPtsInfo& r, uint8_t* p) {
    EncodeFields(r, p);
}
