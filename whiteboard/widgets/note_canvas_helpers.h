// Small helpers of the notes and archive code of the board: the wait cursor of an operation,
// paint views on the note bitmap, and reading and writing note pictures.
#pragma once

#include <QApplication>
#include <QImage>
#include <QString>

#include <functional>

// Shows the wait cursor for its lifetime (also when the operation ends with an error).
class TWaitCursor {
  public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() {
        if (FOn) QApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
    // The normal cursor while a dialog is shown, and the wait cursor again afterwards.
    void Pause() {
        if (FOn) QApplication::restoreOverrideCursor();
        FOn = false;
    }
    void Resume() {
        if (!FOn) QApplication::setOverrideCursor(Qt::WaitCursor);
        FOn = true;
    }

  private:
    bool FOn = true;
};

// A second paint device on the same pixels (the note bitmap is painted by several painters at
// once); the bitmap must stay unshared and unresized while the view lives.
inline QImage BitmapView(QImage& Img) {
    if (Img.isNull()) return {};
    return QImage(Img.bits(), Img.width(), Img.height(), Img.bytesPerLine(), Img.format());
}

// Reads a picture file by its content (whatever its extension says), as a 32-bit bitmap; a null
// image when it cannot be read.
QImage ReadPictureFile(const QString& FileName);

// Writes a note bitmap (paper or cache picture) as a BMP file, replacing it only when
// complete. Throws std::runtime_error on failure.
void SaveNoteBitmap(const QImage& Bmp, const QString& FileName);
// The same for a picture made from the project and made again when missing or unreadable (a
// cache picture, a note bitmap converted from the project's file at its open): replaced whole
// as well, but not forced to the disk before it takes the name, which cost an open of many
// notes more than drawing them.
void SaveDerivedNoteBitmap(const QImage& Bmp, const QString& FileName);

// Copies a file, replacing the destination only once the copy is complete. False on failure.
bool CopyFileReplacing(const QString& From, const QString& To);

// Runs Job(0) .. Job(Count - 1) on up to MaxThreads threads and waits for all of them. For the
// files of the notes and records (decoding, encoding, reading and writing one file each), which
// share nothing; the first exception a job throws is thrown again here once every job has ended.
void ForEachNoteFile(int Count, const std::function<void(int)>& Job, int MaxThreads = 4);

// True for the picture formats that nothing on this system reads (Windows metafiles).
bool IsMetafileName(const QString& FileName);
