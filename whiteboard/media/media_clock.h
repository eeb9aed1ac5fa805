// The media clock of a recording: its time is the sound written so far (samples / rate) when
// the recording has sound, else running time with the paused stretches left out. Read from the
// window thread while the capture threads feed it; never goes backwards.
//
// Between blocks the time runs on from the last block that came in time. A sound thread that the
// system holds back still gets all of its sound afterwards (the input keeps it), in a burst of late
// blocks: the time runs on with the running time meanwhile instead of standing still or falling
// back to the late blocks, so a stroke drawn then keeps its own time; the sound takes over again
// once it has caught up, or once it has stayed behind for kRelockNs (a source that is late for
// good). A source that has stopped leaves the clock standing kMaxSoundGapNs past its last sound.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

class TMediaClock {
  public:
    // Monotonic nanoseconds; tests and the clock benchmark drive the clock with their own source.
    using TNowSource = std::function<int64_t()>;
    static int64_t SteadyNowNs();

    explicit TMediaClock(TNowSource Now = SteadyNowNs);

    // SoundDriven: the sound's sample count sets the time (AddSamples); otherwise running time.
    void Start(bool SoundDriven, int SampleRate);
    void Pause();
    void Resume();
    bool Paused() const;
    // Sound written to the file: Count more samples at the rate given to Start.
    void AddSamples(int64_t Count);

    // Media time in 100-ns units.
    int64_t Position() const;

    static constexpr int64_t kMaxSoundGapNs = 1'000'000'000;
    // A block at most this far behind the running on from the last one is in time.
    static constexpr int64_t kInTimeNs = 20'000'000;
    static constexpr int64_t kRelockNs = 2'000'000'000;

  private:
    int64_t RunningNsLocked(int64_t now) const;
    int64_t SoundUnitsLocked() const;

    TNowSource now_;
    mutable std::mutex mutex_;
    bool started_ = false;
    bool sound_ = false;
    bool paused_ = false;
    int rate_ = 0;
    int64_t samples_ = 0;
    // The media time (100-ns units) of the last block in time, and when it came.
    int64_t anchorUnits_ = 0;
    int64_t anchorNs_ = 0;
    // Since when the sound is behind (0: it is not).
    int64_t behindSinceNs_ = 0;
    int64_t startNs_ = 0;
    int64_t pausedAtNs_ = 0;
    int64_t pausedTotalNs_ = 0;
    mutable int64_t lastReported_ = 0;
};
