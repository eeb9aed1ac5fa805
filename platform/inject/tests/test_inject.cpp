// The evdev devices and event sequences of injected input, and a clean refusal without uinput.
#include "platform/inject/desktop_sink.h"
#include "platform/inject/uinput_events.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libevdev/libevdev.h>

using namespace vx::inject;

namespace {

// Short builders for the expected lists. The comparisons are exact, so an event too many, too few
// or out of order fails the test.
EvdevEvent abs(uint16_t code, int v) {
    return {EV_ABS, code, v};
}
EvdevEvent key(uint16_t code, int v) {
    return {EV_KEY, code, v};
}
const EvdevEvent kReport{EV_SYN, SYN_REPORT, 0};

// Looks at the descriptions alone and creates no device, so it needs no access to uinput.
TEST(Inject, DevicesCarryTheTagAndTheirAxes) {
    libevdev* touch = describeTouchDevice(1280, 800);
    EXPECT_EQ(libevdev_get_id_product(touch), kPointerInputTag);
    EXPECT_NE(std::string(libevdev_get_name(touch)).find("FFFE"), std::string::npos);
    EXPECT_TRUE(libevdev_has_property(touch, INPUT_PROP_DIRECT));
    EXPECT_EQ(libevdev_get_abs_maximum(touch, ABS_MT_SLOT), 3);
    // The maximum is the last pixel, not the size: 1280 by 800 gives 1279 and 799.
    EXPECT_EQ(libevdev_get_abs_maximum(touch, ABS_MT_POSITION_X), 1279);
    EXPECT_EQ(libevdev_get_abs_maximum(touch, ABS_MT_POSITION_Y), 799);
    EXPECT_TRUE(libevdev_has_event_code(touch, EV_KEY, BTN_TOUCH));
    libevdev_free(touch);

    libevdev* mouse = describeMouseDevice();
    EXPECT_EQ(libevdev_get_id_product(mouse), kPointerInputTag);
    EXPECT_EQ(libevdev_get_abs_maximum(mouse, ABS_X), 65535);
    EXPECT_TRUE(libevdev_has_event_code(mouse, EV_KEY, BTN_LEFT));
    EXPECT_TRUE(libevdev_has_event_code(mouse, EV_KEY, BTN_RIGHT));
    // Positions are absolute, so the mouse must not declare a relative axis.
    EXPECT_FALSE(libevdev_has_event_code(mouse, EV_REL, REL_X));
    libevdev_free(mouse);
}

// One tracking state runs through all three frames, so their order matters: each expected list
// depends on what the earlier frames left in st.
TEST(Inject, TouchFramesFollowProtocolB) {
    TouchTrackState st;
    const uint32_t down = kTouchDown | kTouchInRange | kTouchInContact;
    const uint32_t move = kTouchUpdate | kTouchInRange | kTouchInContact;
    const uint32_t hover = kTouchUpdate | kTouchInRange;
    const uint32_t up = kTouchUp | kTouchInRange;

    TouchContact one[] = {{0, 100, 200, down}};
    // The state starts with free slots and nextId 1, so the first contact gets tracking id 1. Its
    // position appears twice, once for the slot and once for the single-touch axes.
    EXPECT_EQ(touchFrameEvents(one, st),
              (std::vector<EvdevEvent>{abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, 1),
                                       abs(ABS_MT_POSITION_X, 100), abs(ABS_MT_POSITION_Y, 200),
                                       key(BTN_TOUCH, 1), abs(ABS_X, 100), abs(ABS_Y, 200), kReport}));

    // Contact 0 moves, contact 1 comes down, contacts 2 and 3 hover (they say nothing).
    TouchContact four[] = {{0, 110, 210, move}, {1, 500, 400, down}, {2, 0, 0, hover}, {3, 0, 0, hover}};
    // Contact 0 keeps its tracking id, so only its slot and position are sent, while contact 1
    // takes the next id, 2. The single-touch position follows contact 0, the first in the frame
    // that is down.
    EXPECT_EQ(
        touchFrameEvents(four, st),
        (std::vector<EvdevEvent>{abs(ABS_MT_SLOT, 0), abs(ABS_MT_POSITION_X, 110),
                                 abs(ABS_MT_POSITION_Y, 210), abs(ABS_MT_SLOT, 1), abs(ABS_MT_TRACKING_ID, 2),
                                 abs(ABS_MT_POSITION_X, 500), abs(ABS_MT_POSITION_Y, 400), key(BTN_TOUCH, 1),
                                 abs(ABS_X, 110), abs(ABS_Y, 210), kReport}));

    // Both lift; a lift of a contact that is not down says nothing.
    TouchContact lift[] = {{0, 110, 210, up}, {1, 500, 400, up}, {2, 0, 0, up}, {3, 0, 0, up}};
    // With no contact left the button goes to 0 and no single-touch position follows.
    EXPECT_EQ(touchFrameEvents(lift, st),
              (std::vector<EvdevEvent>{abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, -1), abs(ABS_MT_SLOT, 1),
                                       abs(ABS_MT_TRACKING_ID, -1), key(BTN_TOUCH, 0), kReport}));
    // Every slot must be free again, or the next touch would be taken for a move of an old
    // contact.
    EXPECT_EQ(st.trackingId, (std::array<int, 4>{-1, -1, -1, -1}));
}

TEST(Inject, MouseInputsSplitButtonChangesIntoReports) {
    struct Case {
        uint32_t flags;
        std::vector<EvdevEvent> events;
    };
    // The flags are sums of the kMouse constants: 0x8003 is absolute, move and left down, and
    // 0x8019 is absolute, move, right down and right up. 0x8004 lacks the move flag, so the 300,
    // 400 passed in must not appear.
    const Case cases[] = {
        {0x8001, {abs(ABS_X, 300), abs(ABS_Y, 400), kReport}},
        {0x8003, {abs(ABS_X, 300), abs(ABS_Y, 400), key(BTN_LEFT, 1), kReport}},
        {0x8004, {key(BTN_LEFT, 0), kReport}},
        {0x8007, {abs(ABS_X, 300), abs(ABS_Y, 400), key(BTN_LEFT, 1), kReport, key(BTN_LEFT, 0), kReport}},
        {0x8019, {abs(ABS_X, 300), abs(ABS_Y, 400), key(BTN_RIGHT, 1), kReport, key(BTN_RIGHT, 0), kReport}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouseInputEvents(300, 400, c.flags), c.events) << std::hex << c.flags;
}

TEST(Inject, TheKeyboardDevicePressesCapsLock) {
    libevdev* dev = describeKeyboardDevice();
    EXPECT_TRUE(libevdev_has_event_code(dev, EV_KEY, KEY_CAPSLOCK));
    EXPECT_FALSE(libevdev_has_event_code(dev, EV_KEY, KEY_A));
    EXPECT_EQ(libevdev_get_id_product(dev), kPointerInputTag);
    libevdev_free(dev);
    // The sink interface spells the key code as a plain number; this ties it to the evdev
    // constant.
    EXPECT_EQ(kKeyCapsLock, KEY_CAPSLOCK);
    EXPECT_EQ(keyEvents(kKeyCapsLock, true), (std::vector<EvdevEvent>{{EV_KEY, KEY_CAPSLOCK, 1}, kReport}));
    EXPECT_EQ(keyEvents(kKeyCapsLock, false), (std::vector<EvdevEvent>{{EV_KEY, KEY_CAPSLOCK, 0}, kReport}));
}

// Covers both ways a device can fail: the missing path stops at open, and the plain file opens but
// is refused when libevdev tries to create the device on it.
TEST(Inject, WithoutUinputTheSinkRefusesCleanly) {
    QTemporaryDir dir;
    // Neither a missing device node nor a file that is no uinput device gives a device.
    for (const QString& path :
         {dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("plain"))}) {
        // Opening for writing creates the empty file, and f closes it at the end of this block,
        // before the sink opens the path.
        if (path.endsWith(QLatin1String("plain"))) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        DesktopSink sink(1280, 800, path);
        EXPECT_FALSE(sink.touchAvailable());
        // This also shows that the failed keyboard, which is tried after touch, did not replace
        // the pointer error.
        EXPECT_TRUE(sink.error().contains(QLatin1String("Pen input cannot be injected")))
            << sink.error().toStdString();
        sink.sendMouse(1, 2, 0x8003, kPointerInputTag); // dropped, no crash
        TouchContact c[] = {{0, 1, 1, kTouchDown | kTouchInContact}};
        sink.injectTouch(c);
        // Window 0 is refused before the message layer is asked, so no message folder is needed
        // here.
        EXPECT_FALSE(sink.postPenMessage(0, 1150, 0, 50));
        // The projector's key is refused the same way, and says why.
        EXPECT_FALSE(sink.sendKey(kKeyCapsLock, true));
        EXPECT_TRUE(sink.keyboardError().startsWith(QLatin1String("Keys cannot be pressed")))
            << sink.keyboardError().toStdString();
    }
}

} // namespace
