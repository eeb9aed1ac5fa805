/*
 * Turns each delivered input into a record and answers window questions from values set
 * beforehand, so no device is needed. The delivery methods fill the fields of their kind and pass
 * the record to add, which stores it, wakes waiters and calls the observer. One mutex guards the
 * records, the window settings and the observer.
 */
#include "platform/inject/recording_sink.h"

namespace vx::inject {

void RecordingSink::add(InputRecord r) {
    std::function<void(const InputRecord&)> observer;
    {
        std::lock_guard lock(mu_);
        records_.push_back(r);
        observer = observer_;
    }
    changed_.notify_all();
    // Called without the lock, so the observer may itself use records() or size(), which would
    // otherwise deadlock on the mutex.
    if (observer) observer(r);
}

// The contacts are copied because the span only borrows the caller's array. A frame is recorded
// even when touchAvailable() is false.
void RecordingSink::injectTouch(std::span<const TouchContact> contacts) {
    InputRecord r;
    r.kind = InputRecord::Touch;
    r.contacts.assign(contacts.begin(), contacts.end());
    add(std::move(r));
}

bool RecordingSink::sendKey(int key, bool pressed) {
    InputRecord r;
    r.kind = InputRecord::Key;
    r.key = key;
    r.pressed = pressed;
    add(std::move(r));
    return true;
}

void RecordingSink::sendMouse(int dx, int dy, uint32_t flags, uint64_t extraInfo) {
    InputRecord r;
    r.kind = InputRecord::Mouse;
    r.dx = dx;
    r.dy = dy;
    r.flags = flags;
    r.extraInfo = extraInfo;
    add(std::move(r));
}

bool RecordingSink::postPenMessage(uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    InputRecord r;
    r.kind = InputRecord::Pen;
    r.window = window;
    r.message = message;
    r.wParam = wParam;
    r.lParam = lParam;
    add(std::move(r));
    return true;
}

bool RecordingSink::windowVisible(uint32_t window) {
    std::lock_guard lock(mu_);
    return visible_.count(window) > 0;
}

bool RecordingSink::pressAndHoldDisabledAtCursor(uint32_t* window) {
    std::lock_guard lock(mu_);
    if (window) *window = cursorWindow_;
    return cursorNoHold_;
}

void RecordingSink::setVisibleWindow(uint32_t window, bool visible) {
    std::lock_guard lock(mu_);
    if (visible)
        visible_.insert(window);
    else
        visible_.erase(window);
}

void RecordingSink::setCursorWindow(uint32_t window, bool pressAndHoldDisabled) {
    std::lock_guard lock(mu_);
    cursorWindow_ = window;
    cursorNoHold_ = pressAndHoldDisabled;
}

// A delivery that has already copied the previous observer may still call it after this returns.
void RecordingSink::setObserver(std::function<void(const InputRecord&)> observer) {
    std::lock_guard lock(mu_);
    observer_ = std::move(observer);
}

std::vector<InputRecord> RecordingSink::records() const {
    std::lock_guard lock(mu_);
    return records_;
}

size_t RecordingSink::size() const {
    std::lock_guard lock(mu_);
    return records_.size();
}

void RecordingSink::clear() {
    std::lock_guard lock(mu_);
    records_.clear();
}

bool RecordingSink::waitFor(const std::function<bool(const std::vector<InputRecord>&)>& pred,
                            std::chrono::milliseconds timeout) {
    std::unique_lock lock(mu_);
    // The predicate is tested at once, after each wake-up and a last time at the time-out. It runs
    // with the mutex held, so it must look at its argument and not call records().
    return changed_.wait_for(lock, timeout, [&] { return pred(records_); });
}

} // namespace vx::inject
