// An input sink that keeps everything it is given, for tests and benchmarks.
#pragma once

#include "platform/inject/input_sink.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace vx::inject {

// One delivered input, in the order of delivery.
struct InputRecord {
    enum Kind { Touch, Mouse, Pen, Key } kind = Mouse;
    std::vector<TouchContact> contacts; // Touch
    int dx = 0, dy = 0;                 // Mouse
    uint32_t flags = 0;
    uint64_t extraInfo = 0;
    uint32_t window = 0, message = 0; // Pen
    uint64_t wParam = 0;
    int64_t lParam = 0;
    int key = 0; // Key
    bool pressed = false;
};

class RecordingSink : public InputSink {
  public:
    explicit RecordingSink(bool touch = false) : touch_(touch) {}

    bool touchAvailable() const override { return touch_; }
    void injectTouch(std::span<const TouchContact> contacts) override;
    void sendMouse(int dx, int dy, uint32_t flags, uint64_t extraInfo) override;
    bool postPenMessage(uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam) override;
    bool windowVisible(uint32_t window) override;
    bool pressAndHoldDisabledAtCursor(uint32_t* window) override;
    bool sendKey(int key, bool pressed) override;

    // Test controls: windows reported as shown, and the window under the cursor.
    void setVisibleWindow(uint32_t window, bool visible);
    void setCursorWindow(uint32_t window, bool pressAndHoldDisabled);
    // Called (on the delivering thread) after each record; for latency measurements.
    void setObserver(std::function<void(const InputRecord&)> observer);

    std::vector<InputRecord> records() const;
    size_t size() const;
    void clear();
    // Waits until `pred` holds for the records (or the time-out passes); returns whether it holds.
    bool waitFor(const std::function<bool(const std::vector<InputRecord>&)>& pred,
                 std::chrono::milliseconds timeout);

  private:
    void add(InputRecord r);

    const bool touch_;
    mutable std::mutex mu_;
    std::condition_variable changed_;
    std::vector<InputRecord> records_;
    std::set<uint32_t> visible_;
    uint32_t cursorWindow_ = 0;
    bool cursorNoHold_ = false;
    std::function<void(const InputRecord&)> observer_;
};

} // namespace vx::inject
