// Where the pointer programs deliver what their pens do: touch frames and absolute mouse input
// for the desktop, and pen messages for the whiteboard's window.
#pragma once

#include <cstdint>
#include <span>

namespace vx::inject {

// The extra-information value carried by every mouse input the pointer programs inject, so the
// whiteboard's desktop mode can tell it from the user's own mouse. On Linux the injecting
// device carries it as its product id (and in its name).
inline constexpr uint16_t kPointerInputTag = 0xFFFE;

// Mouse input flags (absolute coordinates 0..65535 over the screen).
inline constexpr uint32_t kMouseMove = 0x0001;
inline constexpr uint32_t kMouseLeftDown = 0x0002;
inline constexpr uint32_t kMouseLeftUp = 0x0004;
inline constexpr uint32_t kMouseRightDown = 0x0008;
inline constexpr uint32_t kMouseRightUp = 0x0010;
inline constexpr uint32_t kMouseAbsolute = 0x8000;

// Touch contact flags of one contact of a frame.
inline constexpr uint32_t kTouchDown = 0x00010000;
inline constexpr uint32_t kTouchUpdate = 0x00020000;
inline constexpr uint32_t kTouchUp = 0x00040000;
inline constexpr uint32_t kTouchInRange = 0x0002;
inline constexpr uint32_t kTouchInContact = 0x0004;

// Keys the pointer programs can press (evdev key codes): Caps Lock tells a projector the
// calibration's result.
inline constexpr int kKeyCapsLock = 58;

// One contact of an injected touch frame: its id (0..3), screen position in pixels and flags.
struct TouchContact {
    int id = 0;
    int x = 0;
    int y = 0;
    uint32_t flags = 0;
    bool operator==(const TouchContact&) const = default;
};

class InputSink {
  public:
    virtual ~InputSink() = default;

    // Whether touch frames can be injected (a touch device could be set up).
    virtual bool touchAvailable() const = 0;
    // One frame of 1 to 4 contacts.
    virtual void injectTouch(std::span<const TouchContact> contacts) = 0;
    // One absolute mouse input (dx, dy in 0..65535) with the flags above.
    virtual void sendMouse(int dx, int dy, uint32_t flags, uint64_t extraInfo) = 0;
    // Posts a pen message to a window of the whiteboard program; false when it could not be posted.
    virtual bool postPenMessage(uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    // Whether the window exists and is shown.
    virtual bool windowVisible(uint32_t window) = 0;
    // Whether the window under the mouse cursor switched the press-and-hold gesture off; `window`
    // receives that window (0 when none is known).
    virtual bool pressAndHoldDisabledAtCursor(uint32_t* window) = 0;
    // Presses (or releases) a key of the keyboard device; false where there is none (a sink
    // that delivers no keyboard input).
    virtual bool sendKey(int key, bool pressed) {
        (void)key;
        (void)pressed;
        return false;
    }
};

} // namespace vx::inject
