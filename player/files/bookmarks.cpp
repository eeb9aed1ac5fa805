/*
 * Turns bookmarks and the last view position between their stored forms and values the player can
 * use. DecodeRec and EncodeRec are the record format that TBookmarkStorage needs, and the list
 * functions run whole files through that storage. LoadBookmarks and StoredViewTime choose the
 * source by open mode: 1 reads files of the work folder, 2 reads the descriptor as an ini file,
 * and other modes give an empty list or 0. Positions that are text pass through ParseSeconds, so
 * malformed text becomes 0 and is not reported.
 */
#include "player/files/bookmarks.h"

#include "platform/byteorder.h"
#include "platform/inifile.h"
#include "platform/numeric.h"
#include "player/files/bookmark_storage.h"
#include "player/files/player_helpers.h"
#include "player/readers/lesson_archive.h"
#include "whiteboard/model/record_layouts.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>

namespace {

// A file that cannot be opened gives the same empty result as an empty file; through ParseSeconds
// both end as position 0.
QByteArray ReadSmallFile(const QString& Path, qint64 Max) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(Max);
}

// A float of a profile file or of ViewTime.dat: "12.5" or "12,5"; anything else is 0.
double ParseSeconds(QString Text) {
    Text = Text.trimmed();
    // Only a lone comma without a point counts as a decimal separator. "12,5" becomes "12.5",
    // while "1,234.5" stays as it is, fails to convert and gives 0.
    if (Text.count(QLatin1Char(',')) == 1 && !Text.contains(QLatin1Char('.')))
        Text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = Text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

// The offsets leave no gaps: each string takes 256 bytes with its length byte, the double 8 and
// the integer 4, so 256, 264, 520 and 776 end at 780. EncodeRec must use the same offsets, and p
// must point at a whole record.
void DecodeRec(const uint8_t* p, TQWTBookmark& r) {
    r.Name = DecodeShortString(p + 0, TQWTBookmark::StringCapacity);
    r.MediaPos = vx::le::GetF64(p + 256);
    r.MediaPosStr = DecodeShortString(p + 264, TQWTBookmark::StringCapacity);
    r.NoteName = DecodeShortString(p + 520, TQWTBookmark::StringCapacity);
    r.NoteIndex = vx::le::GetI32(p + 776);
}

void EncodeRec(const TQWTBookmark& r, uint8_t* p) {
    EncodeShortString(r.Name, TQWTBookmark::StringCapacity, p + 0);
    vx::le::PutF64(p + 256, r.MediaPos);
    EncodeShortString(r.MediaPosStr, TQWTBookmark::StringCapacity, p + 264);
    EncodeShortString(r.NoteName, TQWTBookmark::StringCapacity, p + 520);
    vx::le::PutI32(p + 776, r.NoteIndex);
}

TBookmarkList BookmarksFromBytes(const QByteArray& Bytes) {
    TBookmarkStorage storage;
    storage.LoadRecFromBytes(Bytes);
    TBookmarkList list;
    const int32_t count = storage.RecCount();
    list.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        // Loading is taken to leave the first record in BookmarkInfo, so stepping starts with the
        // second; stepping at i = 0 too would skip one.
        if (i > 0) storage.GoNext();
        const TQWTBookmark& r = storage.BookmarkInfo;
        // NoteIndex is not read: the note is found by its name.
        list.push_back(
            TBookmark{r.Name, std::isfinite(r.MediaPos) ? r.MediaPos : 0.0, r.MediaPosStr, r.NoteName});
    }
    return list;
}

QByteArray BookmarkBytes(const TBookmarkList& List) {
    TBookmarkStorage storage;
    for (const TBookmark& b : List) {
        // A fresh record for each bookmark keeps NoteIndex at its initial 0.
        TQWTBookmark r;
        r.Name = b.Name;
        r.MediaPos = b.MediaPos;
        r.MediaPosStr = b.MediaPosStr;
        r.NoteName = b.NoteName;
        storage.SaveRec(r);
    }
    return storage.Bytes();
}

TBookmarkList LoadBookmarks(int OpenMode, const QString& WorkFolder, const QString& DescriptorPath) {
    if (OpenMode == 1) {
        const QString path = WorkFile(WorkFolder, QStringLiteral("Bookmark.dat"));
        if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return BookmarksFromBytes(file.readAll());
    }
    if (OpenMode == 2) {
        TBookmarkList list;
        const vx::TIniFile ini(DescriptorPath);
        const int count = ini.ReadInteger(QStringLiteral("bookmark_Info"), QStringLiteral("count"), 0);
        // Sections are numbered from 1, and the first gap ends the list: with count 5 but no
        // "bookmark3", two bookmarks are returned. Name stays empty, since no name is read from
        // the sections.
        for (int i = 1; i <= count; ++i) {
            const QString section = QStringLiteral("bookmark%1").arg(i);
            // A descriptor names as many bookmarks as it holds; a count beyond them adds nothing.
            if (!ini.SectionExists(section)) break;
            TBookmark b;
            b.MediaPos =
                ParseSeconds(ini.ReadString(section, QStringLiteral("MediaPos"), QStringLiteral("0")));
            b.MediaPosStr = ini.ReadString(section, QStringLiteral("MediaPosStr"), QString());
            b.NoteName = ini.ReadString(section, QStringLiteral("NoteName"), QString());
            list.push_back(b);
        }
        return list;
    }
    return {};
}

QString NewBookmarkName(int Count) {
    return QStringLiteral("Bookmark%1").arg(Count + 1);
}

// indexOf gives -1 for an unknown name, which the added 1 turns into 0; for a duplicate name the
// first position counts. In a list of three notes an unknown note therefore reads "0 / 3".
int BookmarkNoteNumber(const QStringList& NoteList, const QString& NoteName) {
    return static_cast<int>(NoteList.indexOf(NoteName)) + 1;
}

QString BookmarkNoteText(const QStringList& NoteList, const QString& NoteName) {
    return QStringLiteral("%1 / %2").arg(BookmarkNoteNumber(NoteList, NoteName)).arg(NoteList.size());
}

// The height follows from the width already rounded and made absolute. ListWidth 325 gives 281 -
// 30 = 251 and 251 * 210 / 281 = 187.6, so 251 x 188. ListWidth 0 gives -30 x -22, or 30 x 22 with
// Absolute.
QSize LargeBookmarkThumbSize(int ListWidth, bool Absolute) {
    int w = vx::RoundHalfEven(double(ListWidth) * 281.0 / 325.0) - 30;
    if (Absolute) w = std::abs(w);
    int h = vx::RoundHalfEven(double(w) * 210.0 / 281.0);
    if (Absolute) h = std::abs(h);
    return QSize(w, h);
}

double ViewTimeFromBytes(const QByteArray& Bytes) {
    const qsizetype end = Bytes.indexOf('\n');
    // Cutting at the line feed leaves the carriage return that ViewTimeBytes writes; the trimming
    // in ParseSeconds removes it.
    return ParseSeconds(QString::fromLatin1(end < 0 ? Bytes : Bytes.left(end)));
}

QByteArray ViewTimeBytes(double Seconds) {
    if (!std::isfinite(Seconds) || Seconds < 0) Seconds = 0;
    return QByteArray::number(Seconds, 'g', 15) + "\r\n";
}

double StoredViewTime(int OpenMode, const QString& WorkFolder, const QString& DescriptorPath) {
    if (OpenMode == 1) {
        const QString path = WorkFile(WorkFolder, QStringLiteral("ViewTime.dat"));
        return path.isEmpty() ? 0.0 : ViewTimeFromBytes(ReadSmallFile(path, 4096));
    }
    if (OpenMode == 2) {
        const vx::TIniFile ini(DescriptorPath);
        return ParseSeconds(
            ini.ReadString(QStringLiteral("contents_Info"), QStringLiteral("ViewTime"), QStringLiteral("0")));
    }
    return 0.0;
}

// The comparison T > 0 is also false for NaN, so such a position asks nothing.
bool OffersResume(double T, bool UsePlayPos) {
    // A position whose time text reads 0:00:00 is not worth a question.
    return UsePlayPos && T > 0 && SecondsToTimeStr(T) != QLatin1String("0:00:00");
}
