/*
 * Reads pictures and writes note bitmaps and file copies so that a failed write does not leave a
 * partial file under the target name. The two bitmap savers share WriteBmp and report failure by
 * throwing std::runtime_error, whereas ReadPictureFile returns a null image and CopyFileReplacing
 * returns false. ForEachNoteFile passes its job on to the parallel loop.
 */
#include "whiteboard/widgets/note_canvas_helpers.h"

#include "platform/parallel_for.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

QImage ReadPictureFile(const QString& FileName) {
    QImageReader reader(FileName);
    // The content decides the format, so a picture with a misleading extension can still be read.
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull()) return img;
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {

[[noreturn]] void FailNoteBitmap(const QString& FileName) {
    throw std::runtime_error(
        QStringLiteral("Cannot write the note picture \"%1\"").arg(FileName).toStdString());
}

bool WriteBmp(const QImage& Bmp, QIODevice& To) {
    // RGB32 has no alpha channel, so transparency is not stored in the file.
    return Bmp.convertToFormat(QImage::Format_RGB32).save(&To, "BMP");
}

} // namespace

void SaveNoteBitmap(const QImage& Bmp, const QString& FileName) {
    QSaveFile f(FileName);
    if (Bmp.isNull() || !f.open(QIODevice::WriteOnly) || !WriteBmp(Bmp, f) || !f.commit())
        FailNoteBitmap(FileName);
}

void SaveDerivedNoteBitmap(const QImage& Bmp, const QString& FileName) {
    if (Bmp.isNull()) FailNoteBitmap(FileName);
    // Written beside its name, then renamed over it: a reader never sees half a picture.
    QTemporaryFile f(FileName + QStringLiteral(".XXXXXX"));
    // Flushing before the rename makes a failed write show up while the old file is still in
    // place.
    if (!f.open() || !WriteBmp(Bmp, f) || !f.flush()) FailNoteBitmap(FileName);
    f.close();
    if (std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(FileName).constData()) !=
        0)
        FailNoteBitmap(FileName);
    // Switched off only after the rename has succeeded, so that each earlier failure lets the
    // destructor delete the temporary file.
    f.setAutoRemove(false);
}

bool IsMetafileName(const QString& FileName) {
    const QString ext = QFileInfo(FileName).suffix();
    return ext.compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0;
}

bool CopyFileReplacing(const QString& From, const QString& To) {
    QFile in(From);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(To);
    if (!out.open(QIODevice::WriteOnly)) return false;
    char buf[65536];
    qint64 n;
    while ((n = in.read(buf, sizeof buf)) > 0)
        if (out.write(buf, n) != n) {
            out.cancelWriting();
            return false;
        }
    // The loop ends with 0 at the end of the file and a negative count on a read error; only the
    // former may commit. Without a commit, an existing target keeps its contents.
    return n == 0 && out.commit();
}

void ForEachNoteFile(int Count, const std::function<void(int)>& Job, int MaxThreads) {
    vx::ParallelFor(Count, Job, MaxThreads);
}
