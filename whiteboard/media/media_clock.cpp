#include "media_clock.h"

#include <algorithm>
#include <chrono>

int64_t TMediaClock::SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TMediaClock::TMediaClock(TNowSource Now) : now_(std::move(Now)) {}

void TMediaClock::Start(bool SoundDriven, int SampleRate) {
    std::lock_guard lock(mutex_);
    started_ = true;
    sound_ = SoundDriven && SampleRate > 0;
    rate_ = SampleRate;
    paused_ = false;
    samples_ = lastBlockSamples_ = 0;
    startNs_ = lastBlockNs_ = now_();
    pausedAtNs_ = pausedTotalNs_ = 0;
    lastReported_ = 0;
}

void TMediaClock::Pause() {
    std::lock_guard lock(mutex_);
    if (!started_ || paused_) return;
    paused_ = true;
    pausedAtNs_ = now_();
}

void TMediaClock::Resume() {
    std::lock_guard lock(mutex_);
    if (!started_ || !paused_) return;
    const int64_t now = now_();
    pausedTotalNs_ += now - pausedAtNs_;
    // The first block after the pause starts the smoothing afresh.
    lastBlockNs_ = now;
    paused_ = false;
}

bool TMediaClock::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void TMediaClock::AddSamples(int64_t Count) {
    if (Count <= 0) return;
    std::lock_guard lock(mutex_);
    samples_ += Count;
    lastBlockSamples_ = Count;
    lastBlockNs_ = now_();
}

int64_t TMediaClock::RunningNsLocked(int64_t now) const {
    const int64_t end = paused_ ? pausedAtNs_ : now;
    return std::max<int64_t>(0, end - startNs_ - pausedTotalNs_);
}

int64_t TMediaClock::Position() const {
    std::lock_guard lock(mutex_);
    if (!started_) return 0;
    int64_t pos;
    if (sound_) {
        pos = samples_ * 10000000 / rate_;
        if (!paused_ && samples_ > 0) {
            const int64_t blockUnits = lastBlockSamples_ * 10000000 / rate_;
            const int64_t sinceUnits = (now_() - lastBlockNs_) / 100;
            pos += std::clamp<int64_t>(sinceUnits, 0, blockUnits);
        }
    } else {
        pos = RunningNsLocked(now_()) / 100;
    }
    lastReported_ = std::max(lastReported_, pos);
    return lastReported_;
}
