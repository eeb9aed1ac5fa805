#include "player/files/bookmarks.h"

#include "platform/byteorder.h"
#include "platform/inifile.h"
#include "platform/numeric.h"
#include "player/files/player_helpers.h"
#include "player/readers/lesson_archive.h"
#include "whiteboard/model/record_layouts.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>

namespace {

// Offsets of the 780-byte record.
constexpr int kNameAt = 0;
constexpr int kMediaPosAt = 256;
constexpr int kMediaPosStrAt = 264;
constexpr int kNoteNameAt = 520;
constexpr int kNoteIndexAt = 776;
constexpr int kStringCapacity = 255;

QByteArray ReadSmallFile(const QString& Path, qint64 Max) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(Max);
}

// A float of a profile file or of ViewTime.dat: "12.5" or "12,5"; anything else is 0.
double ParseSeconds(QString Text) {
    Text = Text.trimmed();
    if (Text.count(QLatin1Char(',')) == 1 && !Text.contains(QLatin1Char('.')))
        Text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = Text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

TBookmarkList BookmarksFromBytes(const QByteArray& Bytes) {
    TBookmarkList list;
    const auto* p = reinterpret_cast<const uint8_t*>(Bytes.constData());
    const qsizetype count = Bytes.size() / kBookmarkRecSize;
    list.reserve(count);
    for (qsizetype i = 0; i < count; ++i, p += kBookmarkRecSize) {
        TBookmark b;
        b.Name = DecodeShortString(p + kNameAt, kStringCapacity);
        b.MediaPos = vx::le::GetF64(p + kMediaPosAt);
        if (!std::isfinite(b.MediaPos)) b.MediaPos = 0.0;
        b.MediaPosStr = DecodeShortString(p + kMediaPosStrAt, kStringCapacity);
        b.NoteName = DecodeShortString(p + kNoteNameAt, kStringCapacity);
        list.push_back(b);
    }
    return list;
}

QByteArray BookmarkBytes(const TBookmarkList& List) {
    QByteArray bytes(List.size() * kBookmarkRecSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (const TBookmark& b : List) {
        EncodeShortString(b.Name, kStringCapacity, p + kNameAt);
        vx::le::PutF64(p + kMediaPosAt, b.MediaPos);
        EncodeShortString(b.MediaPosStr, kStringCapacity, p + kMediaPosStrAt);
        EncodeShortString(b.NoteName, kStringCapacity, p + kNoteNameAt);
        vx::le::PutI32(p + kNoteIndexAt, 0);
        p += kBookmarkRecSize;
    }
    return bytes;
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

int BookmarkNoteNumber(const QStringList& NoteList, const QString& NoteName) {
    return static_cast<int>(NoteList.indexOf(NoteName)) + 1;
}

QString BookmarkNoteText(const QStringList& NoteList, const QString& NoteName) {
    return QStringLiteral("%1 / %2").arg(BookmarkNoteNumber(NoteList, NoteName)).arg(NoteList.size());
}

QSize LargeBookmarkThumbSize(int ListWidth, bool Absolute) {
    int w = vx::RoundHalfEven(double(ListWidth) * 281.0 / 325.0) - 30;
    if (Absolute) w = std::abs(w);
    int h = vx::RoundHalfEven(double(w) * 210.0 / 281.0);
    if (Absolute) h = std::abs(h);
    return QSize(w, h);
}

double ViewTimeFromBytes(const QByteArray& Bytes) {
    const qsizetype end = Bytes.indexOf('\n');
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

bool OffersResume(double T, bool UsePlayPos) {
    // A position whose time text reads 0:00:00 is not worth a question.
    return UsePlayPos && T > 0 && SecondsToTimeStr(T) != QLatin1String("0:00:00");
}
