/*
 * Reads a lesson's header from inside the archive to choose a reader, or unpacks the whole archive
 * and reads the header from disk. Both ways end in ReadLessonHeader, so either header layout is
 * accepted.
 */
#include "player/readers/lesson_archive.h"

#include "platform/zipfile.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

const QString kHeaderEntry = QStringLiteral("QWT.dat");

} // namespace

uint8_t ProbeLessonVersion(const QString& LessonPath) {
    // Only the header's first bytes count; a larger entry is no header.
    const QByteArray bytes = vx::ZipReadEntry(LessonPath, kHeaderEntry, 64 * 1024);
    return LessonVersionOf(ReadLessonHeader(bytes).Version);
}

TQWTInfo ExtractLesson(const QString& LessonPath, const QString& WorkFolder,
                       const vx::ZipProgressFn& Progress) {
    vx::TZipLimits limits;
    limits.MaxEntryBytes = vx::ZipEntryBoundFor(QFileInfo(LessonPath).size());
    limits.CheckFreeSpace = true;
    vx::ZipExtract(LessonPath, WorkFolder, {}, Progress, limits);
    QFile header(WorkFile(WorkFolder, kHeaderEntry));
    if (!header.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("The lesson has no header: %1").arg(LessonPath).toStdString());
    // The 1552 bytes asked for cover both layouts, which are 528 and 851 bytes long.
    return ReadLessonHeader(header.read(TQWTInfo::RecSize + 1024));
}

QString WorkFile(const QString& WorkFolder, const QString& Name) {
    if (!vx::IsPlainEntryName(Name)) return {};
    // Adds the slash only where it is lacking: "work" and "a.jpg" give "work/a.jpg".
    return WorkFolder.endsWith(QLatin1Char('/')) ? WorkFolder + Name : WorkFolder + QLatin1Char('/') + Name;
}
