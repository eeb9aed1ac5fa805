/*
 * Converts the two archive headers between structs and fixed-size byte records. Encoders start
 * from an all-zero record and write each field at its fixed offset, so gaps stay zero; decoders
 * first bring the input to full length with Padded and then read the same offsets. Each encoder
 * and its decoder must therefore change together. QWPVersionText and HeaderWideText read a single
 * text without decoding the rest.
 */
#include "whiteboard/documents/doc_headers.h"

#include "whiteboard/model/record_layouts.h"

#include "platform/byteorder.h"

using namespace vx::le;

namespace {

// A copy of the first n bytes, zero-filled to n.
QByteArray Padded(const QByteArray& bytes, int n) {
    QByteArray out = bytes.left(n);
    // The decoders read at fixed offsets without checking lengths, so a short entry must be filled
    // up before they get a pointer to it.
    if (out.size() < n) out.append(QByteArray(n - out.size(), '\0'));
    return out;
}

void PutWide(uint8_t* p, const QString& text, int units) {
    // One unit is kept back for the NUL: a 60-character title in the 50-unit array keeps 49
    // characters, in bytes 1 to 98 of the record, and bytes 99 and 100 stay zero.
    const QString value = text.left(units - 1);
    for (int i = 0; i < value.size(); ++i)
        PutU16(p + 2 * i, value[i].unicode());
    // The rest of the array, the closing NUL included, stays zero.
}

QString GetWide(const uint8_t* p, int units) {
    QString s;
    // The bound matters when an array is full and has no NUL: all its units are then taken as
    // text, one more than PutWide would write.
    for (int i = 0; i < units; ++i) {
        const uint16_t u = GetU16(p + 2 * i);
        if (u == 0) break;
        s.append(QChar(u));
    }
    return s;
}

} // namespace

QByteArray EncodeQWPInfo(const TQWPInfo& Info) {
    QByteArray out(TQWPInfo::RecSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    PutF64(p + 528, Info.ModifyDate);
    EncodeShortString(Info.Version, TQWPInfo::VersionCapacity, p + TQWPInfo::VersionOffset);
    PutI32(p + 828, Info.NoteCount);
    // A length byte and 255 characters fill 256 bytes, so this field ends at 1088, where LogoPos
    // begins. BGFile fills 1096 to 1351 in the same way.
    EncodeShortString(Info.LogoFile, 255, p + 832);
    PutI32(p + 1088, Info.LogoPos);
    PutI32(p + 1092, Info.LogoTrans);
    EncodeShortString(Info.BGFile, 255, p + 1096);
    PutI32(p + 1352, Info.BGTrans);
    PutI32(p + 1356, Info.CanvasWidth);
    PutI32(p + 1360, Info.CanvasHeight);
    // The last field takes one byte; the three after it stay zero and bring the record to 1368.
    PutU8(p + 1364, Info.DualMonitor);
    return out;
}

TQWPInfo DecodeQWPInfo(const QByteArray& Bytes) {
    const QByteArray b = Padded(Bytes, TQWPInfo::RecSize);
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    TQWPInfo r;
    r.ModifyDate = GetF64(p + 528);
    r.Version = DecodeShortString(p + TQWPInfo::VersionOffset, TQWPInfo::VersionCapacity);
    r.NoteCount = GetI32(p + 828);
    r.LogoFile = DecodeShortString(p + 832, 255);
    r.LogoPos = GetI32(p + 1088);
    r.LogoTrans = GetI32(p + 1092);
    r.BGFile = DecodeShortString(p + 1096, 255);
    r.BGTrans = GetI32(p + 1352);
    r.CanvasWidth = GetI32(p + 1356);
    r.CanvasHeight = GetI32(p + 1360);
    r.DualMonitor = GetU8(p + 1364);
    return r;
}

QString QWPVersionText(const QByteArray& Bytes) {
    const QByteArray b = Padded(Bytes, TQWPInfo::RecSize);
    return DecodeShortString(reinterpret_cast<const uint8_t*>(b.constData()) + TQWPInfo::VersionOffset,
                             TQWPInfo::VersionCapacity);
}

QByteArray EncodeQWTWideInfo(const TQWTWideInfo& Info) {
    QByteArray out(TQWTWideInfo::RecSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    PutU8(p, Info.MediaKind);
    PutWide(p + 1, Info.Title, TQWTWideInfo::TitleUnits);
    PutF64(p + 141, Info.SaveDate);
    PutF64(p + 257, Info.MediaDuration);
    PutWide(p + 265, Info.Version, TQWTWideInfo::VersionUnits);
    // Offsets here are packed, with no alignment: the version's 20 units take 40 bytes from 265,
    // so this value starts at 305.
    PutI32(p + 305, Info.VideoWidth);
    PutI32(p + 309, Info.VideoHeight);
    PutI32(p + 313, Info.CanvasWidth);
    PutI32(p + 317, Info.CanvasHeight);
    PutI32(p + 321, Info.NoteColor);
    PutWide(p + 325, Info.LogoFile, TQWTWideInfo::LogoFileUnits);
    PutI32(p + 835, Info.LogoTrans);
    PutI32(p + 839, Info.LogoPos);
    PutI32(p + 843, Info.StartNote);
    PutI32(p + 847, Info.StartEventIndex);
    return out;
}

TQWTWideInfo DecodeQWTWideInfo(const QByteArray& Bytes) {
    const QByteArray b = Padded(Bytes, TQWTWideInfo::RecSize);
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    TQWTWideInfo r;
    r.MediaKind = GetU8(p);
    r.Title = GetWide(p + 1, TQWTWideInfo::TitleUnits);
    r.SaveDate = GetF64(p + 141);
    r.MediaDuration = GetF64(p + 257);
    r.Version = GetWide(p + 265, TQWTWideInfo::VersionUnits);
    r.VideoWidth = GetI32(p + 305);
    r.VideoHeight = GetI32(p + 309);
    r.CanvasWidth = GetI32(p + 313);
    r.CanvasHeight = GetI32(p + 317);
    r.NoteColor = GetI32(p + 321);
    r.LogoFile = GetWide(p + 325, TQWTWideInfo::LogoFileUnits);
    r.LogoTrans = GetI32(p + 835);
    r.LogoPos = GetI32(p + 839);
    r.StartNote = GetI32(p + 843);
    r.StartEventIndex = GetI32(p + 847);
    return r;
}

QString HeaderWideText(const QByteArray& Bytes, int Offset, int Units) {
    // Padding reaches just past the last unit wanted: offset 1 with 50 units needs 101 bytes.
    // Offset must not be negative, since only the end is filled up.
    const QByteArray b = Padded(Bytes, Offset + 2 * Units);
    return GetWide(reinterpret_cast<const uint8_t*>(b.constData()) + Offset, Units);
}
