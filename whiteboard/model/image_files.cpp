/*
 * Writes JPEG files by way of a temporary file and looks up Qt's image writers by MIME type.
 */
#include "image_files.h"

#include <QImageWriter>
#include <QSaveFile>

bool SaveBitmapAsJpeg(const QImage& Bitmap, const QString& FileName) {
    if (Bitmap.isNull() || FileName.isEmpty()) return false;
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!Bitmap.save(&file, "JPEG")) {
        // Drops the partial output, so an existing file of that name stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int FindImageEncoder(const QString& MimeType, QByteArray& Clsid) {
    const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
    for (int i = 0; i < types.size(); ++i) {
        if (QString::fromLatin1(types[i]).compare(MimeType, Qt::CaseInsensitive) != 0) continue;
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(types[i]);
        // A type with no listed format yields its MIME name instead.
        Clsid = formats.isEmpty() ? types[i] : formats.first();
        return i;
    }
    Clsid.clear();
    return -1;
}
