// TImageToPDF: the small PDF writer of the note export. It turns one picture into a one-page
// PDF 1.2 file whose page is as many points as the picture has pixels, with the pixels stored
// uncompressed as 24-bit RGB.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>

class TImageToPDF {
  public:
    // List holds the one picture to write (the list is copied); FileName is the PDF to write.
    TImageToPDF(const QStringList& List, const QString& FileName);

    QString OutputFile;
    QStringList BmpList;

    // Writes OutputFile, replacing it only when complete. Throws std::runtime_error when the
    // list does not hold exactly one picture, the picture cannot be read or the file cannot be
    // written.
    void CreatePDF();

    // The file's bytes for one picture (what CreatePDF writes).
    static QByteArray PdfBytes(const QImage& Picture);

  private:
    // The picture's pixels: rows top to bottom, red, green, blue per pixel, no padding.
    static QByteArray WritePixels(const QImage& Picture);
    static void WriteContents(QByteArray& Out, std::array<qint64, 6>& Offsets, int W, int H);
    static void WriteXref(QByteArray& Out, const std::array<qint64, 6>& Offsets);
};
