// The media clock of a recording: its time is the sound written so far (samples / rate) when
// the recording has sound, else running time with the paused stretches left out. Read from the
// window thread while the capture threads feed it; never goes backwards.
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

    // Media time in 100-ns units. With sound it is the samples written plus the running time since
    // the last block (at most one block's length), so it moves smoothly between blocks.
    int64_t Position() const;

  private:
    int64_t RunningNsLocked(int64_t now) const;

    TNowSource now_;
    mutable std::mutex mutex_;
    bool started_ = false;
    bool sound_ = false;
    bool paused_ = false;
    int rate_ = 0;
    int64_t samples_ = 0;
    int64_t lastBlockSamples_ = 0;
    int64_t lastBlockNs_ = 0;
    int64_t startNs_ = 0;
    int64_t pausedAtNs_ = 0;
    int64_t pausedTotalNs_ = 0;
    mutable int64_t lastReported_ = 0;
};
