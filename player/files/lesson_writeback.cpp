#include "player/files/lesson_writeback.h"

#include "platform/zipfile.h"
#include "player/readers/lesson_archive.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

bool WriteWorkFile(const QString& WorkFolder, const QString& Name, const QByteArray& Bytes) {
    const QString path = WorkFile(WorkFolder, Name);
    if (path.isEmpty()) return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(Bytes);
    return out.commit();
}

} // namespace

TWriteBackOutcome SaveLessonState(const TOpenLesson& Lesson, const QString& WorkFolder, double SeekSeconds,
                                  bool UsePlayPos) {
    // A refused or failed open leaves Loaded false: the bookmarks in memory belong to another
    // lesson (or to none) and must never reach the file LessonPath names now.
    if (Lesson.LessonPath.isEmpty() || Lesson.OpenMode != kOpenModeLesson || !Lesson.Loaded ||
        WorkFolder.isEmpty())
        return TWriteBackOutcome::NotOpen;
    const QFileInfo info(Lesson.LessonPath);
    // A lesson its owner made read-only stays as it is, also for a user who could write it anyway.
    if (!info.isFile() || !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable() ||
        !QFileInfo(info.absolutePath()).isWritable())
        return TWriteBackOutcome::NotWritable;

    QList<vx::TZipEntryData> entries;
    entries.push_back({QStringLiteral("Bookmark.dat"), BookmarkBytes(Lesson.Bookmarks)});
    if (UsePlayPos) entries.push_back({QStringLiteral("ViewTime.dat"), ViewTimeBytes(SeekSeconds)});
    // The work folder keeps a copy, as the archive gets one.
    for (const vx::TZipEntryData& e : entries)
        WriteWorkFile(WorkFolder, e.Name, e.Bytes);
    try {
        vx::ZipReplaceEntries(Lesson.LessonPath, entries);
    } catch (const vx::ZipError&) {
        return TWriteBackOutcome::Failed;
    }
    return TWriteBackOutcome::Written;
}
