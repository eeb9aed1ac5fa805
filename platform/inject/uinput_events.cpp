/*
 * Describes the virtual touch screen, mouse and keyboard for libevdev and translates touch frames,
 * mouse inputs and key presses into evdev event lists. No device is opened or written here; the
 * caller creates it from a description and sends the lists in order. Only the touch translation
 * has memory: it updates the caller's TouchTrackState, so frames must be translated in the order
 * they are sent.
 */
#include "platform/inject/uinput_events.h"

#include <libevdev/libevdev.h>

namespace vx::inject {

namespace {

void enableAbs(libevdev* dev, unsigned code, int min, int max, int resolution = 0) {
    input_absinfo info{};
    info.minimum = min;
    info.maximum = max;
    info.resolution = resolution;
    libevdev_enable_event_code(dev, EV_ABS, code, &info);
}

void tag(libevdev* dev, const char* name) {
    libevdev_set_name(dev, name);
    libevdev_set_id_bustype(dev, BUS_VIRTUAL);
    libevdev_set_id_vendor(dev, kDeviceVendor);
    libevdev_set_id_product(dev, kPointerInputTag);
    libevdev_set_id_version(dev, 1);
}

} // namespace

libevdev* describeTouchDevice(int screenWidth, int screenHeight) {
    libevdev* dev = libevdev_new();
    tag(dev, kTouchDeviceName);
    // Pixels count from 0, so a width of 1280 gives 1279. The floor of 1 keeps the range from
    // being empty for sizes of 1 or less.
    const int maxX = screenWidth > 1 ? screenWidth - 1 : 1;
    const int maxY = screenHeight > 1 ? screenHeight - 1 : 1;
    libevdev_enable_property(dev, INPUT_PROP_DIRECT);
    libevdev_enable_event_type(dev, EV_KEY);
    libevdev_enable_event_code(dev, EV_KEY, BTN_TOUCH, nullptr);
    libevdev_enable_event_type(dev, EV_ABS);
    enableAbs(dev, ABS_X, 0, maxX);
    enableAbs(dev, ABS_Y, 0, maxY);
    enableAbs(dev, ABS_MT_SLOT, 0, kTouchSlots - 1);
    enableAbs(dev, ABS_MT_TRACKING_ID, 0, 65535);
    enableAbs(dev, ABS_MT_POSITION_X, 0, maxX);
    enableAbs(dev, ABS_MT_POSITION_Y, 0, maxY);
    return dev;
}

libevdev* describeMouseDevice() {
    libevdev* dev = libevdev_new();
    tag(dev, kMouseDeviceName);
    libevdev_enable_property(dev, INPUT_PROP_POINTER);
    libevdev_enable_event_type(dev, EV_KEY);
    libevdev_enable_event_code(dev, EV_KEY, BTN_LEFT, nullptr);
    libevdev_enable_event_code(dev, EV_KEY, BTN_RIGHT, nullptr);
    libevdev_enable_event_type(dev, EV_ABS);
    // The range is that of the mouse input, not of the screen, so dx and dy can be passed on
    // unscaled.
    enableAbs(dev, ABS_X, 0, 65535);
    enableAbs(dev, ABS_Y, 0, 65535);
    return dev;
}

libevdev* describeKeyboardDevice() {
    libevdev* dev = libevdev_new();
    tag(dev, kKeyboardDeviceName);
    libevdev_enable_event_type(dev, EV_KEY);
    // A further key must be enabled here before it can be pressed, as the kernel ignores codes a
    // device did not declare.
    libevdev_enable_event_code(dev, EV_KEY, static_cast<unsigned>(kKeyCapsLock), nullptr);
    return dev;
}

std::vector<EvdevEvent> keyEvents(int key, bool pressed) {
    return {{EV_KEY, static_cast<uint16_t>(key), pressed ? 1 : 0}, {EV_SYN, SYN_REPORT, 0}};
}

std::vector<EvdevEvent> touchFrameEvents(std::span<const TouchContact> contacts, TouchTrackState& state) {
    std::vector<EvdevEvent> out;
    auto emit = [&out](uint16_t type, uint16_t code, int32_t value) { out.push_back({type, code, value}); };
    for (const TouchContact& c : contacts) {
        if (c.id < 0 || c.id >= kTouchSlots) continue;
        int& id = state.trackingId[static_cast<size_t>(c.id)];
        const bool inContact = (c.flags & kTouchInContact) != 0;
        if (c.flags & kTouchUp) {
            if (id < 0) continue;
            emit(EV_ABS, ABS_MT_SLOT, c.id);
            emit(EV_ABS, ABS_MT_TRACKING_ID, -1);
            id = -1;
            continue;
        }
        if (!inContact) continue; // hovering: the touch screen has nothing to say
        emit(EV_ABS, ABS_MT_SLOT, c.id);
        // A free slot starts a contact, whether or not kTouchDown is set. After id 65535 the count
        // goes on at 1, which stays within the declared range and never yields the -1 of a free
        // slot.
        if (id < 0) {
            id = state.nextId;
            state.nextId = state.nextId >= 65535 ? 1 : state.nextId + 1;
            emit(EV_ABS, ABS_MT_TRACKING_ID, id);
        }
        emit(EV_ABS, ABS_MT_POSITION_X, c.x);
        emit(EV_ABS, ABS_MT_POSITION_Y, c.y);
    }
    // Searched after the loop above so that lifted contacts no longer count. If contact 0 lifts
    // and contact 1 follows in the same frame at 500, 400, the button stays 1 and the single-touch
    // position becomes 500, 400.
    const TouchContact* first = nullptr;
    for (const TouchContact& c : contacts)
        if (c.id >= 0 && c.id < kTouchSlots && state.trackingId[static_cast<size_t>(c.id)] >= 0) {
            first = &c;
            break;
        }
    emit(EV_KEY, BTN_TOUCH, first ? 1 : 0);
    if (first) {
        emit(EV_ABS, ABS_X, first->x);
        emit(EV_ABS, ABS_Y, first->y);
    }
    emit(EV_SYN, SYN_REPORT, 0);
    return out;
}

std::vector<EvdevEvent> mouseInputEvents(int dx, int dy, uint32_t flags) {
    std::vector<EvdevEvent> out;
    auto emit = [&out](uint16_t type, uint16_t code, int32_t value) { out.push_back({type, code, value}); };
    auto report = [&] { emit(EV_SYN, SYN_REPORT, 0); };
    if (flags & kMouseMove) {
        emit(EV_ABS, ABS_X, dx);
        emit(EV_ABS, ABS_Y, dy);
        // With a button change the position waits for that button's report, so a press arrives
        // together with its place.
        if (!(flags & (kMouseLeftDown | kMouseLeftUp | kMouseRightDown | kMouseRightUp))) report();
    }
    // The table puts each press before its release, so 0x8007 becomes a click: position and press
    // in one report, the release in the next.
    const struct {
        uint32_t flag;
        uint16_t button;
        int value;
    } changes[] = {{kMouseLeftDown, BTN_LEFT, 1},
                   {kMouseLeftUp, BTN_LEFT, 0},
                   {kMouseRightDown, BTN_RIGHT, 1},
                   {kMouseRightUp, BTN_RIGHT, 0}};
    for (const auto& c : changes)
        if (flags & c.flag) {
            emit(EV_KEY, c.button, c.value);
            report();
        }
    return out;
}

} // namespace vx::inject
