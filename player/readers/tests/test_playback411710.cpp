// Replaying 4.1.17.10 lessons written byte by byte: zoom, single and whole deletions, the note
// list's times and double clicks, the seek and the click dots of this format's strokes.
#include "player/readers/playback41.h"
#include "player/readers/playback411710.h"
#include "player/readers/tests/lesson41_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lesson41_bytes;

namespace {

Shape Box(int x, int y = 40) {
    Shape g;
    g.bx = float(x);
    g.by = float(y);
    g.bw = 20;
    g.bh = 20;
    return g;
}

struct Player411710 {
    Lesson41Files f;
    TLesson41 L;
    TPlayerSurface S;
    TFakeMedia media;
    std::unique_ptr<TPlayback411710> pb;

    Lesson41Files::Stream& Main() { return f.streams[0]; }
    void Open() {
        f.Write();
        L.Load(f.Folder(), TFormat41::f411710);
        pb = std::make_unique<TPlayback411710>(L, S, media);
        pb->Header.CanvasWidth = Lesson41Files::W;
        pb->Header.CanvasHeight = Lesson41Files::H;
        pb->Header.NoteColor = 0xFFFFFF;
        pb->Header.StartNote = 1;
        pb->BoxWidth = Lesson41Files::W;
        pb->BoxHeight = Lesson41Files::H;
        S.ViewMode = vmNormal;
        pb->RewindLesson();
    }
    void StepAt(double t) {
        media.Pos = t;
        pb->PlayStep();
    }
    void Record(uint8_t k, int32_t id, double t, int note, const Shape& g = {}) {
        Main().main += lesson41_bytes::Main(k, id, t, note, "", g, true);
        Main().headers += Header(id, id, t);
    }
    // An object on the 0-based note `note` with its first state.
    void Object(uint8_t k, int32_t id, double t, const Shape& g, int note = 0) {
        Record(k, id, t, note, g);
        Main().details += Detail(k, k, id, id * 100, t, note, "", g, true);
    }
};

} // namespace

TEST(Playback411710, ZoomEnlargesTheTopLeftOfTheNote) {
    Player411710 p;
    p.Object(ntFillRect, 2, 1.0, Box(40, 20));
    Shape zoom;
    zoom.bgScale = 2.0f;
    p.Record(ntZoom, 3, 2.0, 0, zoom);
    p.Open();
    p.StepAt(1.0);
    ASSERT_TRUE(Red(p.S.MemBmp, 50, 30));
    p.StepAt(2.0);
    EXPECT_EQ(p.pb->PlayIndex, 2);
    EXPECT_EQ(p.S.MemBmp.size(), QSize(200, 100));
    EXPECT_EQ(p.S.CurrBGScale, 2.0f);
    EXPECT_TRUE(Red(p.S.MemBmp, 100, 60)); // (50, 30) twice as far
    EXPECT_TRUE(Red(p.S.MemBmp, 85, 45));
    EXPECT_TRUE(White(p.S.MemBmp, 50, 30));
    EXPECT_TRUE(White(p.S.MemBmp, 130, 60));
}

TEST(Playback411710, DeletionsBySubEventAndOfEverything) {
    struct Case {
        uint8_t kind;
        bool keepsB;
    } cases[] = {{ntDel, true}, {ntDelAll, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Player411710 p;
        p.Object(ntFillRect, 2, 1.0, Box(10));
        p.Object(ntFillRect, 3, 1.5, Box(80));
        Shape del;
        del.subEvent = 2;
        p.Record(c.kind, 4, 2.0, 0, del);
        // A state recorded after the deletion.
        p.Object(ntFillRect, 5, 3.0, Box(150));
        p.Open();
        for (double t : {1.0, 1.5, 2.0})
            p.StepAt(t);
        EXPECT_EQ(p.pb->PlayIndex, 3);
        EXPECT_TRUE(White(p.S.MemBmp, 20, 50));
        EXPECT_EQ(Red(p.S.MemBmp, 90, 50), c.keepsB);
        const auto& details = p.L.Main().RecDetailObjList;
        EXPECT_TRUE(details[0].Deleted);
        EXPECT_EQ(details[1].Deleted, !c.keepsB);
        EXPECT_EQ(details[2].Deleted, c.kind == ntDelAll) << "a delete-all marks later states too";
        // A seek back before the deletion brings the objects back.
        p.media.Pos = 1.8;
        p.pb->JumpContents(1.8);
        EXPECT_TRUE(Red(p.S.MemBmp, 20, 50));
        EXPECT_TRUE(Red(p.S.MemBmp, 90, 50));
    }
}

TEST(Playback411710, NoteListTimesAndDoubleClickSeek) {
    Player411710 p;
    // Before the recording: a main record without a header.
    p.Main().main += Main(ntNoteChange, 1, -1.0, 1, "", {}, true);
    p.Object(ntFillRect, 2, 5.0, Box(10), 0);
    p.Record(ntNoteChange, 3, 20.0, 2);
    p.Object(ntFillRect, 4, 20.4, Box(80), 1);
    p.Object(ntFillRect, 5, 30.0, Box(150), 1);
    p.Open();
    EXPECT_EQ(p.pb->GetNoteTime(1), "00:00");
    EXPECT_EQ(p.pb->GetNoteTime(2), "0:00:20");
    EXPECT_EQ(p.pb->GetNoteTime(3), "");
    EXPECT_EQ(p.pb->GetNotePos(1), -1.0);
    EXPECT_EQ(p.pb->GetNotePos(3), -1.0);
    const double pos = p.pb->GetNotePos(2);
    EXPECT_EQ(pos, 20.4);
    p.media.Pos = pos;
    p.pb->JumpContents(pos);
    EXPECT_EQ(p.S.CurrNote(), 1);
    EXPECT_TRUE(White(p.S.MemBmp, 20, 50)) << "note 1's object is not on note 2";
    EXPECT_TRUE(White(p.S.MemBmp, 160, 50)) << "not due yet";
    // Headers before 20.4: the note-1 object and the note change.
    EXPECT_EQ(p.pb->PlayIndex, 2);
    // A seek past an object of note 2 stays on note 2, with that object drawn.
    p.media.Pos = 25.0;
    p.pb->JumpContents(25.0);
    EXPECT_EQ(p.S.CurrNote(), 1);
    EXPECT_TRUE(Red(p.S.MemBmp, 90, 50));
    EXPECT_TRUE(White(p.S.MemBmp, 20, 50));

    // A seek at or before the first record takes the first record.
    p.media.Pos = 0.0;
    p.pb->JumpContents(-5.0);
    EXPECT_EQ(p.S.CurrNote(), 0);
    EXPECT_EQ(p.pb->PlayIndex, 0);
}

TEST(Playback411710, ClickDotsAtTheStrokesEnds) {
    struct Case {
        uint8_t kind;
        int from, to; // the stroke runs diagonally from (from, from) to (to, to)
    } cases[] = {{ntBrush, 10, 40}, {ntFree, 40, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Player411710 p;
        Shape g;
        g.width = 6;
        p.Object(c.kind, 2, 1.0, g);
        const int mid = (c.from + c.to) / 2;
        p.Main().recPts += RecPt(200, 1.0, makDown, c.from, c.from, 6) +
                           RecPt(200, 1.0, makMove, mid, mid, 6) + RecPt(200, 1.0, makUp, c.to, c.to, 6);
        p.Open();
        for (int i = 0; i < 3; ++i)
            p.StepAt(1.0);
        EXPECT_EQ(p.pb->PlayIndex, 1);
        EXPECT_TRUE(Red(p.S.MemBmp, c.to, c.to));
    }
}

TEST(Playback411710, RecordsReadWithTheOtherLayoutPlayWithoutCrashing) {
    // A 4.1.18x lesson read as 4.1.17.10 and a 4.1.17.10 lesson read as 4.1.18x: every field is
    // cut at the wrong place; both readers step and seek through what comes out.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older);
        Lesson41Files f;
        auto& m = f.streams[0];
        Shape g = Box(10);
        g.angle = 30.0f;
        g.image = "pic.png";
        for (int id = 1; id <= 12; ++id) {
            const uint8_t kind = uint8_t(id % 29);
            m.main += Main(kind, id, id * 0.5, 1, "N1.png", g, older);
            m.details += Detail(kind, ntMove, id, id, id * 0.5, 1, "N1.png", g, older);
            m.headers += Header(id, id, id * 0.5);
            m.recPts += RecPt(id, id * 0.5, uint8_t(id % 4), 10 * id, 5 * id);
        }
        f.Write();
        TLesson41 L;
        L.Load(f.Folder(), older ? TFormat41::f41181 : TFormat41::f411710);
        TPlayerSurface S;
        TFakeMedia media;
        TQWTInfo header;
        header.CanvasWidth = 200;
        header.CanvasHeight = 100;
        header.StartNote = 1;
        TPlayback41 newer(L, S, media);
        newer.Header = header;
        newer.OpenLesson();
        TPlayback411710 old(L, S, media);
        old.Header = header;
        old.RewindLesson();
        for (int i = 0; i < 40; ++i) {
            media.Pos = i * 0.25;
            newer.PlayStreams();
            old.PlayStep();
        }
        newer.JumpContents(3.0, true);
        old.JumpContents(3.0);
        EXPECT_FALSE(S.MemBmp.isNull());
        EXPECT_LE(size_t(old.PlayIndex), L.Main().RecHeaderObjList.size() + L.Main().DrawObjList.size() +
                                             L.Main().RecDetailObjList.size());
    }
}

TEST(Playback411710, PlayingThroughANoteChangeShowsTheNextNote) {
    // A box on note 1 at 1 s, the change to note 2 (numbered from 1 in its record) at 3 s, and
    // a box on note 2 at 3.5 s, reached by playing on, not by seeking.
    Player411710 p;
    p.Object(ntFillRect, 2, 1.0, Box(10, 40), 0);
    p.Record(ntNoteChange, 3, 3.0, 2);
    p.Object(ntFillRect, 4, 3.5, Box(100, 10), 1);
    p.Open();
    EXPECT_EQ(p.S.CurrNote(), 0);
    p.StepAt(1.0);
    ASSERT_TRUE(Red(p.S.MemBmp, 20, 50));
    p.StepAt(3.0);
    EXPECT_EQ(p.S.CurrNote(), 1);
    EXPECT_TRUE(White(p.S.MemBmp, 20, 50)) << "note 1's box left with its note";
    p.StepAt(3.5);
    EXPECT_TRUE(Red(p.S.MemBmp, 110, 20));
    EXPECT_EQ(p.pb->PlayIndex, 3);
}
