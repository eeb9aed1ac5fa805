#include "whiteboard/render/bitmap_region.h"

#include <gtest/gtest.h>

namespace {

// A picture of the given format from rows of characters: '.' is the key (top-left) colour,
// '#' a colour that differs, 'b' a colour that differs from the key in its blue byte only.
QImage Picture(QImage::Format Format, const std::vector<const char*>& Rows) {
    const int w = int(strlen(Rows[0])), h = int(Rows.size());
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = Rows[size_t(y)][x];
            img.setPixel(x, y,
                         c == '.'   ? qRgb(0x10, 0x20, 0x30)
                         : c == 'b' ? qRgb(0x10, 0x20, 0x31)
                                    : qRgb(200, 0, 0));
        }
    if (Format == QImage::Format_Indexed8) return img.convertToFormat(Format, Qt::ThresholdDither);
    return img.convertToFormat(Format);
}

QRegion Expected(const std::vector<const char*>& Rows) {
    QRegion r;
    for (int y = 0; y < int(Rows.size()); ++y)
        for (int x = 0; Rows[size_t(y)][x]; ++x)
            if (Rows[size_t(y)][x] != '.') r += QRect(x, y, 1, 1);
    return r;
}

// Regions built from runs keep one band per row, so shapes are compared, not band lists.
bool SameShape(const QRegion& A, const QRegion& B) {
    return (A ^ B).isEmpty();
}

} // namespace

TEST(BitmapToRegion, KeepsEveryPixelThatDiffersFromTheTopLeftInEachDepth) {
    const std::vector<const char*> rows = {"..##..#", ".#.#..#", "#######", "......."};
    struct Case {
        QImage::Format Format;
        int Depth;
    };
    for (const Case c : {Case{QImage::Format_Indexed8, 8}, Case{QImage::Format_RGB16, 16},
                         Case{QImage::Format_RGB888, 24}, Case{QImage::Format_RGB32, 32}}) {
        const QImage img = Picture(c.Format, rows);
        ASSERT_EQ(img.depth(), c.Depth);
        EXPECT_TRUE(SameShape(BitmapToRegion(img), Expected(rows))) << c.Depth;
        // Runs end at the next key pixel or at the row's width; the row of key pixels adds none.
        const std::vector<QRect> runs = BitmapRegionRuns(img);
        const std::vector<QRect> want = {QRect(2, 0, 2, 1), QRect(6, 0, 1, 1), QRect(1, 1, 1, 1),
                                         QRect(3, 1, 1, 1), QRect(6, 1, 1, 1), QRect(0, 2, 7, 1)};
        EXPECT_EQ(runs, want) << c.Depth;
    }
}

TEST(BitmapToRegion, OneByteOfDifferenceCountsIn24Bits) {
    const std::vector<const char*> rows = {"..b", "b.."};
    EXPECT_TRUE(SameShape(BitmapToRegion(Picture(QImage::Format_RGB888, rows)), Expected(rows)));
}

TEST(BitmapToRegion, AllKeyGivesEmptyAndOtherDepthsGiveWholeRows) {
    EXPECT_TRUE(BitmapToRegion(Picture(QImage::Format_RGB32, {"...", "..."})).isEmpty());
    EXPECT_TRUE(BitmapToRegion(QImage()).isEmpty());
    // A one-bit picture has no key: the full rectangle, one run per row.
    QImage mono(5, 3, QImage::Format_Mono);
    mono.fill(0);
    EXPECT_TRUE(SameShape(BitmapToRegion(mono), QRegion(0, 0, 5, 3)));
    EXPECT_EQ(BitmapRegionRuns(mono).size(), 3u);
}

TEST(BitmapToRegion, ManyRunsAllReachTheRegion) {
    // 130 runs in one row of alternating pixels, past the first 50 and the next 50.
    std::string row(261, '.');
    for (size_t x = 1; x < row.size(); x += 2)
        row[x] = '#';
    const std::vector<const char*> rows = {row.c_str(), row.c_str()};
    const QImage img = Picture(QImage::Format_RGB32, rows);
    EXPECT_EQ(BitmapRegionRuns(img).size(), 260u);
    EXPECT_TRUE(SameShape(BitmapToRegion(img), Expected(rows)));
}
