/*
 * Checks the GIF encoder and the paper backgrounds by their pixels. Encoder tests send images
 * through EncodeGif and back through Qt's own reader. Paper tests load finished GIFs from the
 * Paper folder under VX_BIN_DIR, reduce one row or column to the starting points of its lines, and
 * compare the gaps. They need those files in place before they run, while the last test writes its
 * own set into a temporary folder.
 */
#include "platform/testing/qt_app.h"
#include "whiteboard/documents/gif_writer.h"
#include "whiteboard/documents/paper_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// QImageReader opens the closed buffer itself. Data it cannot decode comes back as a null image,
// which then fails the size or pixel comparison in the caller.
QImage DecodeGif(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

// An index is one byte, so 256 colours is the limit. Green is 255 - i, so the table entries all
// differ and a wrong index shows as a wrong colour. Without noise and with five colours, x = 7, y
// = 4 gets (2 + 4) % 5 = 1.
QImage Indexed(int w, int h, int colours, bool noisy) {
    QImage img(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table << qRgb(i * 7 % 256, 255 - i, i * 13 % 256);
    img.setColorTable(table);
    QRandomGenerator rng(42);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = static_cast<uchar>(noisy ? rng.bounded(colours) : (x / 3 + y) % colours);
    return img;
}

// Tops of the runs of rows (down column X) whose pixels satisfy Dark.
template <typename F> std::vector<int> LinesDown(const QImage& img, int x, F dark) {
    std::vector<int> tops;
    bool in = false;
    for (int y = 0; y < img.height(); ++y) {
        // Only the step from light to dark is recorded, so a line three pixels thick counts once,
        // and one touching the last row still counts.
        const bool d = dark(img.pixel(x, y));
        if (d && !in) tops.push_back(y);
        in = d;
    }
    return tops;
}

template <typename F> std::vector<int> LinesAcross(const QImage& img, int y, F dark) {
    std::vector<int> lefts;
    bool in = false;
    for (int x = 0; x < img.width(); ++x) {
        const bool d = dark(img.pixel(x, y));
        if (d && !in) lefts.push_back(x);
        in = d;
    }
    return lefts;
}

QImage Paper(const char* name) {
    return QImage(QDir(qEnvironmentVariable("VX_BIN_DIR")).filePath(QString("Paper/") + name));
}

// The limit of 240 leaves room for slightly tinted paper, while pure red has a qGray of 87 and
// counts as a line.
bool NotWhite(QRgb c) {
    return qGray(c) < 240;
}

} // namespace

TEST(GifWriter, QtReadsBackEveryPixel) {
    struct Case {
        const char* what;
        QImage img;
    };
    const Case cases[] = {
        {"one pixel", Indexed(1, 1, 2, false)},
        {"stripes of few colours", Indexed(97, 31, 5, false)},
        // Noise of 256 colours fills the 4096-code dictionary many times over.
        {"noise, 256 colours", Indexed(300, 200, 256, true)},
        {"wide and flat", Indexed(2000, 3, 3, false)},
    };
    for (const Case& c : cases) {
        const QByteArray gif = EncodeGif(c.img);
        ASSERT_TRUE(gif.startsWith("GIF89a")) << c.what;
        // Both sides go to RGB32 because the reader may choose another pixel format than the
        // indexed source, and only the colours matter here.
        const QImage back = DecodeGif(gif).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), c.img.size()) << c.what;
        EXPECT_EQ(back, c.img.convertToFormat(QImage::Format_RGB32)) << c.what;
    }
    // A picture of a few true colours keeps them exactly.
    QImage rgb(40, 20, QImage::Format_RGB32);
    rgb.fill(qRgb(30, 91, 73));
    rgb.setPixel(3, 4, qRgb(1, 255, 0));
    EXPECT_EQ(DecodeGif(EncodeGif(rgb)).convertToFormat(QImage::Format_RGB32), rgb);
    EXPECT_TRUE(EncodeGif(QImage()).isEmpty());
    // GIF stores width and height in 16 bits, so 65535 is the largest side; 70000 has to be
    // refused with empty data.
    EXPECT_TRUE(EncodeGif(QImage(70000, 1, QImage::Format_Indexed8)).isEmpty());
}

TEST(PaperFiles, LieBesideTheProgramUnderTheirNames) {
    vx::testing::TestApp();
    const char* names[] = {"BlackBoard.gif",   "MusicNote.gif",    "EnglishNote.gif",
                           "ManuScript_j.gif", "ManuScript_k.gif", "GraphNote.gif"};
    // Stops here on a count mismatch, since the loop indexes PaperFiles() by the position in
    // names. The order is checked too.
    ASSERT_EQ(PaperFiles().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_STREQ(PaperFiles()[i].FileName, names[i]);
        const QString path = QDir(qEnvironmentVariable("VX_BIN_DIR")).filePath(QString("Paper/") + names[i]);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "gif") << names[i];
        const QImage img = reader.read();
        EXPECT_EQ(img.size(), QSize(PaperWidth, PaperHeight)) << names[i];
        // The file holds exactly what the drawing gives.
        EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32),
                  DrawPaper(names[i]).convertToFormat(QImage::Format_RGB32))
            << names[i];
    }
    EXPECT_TRUE(DrawPaper("Unknown.gif").isNull());
}

TEST(PaperFiles, MusicPaperHasStavesOfFiveLines) {
    const QImage img = Paper("MusicNote.gif");
    for (int x : {100, 640, 1100}) {
        const std::vector<int> lines = LinesDown(img, x, [](QRgb c) { return qGray(c) < 80; });
        ASSERT_EQ(lines.size(), static_cast<size_t>(5 * StaffCount)) << x;
        // i % 5 == 0 is the top line of a staff, so for i = 5 the gap runs from the last line of
        // the first staff to the first line of the second.
        for (size_t i = 1; i < lines.size(); ++i) {
            const int gap = lines[i] - lines[i - 1];
            // Inside a staff the lines are evenly spaced; between staves the gap is wider.
            if (i % 5)
                EXPECT_EQ(gap, StaffLineGap) << i;
            else
                EXPECT_GT(gap, 3 * StaffLineGap) << i;
        }
    }
}

TEST(PaperFiles, EnglishPaperHasFourLineRowsWithARedBaseLine) {
    const QImage img = Paper("EnglishNote.gif");
    const std::vector<int> lines = LinesDown(img, 645, NotWhite);
    ASSERT_GE(lines.size(), 20u);
    ASSERT_EQ(lines.size() % 4, 0u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QRgb c = img.pixel(645, lines[i]);
        const bool red = qRed(c) > 180 && qBlue(c) < 100;
        EXPECT_EQ(red, i % 4 == 2) << "line " << i;
    }
    // The red margin runs down the page.
    EXPECT_EQ(LinesAcross(img, 30, [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 180; }).size(), 1u);
}

TEST(PaperFiles, GraphPaperHasAFineGridAndAStrongerLineEveryFiveSquares) {
    const QImage img = Paper("GraphNote.gif");
    // Row 415 has to run between two horizontal grid lines; on such a line the whole row would be
    // one run with a single edge.
    const std::vector<int> all = LinesAcross(img, 415, NotWhite);
    const std::vector<int> strong = LinesAcross(img, 415, [](QRgb c) { return qGray(c) < 180; });
    ASSERT_GE(all.size(), 50u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ(all[i] - all[i - 1], 20) << i;
    ASSERT_GE(strong.size(), 10u);
    for (size_t i = 1; i < strong.size(); ++i)
        EXPECT_EQ(strong[i] - strong[i - 1], 100) << i;
    const std::vector<int> rows = LinesDown(img, 650, NotWhite);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i] - rows[i - 1], 20) << i;
}

TEST(PaperFiles, ManuscriptPapersAreSquaresForVerticalOrHorizontalWriting) {
    // Korean paper: rows of squares with a band between rows; Japanese paper: columns of squares
    // with a band between columns. Walking across a band finds its two edges close together.
    auto gaps = [](const std::vector<int>& at) {
        std::vector<int> g;
        for (size_t i = 1; i < at.size(); ++i)
            g.push_back(at[i] - at[i - 1]);
        return g;
    };
    const QImage k = Paper("ManuScript_k.gif");
    const std::vector<int> kRows = gaps(LinesDown(k, 100, NotWhite));
    ASSERT_GE(kRows.size(), 20u);
    // Twelve rows of 40-pixel squares have eleven bands of 14 between them, 12 * 40 + 11 * 14 =
    // 634 pixels in all.
    EXPECT_EQ(std::count(kRows.begin(), kRows.end(), 40), 12);
    EXPECT_EQ(std::count(kRows.begin(), kRows.end(), 14), 11);
    const std::vector<int> kCols = gaps(LinesAcross(k, 103, NotWhite));
    EXPECT_GE(std::count(kCols.begin(), kCols.end(), 40), 27);

    const QImage j = Paper("ManuScript_j.gif");
    const std::vector<int> jCols = gaps(LinesAcross(j, 417, NotWhite));
    EXPECT_EQ(std::count(jCols.begin(), jCols.end(), 34), 24);
    EXPECT_GE(std::count(jCols.begin(), jCols.end(), 10), 20);
    EXPECT_NE(j.convertToFormat(QImage::Format_RGB32), k.convertToFormat(QImage::Format_RGB32));
}

TEST(PaperFiles, BlackboardIsTheBlackboardColourInAFrame) {
    const QImage img = Paper("BlackBoard.gif").convertToFormat(QImage::Format_RGB32);
    long board = 0;
    // The mask drops the alpha byte; 0x1E5B49 is red 30, green 91, blue 73.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            board += (img.pixel(x, y) & 0xFFFFFF) == 0x1E5B49u;
    EXPECT_GT(board, static_cast<long>(img.width()) * img.height() * 7 / 10);
    EXPECT_GT(qRed(img.pixel(5, 400)), qGreen(img.pixel(5, 400))); // wooden frame
}

TEST(PaperFiles, WritingIntoAFolder) {
    vx::testing::TestApp();
    QTemporaryDir dir;
    QString error;
    EXPECT_EQ(WritePaperFiles(dir.filePath("Paper"), &error), 6);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Paper/ManuScript_k.gif")));
    // A folder that cannot be made: nothing written, and the reason.
    QFile blocker(dir.filePath("file"));
    // A plain file now holds the name, so no folder can be made beneath it. The error text was
    // still empty after the first call, so what it holds at the end comes from the second.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(WritePaperFiles(dir.filePath("file/Paper"), &error), 0);
    EXPECT_FALSE(error.isEmpty());
}
