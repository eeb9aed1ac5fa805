/*
 * Measures recording time as the time since Start less the finished pauses, with one mutex
 * guarding the marks so that several threads can share the clock.
 */
#include "screenrec/record_clock.h"

#include <chrono>
#include <utility>

namespace framecast {

TRecordClock::TRecordClock(TNowSource now) : now_(std::move(now)) {}

int64_t TRecordClock::SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TRecordClock::Start() {
    std::lock_guard lock(mutex_);
    started_ = true;
    paused_ = false;
    startNs_ = now_();
    pausedTotalNs_ = 0;
}

void TRecordClock::Pause() {
    std::lock_guard lock(mutex_);
    if (!started_ || paused_) return;
    paused_ = true;
    pausedAtNs_ = now_();
}

void TRecordClock::Resume() {
    std::lock_guard lock(mutex_);
    if (!started_ || !paused_) return;
    paused_ = false;
    pausedTotalNs_ += now_() - pausedAtNs_;
}

bool TRecordClock::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

int64_t TRecordClock::ElapsedNs() const {
    std::lock_guard lock(mutex_);
    return ElapsedLocked();
}

// Call with mutex_ held; the mutex is not recursive, so it cannot be taken again here. Started at
// 100, paused at 400 and resumed at 900, the clock reads 1000 - 100 - 500 = 400 at time 1000.
int64_t TRecordClock::ElapsedLocked() const {
    if (!started_) return 0;
    const int64_t end = paused_ ? pausedAtNs_ : now_();
    return end - startNs_ - pausedTotalNs_;
}

} // namespace framecast
