// The drawing surface: sizing of the note and view bitmaps, screen rectangles, the zoom
// conversions and the logo.
#include "player/readers/lesson_header.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/lesson_bytes.h"
#include "player/readers/zoom_geometry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The view takes the full width of 664, so its height is 1400 * 664 / 1000 = 929.6, rounded to
// 930. That is more than the 600 on offer, hence the scroll bar; its range is the whole height of
// the view, not just the 330 rows that stick out.
TEST(PlayerSurface, PortraitNoteFillsTheWidthAndScrolls) {
    TPlayerSurface s;
    s.ResizeMemBmp(1000, 1400, 0x00FF00);
    // Only the middle byte of the colour is set, so it reads as green whether red is the low or
    // the high byte.
    EXPECT_EQ(s.MemBmp.pixel(0, 0), qRgb(0, 255, 0));
    ASSERT_TRUE(s.SmoothPen);
    EXPECT_EQ(s.SmoothPen->Policy, TSmoothPenPolicy::Player);
    const TCanvasLayout l = s.ResizeCanvasBmp(664, 600);
    EXPECT_EQ(s.CanvasBmp.size(), QSize(664, 930));
    EXPECT_TRUE(l.ScrollBarShown);
    EXPECT_EQ(l.ScrollRange, 930);
    EXPECT_EQ(s.NoteViewRect, QRect(0, 0, 664, 930));
    EXPECT_EQ(s.CanvasBackBmp.size(), s.CanvasBmp.size());
    // The view bitmap gets its size in ResizeCanvasBmp, so green here means that the same call
    // also painted the note into it.
    EXPECT_EQ(s.CanvasBmp.pixel(300, 400), qRgb(0, 255, 0));
}

// The width decides the scale: at 664 / 1024 the 768 rows become 498, which fit into 648 without
// scrolling. The 150 rows left over are split evenly, so the note starts at y 75.
TEST(PlayerSurface, LandscapeNoteIsShrunkAndCentred) {
    TPlayerSurface s;
    s.ResizeMemBmp(1024, 768, 0xFFFFFF);
    s.SkipCanvasBackCopy = 1;
    const TCanvasLayout l = s.ResizeCanvasBmp(664, 648);
    EXPECT_FALSE(l.ScrollBarShown);
    EXPECT_TRUE(l.TileBackground);
    EXPECT_EQ(s.FittedWidth, 664);
    EXPECT_EQ(s.FittedHeight, 498);
    EXPECT_EQ(s.NoteViewRect, QRect(0, 75, 664, 498));
    EXPECT_EQ(s.SkipCanvasBackCopy, 0); // counted down instead of copying
    // A small note is never enlarged.
    s.ResizeMemBmp(200, 100, 0xFFFFFF);
    // At its own size the note leaves 464 columns and 548 rows free, and half of each goes before
    // it: (232, 274).
    s.ResizeCanvasBmp(664, 648);
    EXPECT_EQ(s.NoteViewRect, QRect(232, 274, 200, 100));
    // Zero sizes divide by nothing.
    s.ResizeMemBmp(0, 0, 0);
    s.ResizeCanvasBmp(0, 0);
    EXPECT_FALSE(s.CanvasBmp.isNull());
}

// A lesson header (from a fuzzed lesson) naming a note of 16 843 009 x 16 843 009 pixels, and
// one of 1 x 8192: the note and its scrolled view stay within a board's size instead of asking
// for terabytes.
TEST(PlayerSurface, DamagedHeaderSizesAreBounded) {
    const TQWTInfo h =
        ReadLessonHeader(lesson_bytes::Header851("4.3.0.55", "Lesson", 0x01010101, 0x01010101));
    // The header reader passes the damaged size on as it stands; the limit is applied later, in
    // ResizeMemBmp, to each side.
    ASSERT_EQ(h.CanvasWidth, 0x01010101);
    TPlayerSurface s;
    s.ResizeMemBmp(h.CanvasWidth, h.CanvasHeight, 0xFFFFFF);
    EXPECT_EQ(s.MemBmp.size(), QSize(kMaxNoteSide, kMaxNoteSide));
    s.ResizeMemBmp(1, kMaxNoteSide, 0xFFFFFF);
    // Filling 640 columns from a note one pixel wide would take 640 * kMaxNoteSide rows. The
    // height stops at twice kMaxNoteSide while the width stays 640, so here the proportions give
    // way to the limit.
    const TCanvasLayout l = s.ResizeCanvasBmp(640, 480);
    EXPECT_TRUE(l.ScrollBarShown);
    EXPECT_EQ(s.CanvasBmp.size(), QSize(640, 2 * kMaxNoteSide));
    // A real portrait note keeps its proportions.
    s.ResizeMemBmp(1080, 1920, 0xFFFFFF);
    // 1920 * 3840 / 1080 = 6826.7, rounded to 6827, which is below the height limit and so is not
    // cut.
    s.ResizeCanvasBmp(3840, 2000);
    EXPECT_EQ(s.CanvasBmp.size(), QSize(3840, 6827));
}

TEST(PlayerSurface, RefreshRectangles) {
    TPlayerSurface s;
    EXPECT_TRUE(s.RefreshRect(QRect(0, 0, 10, 10)).isEmpty()); // no bitmaps yet
    s.ResizeMemBmp(800, 600, 0);
    s.ResizeCanvasBmp(800, 600);
    EXPECT_TRUE(s.RefreshRect(QRect(0, 0, 10, 10)).isEmpty()); // not the normal view
    s.ViewMode = vmNormal;
    s.CurrBGScale = 0.5f;
    // QRect corners are inclusive: the 20 x 20 rectangle must become exactly 10 x 10. Rounding the
    // lower edge 39 * 0.5 = 19.5 up to 20 would make it 11 rows high.
    EXPECT_EQ(s.RefreshRect(QRect(QPoint(10, 20), QPoint(29, 39))), QRect(QPoint(5, 10), QPoint(14, 19)));
    // The size given here comes back unscaled although the scale is 0.5; only a scale of zero,
    // below, empties the result.
    EXPECT_EQ(s.InvalidateDrawingRect(QPoint(0, 0), QSize(200, 100)), QRect(0, 0, 200, 100));
    s.CurrBGScale = 0.0f;
    EXPECT_TRUE(s.InvalidateDrawingRect(QPoint(0, 0), QSize(200, 100)).isEmpty());
    EXPECT_FALSE(s.SetCurrNote(0));
    EXPECT_TRUE(s.SetCurrNote(3));
    EXPECT_EQ(s.CurrNote(), 3);
}

// Zooming in multiplies by view size / note size, here 512 * 664 / 1024 = 332, and zooming out
// does the reverse. Each axis has its own factor, and only the integer overloads round.
TEST(ZoomGeometry, InAndOutWithHalvesToEven) {
    EXPECT_EQ(GetZoomInR(QSize(664, 498), QPoint(512, 384), 1024, 768), QPoint(332, 249));
    EXPECT_EQ(GetZoomOutR(QSize(664, 498), QPoint(332, 249), 1024, 768), QPoint(512, 384));
    EXPECT_EQ(GetZoomInR(QSize(5, 5), QPoint(1, 3), 2, 2), QPoint(2, 8)); // 2.5 -> 2, 7.5 -> 8
    EXPECT_EQ(GetZoomInR(QSize(200, 100), QRectF(10, 10, 5, 5), 100, 100), QRectF(20, 10, 10, 5));
    EXPECT_EQ(GetZoomInR(QSize(200, 100), QRect(10, 10, 5, 5), 100, 100), QRect(20, 10, 10, 5));
    EXPECT_EQ(GetZoomInR(QSize(200, 100), QPointF(1.5, 1.5), 100, 100), QPointF(3.0, 1.5));
    EXPECT_EQ(GetZoomOutR(QSize(200, 100), QRectF(20, 10, 10, 5), 100, 100), QRectF(10, 10, 5, 5));
    // No size, no scale.
    EXPECT_EQ(GetZoomInR(QSize(200, 100), QPoint(5, 5), 0, 100), QPoint());
    // Zooming in divides by the note size and zooming out by the view size, so each direction is
    // given a zero in its own divisor. In the call above one zero side is enough to null the whole
    // point.
    EXPECT_EQ(GetZoomOutR(QSize(0, 0), QPointF(5, 5), 100, 100), QPointF());
}

TEST(PlayerSurface, LogoFromTheWorkFolderOnly) {
    QTemporaryDir dir;
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    logo.save(dir.path() + "/logo.png");
    QImage bmp(200, 100, QImage::Format_ARGB32_Premultiplied);
    bmp.fill(Qt::white);
    TPlayerSurface::DrawLogo(bmp, dir.path() + "/", "logo.png", 9, 255);
    // The 20 x 10 logo has its corner at (170, 80), so this pixel lies inside it and the next one
    // checked is five columns to its left.
    EXPECT_EQ(bmp.pixel(175, 85), qRgb(255, 0, 0)); // (W - w - 10, H - h - 10)
    EXPECT_EQ(bmp.pixel(165, 85), qRgb(255, 255, 255));
    QImage other(200, 100, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::white);
    TPlayerSurface::DrawLogo(other, dir.path() + "/sub/", "../logo.png", 1, 255);
    TPlayerSurface::DrawLogo(other, dir.path() + "/", "logo.png", 10, 255);
    EXPECT_EQ(other.pixel(15, 15), qRgb(255, 255, 255));
}
