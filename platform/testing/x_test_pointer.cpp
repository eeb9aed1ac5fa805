// Drives a named slave pointer through the test extension's device requests.
#include "platform/testing/x_test_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace vx::testing {

TXTestPointer::~TXTestPointer() {
    if (!fDpy) return;
    // The device is closed through the display connection, so it has to go first.
    if (fDevice) XCloseDevice(fDpy, static_cast<XDevice*>(fDevice));
    XCloseDisplay(fDpy);
}

bool TXTestPointer::Open(const std::string& Name, std::string* Error) {
    auto fail = [&](const char* Why) {
        if (Error) *Error = Why;
        return false;
    };
    if (!fDpy) fDpy = XOpenDisplay(nullptr);
    if (!fDpy) return fail("no X display");
    int major = 2, minor = 2;
    // The server must be told which version the client speaks before the other XInput 2 requests
    // are made.
    if (XIQueryVersion(fDpy, &major, &minor) != Success) return fail("no input extension 2.2");
    int n = 0, id = -1;
    XIDeviceInfo* info = XIQueryDevice(fDpy, XIAllDevices, &n);
    // If several slave pointers share the name, the last one listed is taken. Its id is also valid
    // for XOpenDevice, which belongs to the older interface that the test extension uses.
    for (int i = 0; i < n; ++i)
        if (info[i].use == XISlavePointer && Name == info[i].name) id = info[i].deviceid;
    XIFreeDeviceInfo(info);
    if (id < 0) return fail("no such pointer device");
    fDevice = XOpenDevice(fDpy, XID(id));
    if (!fDevice) return fail("the device cannot be opened");
    return true;
}

void TXTestPointer::MoveTo(int X, int Y) {
    int axes[2] = {X, Y};
    // False marks the axes as absolute positions, not distances. XSync then waits until the server
    // has processed the request, so a following query sees the new position.
    XTestFakeDeviceMotionEvent(fDpy, static_cast<XDevice*>(fDevice), False, 0, axes, 2, CurrentTime);
    XSync(fDpy, False);
}

void TXTestPointer::Button(bool Down) {
    XTestFakeDeviceButtonEvent(fDpy, static_cast<XDevice*>(fDevice), 1, Down ? True : False, nullptr, 0,
                               CurrentTime);
    XSync(fDpy, False);
}

bool TXTestPointer::CorePointerButtonDown() {
    int pointer = 0;
    // Asks for the master pointer assigned to this client, not for the slave device opened above.
    XIGetClientPointer(fDpy, None, &pointer);
    Window root = 0, child = 0;
    double rx = 0, ry = 0, wx = 0, wy = 0;
    XIButtonState buttons{};
    XIModifierState mods{};
    XIGroupState group{};
    if (!XIQueryPointer(fDpy, pointer, DefaultRootWindow(fDpy), &root, &child, &rx, &ry, &wx, &wy, &buttons,
                        &mods, &group))
        return false;
    // Bits are numbered by button: a first mask byte of 02 means button 1 is down, 08 means button
    // 3 and gives false. Xlib allocates the mask, and the caller frees it.
    const bool down = buttons.mask_len > 0 && XIMaskIsSet(buttons.mask, 1);
    free(buttons.mask);
    return down;
}

} // namespace vx::testing
