// The play state machine of a format 4.3 lesson against a scripted media control: clocks,
// pause and resume, stop and end of media, seeks, the selection and the play ranges.
#include "player/media/media_session.h"
#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/fake_media.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Session : ::testing::Test {
    QTemporaryDir dir;
    TLesson43 L;
    TPlayerSurface S;
    TFakeMedia media;
    std::unique_ptr<TPlayback43> pb;
    std::unique_ptr<TMediaSession> ms;

    void SetUp() override {
        L.WorkFolder = dir.path() + "/";
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        ASSERT_TRUE(img.save(L.WorkFolder + "N1.jpg", "JPG", 95));
        L.NoteList = {"N1.jpg"};
        Master(ekStartRec, 0.0f, 0, 0);
        Stroke(1.0f, 50, 0);
        Stroke(2.0f, 100, 2); // slots 0 and 2 have events, 1 and 3 none
        pb = std::make_unique<TPlayback43>(L, S, media);
        pb->Header.CanvasWidth = 400;
        pb->Header.CanvasHeight = 300;
        pb->Header.NoteColor = 0xFFFFFF;
        pb->BoxWidth = 400;
        pb->BoxHeight = 300;
        S.ViewMode = vmNormal;
        ms = std::make_unique<TMediaSession>(media, L, *pb, S);
        media.State = mpsUndefined;
    }
    void Master(TEventKind k, float t, int slot, uint16_t id) {
        TEventMaster em;
        em.Kind = k;
        em.MediaPos = t;
        em.TouchIndex = uint8_t(slot);
        em.NoteName = "N1";
        em.EventID = id;
        L.Events.EMLists[size_t(slot)].Add(em);
    }
    void Stroke(float t, int y, int slot) {
        const uint16_t id = uint16_t(10 + y);
        Master(ekFree, t, slot, id);
        TEventDetail ed;
        ed.EventID = id;
        ed.PenColor = 0x0000FF;
        ed.PenWidth = 6;
        ed.Transparent = 255;
        ed.NoteWidth = 400;
        ed.NoteHeight = 300;
        L.Events.EDLists[size_t(slot)].Add(ed);
        for (int k = 0; k <= 6; ++k) {
            TFreePenPoints p;
            p.EventID = id;
            p.MediaPos = t + 0.01f * k;
            p.MouseAction = k == 0 ? mobDown : (k == 6 ? mobUp : mobMove);
            p.oP = p.mP = TMyPoint{50 + 50 * k, y};
            L.Events.FreePtsLists[size_t(slot)].Add(p);
        }
    }
    // The lesson opens: the media reports open, then ready, and plays by itself.
    void Open() {
        ms->OpenStateChanged(TMediaSession::kMediaOpen);
        media.Become(mpsReady);
        media.Deliver();
    }
    // The media clock runs to t in 1 ms ticks of every slot's clock.
    void PlayTo(double t) {
        while (media.Pos < t - 1e-9) {
            if (media.State == mpsPlaying)
                media.Pos = std::min(t, media.Pos + 0.001);
            else
                break;
            for (int s = 0; s < 4; ++s)
                ms->WMChannelTick(s, 0);
        }
    }
    bool Shows(int y) const {
        const QRgb c = S.MemBmp.pixel(200, y);
        return qRed(c) > 180 && qGreen(c) < 100;
    }
};

TEST_F(Session, OpeningPlaysWithClocksOnlyForSlotsWithEvents) {
    Open();
    EXPECT_EQ(media.State, mpsPlaying);
    EXPECT_TRUE(ms->Clocks.Running(0));
    EXPECT_FALSE(ms->Clocks.Running(1));
    EXPECT_TRUE(ms->Clocks.Running(2));
    EXPECT_FALSE(ms->Clocks.Running(3));
    EXPECT_TRUE(ms->PauseFace);
    EXPECT_EQ(ms->PlayHint, TMediaSession::kHintPause);
    EXPECT_TRUE(ms->Controls.Stop);
    EXPECT_FALSE(ms->Controls.Open);
    PlayTo(2.5);
    EXPECT_TRUE(Shows(50));
    EXPECT_TRUE(Shows(100));
    EXPECT_DOUBLE_EQ(ms->SeekBar.Value, pb->SeekValue);
}

TEST_F(Session, PauseAndPlayResumeWithoutRewinding) {
    Open();
    PlayTo(1.5);
    ASSERT_TRUE(Shows(50));
    ms->btnPlayClick();
    media.Deliver();
    EXPECT_EQ(media.State, mpsPaused);
    EXPECT_FALSE(ms->Clocks.AnyRunning());
    EXPECT_TRUE(ms->Controls.PauseBlinking);
    ms->PauseBlinkTick();
    EXPECT_FALSE(ms->TimeVisible);
    ms->btnPlayClick();
    media.Deliver();
    EXPECT_EQ(media.State, mpsPlaying);
    EXPECT_NEAR(media.Pos, 1.5, 1e-9);
    EXPECT_TRUE(Shows(50));
    PlayTo(2.5);
    EXPECT_TRUE(Shows(100));
}

TEST_F(Session, EndOfMediaReturnsToTheStartSelectionOrFirstRange) {
    struct Case {
        double selStart;
        bool ranges;
        double expected;
    };
    for (const Case c : {Case{-1.0, false, 0.0}, Case{1.5, false, 1.5}, Case{-1.0, true, 10.0}}) {
        SCOPED_TRACE(c.expected);
        ms->SeekBar.SelStart = c.selStart;
        L.PlayRanges.clear();
        L.TotalPlayTime = 0.0;
        if (c.ranges) {
            L.PlayRanges = {{10.0, 25.0}, {40.0, 45.0}};
            L.TotalPlayTime = 20.0;
        }
        media.State = mpsPlaying;
        media.Pos = 30.0;
        ms->EndOfStream();
        media.Deliver();
        EXPECT_DOUBLE_EQ(media.Pos, c.expected);
        EXPECT_FALSE(ms->Clocks.AnyRunning());
        EXPECT_EQ(media.State, mpsStopped); // waits for the next Play
        EXPECT_EQ(Shows(50), c.expected >= 1.0);
    }
}

TEST_F(Session, SelectionKeys) {
    Open();
    media.Pos = 3.0;
    ms->SeekBar.Maximum = 60.0;
    ms->btnSelStartClick(); // "[" while playing
    media.Deliver();
    EXPECT_EQ(media.State, mpsPaused);
    EXPECT_FALSE(ms->Controls.Play);
    EXPECT_DOUBLE_EQ(ms->SeekBar.SelStart, 3.0);
    EXPECT_DOUBLE_EQ(ms->SeekBar.SelEnd, 60.0);
    ms->btnSelClearClick();
    media.Pos = 4.0;
    ms->btnSelEndClick(); // "]" before "["
    EXPECT_DOUBLE_EQ(ms->SeekBar.SelStart, 0.0);
    EXPECT_DOUBLE_EQ(ms->SeekBar.SelEnd, 4.0);
    EXPECT_TRUE(ms->Controls.Play);
    EXPECT_FALSE(ms->SeekBar.Enabled);
    // Playing on reaches the end of the selection and stops there.
    ms->btnPlayClick();
    media.Deliver();
    PlayTo(4.2);
    media.Deliver();
    EXPECT_GE(media.Stops, 1);
}

TEST_F(Session, SeekKeepsThePlayState) {
    Open();
    PlayTo(0.5);
    // While playing: the bar pauses on press and plays on after release.
    ms->SeekBarMouseDown();
    media.Deliver();
    ms->SeekBar.Value = 2.5;
    ms->SeekBarMouseUp();
    media.Deliver();
    EXPECT_EQ(media.State, mpsPlaying);
    EXPECT_TRUE(Shows(50));
    // While paused: stays paused.
    ms->btnPlayClick();
    media.Deliver();
    ms->SeekBarMouseDown();
    ms->SeekBar.Value = 0.5;
    ms->SeekBarMouseUp();
    media.Deliver();
    EXPECT_EQ(media.State, mpsPaused);
    EXPECT_FALSE(Shows(50));
}

TEST_F(Session, ControlsFollowThePlayState) {
    struct Case {
        TMediaPlayState s;
        bool play, stop, open, print;
    };
    for (const Case c :
         {Case{mpsUndefined, false, false, true, false}, Case{mpsStopped, true, false, true, true},
          Case{mpsPaused, true, true, true, true}, Case{mpsPlaying, true, true, false, false},
          Case{mpsBuffering, false, false, false, false}}) {
        media.State = c.s;
        ms->UpdateControls();
        EXPECT_EQ(ms->Controls.Play, c.play) << c.s;
        EXPECT_EQ(ms->Controls.Stop, c.stop) << c.s;
        EXPECT_EQ(ms->Controls.Open, c.open) << c.s;
        EXPECT_EQ(ms->Controls.Print, c.print) << c.s;
        EXPECT_FALSE(ms->Controls.Swap); // a sound lesson
    }
}

} // namespace
