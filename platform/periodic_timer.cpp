/*
 * Runs the tick function on one thread that sleeps until the next deadline or until Stop wakes it.
 * The mutex guards stop_ and is released during a tick.
 */
#include "periodic_timer.h"

#include <chrono>
#include <system_error>

namespace vx {

// A std::thread destroyed while joinable ends the program.
PeriodicTimer::~PeriodicTimer() {
    Stop();
}

bool PeriodicTimer::Start(unsigned PeriodMs, std::function<void()> Tick) {
    if (thread_.joinable() || !Tick || PeriodMs < MinPeriodMs || PeriodMs > MaxPeriodMs) return false;
    // No lock needed: no timer thread exists yet.
    stop_ = false;
    try {
        thread_ = std::thread([this, PeriodMs, tick = std::move(Tick)] {
            const auto period = std::chrono::milliseconds(PeriodMs);
            auto due = std::chrono::steady_clock::now() + period;
            std::unique_lock lock(mutex_);
            for (;;) {
                if (wake_.wait_until(lock, due, [this] { return stop_; })) return;
                lock.unlock();
                tick();
                lock.lock();
                due += period;
                // After a long stall the missed ticks are not made up in a burst.
                const auto now = std::chrono::steady_clock::now();
                // With a period of 10, a deadline moved to 110 while the clock shows 135 becomes
                // 145.
                if (due < now) due = now + period;
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// Must not be called from Tick, as the thread would then join itself.
void PeriodicTimer::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

} // namespace vx
