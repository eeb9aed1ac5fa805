// Thumbnails of the 4.1 lesson formats: the logo and each object kind of a note, in its stored
// final state, on the note's picture.
#include "player/readers/thumbnails41.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

struct Note41 : ::testing::Test {
    QTemporaryDir dir;
    TThumbnailSource41 Src;
    QImage Bmp{400, 300, QImage::Format_ARGB32_Premultiplied};
    const std::atomic<bool> Go{false};
    void SetUp() override {
        Src.WorkFolder = dir.path() + "/";
        Bmp.fill(Qt::white);
    }
    // An object of note 1 recorded on a note of 200 x 150 (half the picture's size).
    TDrawInfo& Obj(TDrawTool Kind, int Id, TRectF R, QPoint S = {}, QPoint E = {}) {
        TDrawInfo d;
        d.Kind = Kind;
        d.EventID = Id;
        d.NoteIndex = 1;
        d.NoteWidth = 200;
        d.NoteHeight = 150;
        d.BoundRF = d.OriginRF = R;
        d.msP = S;
        d.meP = E;
        d.PenColor = 0x0000FF;
        d.PenWidth = 4;
        Src.DrawObjList.push_back(d);
        return Src.DrawObjList.back();
    }
    void Pt(int Parent, int X, int Y) {
        TPtsInfo p;
        p.ParentNum = Parent;
        p.mPX = X;
        p.mPY = Y;
        Src.PointsList.push_back(p);
    }
    void Draw(int Note = 0) { DrawNoteThumbnail41(Bmp, Note, Src, Go); }
    static bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
};

} // namespace

TEST_F(Note41, OlderFormatRecordsNumberTheirNotesFromZeroAsTheReaderDoes) {
    // 4.1.17.10: the reader shows a record on note index NoteIndex (0-based); so does its picture.
    Src.FirstNoteIndex = 0;
    Obj(ntFillRect, 1, {10, 10, 40, 10}).NoteIndex = 0;
    Obj(ntFillRect, 2, {150, 100, 40, 40}).NoteIndex = 1;
    Draw(0);
    EXPECT_TRUE(Red(Bmp.pixel(60, 30)));
    EXPECT_EQ(Bmp.pixel(340, 240), kWhite);
    Bmp.fill(Qt::white);
    Draw(1);
    EXPECT_TRUE(Red(Bmp.pixel(340, 240)));
    EXPECT_EQ(Bmp.pixel(60, 30), kWhite);
}

TEST_F(Note41, ScalingRoundsPointsHalvesToEvenAndKeepsRectanglesExact) {
    EXPECT_EQ(ThumbScalePoint41(3, 3, QPoint(1, 5), 2, 2), QPoint(2, 8)); // 1.5 -> 2, 7.5 -> 8
    EXPECT_EQ(ThumbScalePoint41(5, 5, QPoint(1, 1), 2, 2), QPoint(2, 2)); // 2.5 -> 2
    EXPECT_EQ(ThumbScaleRect41(3, 3, TRectF{1, 1, 1, 1}, 2, 2), QRectF(1.5, 1.5, 1.5, 1.5));
}

TEST_F(Note41, EachObjectKindOnlyOnItsNoteAndOnlyTheTurnedOneTurned) {
    Obj(ntFillRect, 1, {10, 10, 40, 10});                // picture (20..100, 20..40)
    Obj(ntFillRect, 2, {100, 10, 40, 10}).Angle = 90.0f; // centre (240, 30), upright
    Obj(ntRect, 3, {10, 60, 40, 30});                    // outline only
    Obj(ntFillEllipse, 4, {100, 60, 40, 30});            // centre (240, 150)
    Obj(ntLine, 5, {}, {10, 120}, {60, 120});            // y = 240
    Obj(ntFillRect, 6, {150, 100, 40, 40}).Deleted = true;
    Obj(ntFillRect, 7, {150, 100, 40, 40}).NoteIndex = 2;
    Obj(ntEraseAll, 8, {0, 0, 200, 150});
    Draw();
    EXPECT_TRUE(Red(Bmp.pixel(60, 30)));
    EXPECT_TRUE(Red(Bmp.pixel(240, 5))) << "turned upright about its own centre";
    EXPECT_EQ(Bmp.pixel(205, 30), kWhite);
    EXPECT_TRUE(Red(Bmp.pixel(20, 150)));
    EXPECT_EQ(Bmp.pixel(60, 150), kWhite);
    EXPECT_TRUE(Red(Bmp.pixel(240, 150)));
    EXPECT_TRUE(Red(Bmp.pixel(60, 240)));
    EXPECT_EQ(Bmp.pixel(340, 240), kWhite) << "deleted and other-note objects stay out";
    // The second note gets only its own object.
    Bmp.fill(Qt::white);
    Draw(1);
    EXPECT_TRUE(Red(Bmp.pixel(340, 240)));
    EXPECT_EQ(Bmp.pixel(60, 30), kWhite);
}

TEST_F(Note41, StrokesClicksArrowsAndHighlighterStrength) {
    // A stroke of two points is a dot at the second point.
    Obj(ntFree, 1, {});
    Pt(1, 20, 20);
    Pt(1, 25, 20);
    // A highlighter stroke is still drawn at full strength, a highlighter line at half.
    Obj(ntBrush, 2, {}).Trans = true;
    for (int x = 20; x <= 80; x += 10)
        Pt(2, x, 60);
    Obj(ntLine, 3, {}, {20, 90}, {80, 90}).Trans = true;
    Obj(ntBArrow, 4, {}, {110, 40}, {180, 40});
    Obj(ntEArrow, 5, {}, {110, 100}, {180, 100});
    Draw();
    EXPECT_TRUE(Red(Bmp.pixel(50, 40)));
    EXPECT_EQ(Bmp.pixel(40, 40), kWhite);
    EXPECT_TRUE(Red(Bmp.pixel(100, 120)));
    const QRgb half = Bmp.pixel(100, 180);
    EXPECT_GT(qGreen(half), 90);
    EXPECT_LT(qGreen(half), 170);
    // Wings 20 back from the tip and 15 to each side, on the picture's scale after mapping.
    auto painted = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += Bmp.pixel(x, y) != kWhite;
        return n;
    };
    EXPECT_GT(painted(222, 62, 12, 12), 5) << "start head of the double arrow";
    EXPECT_EQ(painted(222, 182, 12, 12), 0) << "no start head on the end arrow";
    EXPECT_GT(painted(346, 182, 12, 12), 5);
}

TEST_F(Note41, LogoAtItsPlaceAndAMissingPictureEndsTheNotesObjects) {
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(Src.WorkFolder + "logo.png"));
    Src.LogoFile = "logo.png";
    Src.LogoPos = 9;
    Src.LogoTrans = 255;
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(Qt::green);
    ASSERT_TRUE(pic.save(Src.WorkFolder + "pic.png"));
    Obj(ntImage, 1, {10, 10, 20, 20}).ImageName = "pic.png";
    Obj(ntImage, 2, {50, 10, 20, 20}).ImageName = "gone.png";
    Obj(ntFillRect, 3, {100, 10, 20, 20});
    Draw();
    // 10 pixels from the right and bottom edges.
    EXPECT_EQ(Bmp.pixel(370, 280), 0xFF0000FF);
    EXPECT_EQ(Bmp.pixel(389, 289), 0xFF0000FF);
    EXPECT_EQ(Bmp.pixel(390, 290), kWhite);
    EXPECT_EQ(Bmp.pixel(369, 280), kWhite);
    EXPECT_EQ(Bmp.pixel(40, 40), 0xFF00FF00);
    EXPECT_EQ(Bmp.pixel(220, 40), kWhite) << "objects after the unreadable picture stay undrawn";
    // Half transparency lets the note through.
    Bmp.fill(Qt::white);
    Src.LogoTrans = 128;
    Src.DrawObjList.clear();
    Draw();
    const QRgb c = Bmp.pixel(380, 285);
    EXPECT_GT(qRed(c), 100);
    EXPECT_GT(qBlue(c), 240);
}
