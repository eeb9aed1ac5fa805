#include "whiteboard/media/media_clock.h"
#include "whiteboard/media/sound_level.h"
#include "whiteboard/media/video_cap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct FakeTime {
    int64_t Ns = 1'000'000'000;
    TMediaClock::TNowSource Source() {
        return [this] { return Ns; };
    }
    void AdvanceMs(int64_t ms) { Ns += ms * 1'000'000; }
};

constexpr int64_t kMs = 10000; // 100-ns units per millisecond

} // namespace

TEST(MediaClock, SoundDrivenFollowsSamplesAndRunsOnBetweenBlocks) {
    FakeTime t;
    TMediaClock c(t.Source());
    EXPECT_EQ(c.Position(), 0); // not started
    c.Start(true, 48000);
    EXPECT_EQ(c.Position(), 0);
    t.AdvanceMs(30); // the first block is late: the time runs on from the start meanwhile
    EXPECT_EQ(c.Position(), 30 * kMs);
    c.AddSamples(480 * 3); // the 30 ms the input kept
    EXPECT_EQ(c.Position(), 30 * kMs);
    t.AdvanceMs(4);
    EXPECT_EQ(c.Position(), 34 * kMs); // between blocks it runs on
    c.AddSamples(480);
    EXPECT_EQ(c.Position(), 40 * kMs) << "the sound sets the time";
}

// A sound thread held back for 300 ms: the clock keeps the running time, then the late blocks
// come at once and neither take it back nor hold it up.
TEST(MediaClock, AHeldBackSoundThreadLosesNoTime) {
    FakeTime t;
    TMediaClock c(t.Source());
    c.Start(true, 44100);
    for (int i = 0; i < 10; ++i) {
        t.AdvanceMs(10);
        c.AddSamples(441);
    }
    EXPECT_EQ(c.Position(), 100 * kMs);
    std::vector<int64_t> seen;
    for (int i = 0; i < 30; ++i) {
        t.AdvanceMs(10);
        seen.push_back(c.Position());
    }
    EXPECT_EQ(seen.back(), 400 * kMs) << "no sound for 300 ms, no time lost";
    for (int i = 0; i < 30; ++i) {
        c.AddSamples(441); // the backlog, read in a burst
        seen.push_back(c.Position());
    }
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "never back, at " << i;
    EXPECT_EQ(seen.back(), 400 * kMs) << "caught up, not ahead";
    t.AdvanceMs(5);
    EXPECT_EQ(c.Position(), 405 * kMs);

    // A source that has stopped for good: the clock stands a bounded time past its last sound.
    t.AdvanceMs(5000);
    EXPECT_EQ(c.Position(), 400 * kMs + TMediaClock::kMaxSoundGapNs / 100);
}

// The sound, not the running time, keeps the time over a long lesson: a sound card 1% slower than
// the running time, and one whose blocks all come 100 ms late.
TEST(MediaClock, SoundThatIsBehindForGoodSetsTheTime) {
    {
        FakeTime t;
        TMediaClock c(t.Source());
        c.Start(true, 44100);
        for (int i = 0; i < 1000; ++i) {
            t.Ns += 10'100'000; // 10 ms of sound every 10.1 ms
            c.AddSamples(441);
        }
        EXPECT_EQ(c.Position(), 10000 * kMs) << "the slow card's 10 s, not the 10.1 s that ran";
    }
    {
        FakeTime t;
        TMediaClock c(t.Source());
        c.Start(true, 44100);
        t.AdvanceMs(90);
        for (int i = 0; i < 300; ++i) {
            t.AdvanceMs(10);
            c.AddSamples(441);
        }
        // At 3.09 s of running time the sound holds 3 s: after a stand it follows the sound.
        EXPECT_EQ(c.Position(), 3000 * kMs);
        t.AdvanceMs(5);
        EXPECT_EQ(c.Position(), 3005 * kMs);
    }
}

TEST(MediaClock, PauseFreezesAndNeverGoesBack) {
    FakeTime t;
    TMediaClock c(t.Source());
    c.Start(true, 1000);
    c.AddSamples(100); // 100 ms
    t.AdvanceMs(5);
    const int64_t before = c.Position();
    c.Pause();
    t.AdvanceMs(1000);
    EXPECT_EQ(c.Position(), before);
    c.Resume();
    c.AddSamples(10);
    // The extrapolated 5 ms already shown are not taken back.
    EXPECT_EQ(c.Position(), 110 * kMs);
    EXPECT_GE(c.Position(), before);
}

TEST(MediaClock, WithoutSoundRunningTimeLeavesPausesOut) {
    FakeTime t;
    TMediaClock c(t.Source());
    c.Start(false, 0);
    t.AdvanceMs(250);
    EXPECT_EQ(c.Position(), 250 * kMs);
    c.Pause();
    t.AdvanceMs(1000);
    EXPECT_EQ(c.Position(), 250 * kMs);
    c.Resume();
    t.AdvanceMs(100);
    EXPECT_EQ(c.Position(), 350 * kMs);
}

TEST(SoundLevel, MeasuresMeanAndPeakPerChannel) {
    const int16_t stereo[] = {1000, -200, -3000, 400, 2000, 0, 0, -600};
    QByteArray b(reinterpret_cast<const char*>(stereo), sizeof stereo);
    const TSoundLevels l = MeasureSoundLevels(b, 2);
    EXPECT_EQ(l.AvgL, 1500);
    EXPECT_EQ(l.PeakL, 3000);
    EXPECT_EQ(l.AvgR, 300);
    EXPECT_EQ(l.PeakR, 600);
    const TSoundLevels mono = MeasureSoundLevels(b.left(4), 1);
    EXPECT_EQ(mono.AvgL, 600);
    EXPECT_EQ(mono.AvgR, 600);
    EXPECT_EQ(MeasureSoundLevels(b.left(3), 2).PeakL, 0); // no whole frame
    EXPECT_EQ(MeasureSoundLevels(QByteArray(), 2).AvgL, 0);
    const int16_t extreme[] = {-32768, -32768};
    EXPECT_EQ(MeasureSoundLevels(QByteArray(reinterpret_cast<const char*>(extreme), 4), 2).PeakL, 32768);
}

TEST(SoundLevel, MeterSpansSixtyDecibels) {
    struct Case {
        int avg;
        int pos;
    } cases[] = {{0, 0}, {32, 0}, {33, 0}, {328, 33}, {3277, 67}, {32768, 100}, {40000, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelMeterPosition(c.avg), c.pos) << c.avg;
}

TEST(VideoPlacement, FillsTheHostUnlessTheRatioIsKept) {
    EXPECT_EQ(VideoPlacement({320, 240}, {640, 480}, false), QRect(0, 0, 320, 240));
    EXPECT_EQ(VideoPlacement({400, 240}, {640, 480}, true), QRect(40, 0, 320, 240));
    EXPECT_EQ(VideoPlacement({320, 300}, {640, 480}, true), QRect(0, 30, 320, 240));
    EXPECT_EQ(VideoPlacement({321, 241}, {0, 0}, true), QRect(0, 0, 321, 241));
}
