/*
 * Delivers pointer input to the desktop through uinput devices that are set up in the constructor
 * and fed with the event lists the builder functions return. Touch and mouse exist only as a pair,
 * while the keyboard stands alone with its own error text. Touch frames share tracking state,
 * which a mutex protects. Pen messages and window visibility go through the message layer and need
 * no device.
 */
#include "platform/inject/desktop_sink.h"

#include "platform/winmsg/msgfolder.h"
#include "platform/winmsg/winmsg.h"

#include <QFile>

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <cstring>

namespace vx::inject {

DesktopSink::DesktopSink(int screenWidth, int screenHeight, const QString& uinputPath) {
    touch_ = create(describeTouchDevice(screenWidth, screenHeight), uinputPath, "touch", &touchFd_);
    if (touch_) mouse_ = create(describeMouseDevice(), uinputPath, "mouse", &mouseFd_);
    {
        // The keyboard is a device of its own: without it only the projector's key is missing.
        const QString pointerError = error_;
        keyboard_ = create(describeKeyboardDevice(), uinputPath, "keyboard", &keyboardFd_);
        // The text replaced here must match the opening words of both messages in create, or the
        // keyboard error would still speak of the pen.
        if (!keyboard_)
            keyboardError_ = QString(error_).replace(QLatin1String("Pen input cannot be injected"),
                                                     QLatin1String("Keys cannot be pressed"));
        // Without this, a failed keyboard would make error() report a problem although touch and
        // mouse work.
        error_ = pointerError;
    }
    // Touch without a mouse is given up as well. Clearing the pointer and the descriptor keeps the
    // destructor from releasing them a second time.
    if (!mouse_ && touch_) {
        libevdev_uinput_destroy(touch_);
        ::close(touchFd_);
        touch_ = nullptr;
        touchFd_ = -1;
    }
}

DesktopSink::~DesktopSink() {
    if (touch_) libevdev_uinput_destroy(touch_);
    if (mouse_) libevdev_uinput_destroy(mouse_);
    if (keyboard_) libevdev_uinput_destroy(keyboard_);
    if (keyboardFd_ >= 0) ::close(keyboardFd_);
    if (touchFd_ >= 0) ::close(touchFd_);
    if (mouseFd_ >= 0) ::close(mouseFd_);
}

// Takes ownership of the description and frees it on success and failure alike. The descriptor
// reaches fdOut only with a working device; otherwise the member keeps its -1.
libevdev_uinput* DesktopSink::create(libevdev* description, const QString& path, const char* what,
                                     int* fdOut) {
    libevdev_uinput* device = nullptr;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error_ = QStringLiteral("Pen input cannot be injected: %1 cannot be opened (%2).")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        const int rc = libevdev_uinput_create_from_device(description, fd, &device);
        if (rc != 0) {
            error_ = QStringLiteral("Pen input cannot be injected: the %1 device could not be created (%2).")
                         .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(-rc)));
            device = nullptr;
        }
        // The device lives on this descriptor; it is closed after the device is destroyed.
        if (device)
            *fdOut = fd;
        else
            ::close(fd);
    }
    libevdev_free(description);
    return device;
}

void DesktopSink::write(libevdev_uinput* device, const std::vector<EvdevEvent>& events) {
    for (const EvdevEvent& e : events)
        libevdev_uinput_write_event(device, e.type, e.code, e.value);
}

void DesktopSink::injectTouch(std::span<const TouchContact> contacts) {
    if (!touch_) return;
    // The lock covers building and writing, since frames built in one order and written in another
    // would mix up the tracking ids.
    std::lock_guard lock(touchMutex_);
    write(touch_, touchFrameEvents(contacts, touchState_));
}

void DesktopSink::sendMouse(int dx, int dy, uint32_t flags, uint64_t /*extraInfo*/) {
    // The tag travels as the device's identity; the desktop cannot carry it per event.
    if (mouse_) write(mouse_, mouseInputEvents(dx, dy, flags));
}

bool DesktopSink::sendKey(int key, bool pressed) {
    if (!keyboard_) return false;
    write(keyboard_, keyEvents(key, pressed));
    return true;
}

bool DesktopSink::postPenMessage(uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    return window != 0 && msg::PostMessage(window, message, wParam, lParam);
}

bool DesktopSink::windowVisible(uint32_t window) {
    if (window == 0) return false;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(visibleMutex_);
    // Asking for the same window at 0, 100 and 250 ms reads its entry at 0 and 250. Window 0 has
    // returned above, so the initial visibleWindow_ of 0 cannot match and the first question
    // reads.
    if (window != visibleWindow_ || now - visibleAsked_ > std::chrono::milliseconds(200)) {
        const auto entry = msg::ReadWindowEntry(msg::MessageFolder(), window);
        visibleWindow_ = window;
        visibleAnswer_ = entry && entry->visible;
        visibleAsked_ = now;
    }
    return visibleAnswer_;
}

bool DesktopSink::pressAndHoldDisabledAtCursor(uint32_t* window) {
    if (window) *window = 0;
    return false;
}

} // namespace vx::inject
