/*
 * Keeps a recording's media time in 100-ns units, drawn either from a count of sound samples or
 * from a nanosecond source, with its state guarded by one mutex. Start resets everything;
 * AddSamples then moves an anchor (a media time and the moment it came) forward, and Position runs
 * on from that anchor. The helpers ending in Locked take no lock themselves, so their caller must
 * hold the mutex.
 */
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
    samples_ = 0;
    anchorUnits_ = 0;
    startNs_ = anchorNs_ = now_();
    behindSinceNs_ = 0;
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
    // The running on starts afresh from the sound after the pause.
    anchorUnits_ = SoundUnitsLocked();
    anchorNs_ = now;
    behindSinceNs_ = 0;
    paused_ = false;
}

bool TMediaClock::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

// At 44100 Hz, 22050 samples give 5,000,000 units, half a second; a rate of zero gives 0 instead
// of dividing by it.
int64_t TMediaClock::SoundUnitsLocked() const {
    return rate_ > 0 ? samples_ * 10000000 / rate_ : 0;
}

void TMediaClock::AddSamples(int64_t Count) {
    if (Count <= 0) return;
    std::lock_guard lock(mutex_);
    samples_ += Count;
    const int64_t now = now_();
    const int64_t sound = SoundUnitsLocked();
    const int64_t runningOn = anchorUnits_ + std::max<int64_t>(0, now - anchorNs_) / 100;
    if (sound + kInTimeNs / 100 < runningOn) {
        // Late: a held-back thread catching up, unless it stays behind.
        if (behindSinceNs_ == 0) behindSinceNs_ = now;
        // Returning here keeps the old anchor, so Position goes on from the last block in time.
        if (now - behindSinceNs_ < kRelockNs) return;
    }
    anchorUnits_ = sound;
    anchorNs_ = now;
    behindSinceNs_ = 0;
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
        pos = SoundUnitsLocked();
        if (!paused_)
            pos = std::min(anchorUnits_ + std::max<int64_t>(0, now_() - anchorNs_) / 100,
                           pos + kMaxSoundGapNs / 100);
    } else {
        pos = RunningNsLocked(now_()) / 100;
    }
    // Moving the anchor back to late sound can lower pos; the maximum holds the reported time
    // still until pos passes it.
    lastReported_ = std::max(lastReported_, pos);
    return lastReported_;
}
