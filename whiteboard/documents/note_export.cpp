/*
 * Writes note pictures to a file the user named, either as one image or as a PDF. Both ways write
 * through QSaveFile, so an existing file is replaced only when commit succeeds. The PDF is built
 * in a scratch folder as one file per picture, merged there and then copied out. Image saving
 * reports failure by its result, PDF export by an exception.
 */
#include "whiteboard/documents/note_export.h"

#include "whiteboard/documents/ghostscript.h"
#include "whiteboard/documents/image_to_pdf.h"
#include "whiteboard/documents/scratch_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <stdexcept>

bool SaveNotePicture(const QString& Picture, const QString& FileName) {
    // The suffix is the part after the last dot, so "a.b.png" gives PNG, while ".jpeg" is not
    // accepted.
    const QString ext = QFileInfo(FileName).suffix().toUpper();
    const char* format = ext == QLatin1String("BMP")   ? "BMP"
                         : ext == QLatin1String("JPG") ? "JPG"
                         : ext == QLatin1String("PNG") ? "PNG"
                                                       : nullptr;
    if (!format) return false;
    QImageReader reader(Picture);
    // The content picks the decoder, so a picture with a misleading extension can still be read.
    reader.setDecideFormatFromContent(true);
    const QImage img = reader.read();
    if (img.isNull()) return false;
    QSaveFile out(FileName);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // JPEG and BMP hold no transparency: the note is written opaque.
    const QImage pic =
        QLatin1String(format) == QLatin1String("PNG") ? img : img.convertToFormat(QImage::Format_RGB32);
    // If saving fails, commit is not reached and QSaveFile drops its temporary file.
    return pic.save(&out, format) && out.commit();
}

void ExportPicturesToPdf(const QStringList& Pictures, const QString& FileName) {
    if (Pictures.isEmpty()) throw std::runtime_error("No note to export");
    TScratchFolder scratch(QStringLiteral("export_"));
    QStringList pages;
    for (int i = 0; i < Pictures.size(); ++i) {
        // Numbers are padded to three digits: the first page is "001.pdf", the twelfth "012.pdf".
        const QString page = scratch.Path() + QStringLiteral("%1.pdf").arg(i + 1, 3, 10, QLatin1Char('0'));
        TImageToPDF(QStringList{Pictures[i]}, page).CreatePDF();
        pages << page;
    }
    const QString merged = scratch.Path() + QStringLiteral("merged.pdf");
    const int rc = RunGhostscript(PdfMergeArgs(merged, pages));
    // An exit code of 0 is not enough; the merged file must also exist and hold data.
    if (rc != 0 || !QFileInfo(merged).isFile() || QFileInfo(merged).size() == 0)
        throw std::runtime_error(QStringLiteral("The PDF document \"%1\" could not be made (Ghostscript: %2)")
                                     .arg(FileName)
                                     .arg(rc)
                                     .toStdString());
    // The finished document replaces the old one only now.
    QFile in(merged);
    QSaveFile out(FileName);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\"").arg(FileName).toStdString());
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // No error is raised here because QSaveFile remembers a failed write and commit then
        // returns false.
        if (out.write(block) != block.size()) break;
    }
    if (!out.commit())
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\"").arg(FileName).toStdString());
}
