// The play state machine of a format 4.3 lesson against a scripted media control: clocks,
// pause and resume, stop and end of media, seeks, the selection and the play ranges.
#include "player/media/media_session.h"
#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/fake_media.h"
#include "player/readers/tests/lesson41_fixture.h"
#include "player/readers/tests/replay_lesson.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One note with a stroke at 1 s in row 50 (slot 0) and another at 2 s in row 100 (slot 2), so the
// rows drawn tell how far the reader has got. The session refers to the members above it and is
// declared last, so it is destroyed first.
struct Session : ::testing::Test {
    QTemporaryDir dir;
    TLesson43 L;
    TPlayerSurface S;
    TFakeMedia media;
    std::unique_ptr<TPlayback43> pb;
    std::unique_ptr<TMediaSession> ms;

    void SetUp() override {
        L.WorkFolder = dir.path() + "/";
        ASSERT_TRUE(replay_lesson::WhiteNotes(L, {"N1"}));
        replay_lesson::Master(L, ekStartRec, 0.0f);
        replay_lesson::Stroke(L, 1, 1.0f, 50, 0);
        replay_lesson::Stroke(L, 2, 2.0f, 100, 2); // slots 0 and 2 have events, 1 and 3 none
        pb = replay_lesson::Playback(L, S, media);
        ms = std::make_unique<TMediaSession>(media, L, *pb, S);
        media.State = mpsUndefined;
    }
    // The lesson opens: the media reports open, then ready, and plays by itself.
    void Open() {
        // The same order as TMpvMediaControl: the open notice directly, then the ready one from
        // the queue once Deliver hands it over.
        ms->OpenStateChanged(TMediaSession::kMediaOpen);
        media.Become(mpsReady);
        media.Deliver();
    }
    // The media clock runs to t in 1 ms ticks of every slot's clock.
    void PlayTo(double t) {
        // The tolerance absorbs the rounding of many 1 ms additions. From 0, PlayTo(2.5) makes
        // about 2500 rounds of four ticks.
        while (media.Pos < t - 1e-9) {
            // Leaving the loop when the media is no longer playing keeps a stop on the way from
            // looping forever, as the position would not advance again.
            if (media.State == mpsPlaying)
                media.Pos = std::min(t, media.Pos + 0.001);
            else
                break;
            for (int s = 0; s < 4; ++s)
                ms->WMChannelTick(s, 0);
        }
    }
    // Samples a single pixel at column 200, enough to tell whether the stroke in that row is
    // drawn.
    bool Shows(int y) const { return replay_lesson::IsRed(S.MemBmp.pixel(200, y)); }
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
    // Past both strokes, at 1 s and 2 s, so each of the two running slots must have drawn its own.
    PlayTo(2.5);
    EXPECT_TRUE(Shows(50));
    EXPECT_TRUE(Shows(100));
    EXPECT_DOUBLE_EQ(ms->SeekBar.Value, pb->SeekValue);
}

TEST_F(Session, PauseAndPlayResumeWithoutRewinding) {
    Open();
    // Between the strokes: row 50 is drawn and row 100 is not, so a rewind on resume would show up
    // in both the position and the picture.
    PlayTo(1.5);
    ASSERT_TRUE(Shows(50));
    ms->btnPlayClick();
    media.Deliver();
    EXPECT_EQ(media.State, mpsPaused);
    EXPECT_FALSE(ms->Clocks.AnyRunning());
    EXPECT_TRUE(ms->Controls.PauseBlinking);
    // The pause notice left the label visible, so a single tick hides it.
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
    // No selection or ranges leads to 0, a selection start to 1.5, and ranges to the first one's
    // start at 10. The total of 20 s is 15 s from the first range plus 5 s from the second.
    for (const Case c : {Case{-1.0, false, 0.0}, Case{1.5, false, 1.5}, Case{-1.0, true, 10.0}}) {
        SCOPED_TRACE(c.expected);
        ms->SeekBar.SelStart = c.selStart;
        L.PlayRanges.clear();
        L.TotalPlayTime = 0.0;
        if (c.ranges) {
            L.PlayRanges = {{10.0, 25.0}, {40.0, 45.0}};
            L.TotalPlayTime = 20.0;
        }
        // Set directly, so no playing notice is queued and the stop is what gets delivered.
        media.State = mpsPlaying;
        media.Pos = 30.0;
        ms->EndOfStream();
        media.Deliver();
        EXPECT_DOUBLE_EQ(media.Pos, c.expected);
        EXPECT_FALSE(ms->Clocks.AnyRunning());
        EXPECT_EQ(media.State, mpsStopped); // waits for the next Play
        // The stroke begins at 1 s, so it is gone at 0 and drawn again at 1.5 and 10.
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
    // The pause notice has recomputed the controls by now; Play is still off because the end of
    // the selection is awaited.
    EXPECT_FALSE(ms->Controls.Play);
    EXPECT_DOUBLE_EQ(ms->SeekBar.SelStart, 3.0);
    // No end was set, so the selection runs to the bar's maximum of 60 given above.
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
    // Runs beyond the selection end at 4.0. The session does not compare positions with it but
    // copies it to the reader's setup, so the stop has to come from the reader's steps.
    PlayTo(4.2);
    media.Deliver();
    EXPECT_GE(media.Stops, 1);
}

TEST_F(Session, SeekKeepsThePlayState) {
    Open();
    PlayTo(0.5);
    // While playing: the bar pauses on press and plays on after release.
    ms->SeekBarMouseDown();
    // The pause from the press is delivered before the release, so playing on depends on the state
    // remembered at the press, not on the present one.
    media.Deliver();
    // Stands in for dragging the bar; 2.5 lies after the first stroke, so the seek must draw it.
    ms->SeekBar.Value = 2.5;
    ms->SeekBarMouseUp();
    media.Deliver();
    EXPECT_EQ(media.State, mpsPlaying);
    EXPECT_TRUE(Shows(50));
    // While paused: stays paused.
    ms->btnPlayClick();
    media.Deliver();
    ms->SeekBarMouseDown();
    // Back before the first stroke at 1 s: the seek has to remove what is already drawn, not just
    // add to it.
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
        // Changing the field sends no notice, so the table checks UpdateControls alone, which
        // reads the state from the control.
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

TEST(Replay41, AHighlighterInProgressReachesTheWindowAsAPreview) {
    // A 4.1.18x lesson: a highlighter stroke across note 1 from 1 s to 1.04 s.
    using namespace lesson41_bytes;
    Lesson41Files f;
    auto& m = f.streams[0];
    m.main += Main(ntBackground, 1, 0.0, 1, "N1.png");
    m.headers += Header(1, 1, 0.0);
    Shape pen;
    pen.width = 8;
    pen.trans = true;
    m.main += Main(ntFree, 2, 1.0, 1, "N1.png", pen);
    m.details += Detail(ntFree, ntFree, 2, 200, 1.0, 1, "N1.png", pen);
    m.headers += Header(2, 2, 1.0);
    // Five points 10 ms apart, x = 20, 60, 100, 140 and 180 in row 50: the first presses, the last
    // lifts, the three between move.
    for (int i = 0; i < 5; ++i)
        m.recPts +=
            RecPt(200, 1.0 + i * 0.01, i == 0 ? makDown : (i == 4 ? makUp : makMove), 20 + 40 * i, 50);
    f.Write();
    TLesson41 L;
    L.Load(f.Folder(), TFormat41::f41181);
    TPlayerSurface S;
    TFakeMedia media;
    auto r = MakeReplay41(L, S, media);
    r->Setup().Header.CanvasWidth = Lesson41Files::W;
    r->Setup().Header.CanvasHeight = Lesson41Files::H;
    r->Setup().Header.NoteColor = 0xFFFFFF;
    r->Setup().BoxWidth = Lesson41Files::W;
    r->Setup().BoxHeight = Lesson41Files::H;
    S.ViewMode = vmNormal;
    r->Open();
    // Later than the last point at 1.04 s, so nothing waits for the clock and the number of steps
    // decides how far the stroke gets.
    media.Pos = 2.0;
    for (int k = 0; k < 4; ++k) // the background, the stroke's header, its down and a move point
        r->Step(0);
    const QImage preview = r->PreviewOverlay();
    ASSERT_FALSE(preview.isNull());
    // After the first move the stroke spans x 20 to 60, so column 40 lies inside it.
    EXPECT_GT(qAlpha(preview.pixel(40, 50)), 0);
    // Two moves and the lift remain; the extra steps find nothing more to draw and must not bring
    // the preview back.
    for (int k = 0; k < 6; ++k)
        r->Step(0);
    EXPECT_TRUE(r->PreviewOverlay().isNull()) << "gone once the stroke is on the note";
}
