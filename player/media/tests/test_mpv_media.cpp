// The libmpv media control with a Windows Media lesson file made from FFmpeg's synthetic
// sources: opening, the ready notice, precise seeks, and live replay keeping pace with the
// position while it really plays.
#include "player/media/media_session.h"
#include "player/media/mpv_media.h"
#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/replay_lesson.h"
#include "player/readers/tests/synthetic_media.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A 20 s ASF file: a test picture in wmv2 and a tone in wmav2 (or the tone alone).
bool MakeMedia(const QString& File, bool Video) {
    return synthetic_media::MakeMedia(File, 20, Video);
}

struct MpvLesson : ::testing::Test {
    QTemporaryDir dir;
    TLesson43 L;
    TPlayerSurface S;
    std::unique_ptr<TMpvMediaControl> media;
    std::unique_ptr<TPlayback43> pb;
    std::unique_ptr<TMediaSession> ms;

    void SetUp() override {
        L.WorkFolder = dir.path() + "/";
        ASSERT_TRUE(replay_lesson::WhiteNotes(L, {"N1"}));
        replay_lesson::Master(L, ekStartRec, 0.0f);
        replay_lesson::Stroke(L, 1, 12.0f, 50);
        replay_lesson::Stroke(L, 2, 13.0f, 100);
        // A long stroke whose points come every 20 ms while the media plays on.
        replay_lesson::Stroke(L, 3, 12.6f, 200, 1, "N1", true, 150, 0.02f);
        media = std::make_unique<TMpvMediaControl>(false);
        ASSERT_TRUE(media->Valid());
        pb = replay_lesson::Playback(L, S, *media);
        ms = std::make_unique<TMediaSession>(*media, L, *pb, S);
    }
    // Handles mpv's events until the control plays (or 10 s pass).
    bool WaitPlaying() {
        QElapsedTimer t;
        t.start();
        while (media->PlayState() != mpsPlaying && t.elapsed() < 10000)
            media->ProcessEvents(0.05);
        return media->PlayState() == mpsPlaying;
    }
    bool Shows(int y, int x = 200) const { return replay_lesson::IsRed(S.MemBmp.pixel(x, y)); }
};

TEST_F(MpvLesson, VideoSeekShowsTheDueStrokesAndPlayKeepsPace) {
    const QString file = L.WorkFolder + "$Video.wmv";
    ASSERT_TRUE(MakeMedia(file, true));
    ms->MediaKind = 2;
    media->Open(file);
    ASSERT_TRUE(WaitPlaying()); // the ready notice plays the lesson
    EXPECT_NEAR(media->Duration(), 20.0, 0.5);
    EXPECT_EQ(media->VideoSize(), QSize(160, 120));

    // The seek bar pressed, moved to 12.5 s and released.
    ms->SeekBarMouseDown();
    media->ProcessEvents();
    ms->SeekBar.Value = 12.5;
    ms->SeekBarMouseUp();
    EXPECT_NEAR(media->CurrentPosition(), 12.5, 1e-6);
    EXPECT_TRUE(Shows(50));
    EXPECT_FALSE(Shows(100));
    EXPECT_FALSE(Shows(200, 60));
    ASSERT_TRUE(WaitPlaying());

    // 3 s of play, every slot's clock ticking once per millisecond of real time. Each round notes
    // the position before its ticks (its steps see that position or a later one) and its steps.
    struct Round {
        double Position;
        qint64 Steps;
    };
    std::vector<Round> rounds;
    const double playedFrom = media->CurrentPosition();
    QElapsedTimer t;
    t.start();
    qint64 ticks = 0;
    while (t.elapsed() < 3000) {
        media->ProcessEvents();
        const double now = media->CurrentPosition();
        const qint64 stepsBefore = ticks / 10;
        for (const qint64 due = t.elapsed(); ticks < due; ++ticks)
            for (int s = 0; s < 4; ++s)
                ms->WMChannelTick(s, 0);
        rounds.push_back({now, ticks / 10 - stepsBefore});
    }
    ms->btnPlayClick();
    media->ProcessEvents(0.1);
    EXPECT_EQ(media->PlayState(), mpsPaused);
    const double pos = media->CurrentPosition();
    const double seen = rounds.back().Position;
    EXPECT_GE(pos, seen);
    EXPECT_GT(pos, 14.5);
    EXPECT_TRUE(Shows(100));
    // A step draws one due point. Where points came due faster than steps came (the position
    // jumps on a loaded machine, or the ticks come late), the replay is that many points behind:
    // the backlog of a queue served once a step. Beyond it, one point (a step's rounding).
    const auto& points = L.Events.FreePtsLists[1];
    const auto dueBetween = [&](double From, double To) {
        qint64 n = 0;
        for (const auto& p : points)
            n += p->MediaPos > From && p->MediaPos <= To ? 1 : 0;
        return n;
    };
    qint64 backlog = 0;
    double before = playedFrom;
    for (const Round& r : rounds) {
        backlog = std::max<qint64>(0, backlog + dueBetween(before, r.Position) - r.Steps);
        before = std::max(before, r.Position);
    }
    int late = 0, early = 0;
    for (const auto& p : points) {
        if (p->MediaPos <= seen && !p->Drawed) ++late;
        if (p->MediaPos > pos + 1e-6 && p->Drawed) ++early;
    }
    EXPECT_LE(late, backlog + 1) << "behind the position the last steps saw, in points";
    EXPECT_EQ(early, 0);

    // The paused picture, shown afresh by a seek to where it stands (a loaded machine can have
    // dropped the one that was due when nothing drew it), handed over within a moment.
    media->SetCurrentPosition(pos);
    QImage frame;
    QElapsedTimer waited;
    waited.start();
    while (!media->RenderFrame(frame, QSize(160, 120)) && waited.elapsed() < 5000)
        media->ProcessEvents(0.05);
    EXPECT_EQ(frame.size(), QSize(160, 120));
}

TEST_F(MpvLesson, SoundLessonOpensAndStops) {
    const QString file = L.WorkFolder + "$Audio.wma";
    ASSERT_TRUE(MakeMedia(file, false));
    media->Open(file);
    ASSERT_TRUE(WaitPlaying());
    EXPECT_EQ(media->VideoSize(), QSize());
    media->SetCurrentPosition(5.0);
    EXPECT_NEAR(media->CurrentPosition(), 5.0, 1e-6);
    ms->btnStopClick();
    media->ProcessEvents(0.1);
    // Stopped: clocks off, back at the start, waiting for Play.
    EXPECT_FALSE(ms->Clocks.AnyRunning());
    EXPECT_NEAR(media->CurrentPosition(), 0.0, 1e-6);
    EXPECT_EQ(media->PlayState(), mpsStopped);
    EXPECT_TRUE(ms->Controls.Play);
    EXPECT_FALSE(ms->Controls.Stop);

    // Played to its end, the lesson returns to its start and waits.
    ms->btnPlayClick();
    ASSERT_TRUE(WaitPlaying());
    media->SetCurrentPosition(19.6);
    QElapsedTimer t;
    t.start();
    while (media->PlayState() != mpsStopped && t.elapsed() < 5000)
        media->ProcessEvents(0.05);
    EXPECT_EQ(media->PlayState(), mpsStopped);
    EXPECT_NEAR(media->CurrentPosition(), 0.0, 1e-6);
    EXPECT_FALSE(ms->Clocks.AnyRunning());
}

} // namespace
