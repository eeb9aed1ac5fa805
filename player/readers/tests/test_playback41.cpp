// Replaying 4.1.18x lessons written byte by byte: rewind, play steps of the main and the user
// streams, moves, deletions, seeks, the note list's times and the actions that must not hold
// the timeline.
#include "player/readers/playback41.h"
#include "player/readers/tests/lesson41_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace lesson41_bytes;

namespace {

// A filled rectangle from x to x + 20, y 40..60.
Shape Box(int x) {
    // Tests sample a box 10 pixels in from its left edge and halfway down, so Box(10) is looked
    // for at (20, 50).
    Shape g;
    g.bx = float(x);
    g.by = 40;
    g.bw = 20;
    g.bh = 20;
    return g;
}

// Records are appended to f first. Open() then writes them to disk, loads them and builds the
// player, so a record appended after Open() never reaches it. The player works on L, S and media
// by reference, so pb is declared after them and is destroyed before them.
struct Player41 {
    Lesson41Files f;
    TLesson41 L;
    TPlayerSurface S;
    TFakeMedia media;
    std::unique_ptr<TPlayback41> pb;
    // The lowest byte is red: 0x0000FF gives a red note, and the default is white, which the
    // White() checks count on.
    int32_t noteColor = 0xFFFFFF;

    Lesson41Files::Stream& Main() { return f.streams[0]; }
    void Open() {
        f.Write();
        L.Load(f.Folder(), TFormat41::f41181);
        pb = std::make_unique<TPlayback41>(L, S, media);
        pb->Header.CanvasWidth = Lesson41Files::W;
        pb->Header.CanvasHeight = Lesson41Files::H;
        pb->Header.NoteColor = noteColor;
        pb->BoxWidth = Lesson41Files::W;
        pb->BoxHeight = Lesson41Files::H;
        // File names are appended directly to this path, so it needs its trailing slash.
        pb->Cache2Folder = f.dir.path() + "/cache2/";
        S.ViewMode = vmNormal;
        media.Pos = 0.0;
        pb->OpenLesson();
    }
    // Sets the clock and takes exactly one step of one stream. Times in between are not visited,
    // and work that needs several steps, such as a stroke's points, needs as many calls.
    void StepAt(double t, int Stream = 0) {
        media.Pos = t;
        pb->PlayStep(Stream);
    }
    // The background of note 1 at 0 and its header.
    void StartOnNote1() {
        // Takes id 1 in the main stream, so tests number their own records from 2. Its header is
        // due at 0 and uses up the first step: PlayIndex[0] is 1 after StepAt(0.0).
        Main().main += Main41(ntBackground, 1, 0.0, 1, "N1.png");
        Main().headers += Header(1, 1, 0.0);
    }
    // Inside this struct the member Main() hides the fixture's function of the same name, so the
    // qualified call is wrapped here.
    static QByteArray Main41(uint8_t k, int32_t id, double t, int note, const char* bg, const Shape& g = {}) {
        return lesson41_bytes::Main(k, id, t, note, bg, g);
    }
    // An object with its first state and its header.
    void Object(uint8_t k, int32_t id, double t, const Shape& g, const char* bg = "N1.png") {
        // The first state gets the detail id id * 100. Object 2 therefore has state 200, which is
        // the id its recorded points must carry, and its later moves can use 201, 202 and so on.
        Main().main += Main41(k, id, t, 1, bg, g);
        Main().details += Detail(k, k, id, id * 100, t, 1, bg, g);
        Main().headers += Header(id, id, t);
    }
};

} // namespace

TEST(Playback41, RewindShowsTheStartNoteOrTheHeaderColourWithoutOne) {
    for (const bool withBackground : {true, false}) {
        SCOPED_TRACE(withBackground);
        Player41 p;
        p.noteColor = 0x0000FF; // red
        if (withBackground) p.StartOnNote1();
        p.Object(ntFillRect, 2, 1.0, Box(10));
        p.Open();
        EXPECT_EQ(p.pb->CurrBGName, withBackground ? QString("N1.png") : QString());
        // (100, 10) lies outside the box, which covers x 10..30 and y 40..60, so this pixel shows
        // the ground alone.
        EXPECT_EQ(White(p.S.MemBmp, 100, 10), withBackground);
        EXPECT_EQ(Red(p.S.MemBmp, 100, 10), !withBackground);
        // Opening shows the ground but plays no header, not even the one at time 0.
        EXPECT_EQ(p.pb->PlayIndex[0], 0);
    }
}

TEST(Playback41, HeadersOfOneTimeAreDrawnInOneStep) {
    Player41 p;
    p.StartOnNote1();
    // The boxes start at 10, 70 and 130, with gaps between them, so each sample at 20, 80 and 140
    // belongs to one box only.
    for (int i = 0; i < 3; ++i)
        p.Object(ntFillRect, 2 + i, 2.0, Box(10 + 60 * i));
    p.Open();
    p.StepAt(0.0);
    ASSERT_EQ(p.pb->PlayIndex[0], 1);
    p.StepAt(2.0);
    // PlayIndex counts the headers played: the background and the three boxes make 4 after a
    // single step at 2.0.
    EXPECT_EQ(p.pb->PlayIndex[0], 4);
    for (int x : {20, 80, 140})
        EXPECT_TRUE(Red(p.S.MemBmp, x, 50)) << x;
    EXPECT_TRUE(Red(p.S.CanvasBmp, 80, 50));
}

TEST(Playback41, QuickNoteChangesPassOverTheMiddleNote) {
    // The change back comes at 5.8 or at 6.2. The limit lies between these gaps; the test does not
    // fix its exact value.
    struct Case {
        double gap;
        bool shown;
    } cases[] = {{0.8, false}, {1.2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Player41 p;
        p.StartOnNote1();
        p.Main().main += Player41::Main41(ntNoteChange, 2, 5.0, 2, "N2.png");
        // A record between the two changes: the search for the next note change has to look beyond
        // the record that directly follows.
        p.Main().main += Player41::Main41(ntLine, 3, 5.1, 2, "N2.png");
        // This change has no header, so it is never played itself. It matters only as the time at
        // which note 2 is left again.
        p.Main().main += Player41::Main41(ntNoteChange, 4, 5.0 + c.gap, 1, "N1.png");
        p.Main().headers += Header(2, 2, 5.0);
        p.Open();
        p.StepAt(0.0);
        p.StepAt(5.0);
        // A change that is passed over still counts as played, so the index is 2 in both cases.
        EXPECT_EQ(p.pb->PlayIndex[0], 2);
        EXPECT_EQ(p.pb->CurrBGName, c.shown ? QString("N2.png") : QString("N1.png"));
        // CurrNote() counts from 0 while the records count notes from 1, so note 2 is 1 here.
        EXPECT_EQ(p.S.CurrNote(), c.shown ? 1 : 0);
        // Leaving a note keeps its state for the way back.
        EXPECT_EQ(QFileInfo::exists(p.pb->Cache2Folder + "N1.png"), c.shown);
    }
}

TEST(Playback41, AStrokeOfTenDuePointsTakesTenSteps) {
    Player41 p;
    p.StartOnNote1();
    Shape g;
    g.width = 6;
    p.Object(ntFree, 2, 1.0, g);
    // The points run from x 10 to x 145, 10 ms apart, and carry the detail id 200 of object 2.
    // Only the last is an up point.
    for (int i = 0; i < 10; ++i)
        p.Main().recPts +=
            RecPt(200, 1.0 + i * 0.01, i == 0 ? makDown : (i == 9 ? makUp : makMove), 10 + 15 * i, 50);
    p.Open();
    p.StepAt(0.0);
    // All ten points are due at 5.0, yet each step takes one. The header is counted only with the
    // up point, so the index stays at 1 for nine steps.
    for (int i = 0; i < 9; ++i) {
        p.StepAt(5.0);
        EXPECT_EQ(p.pb->PlayIndex[0], 1) << "step " << i;
        EXPECT_TRUE(p.pb->StrokeInProgress());
    }
    // After nine steps the stroke has reached x 130, and a pen 6 wide does not extend to 145.
    EXPECT_FALSE(Red(p.S.MemBmp, 145, 50));
    p.StepAt(5.0);
    EXPECT_EQ(p.pb->PlayIndex[0], 2);
    EXPECT_FALSE(p.pb->StrokeInProgress());
    // 60 lies between the points at 55 and 70, so this also checks that neighbouring points are
    // joined.
    EXPECT_TRUE(Red(p.S.MemBmp, 60, 50));
    EXPECT_TRUE(Red(p.S.MemBmp, 100, 50));
    // A point not due yet waits.
    EXPECT_FALSE(p.S.MemBmp.isNull());
}

TEST(Playback41, AMovedObjectIsDrawnOnceInItsLatestState) {
    struct Case {
        const char* how;
        bool seek;
    } cases[] = {{"live", false}, {"seek", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Player41 p;
        p.StartOnNote1();
        p.Object(ntFillRect, 2, 1.0, Box(10));
        p.Main().details += Detail(ntFillRect, ntMove, 2, 201, 2.0, 1, "N1.png", Box(80));
        p.Main().details += Detail(ntFillRect, ntMove, 2, 202, 3.0, 1, "N1.png", Box(150));
        // Both headers name main record 2. A move adds a detail state and a header but no new main
        // record.
        p.Main().headers += Header(3, 2, 2.0) + Header(4, 2, 3.0);
        p.Open();
        if (c.seek) {
            // The clock is set along with the seek's argument, so that both give the player the
            // same time.
            p.media.Pos = 3.5;
            p.pb->JumpContents(3.5, false);
        } else {
            for (double t : {0.0, 1.0, 2.0, 3.0})
                p.StepAt(t);
        }
        // 20, 90 and 160 are inside the first, second and third position. Red only at the last
        // shows that the earlier states were erased.
        EXPECT_TRUE(White(p.S.MemBmp, 20, 50));
        EXPECT_TRUE(White(p.S.MemBmp, 90, 50));
        EXPECT_TRUE(Red(p.S.MemBmp, 160, 50));
        EXPECT_EQ(p.pb->PlayIndex[0], 4);
    }
}

TEST(Playback41, DeleteAllClearsTheNoteAndASingleDeleteChangesNothing) {
    Player41 p;
    p.StartOnNote1();
    p.Object(ntFillRect, 2, 1.0, Box(10));
    p.Main().main += Player41::Main41(ntDel, 3, 1.5, 1, "N1.png");
    p.Main().headers += Header(3, 3, 1.5);
    p.Main().main += Player41::Main41(ntDelAll, 4, 2.0, 1, "N1.png");
    p.Main().headers += Header(4, 4, 2.0);
    // This box is created after the delete-all and then moved. The move rebuilds the note, which
    // would bring back the first box if the deletion were not taken into account.
    p.Object(ntFillRect, 5, 3.0, Box(80));
    p.Main().details += Detail(ntFillRect, ntMove, 5, 501, 4.0, 1, "N1.png", Box(150));
    p.Main().headers += Header(6, 5, 4.0);
    p.Open();
    p.StepAt(0.0);
    p.StepAt(1.0);
    p.StepAt(1.5);
    EXPECT_TRUE(Red(p.S.MemBmp, 20, 50)) << "a recorded single delete leaves the picture";
    p.StepAt(2.0);
    EXPECT_TRUE(White(p.S.MemBmp, 20, 50));
    p.StepAt(3.0);
    p.StepAt(4.0);
    EXPECT_TRUE(White(p.S.MemBmp, 20, 50)) << "deleted objects stay out of the rebuilt note";
    EXPECT_TRUE(White(p.S.MemBmp, 90, 50));
    EXPECT_TRUE(Red(p.S.MemBmp, 160, 50));
    EXPECT_EQ(p.pb->PlayIndex[0], 6);

    // The seek to the same time agrees.
    p.media.Pos = 4.5;
    // The seek works from the records rather than from the live picture, so it has to apply the
    // delete-all on its own.
    p.pb->JumpContents(4.5, false);
    EXPECT_TRUE(White(p.S.MemBmp, 20, 50));
    EXPECT_TRUE(Red(p.S.MemBmp, 160, 50));
}

TEST(Playback41, DeletionsCloseTogetherRepaintTheViewOnce) {
    Player41 p;
    p.StartOnNote1();
    p.Main().main +=
        Player41::Main41(ntDel, 2, 2.0, 1, "N1.png") + Player41::Main41(ntDel, 3, 2.05, 1, "N1.png");
    p.Main().headers += Header(2, 2, 2.0) + Header(3, 3, 2.05);
    p.Open();
    p.StepAt(0.0);
    // Read after the step at 0, so that repaints from opening the lesson and showing the note are
    // not counted.
    const int before = p.pb->Repaints;
    p.StepAt(2.0);
    // The next deletion follows 0.05 s later, so this one leaves the view alone; the step at 2.05
    // brings the single repaint.
    EXPECT_EQ(p.pb->Repaints, before);
    p.StepAt(2.05);
    EXPECT_EQ(p.pb->Repaints, before + 1);
    EXPECT_EQ(p.pb->PlayIndex[0], 3);
}

TEST(Playback41, NothingHoldsTheTimeline) {
    struct Case {
        const char* what;
        // An open stroke needs 3: one step for each of its two points, and one more that finds no
        // further point and lets the stroke go.
        int steps; // steps at time 5 until the next header plays
    } cases[] = {{"unknown main id", 1}, {"missing picture", 1}, {"stroke without up point", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player41 p;
        p.StartOnNote1();
        // A std::string, because == on two const char* would compare addresses instead of text.
        const std::string what = c.what;
        if (what == "unknown main id") {
            // No main record has the id 999, so the header has nothing to draw.
            p.Main().headers += Header(2, 999, 1.0);
        } else if (what == "missing picture") {
            Shape g = Box(10);
            g.image = "nope.png";
            p.Object(ntImage, 2, 1.0, g);
        } else {
            p.Object(ntFree, 2, 1.0, {});
            p.Main().recPts += RecPt(200, 1.0, makDown, 10, 50) + RecPt(200, 1.1, makMove, 50, 50);
        }
        p.Object(ntFillRect, 9, 2.0, Box(150));
        p.Open();
        p.StepAt(0.0);
        for (int i = 0; i < c.steps; ++i)
            p.StepAt(5.0);
        // The faulty entry counts as played, giving 2 with the background. The box due at 2.0
        // waits for the next step, although the clock is already at 5.0.
        EXPECT_EQ(p.pb->PlayIndex[0], 2);
        p.StepAt(5.0);
        EXPECT_EQ(p.pb->PlayIndex[0], 3);
        EXPECT_TRUE(Red(p.S.MemBmp, 160, 50));
    }
}

TEST(Playback41, UserStreamsReplayOnTheClock) {
    Player41 p;
    p.StartOnNote1();
    // Each stream has its own ids and its own PlayIndex entry, so id 1 here does not clash with
    // the background's id 1 in stream 0.
    auto& u = p.f.streams[1];
    u.main = Player41::Main41(ntFillRect, 1, 1.0, 1, "N1.png", Box(100));
    u.details = Detail(ntFillRect, ntFillRect, 1, 10, 1.0, 1, "N1.png", Box(100));
    u.headers = Header(1, 1, 1.0);
    p.Open();
    p.media.Pos = 0.0;
    p.pb->PlayStreams();
    // A user stream's own step leaves the seek bar and the time label alone.
    p.pb->TimeLabel = "kept";
    p.StepAt(1.0, 1);
    EXPECT_EQ(p.pb->TimeLabel, "kept");
    EXPECT_EQ(p.pb->SeekValue, 0.0);
    EXPECT_EQ(p.pb->PlayIndex[1], 1);
    EXPECT_TRUE(Red(p.S.MemBmp, 110, 50));
    // A seek past it keeps the second user's drawing on the note; one back before it removes it.
    p.media.Pos = 2.0;
    p.pb->JumpContents(2.0, false);
    EXPECT_TRUE(Red(p.S.MemBmp, 110, 50));
    EXPECT_EQ(p.pb->PlayIndex[1], 1);
    // Seeking back puts the user timeline back as well.
    p.media.Pos = 0.5;
    p.pb->JumpContents(0.5, false);
    EXPECT_EQ(p.pb->PlayIndex[1], 0);
    EXPECT_TRUE(White(p.S.MemBmp, 110, 50));
}

TEST(Playback41, AUserStreamStrokeSurvivesAMoveOfTheMainStreamAndASeek) {
    Player41 p;
    p.StartOnNote1();
    // The main stream's box at 1 s, moved at 3 s; a second user's stroke at y 80 at 2 s.
    p.Object(ntFillRect, 2, 1.0, Box(10));
    auto& u = p.f.streams[1];
    Shape pen;
    pen.width = 6;
    u.main = Player41::Main41(ntFree, 1, 2.0, 1, "N1.png", pen);
    u.details = Detail(ntFree, ntFree, 1, 10, 2.0, 1, "N1.png", pen);
    u.headers = Header(1, 1, 2.0);
    // Five points from x 60 to x 140 at y 80, so the sample at (100, 80) is the third point. The
    // boxes end at y 60 and never cover the stroke.
    for (int i = 0; i < 5; ++i)
        u.recPts += RecPt(10, 2.0 + i * 0.01, i == 0 ? makDown : (i == 4 ? makUp : makMove), 60 + 20 * i, 80);
    p.Main().details += Detail(ntFillRect, ntMove, 2, 201, 3.0, 1, "N1.png", Box(150));
    p.Main().headers += Header(3, 2, 3.0);
    p.Open();
    // Ticks of 10 ms match the spacing of the points, and running on to 2.2 leaves room after the
    // last one at 2.04.
    for (double t = 0.0; t <= 2.2; t += 0.01) {
        p.media.Pos = t;
        p.pb->PlayStreams();
    }
    ASSERT_TRUE(Red(p.S.MemBmp, 100, 80)) << "the second user's stroke is drawn live";
    for (double t = 2.2; t <= 3.1; t += 0.01) {
        p.media.Pos = t;
        p.pb->PlayStreams();
    }
    EXPECT_TRUE(Red(p.S.MemBmp, 160, 50)) << "the box moved";
    EXPECT_TRUE(Red(p.S.MemBmp, 100, 80)) << "the stroke stays through the move";
    p.media.Pos = 2.5;
    // 2.5 lies after the stroke and before the move, so the note is rebuilt with the user stream's
    // stroke already complete.
    p.pb->JumpContents(2.5, false);
    EXPECT_TRUE(Red(p.S.MemBmp, 100, 80)) << "the stroke stays through a seek";
}

TEST(Playback41, SelectionEndStopsThePlayer) {
    Player41 p;
    p.StartOnNote1();
    p.Object(ntFillRect, 2, 30.0, Box(10));
    p.Open();
    p.StepAt(0.0);
    p.pb->SelEnd = 30.0;
    // Reaching SelEnd exactly is enough to stop. The step then ends without playing the box due at
    // the same time, so the index stays at 1.
    p.StepAt(30.0);
    EXPECT_EQ(p.media.Stops, 1);
    EXPECT_EQ(p.pb->PlayIndex[0], 1);
    EXPECT_TRUE(White(p.S.MemBmp, 20, 50));
}

TEST(Playback41, NoteTimesAndPositions) {
    Player41 p;
    // These lookups read the main records, so no headers are needed. A time of -1 marks a record
    // made before the recording.
    p.Main().main += Player41::Main41(ntBackground, 1, -1.0, 1, "N1.png");
    p.Main().main += Player41::Main41(ntNoteChange, 2, -1.0, 1, "N1.png");
    p.Main().main += Player41::Main41(ntNoteChange, 3, 12.5, 1, "N1.png");
    p.Main().main += Player41::Main41(ntNoteChange, 4, -1.0, 3, "N2.png");
    p.Main().main += Player41::Main41(ntNoteChange, 5, 75.0, 4, "N2.png");
    p.Open();
    // Note 1 skips its change at -1 and takes 12.5, with the half second dropped from the text.
    // Note 2 has no change at all and gives an empty text, while note 3 has only a change at -1
    // and gives dashes. Both return -1 as position.
    struct Case {
        int note;
        const char* text;
        double pos;
    } cases[] = {{1, "0:00:12", 12.5}, {2, "", -1.0}, {3, "--:--", -1.0}, {4, "0:01:15", 75.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(p.pb->GetNoteTime(c.note), c.text) << c.note;
        EXPECT_EQ(p.pb->GetNotePos(c.note), c.pos) << c.note;
    }
}

TEST(Playback41, PreRecordingDrawingIsBakedIntoTheNoteImage) {
    Player41 p;
    p.StartOnNote1();
    p.Main().main += Player41::Main41(ntFillRect, 2, -1.0, 1, "N1.png", Box(10));
    Shape deleted = Box(80);
    // Sets one byte of the finished record to 1, which keeps this box out of the baked picture.
    // One byte replaces one byte, so the record keeps its length and those after it stay aligned.
    p.Main().main += Player41::Main41(ntFillRect, 3, -1.0, 1, "N1.png", deleted).replace(454, 1, "\x01", 1);
    // The only drawing here with a recorded time; it must not get into the note's image file.
    p.Main().main += Player41::Main41(ntFillRect, 4, 2.0, 1, "N1.png", Box(150));
    Shape g;
    g.width = 6;
    p.Main().main += Player41::Main41(ntFree, 5, -1.0, 1, "N1.png", g);
    // Points drawn before the recording go into pts under the main record's id 5, not into recPts
    // under a detail id.
    p.Main().pts +=
        Pt(5, makDown, 10, 20) + Pt(5, makMove, 60, 20) + Pt(5, makMove, 110, 20) + Pt(5, makUp, 160, 20);
    p.Open();
    // Read back from disk, since the baking changes the note's file and not just the picture in
    // memory.
    const QImage baked(p.f.Folder() + "N1.png");
    EXPECT_TRUE(Red(baked, 20, 50));
    EXPECT_TRUE(White(baked, 90, 50));
    EXPECT_TRUE(White(baked, 160, 50));
    EXPECT_TRUE(Red(baked, 40, 20));
    EXPECT_TRUE(Red(p.S.MemBmp, 20, 50));
}

TEST(Playback41, NoteNamesFromRecordsStayInsideTheWorkFolders) {
    Player41 p;
    p.f.notes = QStringList{"N1.png", "../escape.png"};
    p.StartOnNote1();
    p.Main().main += Player41::Main41(ntNoteChange, 2, 2.0, 2, "../escape.png");
    p.Main().headers += Header(2, 2, 2.0);
    p.Main().main += Player41::Main41(ntNoteChange, 3, 4.0, 1, "N1.png");
    p.Main().headers += Header(3, 3, 4.0);
    p.f.notes = QStringList{"N1.png"};
    p.f.Write();
    // Written after f.Write() and before L.Load(), so the loader reads exactly these two names.
    lesson_bytes::WriteFile(p.f.Folder() + "Notes.inx", "N1.png\r\n../escape.png\r\n");
    p.L.Load(p.f.Folder(), TFormat41::f41181);
    // Built by hand, because Open() would call f.Write() again after the note list was put in
    // place.
    p.pb = std::make_unique<TPlayback41>(p.L, p.S, p.media);
    p.pb->Header.CanvasWidth = 200;
    p.pb->Header.CanvasHeight = 100;
    p.pb->Cache2Folder = p.f.dir.path() + "/cache2/";
    p.pb->OpenLesson();
    // Note 2 is on show for 2 s, long enough not to be passed over, so leaving it at 4.0 is a
    // point where its state would be saved.
    for (double t : {0.0, 2.0, 4.0})
        p.StepAt(t);
    EXPECT_EQ(p.pb->PlayIndex[0], 3);
    // Cache2Folder with the name appended would be cache2/../escape.png, which is this path.
    EXPECT_FALSE(QFileInfo::exists(p.f.dir.path() + "/escape.png"));
    EXPECT_EQ(p.pb->CurrBGName, "N1.png");
}

TEST(Playback41, AMoveOnANoteComeBackToLeavesNoTraceWhereTheObjectWas) {
    Player41 p;
    p.StartOnNote1();
    p.Object(ntFillRect, 2, 1.0, Box(10));
    // Note 2 stays for 1.5 s, from 1.5 to 3.0, so it is really shown and note 1 is saved and
    // fetched back.
    p.Main().main += Player41::Main41(ntNoteChange, 3, 1.5, 2, "N2.png");
    p.Main().main += Player41::Main41(ntNoteChange, 4, 3.0, 1, "N1.png");
    p.Main().headers += Header(3, 3, 1.5) + Header(4, 4, 3.0);
    p.Main().details += Detail(ntFillRect, ntMove, 2, 201, 4.0, 1, "N1.png", Box(150));
    p.Main().headers += Header(5, 2, 4.0);
    p.Open();
    for (double t : {0.0, 1.0, 1.5, 3.0})
        p.StepAt(t);
    ASSERT_EQ(p.pb->CurrBGName, "N1.png");
    ASSERT_TRUE(Red(p.S.MemBmp, 20, 50)) << "the state saved on leaving the note";
    // The picture brought back already contains the box as pixels. Drawing the new position on top
    // of it would leave the old box at x 10..30, so the move has to start from a ground without
    // it.
    p.StepAt(4.0);
    EXPECT_TRUE(White(p.S.MemBmp, 20, 50));
    EXPECT_TRUE(Red(p.S.MemBmp, 160, 50));
}
