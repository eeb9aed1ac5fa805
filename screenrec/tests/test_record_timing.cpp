// The recording time line and the numbering of grabbed frames on it.
#include "screenrec/frame_slots.h"
#include "screenrec/record_clock.h"

#include <gtest/gtest.h>

#include <vector>

using framecast::TFrameSlots;
using framecast::TRecordClock;

namespace {
constexpr int64_t kMs = 1'000'000;
}

TEST(RecordClock, LeavesPausedStretchesOutOfTheRecordingTime) {
    int64_t now = 5000 * kMs;
    TRecordClock clock([&] { return now; });
    EXPECT_EQ(clock.ElapsedNs(), 0) << "not started";
    clock.Pause(); // before the start: nothing to pause
    EXPECT_FALSE(clock.Paused());

    clock.Start();
    now += 2000 * kMs;
    EXPECT_EQ(clock.ElapsedNs(), 2000 * kMs);
    clock.Pause();
    now += 700 * kMs;
    clock.Pause(); // a second pause must not move the pause's start
    now += 300 * kMs;
    EXPECT_TRUE(clock.Paused());
    EXPECT_EQ(clock.ElapsedNs(), 2000 * kMs) << "time moved while paused";
    clock.Resume();
    now += 500 * kMs;
    clock.Resume(); // not paused: no effect
    EXPECT_EQ(clock.ElapsedNs(), 2500 * kMs);
    clock.Pause();
    now += 100 * kMs;
    clock.Resume();
    now += 100 * kMs;
    EXPECT_EQ(clock.ElapsedNs(), 2600 * kMs);
}

// Grabs at 30 frames a second half a frame off the grid, with a few milliseconds of jitter: every
// grab gets the next number, none is skipped and none counted as dropped.
TEST(FrameSlots, SteadyGrabsOffTheGridGetConsecutiveNumbers) {
    TFrameSlots slots(30);
    const int64_t period = 1'000'000'000 / 30;
    const int64_t jitter[] = {0, 3, -4, 2, -3, 4, -2, 1};
    for (int i = 0; i < 300; ++i) {
        const int64_t t = period / 2 + i * period + jitter[i % 8] * kMs;
        const auto slot = slots.Take(t);
        ASSERT_TRUE(slot.has_value()) << "grab " << i;
        EXPECT_EQ(*slot, i);
    }
    EXPECT_EQ(slots.Dropped(), 0);
    EXPECT_EQ(slots.Skipped(), 0);
}

// The encoder stalls for about 4 frame times; the grabber then catches up with a burst of grabs.
TEST(FrameSlots, StallLeavesCountedHolesAndBurstGrabsAreSkipped) {
    TFrameSlots slots(10); // 100 ms a frame
    struct TGrab {
        int64_t Ms;
        int64_t Expected; // -1: skipped
    } grabs[] = {
        {10, 0}, {110, 1}, {210, 2}, {650, 6}, {651, -1}, {652, -1}, {653, -1}, {710, 7}, {810, 8},
    };
    for (const TGrab& g : grabs) {
        SCOPED_TRACE(g.Ms);
        const auto slot = slots.Take(g.Ms * kMs);
        EXPECT_EQ(slot.value_or(-1), g.Expected);
    }
    EXPECT_EQ(slots.Dropped(), 3);
    EXPECT_EQ(slots.Skipped(), 3);
    EXPECT_EQ(slots.Taken(), 6);
}

// After a pause the grabber starts again at its own moment: the first grab continues the numbering
// and the grid follows the new cadence.
TEST(FrameSlots, RestartContinuesTheNumberingOnTheNewCadence) {
    TFrameSlots slots(10);
    EXPECT_EQ(slots.Take(0), 0);
    EXPECT_EQ(slots.Take(100 * kMs), 1);
    // The pause froze the recording time at 140 ms; the reopened grabber delivers at 185, 285, ...
    slots.Restart();
    EXPECT_EQ(slots.Take(185 * kMs), 2);
    EXPECT_EQ(slots.Take(285 * kMs), 3);
    EXPECT_EQ(slots.Take(386 * kMs), 4);
    EXPECT_EQ(slots.Dropped(), 0);
    EXPECT_EQ(slots.Skipped(), 0);
}
