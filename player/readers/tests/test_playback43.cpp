// Live replay of a format 4.3 lesson against a scripted media clock, and the seeks that must
// agree with it.
#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"
#include "player/readers/slot_clocks.h"
#include "player/readers/tests/fake_media.h"
#include "player/readers/tests/replay_lesson.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using replay_lesson::IsRed;
bool IsWhite(QRgb c) {
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

struct Replay : ::testing::Test {
    QTemporaryDir dir;
    TLesson43 L;
    TPlayerSurface S;
    TFakeMedia media;
    TSlotClocks clocks;
    std::unique_ptr<TPlayback43> pb;
    uint16_t nextId = 1;

    void SetUp() override {
        L.WorkFolder = dir.path() + "/";
        ASSERT_TRUE(replay_lesson::WhiteNotes(L, {"N1", "N2"}));
        QDir().mkpath(dir.path() + "/cache2");
        pb = replay_lesson::Playback(L, S, media);
        pb->Cache2Folder = dir.path() + "/cache2/";
        Master(ekStartRec, 0.0f, 0, "N1", 0);
    }
    TEventMaster& Master(TEventKind k, float t, int slot = 0, const char* note = "N1", uint16_t id = 0) {
        return replay_lesson::Master(L, k, t, slot, note, id);
    }
    uint16_t Stroke(float t, int y, int slot = 0, const char* note = "N1", bool withUp = true) {
        const uint16_t id = nextId++;
        replay_lesson::Stroke(L, id, t, y, slot, note, withUp);
        return id;
    }
    void Start() {
        pb->RewindLesson43();
        pb->JumpContents43(false, 0.0);
        media.State = mpsPlaying;
        clocks.Start(L);
    }
    // Plays the media clock up to t in 1 ms ticks, each slot stepping on every tenth tick.
    void PlayTo(double t) {
        while (media.Pos < t - 1e-9) {
            media.Pos = std::min(t, media.Pos + 0.001);
            for (int s = 0; s < TSlotClocks::kPlayedSlots; ++s)
                if (clocks.Running(s) && clocks.Tick(s) && !pb->SlotBusy[size_t(s)]) pb->PlayStep43(s);
        }
    }
    // Steps every slot until nothing more is due at the current media time.
    void Settle() {
        for (int k = 0; k < 200; ++k)
            for (int s = 0; s < 4; ++s)
                pb->PlayStep43(s);
    }
    bool Shows(int y) const { return IsRed(S.MemBmp.pixel(200, y)); }
};

TEST_F(Replay, LivePlayAndSeekLeaveExactlyTheDueStrokes) {
    Stroke(1.0f, 50);
    Stroke(2.0f, 100);
    Stroke(3.0f, 150);
    Start();
    PlayTo(2.5);
    Settle();
    EXPECT_TRUE(Shows(50));
    EXPECT_TRUE(Shows(100));
    EXPECT_TRUE(IsWhite(S.MemBmp.pixel(200, 150)));
    const QImage live = S.MemBmp.copy();

    // A jump back and forth to the same time shows the same set.
    media.Pos = 0.5;
    pb->JumpContents43(false, 0.5);
    EXPECT_TRUE(IsWhite(S.MemBmp.pixel(200, 50)));
    media.Pos = 2.5;
    pb->JumpContents43(false, 2.5);
    for (int y : {50, 100, 150})
        EXPECT_EQ(IsRed(live.pixel(200, y)), Shows(y)) << y;
    EXPECT_EQ(pb->PlayCursors[0], 3); // start of recording and the two strokes
    // The view shows what the note shows.
    EXPECT_TRUE(IsRed(S.CanvasBmp.pixel(200, 100)));
}

TEST_F(Replay, DuePointsTakeOneStepEach) {
    Stroke(1.0f, 50);
    Start();
    media.Pos = 5.0; // everything is due at once
    int drawn = 0;
    auto countDrawn = [&] {
        int n = 0;
        for (const auto& p : L.Events.FreePtsLists[0])
            n += p->Drawed ? 1 : 0;
        return n;
    };
    ASSERT_EQ(pb->PlayCursors[0], 1); // the seek to 0 passed the start of the recording
    for (int k = 1; k <= 3; ++k) {
        pb->PlayStep43(0);
        drawn = countDrawn();
        EXPECT_EQ(drawn, k);
    }
    EXPECT_FALSE(pb->TakeScreenDirty().isEmpty());
}

TEST_F(Replay, PauseChangesNothing) {
    Stroke(1.0f, 50);
    Start();
    media.State = mpsPaused;
    media.Pos = 5.0;
    const QImage before = S.MemBmp.copy();
    Settle();
    EXPECT_EQ(before, S.MemBmp);
    EXPECT_EQ(pb->PlayCursors[0], 1);
    for (const auto& p : L.Events.FreePtsLists[0])
        EXPECT_FALSE(p->Drawed);
}

TEST_F(Replay, SlotsNeverStall) {
    // Slot 1: a stroke whose up point was never saved, then a stray note change, then a master
    // of a kind the player does not know, then a stroke that must still be drawn.
    Stroke(1.0f, 50, 1, "N1", false);
    Master(ekNoteChange, 1.5f, 1, "N2");
    Master(TEventKind(77), 1.6f, 1);
    Stroke(2.0f, 150, 1);
    Start();
    EXPECT_EQ(clocks.Counter(1), -1);
    EXPECT_FALSE(clocks.Running(2)); // no events, no clock
    PlayTo(3.0);
    Settle();
    EXPECT_TRUE(Shows(50));
    EXPECT_TRUE(Shows(150));
    EXPECT_EQ(pb->PlayCursors[1], L.Events.EMLists[1].Count());
    EXPECT_EQ(pb->CurrNoteFile, "N1.jpg"); // only slot 0 changes notes
}

TEST_F(Replay, RefreshNoticeIsNoTick) {
    Stroke(1.0f, 50);
    clocks.Start(L);
    int steps = 0;
    for (int k = 0; k < 100; ++k) {
        steps += clocks.Tick(0) ? 1 : 0;
        EXPECT_FALSE(clocks.Tick(0, 0x1234)); // a renderer's notice with its rectangle
    }
    EXPECT_EQ(steps, 9); // ticks 11, 21, ... 91
}

TEST_F(Replay, EventsAtZeroAgreeBetweenPlayAndSeek) {
    Stroke(0.0f, 50);
    Start();
    const bool seekShows = Shows(50);
    media.Pos = 0.0;
    pb->RewindLesson43();
    media.State = mpsPlaying;
    media.Pos = 0.2;
    Settle();
    EXPECT_TRUE(Shows(50));
    EXPECT_EQ(seekShows, Shows(50));
}

TEST_F(Replay, NoteChangesKeepSnapshotsAndPassOverQuickOnes) {
    Stroke(1.0f, 50);
    Master(ekNoteChange, 5.0f, 0, "N2");
    Master(ekNone, 5.1f, 0, "N2");
    Master(ekNoteChange, 5.6f, 0, "N1");
    Master(ekNoteChange, 8.0f, 0, "N2");
    Stroke(9.0f, 100, 0, "N2");
    Master(ekNoteChange, 12.0f, 0, "N1");
    Start();
    PlayTo(5.3);
    Settle();
    // The first change is passed over: no snapshot, the note stays.
    EXPECT_EQ(pb->CurrNoteFile, "N1.jpg");
    EXPECT_FALSE(QFileInfo::exists(pb->Cache2Folder + "N1.bmp"));
    PlayTo(8.5);
    Settle();
    EXPECT_EQ(pb->CurrNoteFile, "N2.jpg");
    EXPECT_EQ(S.CurrNote(), 1);
    EXPECT_TRUE(QFileInfo::exists(pb->Cache2Folder + "N1.bmp"));
    EXPECT_FALSE(Shows(50));
    PlayTo(12.5);
    Settle();
    // Back on the first note as it was left, from its snapshot.
    EXPECT_EQ(pb->CurrNoteFile, "N1.jpg");
    EXPECT_TRUE(Shows(50));
    EXPECT_FALSE(Shows(100));
    // A stop rewinds and the snapshots are gone.
    pb->RewindLesson43();
    EXPECT_FALSE(QFileInfo::exists(pb->Cache2Folder + "N1.bmp"));
    // The note times for the note list.
    EXPECT_EQ(pb->GetNotePos43(1), 5.0);
    EXPECT_EQ(pb->GetNotePos43(0), 5.6f);
    EXPECT_EQ(pb->GetNoteTime43(2), "0:00:05");
}

TEST_F(Replay, SelectionEndStopsOnlyFromSlotZero) {
    Stroke(1.0f, 50);
    Stroke(1.0f, 50, 1);
    Start();
    pb->SelEnd = 12.0;
    media.Pos = 12.0;
    pb->PlayStep43(1);
    EXPECT_EQ(media.Stops, 0);
    pb->PlayStep43(0);
    EXPECT_EQ(media.Stops, 1);
    EXPECT_FALSE(pb->SlotBusy[0]);
}

TEST_F(Replay, PlayRangeTimeOfASeek) {
    L.PlayRanges = {{10.0, 25.0}, {40.0, 45.0}};
    L.TotalPlayTime = 20.0;
    Start();
    media.Pos = 42.0;
    pb->JumpContents43(false, 42.0);
    EXPECT_EQ(pb->TimeLabel, "0:00:17");
    EXPECT_DOUBLE_EQ(pb->SeekValue, 17.0);
}

TEST_F(Replay, LightSeekCountsWithoutDrawing) {
    Stroke(1.0f, 50);
    Stroke(2.0f, 100);
    Start();
    media.Pos = 1.5;
    pb->InSimulatedSeek = true;
    pb->JumpContentsSimulate43(false, 1.5);
    EXPECT_EQ(pb->PlayCursors[0], 2);
    EXPECT_FALSE(Shows(50));
}

TEST(SplitSeconds, Truncates) {
    int h, m, s;
    TPlayback43::SplitSeconds(3725.9, h, m, s);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 5);
    TPlayback43::SplitSeconds(std::nan(""), h, m, s);
    EXPECT_EQ(h + m + s, 0);
}

} // namespace
