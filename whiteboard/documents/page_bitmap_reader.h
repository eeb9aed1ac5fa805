// Reads the uncompressed 24-bit bitmaps the PDF converter writes, page after page, into one
// picture buffer that is kept between pages instead of a fresh 35 MB picture per page; writes
// note pictures in the same format in one pass.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class TPageBitmapReader {
  public:
    // Reads FileName when it is an uncompressed 24-bit bitmap (bottom-up or top-down rows) as
    // an ARGB32 premultiplied picture, pixel for pixel what Qt's own decoder gives; the picture
    // shares the reader's buffer, which the next Read reuses when nobody holds the picture any
    // more. False (and Picture untouched) for any other file, a truncated one included, so that
    // the caller decodes it the general way. Parts threads share the rows (for a page someone
    // is waiting for while the other cores are idle).
    bool Read(const QString& FileName, QImage& Picture, int Parts = 1);

    // Whether a bitmap file that the converter may still be writing is complete: it has its
    // header and is as long as the header says.
    static bool IsWhole(const QString& FileName);

  private:
    QImage FBuffer;
    QByteArray FRows; // a run of file rows on its way into the buffer
};

// An RGB32 or ARGB32 premultiplied picture as the bytes of an uncompressed 24-bit bitmap file,
// the same bytes as Qt's BMP writer gives for it, without a converted copy of the picture. Empty
// for a picture in another format or with a pixel that is not opaque.
QByteArray Bitmap24File(const QImage& Picture);
