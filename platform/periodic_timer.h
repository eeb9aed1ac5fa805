// The stand-in for a periodic multimedia timer: a thread that calls a function every period,
// on absolute deadlines so that the ticks do not drift. The function runs on the timer's thread
// and should only post to the window thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vx {

class PeriodicTimer {
  public:
    // Shortest and longest period the timer offers, in milliseconds.
    static constexpr unsigned MinPeriodMs = 1;
    static constexpr unsigned MaxPeriodMs = 1000000;

    PeriodicTimer() = default;
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // Starts ticking every PeriodMs; false when a timer already runs or no thread could be made.
    bool Start(unsigned PeriodMs, std::function<void()> Tick);
    // Stops and waits for a tick that is running to end.
    void Stop();
    bool Running() const { return thread_.joinable(); }

  private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};

} // namespace vx
