// The time line of one recording: wall time since the start with every paused stretch left out.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace framecast {

class TRecordClock {
  public:
    // Monotonic nanoseconds; tests drive the clock with their own source.
    using TNowSource = std::function<int64_t()>;

    explicit TRecordClock(TNowSource now = SteadyNowNs);

    void Start();
    // Freezes the recording time until Resume; repeated calls change nothing.
    void Pause();
    void Resume();
    bool Paused() const;
    // Recording time in nanoseconds: 0 before Start, frozen while paused.
    int64_t ElapsedNs() const;

    static int64_t SteadyNowNs();

  private:
    int64_t ElapsedLocked() const;

    TNowSource now_;
    mutable std::mutex mutex_;
    bool started_ = false;
    bool paused_ = false;
    int64_t startNs_ = 0;
    int64_t pausedAtNs_ = 0;
    int64_t pausedTotalNs_ = 0;
};

} // namespace framecast
