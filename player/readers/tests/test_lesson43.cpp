// Loading a format 4.3 lesson written byte by byte from the record layouts: the slots read,
// the repairs, the text lists, play ranges, early masters and the baked start pictures.
#include "player/readers/lesson43.h"
#include "player/readers/lesson_archive.h"
#include "player/readers/tests/lesson_bytes.h"

#include "platform/zipfile.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lesson_bytes;

namespace {

struct LessonFolder : ::testing::Test {
    QTemporaryDir dir;
    QString src, work;
    void SetUp() override {
        src = dir.path() + "/src/";
        work = dir.path() + "/work/";
        QDir().mkpath(src);
        QDir().mkpath(work);
        WriteFile(src + "QWT.dat", Header851("4.3.0.55", "Lesson"));
        WriteFile(src + "StrData.dat", "pic.png\r\n");
        WriteFile(src + "Notes.inx", "N1.jpg\r\nN2.jpg\r\n");
    }
    // Zips the source folder and opens it as the player does.
    TLesson43 L;
    TLesson43& Open(bool early = false) {
        const QString archive = dir.path() + "/lesson.qwt";
        vx::ZipFolderFiles(src, archive);
        const TQWTInfo h = ExtractLesson(archive, work);
        EXPECT_EQ(LessonVersionOf(h.Version), 3);
        L.WorkFolder = work;
        L.Early43 = early;
        L.LoadLesson43();
        return L;
    }
};

std::vector<std::pair<int, QPoint>> Actions(const TOwnedList<TFreePenPoints>& pts) {
    std::vector<std::pair<int, QPoint>> out;
    for (const auto& p : pts)
        out.push_back({p->MouseAction, QPoint(p->oP.X, p->oP.Y)});
    return out;
}

} // namespace

TEST_F(LessonFolder, ReadsSlotsZeroToThreeWithTheirRepairs) {
    // Slot 0: one stroke saved without geometry, and a stroke left open by the next down.
    WriteFile(src + "EM_0.dat", Join({EM(1.0f, 3, 1, 0, "N1"), EM(2.0f, 3, 2, 0, "N1")}));
    WriteFile(src + "FreePts_0.dat",
              Join({Pt(1, 1.0f, 1, 10, 20), Pt(1, 1.1f, 2, 5, 40), Pt(1, 1.2f, 3, 30, 25),
                    Pt(2, 2.0f, 1, 50, 50), Pt(2, 2.1f, 2, 60, 55), Pt(2, 3.0f, 1, 70, 70),
                    Pt(2, 3.1f, 2, 80, 75), Pt(2, 3.2f, 3, 90, 80)}));
    WriteFile(src + "ED_0.dat", Join({ED(1, {}), ED(2, {50, 50, 90, 80, 0, 0, 0, 9})}));
    // Slot 2: a modify record names an object of its own slot.
    WriteFile(src + "EM_2.dat", EM(4.0f, 6, 7, 2, "N2"));
    WriteFile(src + "ED_2.dat", ED(7, {0, 0, 10, 10, 0, 0, 10, 10}));
    WriteFile(src + "ModifyEvent_2.dat",
              Rec(42).f32(0, 5.0f).u16(4, 7).u8(6, 20).rect(7, 5, 5, 10, 10).u8(41, 2).b);
    // Slot 5 is never played: its files are not read.
    WriteFile(src + "EM_5.dat", EM(1.0f, 3, 1, 5, "N1"));
    WriteFile(src + "FreePts_5.dat", Join({Pt(1, 1.0f, 1, 1, 1), Pt(1, 1.1f, 3, 2, 2)}));
    WriteFile(src + "ED_5.dat", ED(1, {1, 1, 2, 2, 1, 1, 1, 1}));

    Open();
    EXPECT_EQ(L.Events.EMLists[0].Count(), 2);
    EXPECT_EQ(L.Events.EMLists[2].Count(), 1);
    for (int slot = 4; slot < kSlotCount; ++slot) {
        EXPECT_TRUE(L.Events.EMLists[slot].IsEmpty()) << slot;
        EXPECT_TRUE(L.Events.FreePtsLists[slot].IsEmpty()) << slot;
    }
    EXPECT_EQ(L.Events.StrDataList, QStringList{"pic.png"});
    EXPECT_EQ(L.NoteList, (QStringList{"N1.jpg", "N2.jpg"}));
    EXPECT_TRUE(L.CacheNoteList.isEmpty());

    // down, move, down: a synthetic up (a copy of the move) closes the first stroke.
    const auto acts = Actions(L.Events.FreePtsLists[0]);
    const std::vector<std::pair<int, QPoint>> expected = {{1, {10, 20}}, {2, {5, 40}},  {3, {30, 25}},
                                                          {1, {50, 50}}, {2, {60, 55}}, {3, {60, 55}},
                                                          {1, {70, 70}}, {2, {80, 75}}, {3, {90, 80}}};
    EXPECT_EQ(acts, expected);
    EXPECT_FLOAT_EQ(L.Events.FreePtsLists[0][5]->MediaPos, 2.1f);
    EXPECT_FALSE(L.Events.FreePtsLists[0][5]->Drawed);

    // The detail without geometry takes it from its points.
    const TEventDetail* d1 = L.FindDetailOfMaster(*L.Events.EMLists[0][0]);
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(d1->osP, (TMyPoint{10, 20}));
    EXPECT_EQ(d1->msP, (TMyPoint{10, 20}));
    EXPECT_EQ(d1->oeP, (TMyPoint{30, 25}));
    EXPECT_EQ(d1->OriginRF, (TMyRect{5, 20, 25, 20}));
    EXPECT_EQ(d1->BoundRF, (TMyRect{5, 20, 25, 20}));
    // Zero first rectangle but a height elsewhere: left as stored.
    const TEventDetail* d2 = L.FindDetailOfMaster(*L.Events.EMLists[0][1]);
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->OriginRF, (TMyRect{0, 0, 0, 9}));

    const TModifyEvent* me = L.Events.ModifyEventLists[2][0];
    const TEventDetail* target = L.FindDetailOfModify(*me);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target, L.Events.EDLists[2][0]);
}

TEST_F(LessonFolder, PointsThatBeginWithADownGetNoSyntheticPoint) {
    WriteFile(src + "EM_1.dat", EM(1.0f, 3, 1, 1, "N1"));
    WriteFile(src + "FreePts_1.dat",
              Join({Pt(1, 1.0f, 1, 1, 1), Pt(1, 1.1f, 2, 2, 2), Pt(1, 1.2f, 3, 3, 3)}));
    Open();
    EXPECT_EQ(L.Events.FreePtsLists[1].Count(), 3);
}

TEST_F(LessonFolder, EarlyLessonsHaveShortMasters) {
    WriteFile(src + "EM_0.dat", Join({EM(1.0f, 3, 1, 0, "Note17Characters", 0xFFFF, true),
                                      EM(2.0f, 5, 2, 0, "B", 0xFFFF, true)}));
    Open(true);
    ASSERT_EQ(L.Events.EMLists[0].Count(), 2);
    EXPECT_EQ(L.Events.EMLists[0][0]->NoteName, "Note17Characters");
    EXPECT_EQ(L.Events.EMLists[0][1]->Kind, ekLine);
    EXPECT_EQ(L.Events.EMLists[0][1]->EventID, 2);
}

TEST_F(LessonFolder, MissingNotesListStopsTheLoad) {
    QFile::remove(src + "Notes.inx");
    const QString archive = dir.path() + "/lesson.qwt";
    vx::ZipFolderFiles(src, archive);
    ExtractLesson(archive, work);
    L.WorkFolder = work;
    EXPECT_THROW(L.LoadLesson43(), std::runtime_error);
}

TEST_F(LessonFolder, PlayRanges) {
    L.WorkFolder = work;
    L.LoadPlayRanges();
    EXPECT_TRUE(L.PlayRanges.empty());
    EXPECT_EQ(L.TotalPlayTime, 0.0);

    WriteFile(work + "PlayRange.dat", "[Range]\r\nCount=2\r\n[Track1]\r\nStartPos=100\r\nEndPos=250\r\n["
                                      "Track2]\r\nStartPos=400\r\nEndPos=450\r\n");
    L.LoadPlayRanges();
    ASSERT_EQ(L.PlayRanges.size(), 2u);
    EXPECT_DOUBLE_EQ(L.PlayRanges[0].StartPos, 10.0);
    EXPECT_DOUBLE_EQ(L.PlayRanges[0].EndPos, 25.0);
    EXPECT_DOUBLE_EQ(L.PlayRanges[1].StartPos, 40.0);
    EXPECT_DOUBLE_EQ(L.PlayRanges[1].EndPos, 45.0);
    EXPECT_DOUBLE_EQ(L.TotalPlayTime, 20.0);

    WriteFile(work + "PlayRange.dat", "[Range]\r\nCount=0\r\n");
    L.LoadPlayRanges();
    EXPECT_TRUE(L.PlayRanges.empty());
    EXPECT_EQ(L.TotalPlayTime, 0.0);
}

TEST_F(LessonFolder, PicturesPlacedBeforeTheRecordingAreBakedIntoTheirNotes) {
    QImage note(800, 600, QImage::Format_RGB32);
    note.fill(Qt::white);
    note.save(src + "N1.jpg", "JPG", 100);
    note.save(src + "N2.jpg", "JPG", 100);
    QImage pic(40, 40, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    pic.save(src + "pic.png", "PNG");
    // N1: a picture before the recording; N2: only a stroke before it; a picture named by a
    // path outside the work folder is never read.
    WriteFile(src + "StrData.dat", "pic.png\r\n../pic.png\r\n");
    WriteFile(src + "EM_0.dat",
              Join({EM(-1.0f, 2, 1, 0, "N1", 0), EM(-1.0f, 3, 2, 0, "N2"), EM(-1.0f, 2, 3, 0, "N2", 1)}));
    WriteFile(src + "ED_0.dat",
              Join({ED(1, {100, 100, 300, 300, 100, 100, 200, 200}), ED(2, {10, 10, 50, 50, 10, 10, 40, 40}),
                    ED(3, {300, 300, 400, 400, 300, 300, 100, 100})}));
    WriteFile(src + "FreePts_0.dat", Join({Pt(2, -1.0f, 1, 10, 10), Pt(2, -1.0f, 3, 50, 50)}));
    Open();
    const QImage n1(work + "N1.jpg");
    EXPECT_LT(qRed(n1.pixel(200, 200)), 40);
    EXPECT_GT(qBlue(n1.pixel(200, 200)), 200);
    EXPECT_GT(qRed(n1.pixel(50, 50)), 220); // outside the picture
    const QImage n2(work + "N2.jpg");
    EXPECT_GT(qRed(n2.pixel(350, 350)), 220); // the unsafe name drew nothing
    EXPECT_GT(qRed(n2.pixel(30, 30)), 220);   // strokes are not baked
}
