// The input sink of a running pointer program: touch and mouse through two uinput devices
// (libevdev), pen messages posted through the message layer.
#pragma once

#include "platform/inject/input_sink.h"
#include "platform/inject/uinput_events.h"

#include <QString>

#include <chrono>
#include <mutex>

struct libevdev_uinput;

namespace vx::inject {

class DesktopSink : public InputSink {
  public:
    // Creates the devices for a screen of the given size. Without /dev/uinput (or the right to
    // use it) no device is made: touch is unavailable, mouse input is dropped, and error() says why.
    DesktopSink(int screenWidth, int screenHeight, const QString& uinputPath = QStringLiteral("/dev/uinput"));
    ~DesktopSink() override;
    DesktopSink(const DesktopSink&) = delete;
    DesktopSink& operator=(const DesktopSink&) = delete;

    // Empty when both devices were created.
    const QString& error() const { return error_; }
    // Empty when the keyboard device was created.
    const QString& keyboardError() const { return keyboardError_; }

    bool touchAvailable() const override { return touch_ != nullptr; }
    void injectTouch(std::span<const TouchContact> contacts) override;
    void sendMouse(int dx, int dy, uint32_t flags, uint64_t extraInfo) override;
    bool postPenMessage(uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam) override;
    bool windowVisible(uint32_t window) override;
    // The desktop offers no per-window press-and-hold setting: never disabled.
    bool pressAndHoldDisabledAtCursor(uint32_t* window) override;
    bool sendKey(int key, bool pressed) override;

  private:
    libevdev_uinput* create(libevdev* description, const QString& path, const char* what, int* fd);
    static void write(libevdev_uinput* device, const std::vector<EvdevEvent>& events);

    QString error_, keyboardError_;
    libevdev_uinput* keyboard_ = nullptr;
    int keyboardFd_ = -1;
    libevdev_uinput* touch_ = nullptr;
    libevdev_uinput* mouse_ = nullptr;
    int touchFd_ = -1, mouseFd_ = -1; // the devices' descriptors, closed after them
    std::mutex touchMutex_;
    TouchTrackState touchState_;
    // The visibility of the last asked window, kept briefly: it is asked every camera frame.
    std::mutex visibleMutex_;
    uint32_t visibleWindow_ = 0;
    bool visibleAnswer_ = false;
    std::chrono::steady_clock::time_point visibleAsked_{};
};

} // namespace vx::inject
