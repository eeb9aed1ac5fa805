#include "platform/periodic_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(PeriodicTimer, TicksAtItsPeriodWithoutBurstsAndStopsCleanly) {
    vx::PeriodicTimer t;
    std::atomic<int> ticks{0};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.Start(10, [&] { ++ticks; }));
    EXPECT_FALSE(t.Start(10, [] {})) << "one timer at a time";
    std::this_thread::sleep_for(std::chrono::milliseconds(505));
    t.Stop();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const int n = ticks;
    // Never more ticks than periods (no bursts); on a loaded machine a late tick may be skipped.
    EXPECT_LE(n, ms / 10 + 1);
    EXPECT_GE(n, ms / 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ticks, n) << "no tick after Stop";
    EXPECT_FALSE(t.Running());
}

TEST(PeriodicTimer, RefusesPeriodsOutsideItsRange) {
    vx::PeriodicTimer t;
    EXPECT_FALSE(t.Start(0, [] {}));
    EXPECT_FALSE(t.Start(vx::PeriodicTimer::MaxPeriodMs + 1, [] {}));
    EXPECT_FALSE(t.Start(10, nullptr));
    t.Stop(); // stopping a timer that never ran is harmless
}
