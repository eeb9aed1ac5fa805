// Files of the document import and the note export: the PDF writer byte for byte, Ghostscript's
// command lines with hostile names, page fitting, the RTF reader, multi-page TIFF files, the
// default printer switch and the PDF export.
#include "platform/testing/qt_app.h"
#include "whiteboard/documents/ghostscript.h"
#include "whiteboard/documents/image_to_pdf.h"
#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/documents/note_export.h"
#include "whiteboard/documents/page_bitmap_reader.h"
#include "whiteboard/documents/pdf_import.h"
#include "whiteboard/documents/printers.h"
#include "whiteboard/documents/rtf_text.h"
#include "whiteboard/documents/tests/qt_print.h"
#include "whiteboard/documents/tests/test_pdf.h"
#include "whiteboard/documents/tiff_pages.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/work_folders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString RunTool(const QString& program, const QStringList& args, int* rc = nullptr) {
    QProcess p;
    // The arguments go to the program as a list without a shell, so blanks, brackets and percent
    // signs in file names arrive unchanged.
    p.start(program, args);
    p.waitForFinished(60000);
    if (rc) *rc = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void MakePdf(const QString& path, int pages) {
    ASSERT_TRUE(MakeTestPdf(path, pages)) << path.toStdString();
}

// Gives each test its own directory and a TempFolder of its own, so that leftovers can be found by
// comparing TempEntries before and after the tested call.
struct Scratch : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.path() + "/runtime");
        // The runtime folder is created and put into the environment before InitTempFolder runs,
        // because that call takes no path and has to find its place by itself.
        qputenv("XDG_RUNTIME_DIR", (dir.path() + "/runtime").toLocal8Bit());
        InitTempFolder();
        ASSERT_FALSE(TempFolder.isEmpty());
    }
    // TempFolder is global and outlives the fixture, while its directory is deleted with dir;
    // clearing it keeps a stale path from the next test.
    void TearDown() override { TempFolder.clear(); }
    QStringList TempEntries() const {
        // Hidden entries and folders count too, so leftovers of either kind show. Entries come
        // sorted by name, which makes two listings comparable.
        return QDir(TempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir;
};

} // namespace

TEST(ImageToPdf, TwoByOnePictureHasItsObjectsAtTheirOffsets) {
    QImage pic(2, 1, QImage::Format_RGB32);
    pic.setPixel(0, 0, qRgb(255, 0, 0));
    pic.setPixel(1, 0, qRgb(0, 0, 255));
    const QByteArray pdf = TImageToPDF::PdfBytes(pic);
    EXPECT_EQ(pdf.size(), 740);
    // Byte offsets of objects 1 to 5. The cross-reference table has to repeat them exactly, since
    // PDF readers find objects through it.
    const int offsets[] = {9, 100, 159, 313, 482};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(pdf.mid(offsets[i]).startsWith(QByteArray::number(i + 1) + " 0 obj\n")) << i;
    // The blank before each line end is part of the format: every entry of the table must be
    // exactly 20 bytes long.
    EXPECT_TRUE(pdf.mid(558).startsWith("xref\n0 6\n0000000000 65535 f \n0000000009 00000 n \n"));
    // The length covers the drawing commands with their line ends: 2 + 15 + 8 + 2 = 27 bytes. The
    // matrix scales the unit square of the image to 2 x 1.
    EXPECT_TRUE(pdf.contains("<< /Length 27 >>\nstream\nq\n2 0 0 1 0 0 cm\n/Im0 Do\nQ\nendstream"));
    // Three bytes a pixel in the order red, green, blue. The literal is split before "endstream"
    // because the letter e would otherwise be read as another digit of the \xff escape.
    const char pixels[] = "/Length 6 >>\nstream\n\xff\x00\x00\x00\x00\xff"
                          "endstream";
    // The array holds zero bytes, so its length is given explicitly; minus one drops the closing
    // NUL.
    EXPECT_TRUE(pdf.contains(QByteArray(pixels, sizeof pixels - 1)));
    EXPECT_TRUE(pdf.endsWith("startxref\n558\n%%EOF"));

    QTemporaryDir dir;
    const QString png = dir.path() + "/p.png", out = dir.path() + "/p.pdf";
    ASSERT_TRUE(pic.save(png));
    // The file route must give the same bytes as PdfBytes did for the picture in memory.
    TImageToPDF(QStringList{png}, out).CreatePDF();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pdf);
    int rc = -1;
    // The nullpage device interprets the whole page but writes no output, so the exit code alone
    // tells whether the document is readable.
    RunTool("gs", {"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=nullpage", out}, &rc);
    EXPECT_EQ(rc, 0) << "Ghostscript renders the page";
    // One writer run makes one page; a longer list is refused and writes nothing.
    EXPECT_THROW(TImageToPDF(QStringList{png, png}, dir.path() + "/two.pdf").CreatePDF(), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/two.pdf"));
}

TEST(ImageToPdf, NoteSizedPictureStoresAllItsPixels) {
    QImage pic(1024, 768, QImage::Format_RGB32);
    pic.fill(Qt::white);
    const QByteArray pdf = TImageToPDF::PdfBytes(pic);
    // 1024 * 768 * 3 = 2359296 bytes, so the pixels are stored without compression.
    EXPECT_TRUE(pdf.contains("/Length 2359296 >>"));
    // The two longer numbers in the matrix, 1024 and 768 in place of 2 and 1, add five characters
    // to the 27 of the small picture.
    EXPECT_TRUE(pdf.contains("<< /Length 32 >>"));
}

TEST(GhostscriptLines, HostileNamesCannotLeaveTheirStringOrFormat) {
    // An unescaped bracket could end the PostScript string early, and the rest of the name would
    // then run as program text. Line feeds and bytes beyond ASCII are written as three-digit octal
    // escapes.
    EXPECT_EQ(PostScriptString("/a/x) (y.pdf"), "(/a/x\\) \\(y.pdf)");
    EXPECT_EQ(PostScriptString("/a\\b\nc"), "(/a\\\\b\\012c)");
    EXPECT_EQ(PostScriptString(QString::fromUtf8("/\xc3\xa9")), "(/\\303\\251)");
    // Ghostscript reads the output name as a format for the page number, so a percent sign meant
    // literally has to be doubled.
    EXPECT_EQ(GhostscriptOutputName("/t/50%/x%d.pdf"), "/t/50%%/x%%d.pdf");
    const QStringList count = PdfPageCountArgs("/d/x) quit (.pdf");
    EXPECT_TRUE(count.contains("-dSAFER"));
    // The permission is a plain command line argument and takes the raw path; only the copy inside
    // the PostScript program is escaped.
    EXPECT_TRUE(count.contains("--permit-file-read=/d/x) quit (.pdf"));
    EXPECT_TRUE(count.last().startsWith("(/d/x\\) quit \\(.pdf) (r) file"));
    const QStringList render = PdfToBitmapArgs("/d/a.pdf", 3, 5, "/t/50%");
    // The percent sign of the folder is doubled, but the %03d added after it stays single, because
    // it has to number the pages.
    EXPECT_TRUE(render.contains("-sOutputFile=/t/50%%/%03d.bmp"));
    EXPECT_TRUE(render.contains("-dFirstPage=3") && render.contains("-dLastPage=5"));
}

TEST_F(Scratch, PdfConversionCountsAndConvertsTheRangeInItsOwnFolder) {
    // The name holds brackets and a %d, so one conversion tries the string and the format rules
    // together.
    const QString pdf = dir.path() + "/x) (y%d.pdf";
    MakePdf(pdf, 12);
    const QStringList before = TempEntries();
    {
        // The conversion lives in its own block so that its destructor has run before the folder
        // is compared with the earlier listing.
        TPdfConversion conv(pdf);
        EXPECT_EQ(conv.PageCount(), 12);
        QList<intptr_t> progress;
        TPageBitmapReader reader;
        int decoded = 0;
        // Each finished page is read as the import reads it and taken away, as the import does.
        const QStringList pages = conv.Convert(3, 5, [&](uint32_t, uintptr_t, intptr_t l) -> intptr_t {
            progress << l;
            // The callback gets the page now starting, so the finished one is the page before it.
            // Files count from 001 whatever the first page is: at page 4, 4 - 3 gives 001.bmp, the
            // picture of page 3.
            const QString done = conv.Folder() + QString("%1.bmp").arg(l - 3, 3, 10, QChar('0'));
            QImage picture;
            // At page 3 nothing is finished yet, and the name would be 000.bmp.
            if (l > 3 && reader.Read(done, picture)) {
                EXPECT_EQ(picture, QImage(done).convertToFormat(QImage::Format_ARGB32_Premultiplied)) << l;
                // 30 points at 300 dpi are 30 * 300 / 72 = 125 pixels, so a row of 375 bytes is
                // padded to 376.
                decoded += picture.width() == 125; // 30 points at 300 dpi: rows with padding
                QFile::remove(done);
            }
            return 0;
        });
        // Two, not three: no further page starts after page 5, so no call reports it as finished.
        // Its file is still there and is opened below.
        EXPECT_EQ(decoded, 2);
        ASSERT_EQ(pages.size(), 3) << "pages taken away after the next began still count";
        EXPECT_TRUE(pages[0].endsWith("/001.bmp") && pages[2].endsWith("/003.bmp"));
        EXPECT_EQ(QImage(pages[2]).width(), 125);
        EXPECT_EQ(progress, (QList<intptr_t>{3, 4, 5}));
    }
    EXPECT_EQ(TempEntries(), before) << "the scratch folder goes, and only it";
    EXPECT_TRUE(QFileInfo::exists(pdf));

    const QString notPdf = dir.path() + "/n.pdf";
    QFile f(notPdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no pdf");
    // Closing writes the buffered bytes out, so that the file has its content when the page count
    // opens it.
    f.close();
    EXPECT_EQ(TPdfConversion(notPdf).PageCount(), -1);
}

namespace {

// An uncompressed 24-bit bitmap of W x H with a different colour in every pixel and junk in
// the row padding; TopDown stores the rows top first (a negative height).
QByteArray Bitmap24(int W, int H, bool TopDown) {
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16.
    const int stride = (W * 3 + 3) & ~3;
    QByteArray b;
    // Numbers are put together byte by byte, lowest first, so the file is the same whatever the
    // byte order of the machine.
    const auto u32 = [&b](int v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((uint32_t(v) >> (8 * i)) & 0xff));
    };
    const auto u16 = [&b](int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    b.append("BM");
    // The pixels follow the file header of 14 bytes and the information header of 40, hence 54.
    u32(54 + stride * H);
    u32(0);
    u32(54);
    u32(40);
    u32(W);
    u32(TopDown ? -H : H);
    u16(1);
    u16(24);
    u32(0);
    u32(stride * H);
    u32(11811); // 300 dpi
    u32(3780);
    u32(0);
    u32(0);
    for (int r = 0; r < H; ++r) {
        // r is the row in the file and y the row in the picture. Colours depend on y, so both row
        // orders describe the same picture.
        const int y = TopDown ? r : H - 1 - r;
        for (int x = 0; x < W; ++x)
            b.append(char(x * 40 + 1)).append(char(y * 50 + 2)).append(char((x * 7 + y * 13) & 0xff));
        b.append(QByteArray(stride - W * 3, char(0xab)));
    }
    return b;
}

QString Write(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    // A fatal assertion cannot be used in a function that returns a value, so a failed write is
    // reported and the path is returned all the same.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size()) << Path.toStdString();
    return Path;
}

QImage QtDecode(const QString& Path) {
    QImageReader reader(Path);
    // The decoder is chosen by the content, so a wrong suffix cannot change the reference picture.
    reader.setDecideFormatFromContent(true);
    // Images of different formats never compare equal, so the reference is brought to the format
    // that the page reader delivers.
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST(PageBitmapReader, ReadsWhatQtDecodesWhateverTheWidthAndRowOrder) {
    QTemporaryDir dir;
    TPageBitmapReader reader;
    // The widths cover every amount of padding: 1, 2, 3 and 4 pixels leave 1, 2, 3 and 0 bytes at
    // the end of a row.
    for (const bool topDown : {false, true})
        for (const QSize size :
             {QSize(1, 1), QSize(2, 3), QSize(3, 2), QSize(4, 4), QSize(5, 3), QSize(7, 1)}) {
            const QString file = Write(dir.path() + "/p.bmp", Bitmap24(size.width(), size.height(), topDown));
            const QImage expected = QtDecode(file);
            ASSERT_EQ(expected.size(), size);
            QImage picture;
            ASSERT_TRUE(reader.Read(file, picture)) << size.width() << "x" << size.height() << " " << topDown;
            EXPECT_EQ(picture, expected) << size.width() << "x" << size.height() << " " << topDown;
            // Comparing two images ignores their resolution, so it is checked separately.
            EXPECT_EQ(picture.dotsPerMeterX(), expected.dotsPerMeterX());
            EXPECT_EQ(picture.dotsPerMeterY(), expected.dotsPerMeterY());
        }
    // A page large enough for several threads to share its rows, in both row orders.
    for (const bool topDown : {false, true}) {
        const QString file = Write(dir.path() + "/large.bmp", Bitmap24(1001, 1500, topDown));
        QImage picture;
        ASSERT_TRUE(reader.Read(file, picture, 3)) << topDown;
        EXPECT_EQ(picture, QtDecode(file)) << topDown;
    }
}

TEST(PageBitmapReader, ReusesItsBufferOnlyWhenThePictureIsLetGo) {
    QTemporaryDir dir;
    const QString a = Write(dir.path() + "/a.bmp", Bitmap24(5, 4, false));
    const QString b = Write(dir.path() + "/b.bmp", Bitmap24(5, 4, true));
    TPageBitmapReader reader;
    QImage first, second;
    ASSERT_TRUE(reader.Read(a, first));
    const uchar* buffer = first.constBits();
    // The first picture is still held: the second page must not overwrite it.
    ASSERT_TRUE(reader.Read(b, second));
    EXPECT_EQ(first, QtDecode(a));
    EXPECT_EQ(second, QtDecode(b));
    // Image data is shared between copies, so the reader may write into a buffer again only when
    // nobody outside holds it. Both pictures are let go here.
    first = QImage();
    second = QImage();
    ASSERT_TRUE(reader.Read(b, first));
    // The address is taken anew, since the test does not assume which of the two earlier buffers
    // the reader has kept. constBits is used because bits could make a copy of shared data.
    buffer = first.constBits();
    first = QImage();
    ASSERT_TRUE(reader.Read(a, first));
    EXPECT_EQ(first.constBits(), buffer) << "a page of the same size reuses the buffer";
    EXPECT_EQ(first, QtDecode(a));
}

TEST(PageBitmapReader, LeavesOtherPicturesToQt) {
    QTemporaryDir dir;
    QImage picture(6, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_Indexed8).save(dir.path() + "/indexed.bmp", "BMP"));
    ASSERT_TRUE(picture.save(dir.path() + "/page.png", "PNG"));
    const QByteArray full = Bitmap24(5, 3, false);
    // One byte short, so the header promises more pixels than the file has.
    const QString cut = Write(dir.path() + "/cut.bmp", full.left(full.size() - 1));
    QByteArray rle = full, deep = full;
    // Offsets count from the start of the file: the bits per pixel are at 28 and the compression
    // at 30. Only these fields change, so each refusal can be put down to its own cause.
    rle[30] = 1;   // compressed
    deep[28] = 32; // 32 bits a pixel
    const QString compressed = Write(dir.path() + "/rle.bmp", rle);
    const QString wide = Write(dir.path() + "/deep.bmp", deep);
    TPageBitmapReader reader;
    for (const QString& file : {dir.path() + "/indexed.bmp", dir.path() + "/page.png", cut, compressed, wide,
                                dir.path() + "/missing.bmp"}) {
        // The red pixel is a marker: a refused read must leave the caller's picture as it was.
        QImage picture(1, 1, QImage::Format_RGB32);
        picture.fill(Qt::red);
        EXPECT_FALSE(reader.Read(file, picture)) << file.toStdString();
        EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0)) << "untouched: " << file.toStdString();
    }
}

TEST(PageBitmapReader, WritesTheBytesOfQtsWriter) {
    for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(5, 2), QSize(8, 4)})
        for (const int dpm : {0, 11811}) {
            QImage picture(size, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    picture.setPixel(x, y, qRgb(x * 50 + 1, y * 60 + 2, (x * 7 + y * 13) & 0xff));
            // A value of 0 leaves the image's default resolution in place, so that case is
            // compared with Qt's output too.
            if (dpm) {
                picture.setDotsPerMeterX(dpm);
                // The vertical resolution differs from the horizontal one, so mixing up the two
                // fields would change the bytes.
                picture.setDotsPerMeterY(dpm / 2);
            }
            QByteArray expected;
            QBuffer buffer(&expected);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            // Converted to a format without alpha first, so that Qt writes 24 bits a pixel as
            // Bitmap24File does.
            ASSERT_TRUE(picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"));
            EXPECT_EQ(Bitmap24File(picture), expected) << size.width() << "x" << size.height() << " " << dpm;
            EXPECT_EQ(Bitmap24File(picture.convertToFormat(QImage::Format_RGB32)), expected);
        }
    // Translucent pixels and other formats are left to Qt's writer.
    QImage translucent(3, 2, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(qRgb(9, 9, 9));
    // Only the very last pixel is translucent, so a check that stops early would miss it.
    translucent.setPixel(2, 1, qPremultiply(qRgba(200, 100, 50, 128)));
    EXPECT_TRUE(Bitmap24File(translucent).isEmpty());
    // Here the alpha is gone, and the refusal comes from the pixel format alone; the same picture
    // as RGB32 is accepted.
    EXPECT_TRUE(Bitmap24File(translucent.convertToFormat(QImage::Format_RGB888)).isEmpty());
    EXPECT_FALSE(Bitmap24File(translucent.convertToFormat(QImage::Format_RGB32)).isEmpty());
}

TEST(PageBitmapReader, AFileBeingWrittenIsWholeOnceAsLongAsItsHeaderSays) {
    QTemporaryDir dir;
    const QByteArray full = Bitmap24(5, 3, false);
    EXPECT_TRUE(TPageBitmapReader::IsWhole(Write(dir.path() + "/full.bmp", full)));
    // The lengths stand for an empty file, one cut before the size field is complete, headers
    // without pixels, and all but the last byte. The whole file has 54 + 3 * 16 = 102 bytes.
    for (const int size : {0, 3, 54, int(full.size()) - 1})
        EXPECT_FALSE(TPageBitmapReader::IsWhole(Write(dir.path() + "/part.bmp", full.left(size)))) << size;
    EXPECT_FALSE(TPageBitmapReader::IsWhole(dir.path() + "/missing.bmp"));
}

TEST(PageFitting, PrintedPagesImportedPagesAndPaper) {
    struct Case {
        QSize page;
        bool picture;
        QSize note;
        QRect content;
    };
    // A printed page covers the board and the note grows past it: 3508 * 1024 / 2480 = 1448 high,
    // or 3508 * 768 / 2480 = 1086 wide. As a picture it has to fit inside: 2480 * 768 / 3508 = 543
    // wide, starting at (1024 - 543) / 2 = 240.
    const Case cases[] = {
        {{2480, 3508}, false, {1024, 1448}, {0, 0, 1024, 1448}},
        {{3508, 2480}, false, {1086, 768}, {0, 0, 1086, 768}},
        {{2480, 3508}, true, {1024, 768}, {240, 0, 543, 768}},
    };
    for (const Case& c : cases) {
        QImage page(c.page, QImage::Format_RGB32);
        page.fill(Qt::black);
        QRect content;
        const QImage note = FitPrintedPage(page, {1024, 768}, c.picture, &content);
        EXPECT_EQ(note.size(), c.note);
        EXPECT_EQ(content, c.content);
        if (c.picture) {
            EXPECT_EQ(note.pixel(100, 400), qRgb(255, 255, 255)); // white at the sides
            EXPECT_EQ(note.pixel(511, 400), qRgb(0, 0, 0));
        }
    }
    QImage wide(2000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QImage a = ImportedPageNote(wide, {1024, 768});
    EXPECT_EQ(a.size(), QSize(1024, 768));
    EXPECT_EQ(a.pixel(0, 0), qRgb(0, 0, 255)) << "drawn 1536 wide from -256: no grey at the sides";
    // Left unfilled because only the size is checked: 1000 x 2000 at a width of 1024 becomes 2048
    // high.
    QImage tall(1000, 2000, QImage::Format_RGB32);
    EXPECT_EQ(ImportedPageNote(tall, {1024, 768}).size(), QSize(1024, 2048));

    // Printing fits inside both sides of the paper.
    const QRect landscape = FitOnPaper({1024, 768}, {3508, 2480});
    // The height is the tighter side here: 1024 * 2480 / 768 = 3307 wide, and the rest of the
    // paper is shared between left and right.
    EXPECT_EQ(landscape.height(), 2480);
    EXPECT_EQ(landscape.width(), 3307);
    EXPECT_EQ(landscape.left(), (3508 - 3307) / 2);
    EXPECT_EQ(FitOnPaper({1024, 2048}, {2480, 3508}), QRect((2480 - 1754) / 2, 0, 1754, 3508));
}

TEST(PageFitting, PreviewLogoPositionsAndHintLanguage) {
    const QSize pv(396, 297), logo(100, 50), board(1024, 768);
    // Logo 39 x 19 on the preview; margins 4 (left, right) and 4 (top, bottom).
    EXPECT_EQ(PreviewLogoRect(1, pv, logo, board), QRect(4, 4, 39, 19));
    // Positions run from 1 at the top left through 5 in the centre to 9 at the bottom right; 0
    // puts the logo in the corner without margins.
    EXPECT_EQ(PreviewLogoRect(5, pv, logo, board), QRect((396 - 39) / 2, (297 - 19) / 2, 39, 19));
    EXPECT_EQ(PreviewLogoRect(9, pv, logo, board), QRect(396 - 39 - 4, 297 - 19 - 4, 39, 19));
    EXPECT_EQ(PreviewLogoRect(0, pv, logo, board).topLeft(), QPoint(0, 0));
    EXPECT_EQ(HelpImportCode(1043), "ENU");
    EXPECT_EQ(HelpImportCode(1041), "JPN");
    EXPECT_EQ(HelpImportCode(3082), "ESN");
    EXPECT_EQ(HelpImportCode(4100), "CHS");
    EXPECT_EQ(HelpImportCode(12345), "ENU");
    // 1104 and 2128 share the same primary language and differ only in the sublanguage, yet the
    // second falls back to ENU. The whole number is matched, not its language part.
    EXPECT_EQ(HelpImportCode(1104), "MNN");
    EXPECT_EQ(HelpImportCode(2128), "ENU");
}

TEST(RtfReader, KeepsTheTextAndSkipsTheRest) {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\*\\generator Writer 1.0;}\\f0\\fs20 Step 1:\\tab Open the file.\\par "
        "Caf\\'e9 \\{ok\\}\\line \\uc1\\u8364?5 {\\b bold}\\par}";
    EXPECT_EQ(RtfToPlainText(rtf), QString::fromUtf8("Step 1:\tOpen the file.\nCaf\xc3\xa9 {ok}\n\xe2\x82\xac"
                                                     "5 bold\n"));
    // Text of groups that are never closed is kept, and the inner brace itself prints nothing.
    EXPECT_EQ(RtfToPlainText("{\\rtf1 unclosed {group"), "unclosed group");
}

TEST(TiffPages, MultiPageFileReadsBackPageByPage) {
    QTemporaryDir dir;
    QList<QImage> pages;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        // Each page has its own width and colour, so pages returned in the wrong order would be
        // noticed.
        QImage p(40 + i, 30, QImage::Format_RGB32);
        p.fill(colours[i]);
        p.setPixel(0, 0, qRgb(1, 2, 3));
        pages << p;
    }
    const QString file = dir.path() + "/job.tif";
    ASSERT_TRUE(SaveMultiPageTiff(file, pages));
    TMultiPageTiff tiff;
    ASSERT_TRUE(tiff.Open(file));
    ASSERT_EQ(tiff.PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage p = tiff.Page(i);
        EXPECT_EQ(p.size(), QSize(40 + i, 30));
        // The alpha bits are forced on because only the colour matters here, not whether the
        // reader fills in alpha.
        EXPECT_EQ(p.pixel(0, 0) | 0xFF000000u, qRgb(1, 2, 3)) << "top row stays on top";
        EXPECT_EQ(p.pixel(20, 20) | 0xFF000000u, colours[i].rgb());
    }
    // An index past the last page gives a null image.
    EXPECT_TRUE(tiff.Page(3).isNull());
    TMultiPageTiff notTiff;
    EXPECT_FALSE(notTiff.Open(dir.path() + "/missing.tif"));
}

namespace {
// Stands in for the system's printers and records each change of the default in calls, so a test
// can tell that nothing was changed from a change that was undone.
struct FakePrinters : TPrinterSystem {
    QStringList queues{"Office"};
    QString def = "Office";
    QStringList calls;
    QString DefaultPrinter() override { return def; }
    QString FindPrinter(const QString& Name) override {
        QString q = Name;
        // A printer is asked for by its name with blanks, but the queue is registered with
        // underscores; an empty answer means that it is not installed.
        q.replace(' ', '_');
        return queues.contains(q) ? q : QString();
    }
    bool SetDefaultPrinter(const QString& Queue) override {
        calls << Queue;
        def = Queue;
        return true;
    }
    bool SetPrinterDefaults(const QString&, bool) override { return true; }
};
} // namespace

TEST(DefaultPrinter, SwitchedToTheVirtualPrinterAndBackOnlyWhenReplaced) {
    FakePrinters p;
    SwitchToVirtualPrinter(p); // not installed: nothing changes
    RestoreDefaultPrinter(p);
    EXPECT_TRUE(p.calls.isEmpty());

    p.queues << "Scribora_Virtual_Printer";
    SwitchToVirtualPrinter(p);
    EXPECT_EQ(p.def, "Scribora_Virtual_Printer");
    // The former default is kept in a global between the two calls, so a switch has to come before
    // the restore that belongs to it.
    EXPECT_EQ(PrevDefaultPrinter, "Office");
    RestoreDefaultPrinter(p);
    EXPECT_EQ(p.def, "Office");

    p.def = "Scribora_Virtual_Printer"; // already the default: nothing to give back
    // Forgets the switch and the restore above, so that the empty list below speaks for this round
    // only.
    p.calls.clear();
    SwitchToVirtualPrinter(p);
    RestoreDefaultPrinter(p);
    EXPECT_TRUE(p.calls.isEmpty());
    EXPECT_EQ(p.def, "Scribora_Virtual_Printer");
}

TEST_F(Scratch, NotesExportedAsPicturesAndAsOneMergedPdf) {
    QStringList pictures;
    for (int i = 0; i < 3; ++i) {
        QImage n(120 + 40 * i, 90, QImage::Format_RGB32);
        n.fill(QColor(40 * i, 100, 200));
        pictures << dir.path() + QString("/n%1.bmp").arg(i);
        ASSERT_TRUE(n.save(pictures.last(), "BMP"));
    }
    // The blank and the percent sign check that the target name reaches the merged document
    // literally and not as a page number format.
    const QString out = dir.path() + "/50% done.pdf";
    // Taken after the pictures are written, so a difference later can only come from the export.
    const QStringList before = TempEntries();
    ExportPicturesToPdf(pictures, out);
    const QString info = RunTool("pdfinfo", {out});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3"))) << info.toStdString();
    EXPECT_EQ(TempEntries(), before) << "the one-page files and their folder are gone";

    // A failed page is reported and the old document stays.
    EXPECT_THROW(ExportPicturesToPdf({dir.path() + "/missing.bmp"}, out), std::runtime_error);
    // Still three pages, so the failed export has neither replaced nor shortened the earlier
    // document.
    EXPECT_TRUE(RunTool("pdfinfo", {out}).contains(QRegularExpression("Pages:\\s+3")));

    // The suffix chooses the format and its case does not matter; one that is no picture format is
    // refused below without leaving a file.
    for (const char* ext : {"x.jpg", "x.PNG", "x.bmp"}) {
        EXPECT_TRUE(SaveNotePicture(pictures[0], dir.path() + "/" + ext)) << ext;
        EXPECT_EQ(QImage(dir.path() + "/" + ext).size(), QSize(120, 90)) << ext;
    }
    EXPECT_FALSE(SaveNotePicture(pictures[0], dir.path() + "/x.pdf"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/x.pdf"));
}
