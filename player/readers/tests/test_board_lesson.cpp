// A lesson saved by the real board opens in the readers: the probe picks the current format,
// the header and the record files load, and a stroke of a fifth slot is not played.
#include "whiteboard/board/tests/notes_fixture.h"

#include "player/readers/draw43.h"
#include "player/readers/lesson43.h"
#include "player/readers/lesson_archive.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/fake_media.h"
#include "player/readers/thumbnails43.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/model/settings_record.h"

#include "platform/zipfile.h"

// The version the board writes into the lesson's header.
VX_DECLARE_FILE_VERSION(4, 3, 0, 55)

using namespace notes_test;

TEST_F(Fixture, BoardLessonLoadsInTheReaders) {
    QTemporaryDir dir;
    CurrMediaPos = 1.0;
    Stroke({{100, 100}, {200, 100}, {300, 100}});
    CurrMediaPos = 2.0;
    Stroke({{100, 200}, {300, 400}}, ekRect);
    PenStroke(5, {{100, 500}, {200, 510}}); // slot 5: recorded, never played
    LessonInfo = TQWTWideInfo{};
    LessonInfo.MediaKind = 1;
    LessonInfo.Title = "Physics";
    const QString file = dir.path() + "/lesson.qwt";
    ASSERT_TRUE(board->SaveDoc(file, 1)) << Asked.join("\n").toStdString();
    ASSERT_TRUE(vx::ZipEntryNames(file).contains("EM_5.dat"));

    EXPECT_EQ(ProbeLessonVersion(file), 3);
    const QString work = dir.path() + "/work/";
    QDir().mkpath(work);
    const TQWTInfo h = ExtractLesson(file, work);
    EXPECT_EQ(h.Title, "Physics");
    EXPECT_EQ(h.CanvasWidth, LessonInfo.CanvasWidth);
    EXPECT_EQ(uint32_t(h.NoteColor), NoteColors[15]);

    TLesson43 L;
    L.WorkFolder = work;
    L.LoadLesson43();
    EXPECT_EQ(L.NoteList.size(), 1);
    ASSERT_GE(L.Events.EMLists[0].Count(), 2);
    EXPECT_TRUE(L.Events.EMLists[5].IsEmpty());
    EXPECT_TRUE(L.Events.FreePtsLists[5].IsEmpty());

    // Every drawable master of slot 0 has its detail and draws onto the note.
    TPlayerSurface S;
    S.ResizeMemBmp(h.CanvasWidth, h.CanvasHeight, uint32_t(h.NoteColor));
    int drawn = 0;
    for (const auto& em : L.Events.EMLists[0]) {
        if (em->Kind != ekFree && em->Kind != ekRect) continue;
        ASSERT_NE(L.FindDetailOfMaster(*em), nullptr);
        DrawEventWhole43(S.MemBmp, *em, true, L, &S);
        ++drawn;
    }
    EXPECT_EQ(drawn, 2);
    const QRgb paper = S.MemBmp.pixel(700, 700);
    EXPECT_NE(S.MemBmp.pixel(200, 100), paper); // the stroke
    EXPECT_NE(S.MemBmp.pixel(100, 300), paper); // the rectangle's left edge
}

namespace {

// The rightmost column of row Y (searched near it) whose pixel is clearly inked.
int RightmostInk(const QImage& Img, int Y) {
    for (int x = Img.width() - 1; x >= 0; --x)
        for (int y = std::max(0, Y - 2); y <= std::min(Img.height() - 1, Y + 2); ++y)
            if (qRed(Img.pixel(x, y)) > 150 && qGreen(Img.pixel(x, y)) < 120) return x;
    return -1;
}

} // namespace

TEST_F(Fixture, AQuickStrokeEndsWhereTheBoardEndedItInEveryReplay) {
    // A flick of eight points, 100 pixels per event, lifted at (800, 300).
    CurrMediaPos = 1.0;
    Stroke({{100, 300}, {200, 300}, {300, 300}, {400, 300}, {500, 300}, {600, 300}, {700, 300}, {800, 300}});
    const int boardEnd = RightmostInk(board->MemBMP, 300);
    ASSERT_GE(boardEnd, 798);

    QTemporaryDir dir;
    LessonInfo = TQWTWideInfo{};
    LessonInfo.MediaKind = 1;
    const QString file = dir.path() + "/lesson.qwt";
    ASSERT_TRUE(board->SaveDoc(file, 1)) << Asked.join("\n").toStdString();
    const QString work = dir.path() + "/work/";
    QDir().mkpath(work);
    const TQWTInfo h = ExtractLesson(file, work);
    ASSERT_EQ(h.CanvasWidth, board->MemBMP.width());
    TLesson43 L;
    L.WorkFolder = work;
    L.LoadLesson43();
    const TEventMaster* stroke = nullptr;
    for (const auto& em : L.Events.EMLists[0])
        if (em->Kind == ekFree) stroke = em.get();
    ASSERT_NE(stroke, nullptr);
    const QImage paper =
        QImage(work + L.NoteList.value(0)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(paper.isNull());

    // The whole-object drawing of a seek.
    TPlayerSurface S;
    S.ResizeMemBmp(h.CanvasWidth, h.CanvasHeight, uint32_t(h.NoteColor));
    DrawEventWhole43(S.MemBmp, *stroke, true, L, &S);
    EXPECT_NEAR(RightmostInk(S.MemBmp, 300), boardEnd, 2) << "seek";

    // The note's thumbnail.
    QImage thumb = paper;
    DrawThumbnailEvent43(thumb, *stroke, 0, L);
    EXPECT_NEAR(RightmostInk(thumb, 300), boardEnd, 2) << "thumbnail";

    // The live drawing while playing, one point per play step.
    TFakeMedia media;
    TPlayback43 pb(L, S, media);
    pb.Header = h;
    pb.BoxWidth = h.CanvasWidth;
    pb.BoxHeight = h.CanvasHeight;
    S.ViewMode = vmNormal;
    pb.RewindLesson43();
    S.MemBmp = paper;
    media.Pos = 0.5;
    pb.JumpContents43(false, 0.5);
    media.State = mpsPlaying;
    media.Pos = 5.0;
    for (int k = 0; k < 40; ++k)
        pb.PlayStep43(0);
    EXPECT_NEAR(RightmostInk(S.MemBmp, 300), boardEnd, 2) << "live";
}
