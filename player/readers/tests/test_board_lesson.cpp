// A lesson saved by the real board opens in the readers: the probe picks the current format,
// the header and the record files load, and a stroke of a fifth slot is not played.
#include "whiteboard/board/tests/notes_fixture.h"

#include "player/readers/draw43.h"
#include "player/readers/lesson43.h"
#include "player/readers/lesson_archive.h"
#include "player/readers/player_surface.h"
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
