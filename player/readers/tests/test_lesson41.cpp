// The 4.1 record layouts and the loading of a 4.1 lesson folder, anchored on bytes written by
// hand from the layouts.
#include "player/readers/lesson41.h"
#include "player/readers/lesson_archive.h"
#include "player/readers/tests/lesson41_fixture.h"
#include "whiteboard/model/record_streams.h"

#include "platform/zipfile.h"

#include <gtest/gtest.h>

using namespace lesson41_bytes;

// Checks the decoding of single 4.1 records first, then the loading of whole folders made of such
// records, and last the choice of reader by version. The fixture's functions return each record as
// bytes, which are either decoded directly or joined into the streams of a Lesson41Files, written
// to disk and read by TLesson41::Load. The format passed to Load sets the record size by which a
// stream is cut. Nothing in the streams corrects a wrong choice, which is why the version probe
// matters.
TEST(Records41, FieldsSitAtTheirOffsetsInBothGenerations) {
    Shape g;
    g.msx = 11;
    g.mey = 22;
    g.bx = 1.5f;
    g.bh = 8.0f;
    g.color = 0x00FF00;
    g.width = 7;
    g.angle = 90.0f;
    g.image = "pic.png";
    // The older detail record is 256 bytes shorter, 473 against 729, and decodes without a BGName.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "4.1.17.10" : "4.1.18x");
        const QByteArray bytes = Detail(ntRect, ntMove, 42, 9, 12.5, 3, "N1.png", g, older);
        // DecodeRec gets a bare pointer and no length, so a wrong size has to stop the test before
        // anything is read.
        ASSERT_EQ(bytes.size(), older ? 473 : 729);
        TRecDetailInfo d;
        if (older) {
            TRecDetailInfo411710 o;
            DecodeRec(reinterpret_cast<const uint8_t*>(bytes.constData()), o);
            // The older record is converted to the newer type, so one set of checks serves both
            // layouts.
            d = o;
        } else {
            DecodeRec(reinterpret_cast<const uint8_t*>(bytes.constData()), d);
        }
        EXPECT_EQ(d.Kind, ntRect);
        EXPECT_EQ(d.SubKind, ntMove);
        EXPECT_EQ(d.EventID, 42);
        EXPECT_EQ(d.DetailID, 9);
        EXPECT_EQ(d.MediaPos, 12.5);
        EXPECT_EQ(d.NoteIndex, 3);
        EXPECT_EQ(d.NoteWidth, 200);
        // Just one coordinate of each point was set, so a mix-up of x and y or of the two points
        // would show.
        EXPECT_EQ(d.msP, QPoint(11, 0));
        EXPECT_EQ(d.meP, QPoint(0, 22));
        EXPECT_EQ(d.BoundRF.X, 1.5f);
        EXPECT_EQ(d.BoundRF.Height, 8.0f);
        EXPECT_EQ(d.PenColor, 0x00FF00);
        EXPECT_EQ(d.PenWidth, 7);
        EXPECT_EQ(d.Angle, 90.0f);
        EXPECT_EQ(d.ImageName, "pic.png");
        EXPECT_EQ(d.BGName, older ? QString() : QString("N1.png"));
    }
    TDrawInfo411710 m;
    const QByteArray main = Main(ntLine, 5, -1.0, 2, "", g, true);
    ASSERT_EQ(main.size(), 467);
    DecodeRec(reinterpret_cast<const uint8_t*>(main.constData()), m);
    EXPECT_EQ(m.Kind, ntLine);
    EXPECT_EQ(m.EventID, 5);
    EXPECT_EQ(m.MediaPos, -1.0);
    EXPECT_EQ(m.BGScale, 1.0f);
}

TEST(Records41, HeaderAndRecordedPointWithTheExtendedPressure) {
    const QByteArray h = Header(3, 77, 4.25);
    TRecHeaderInfo hi;
    DecodeRec(reinterpret_cast<const uint8_t*>(h.constData()), hi);
    EXPECT_EQ(hi.EventID, 3);
    EXPECT_EQ(hi.MainID, 77);
    EXPECT_EQ(hi.MediaPos, 4.25);

    const QByteArray p = RecPt(9, 1.5, makUp, 30, 40, 2.5f, true);
    // The pressure takes ten bytes from offset 17, an 80-bit extended number with its low byte
    // first. C++ has no portable type for it, so the decoder must turn it into a double, here 1.0.
    ASSERT_EQ(p.mid(17, 10), QByteArray::fromHex("0000000000000080FF3F"));
    TRecPtsInfo pi;
    DecodeRec(reinterpret_cast<const uint8_t*>(p.constData()), pi);
    EXPECT_EQ(pi.DetailParentNum, 9);
    EXPECT_EQ(pi.MouseAction, makUp);
    EXPECT_EQ(pi.Press, 1.0);
    EXPECT_EQ(pi.PenWidth, 2.5f);
    EXPECT_EQ(pi.mPX, 30);
    EXPECT_EQ(pi.mPY, 40);
}

TEST(Lesson41, LoadsEveryStreamWithMarksCleared) {
    Lesson41Files f;
    f.streams[0].main = Main(ntNoteChange, 1, 0.0, 1, "N1.png") + Main(ntFree, 2, 1.0, 1, "N1.png");
    // The detail's own number, 20, is what the recorded points below refer to; 2 is the event it
    // belongs to.
    f.streams[0].details = Detail(ntFree, ntFree, 2, 20, 1.0, 1, "N1.png");
    f.streams[0].headers = Header(1, 1, 0.0) + Header(2, 2, 1.0);
    f.streams[0].recPts = RecPt(20, 1.0, makDown, 1, 1) + RecPt(20, 1.1, makUp, 2, 2);
    // A trailing partial record is not a record.
    f.streams[0].pts = Pt(2, makDown, 1, 1) + QByteArray(20, '\x01');
    // Stream 2 is filled and stream 1 left empty, so records put into the wrong stream would be
    // noticed.
    f.streams[2].main = Main(ntLine, 7, 2.0, 1, "N1.png");
    f.streams[2].headers = Header(1, 7, 2.0);
    f.Write();
    TLesson41 L;
    L.Load(f.Folder(), TFormat41::f41181);
    EXPECT_EQ(L.Main().DrawObjList.size(), 2u);
    ASSERT_EQ(L.Main().RecDetailObjList.size(), 1u);
    // Loaded records must start unmarked, as if nothing had been played yet.
    EXPECT_FALSE(L.Main().RecDetailObjList[0].Drawed);
    EXPECT_FALSE(L.Main().RecDetailObjList[0].DefaultNote);
    ASSERT_EQ(L.Main().RecPointsList.size(), 2u);
    EXPECT_FALSE(L.Main().RecPointsList[1].Drawed);
    EXPECT_EQ(L.Main().PointsList.size(), 1u);
    EXPECT_EQ(L.Streams[2].DrawObjList.size(), 1u);
    EXPECT_EQ(L.Streams[2].RecHeaderObjList.size(), 1u);
    EXPECT_TRUE(L.Streams[1].DrawObjList.empty());
    EXPECT_EQ(L.NoteList, QStringList({"N1.png", "N2.png"}));

    // A second load holds the second lesson's records only.
    QFile::remove(f.Folder() + "MainEvt_User2.evt");
    // The main event file of stream 2 is gone now. That is no error for this stream: it has to
    // come out empty instead of keeping the records of the first load.
    L.Load(f.Folder(), TFormat41::f41181);
    EXPECT_TRUE(L.Streams[2].DrawObjList.empty());
    EXPECT_EQ(L.Main().DrawObjList.size(), 2u);
}

TEST(Lesson41, MissingMainFileThrowsAndWrongLayoutCutsWithoutCrashing) {
    Lesson41Files f;
    f.streams[0].main = Main(ntLine, 1, 0.0, 1, "N1.png");
    f.streams[0].details =
        Detail(ntLine, ntLine, 1, 1, 0.0, 1, "N1.png") + Detail(ntLine, ntLine, 1, 2, 0.5, 1, "N1.png");
    f.Write();
    TLesson41 L;
    // 729-byte states read as 473-byte ones: three records cut at the wrong places.
    L.Load(f.Folder(), TFormat41::f411710);
    // Two records of 729 bytes make 1458, which holds three of 473 with 39 bytes left over. The
    // remainder is dropped like any partial record.
    EXPECT_EQ(L.Main().RecDetailObjList.size(), size_t(2 * 729 / 473));
    EXPECT_TRUE(L.Main().RecDetailObjList[0].BGName.isEmpty());
    // One main record of 723 bytes holds one of 467; the other 256 bytes are dropped.
    EXPECT_EQ(L.Main().DrawObjList.size(), size_t(723 / 467));

    QFile::remove(f.Folder() + "RecPts.evt");
    // The main stream's recorded points are required, so their absence throws, unlike the missing
    // file of stream 2 in the test above.
    EXPECT_THROW(L.Load(f.Folder(), TFormat41::f41181), ERecordFileError);
}

TEST(Lesson41, VersionProbePicksTheReaderOfEachFixture) {
    struct Case {
        const char* version;
        uint8_t code;
    } cases[] = {{"4.1.18.3", 1}, {"4.2.0.1", 1}, {"4.1.17.10", 2}, {"4.1.17.11", 2}, {"4.3.0.1", 3}};
    for (const Case& c : cases) {
        Lesson41Files f;
        f.streams[0].main = Main(ntBackground, 1, 0.0, 1, "N1.png");
        f.Write();
        // Written after the fixture's own files, so that the version in the archive is the one of
        // this case.
        lesson_bytes::WriteFile(f.Folder() + "QWT.dat", lesson_bytes::Header528(c.version));
        // The archive lies beside the temporary folder, so it is not packed into itself. The
        // folder's clean-up does not reach it there, hence the removal at the end of the loop.
        const QString archive = f.dir.path() + ".qwt";
        vx::ZipFolderFiles(f.dir.path(), archive);
        EXPECT_EQ(ProbeLessonVersion(archive), c.code) << c.version;
        QFile::remove(archive);
    }
}
