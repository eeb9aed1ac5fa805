// The evdev side of injected input: the descriptions of the two virtual devices (a four-contact
// touch screen speaking multi-touch protocol B, an absolute mouse) and the event sequences that
// stand for one touch frame or one mouse input. Plain functions, so they can be checked without
// a device.
#pragma once

#include "platform/inject/input_sink.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct libevdev;

namespace vx::inject {

inline constexpr int kTouchSlots = 4;
inline constexpr uint16_t kDeviceVendor = 0x1D6B; // a virtual device, not a USB product
// Names under which the desktop sees the injected input (the tag is part of the name as well).
inline constexpr const char* kTouchDeviceName = "Vantorix pointer touch (tag FFFE)";
inline constexpr const char* kMouseDeviceName = "Vantorix pointer mouse (tag FFFE)";
inline constexpr const char* kKeyboardDeviceName = "Vantorix pointer keys (tag FFFE)";

struct EvdevEvent {
    uint16_t type = 0;
    uint16_t code = 0;
    int32_t value = 0;
    bool operator==(const EvdevEvent&) const = default;
};

// Tracking ids of the touch slots between frames (-1: the slot has no contact).
struct TouchTrackState {
    std::array<int, kTouchSlots> trackingId{-1, -1, -1, -1};
    int nextId = 1;
};

// New device descriptions (the caller frees them with libevdev_free); both carry the pointer
// input tag as their product id.
libevdev* describeTouchDevice(int screenWidth, int screenHeight);
libevdev* describeMouseDevice();
// A keyboard with the keys the programs press (Caps Lock).
libevdev* describeKeyboardDevice();

// The events of one touch frame: per contact its slot, a new tracking id on a down, the
// position while in contact, tracking id -1 on an up (a hovering contact sends nothing); then
// the single-touch emulation (button and first contact's position) and a report.
std::vector<EvdevEvent> touchFrameEvents(std::span<const TouchContact> contacts, TouchTrackState& state);

// The events of one mouse input: the position when it moves, then each button change with its
// own report, so a press and a release in one input arrive as two separate reports.
std::vector<EvdevEvent> mouseInputEvents(int dx, int dy, uint32_t flags);

// The events of one key press or release, with its report.
std::vector<EvdevEvent> keyEvents(int key, bool pressed);

} // namespace vx::inject
