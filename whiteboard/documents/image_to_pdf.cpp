/*
 * Builds a PDF as one byte array and writes it to disk. CreatePDF checks the list, loads the
 * picture and hands it to PdfBytes, which appends five numbered objects: catalogue, page tree,
 * page, image and content stream. Each object's byte position is noted just before it is appended,
 * because WriteXref turns these positions into the table by which a reader finds the objects.
 */
#include "whiteboard/documents/image_to_pdf.h"

#include <QSaveFile>

#include <stdexcept>

namespace {

void Line(QByteArray& Out, const QByteArray& Text) {
    Out += Text;
    Out += '\n';
}

QByteArray Num(qint64 N) {
    return QByteArray::number(N);
}

} // namespace

TImageToPDF::TImageToPDF(const QStringList& List, const QString& FileName)
    : OutputFile(FileName), BmpList(List) {}

QByteArray TImageToPDF::WritePixels(const QImage& Picture) {
    const QImage rgb = Picture.convertToFormat(QImage::Format_RGB888);
    // QImage pads scan lines to a multiple of four bytes, so only the used part of each is taken:
    // 5 pixels give 15 bytes out of a 16-byte line.
    const qsizetype row = qsizetype(rgb.width()) * 3;
    QByteArray out;
    out.reserve(row * rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), row);
    return out;
}

void TImageToPDF::WriteContents(QByteArray& Out, std::array<qint64, 6>& Offsets, int W, int H) {
    // The drawing commands are built first because /Length, written ahead of them, needs their
    // size. The matrix scales the unit square that an image fills to W by H, which covers the
    // MediaBox.
    QByteArray contents;
    Line(contents, "q");
    Line(contents, Num(W) + " 0 0 " + Num(H) + " 0 0 cm");
    Line(contents, "/Im0 Do");
    Line(contents, "Q");
    Offsets[5] = Out.size();
    Line(Out, "5 0 obj");
    Line(Out, "<< /Length " + Num(contents.size()) + " >>");
    Line(Out, "stream");
    Out += contents;
    Line(Out, "endstream");
    Line(Out, "endobj");
}

void TImageToPDF::WriteXref(QByteArray& Out, const std::array<qint64, 6>& Offsets) {
    Line(Out, "xref");
    Line(Out, "0 6");
    // Every entry must be exactly 20 bytes: the blank before the line feed makes up the two-byte
    // line end, and an offset of 1234 is padded to 0000001234.
    Line(Out, "0000000000 65535 f ");
    for (int i = 1; i <= 5; ++i)
        Line(Out, QByteArray::number(Offsets[size_t(i)]).rightJustified(10, '0') + " 00000 n ");
}

QByteArray TImageToPDF::PdfBytes(const QImage& Picture) {
    const int W = Picture.width(), H = Picture.height();
    const QByteArray pixels = WritePixels(Picture);
    // The index is the object number. Slot 0 stays unused, since WriteXref writes that entry as
    // fixed text.
    std::array<qint64, 6> at{};
    QByteArray out;
    out.reserve(pixels.size() + 1024);
    Line(out, "%PDF-1.2");

    at[1] = out.size();
    for (const char* l : {"1 0 obj", "<<", "/Type /Catalog", "/Pages 2 0 R",
                          "/OpenAction [3 0 R /XYZ -32768 -32768 1 ]", ">>", "endobj"})
        Line(out, l);

    at[2] = out.size();
    for (const char* l : {"2 0 obj", "<<", "/Type /Pages", "/Kids [ 3 0 R ]", "/Count 1", ">>", "endobj"})
        Line(out, l);

    at[3] = out.size();
    for (const char* l : {"3 0 obj", "<<", "/Type /Page", "/Parent 2 0 R", "/Resources", "<<",
                          "/XObject << /Im0 4 0 R >>", "/ProcSet [ /PDF /ImageC ]", ">>"})
        Line(out, l);
    Line(out, "/MediaBox [ 0 0 " + Num(W) + " " + Num(H) + " ]");
    for (const char* l : {"/Contents 5 0 R", ">>", "endobj"})
        Line(out, l);

    at[4] = out.size();
    for (const char* l : {"4 0 obj", "<<", "/Type /XObject", "/Subtype /Image", "/Name /Im0"})
        Line(out, l);
    Line(out, "/Width " + Num(W));
    Line(out, "/Height " + Num(H));
    for (const char* l : {"/BitsPerComponent 8", "/Filter []", "/ColorSpace /DeviceRGB"})
        Line(out, l);
    Line(out, "/Length " + Num(pixels.size()) + " >>");
    Line(out, "stream");
    out += pixels;
    Line(out, "endstream");
    Line(out, "endobj");

    WriteContents(out, at, W, H);

    // Taken before the table is appended, as startxref must give the position of the table's first
    // byte.
    const qint64 xref = out.size();
    WriteXref(out, at);
    for (const char* l : {"trailer", "<<", "/Size 6", "/Root 1 0 R", ">>", "startxref"})
        Line(out, l);
    Line(out, Num(xref));
    out += "%%EOF";
    return out;
}

void TImageToPDF::CreatePDF() {
    // One writer run makes one page: the object table has room for one picture only.
    if (BmpList.size() != 1) throw std::runtime_error("The PDF writer takes exactly one picture");
    const QImage picture(BmpList.first());
    if (picture.isNull())
        throw std::runtime_error(
            QStringLiteral("Cannot read the picture \"%1\"").arg(BmpList.first()).toStdString());
    // Leaving before commit succeeds discards the temporary file, so an earlier PDF of that name
    // stays as it was.
    QSaveFile file(OutputFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(PdfBytes(picture)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\"").arg(OutputFile).toStdString());
}
