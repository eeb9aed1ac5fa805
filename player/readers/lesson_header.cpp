/*
 * Turns the bytes of a lesson header into TQWTInfo and its version text into a reader code.
 * ReadLessonHeader tries the short layout first and takes an empty version text as the sign of the
 * wide one, whose values it then copies into the same structure, so callers see one form. Fields
 * are read at fixed offsets, and short input is padded with zeros first.
 */
#include "player/readers/lesson_header.h"

#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/doc_version.h"
#include "whiteboard/model/record_layouts.h"
#include "whiteboard/model/settings_record.h"

#include "platform/byteorder.h"

using namespace vx::le;

TQWTInfo DecodeQWTInfo(const QByteArray& Bytes) {
    QByteArray b = Bytes.left(TQWTInfo::RecSize);
    // Padding keeps the fixed offsets below inside the buffer, so a cut header gives zeros for
    // what it lacks.
    if (b.size() < TQWTInfo::RecSize) b.append(QByteArray(TQWTInfo::RecSize - b.size(), '\0'));
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    TQWTInfo r;
    r.MediaKind = GetU8(p);
    // A text takes one byte more than its capacity: LogoFile starts at 204, and its 256 bytes end
    // just before LogoTrans at 460.
    r.Title = DecodeShortString(p + 1, TQWTInfo::TitleCapacity);
    r.Reserved1 = DecodeShortString(p + 52, TQWTInfo::Reserved1Capacity);
    r.SaveDate = GetF64(p + 80);
    for (int i = 0; i < 8; ++i)
        r.AfterSaveDate[i] = p[88 + i];
    r.Reserved2 = DecodeShortString(p + 96, TQWTInfo::Reserved2Capacity);
    r.MediaDuration = GetF64(p + 152);
    r.Version = DecodeShortString(p + 160, TQWTInfo::VersionCapacity);
    r.VideoWidth = GetI32(p + 184);
    r.VideoHeight = GetI32(p + 188);
    r.CanvasWidth = GetI32(p + 192);
    r.CanvasHeight = GetI32(p + 196);
    r.NoteColor = GetI32(p + 200);
    r.LogoFile = DecodeShortString(p + 204, TQWTInfo::LogoFileCapacity);
    r.LogoTrans = GetI32(p + 460);
    r.LogoPos = GetI32(p + 464);
    r.StartNote = GetI32(p + 468);
    r.StartEventIndex = GetI32(p + 472);
    return r;
}

TQWTInfo ReadLessonHeader(const QByteArray& Bytes) {
    TQWTInfo r = DecodeQWTInfo(Bytes);
    if (!r.Version.isEmpty()) return r;
    const TQWTWideInfo w = DecodeQWTWideInfo(Bytes);
    r.MediaKind = w.MediaKind;
    r.Title = CutShortString(w.Title, TQWTInfo::TitleCapacity);
    r.Version = CutShortString(w.Version, TQWTInfo::VersionCapacity);
    r.LogoFile = CutShortString(w.LogoFile, TQWTInfo::LogoFileCapacity);
    // The reserved texts are carried along as the wide layout holds them.
    r.Reserved1 =
        CutShortString(HeaderWideText(Bytes, 101, TQWTInfo::Reserved1Capacity), TQWTInfo::Reserved1Capacity);
    r.Reserved2 =
        CutShortString(HeaderWideText(Bytes, 157, TQWTInfo::Reserved2Capacity), TQWTInfo::Reserved2Capacity);
    QByteArray b = Bytes.left(TQWTWideInfo::RecSize);
    if (b.size() < TQWTWideInfo::RecSize) b.append(QByteArray(TQWTWideInfo::RecSize - b.size(), '\0'));
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    // Bytes 141 to 156 are read straight from the wide record: the eight of the date, then the
    // eight carried along.
    r.SaveDate = GetF64(p + 141);
    for (int i = 0; i < 8; ++i)
        r.AfterSaveDate[i] = p[149 + i];
    r.MediaDuration = w.MediaDuration;
    r.VideoWidth = w.VideoWidth;
    r.VideoHeight = w.VideoHeight;
    r.CanvasWidth = w.CanvasWidth;
    r.CanvasHeight = w.CanvasHeight;
    // The board stores its note colour setting there: an index into the note colour table.
    r.NoteColor = int32_t(NoteColorOfIndex(w.NoteColor));
    r.LogoTrans = w.LogoTrans;
    r.LogoPos = w.LogoPos;
    r.StartNote = w.StartNote;
    r.StartEventIndex = w.StartEventIndex;
    return r;
}

uint8_t LessonVersionOf(const QString& Version) {
    const std::array<long long, 4> v = VersionParts(Version);
    const long long a = v[0], b = v[1], c = v[2], d = v[3];
    uint8_t code = 0;
    if (a == 4 && b == 1 && c == 18 && d >= 1) code = 1;
    if (a == 4 && b >= 2) code = 1;
    if (a == 4 && b >= 3) code = 3;
    if (a == 4 && b == 1 && c == 17 && d >= 10 && d <= 11) code = 2;
    return code;
}
