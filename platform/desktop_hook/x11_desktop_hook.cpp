// The desktop hook on X11, through the input extension's raw events on the root window (which
// every client receives whatever window has the pointer), a full-screen input-only window that
// swallows the pointer's events, and the test extension for the buttons handed back.
#include "platform/desktop_hook/x11_desktop_hook.h"
#include "platform/desktop_hook/source_tags.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vx::desktop {

namespace {

// An injected event that never came back (the server dropped it) stops counting as ours.
constexpr int64_t kOwnEventLifeMs = 250;

int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

TX11DesktopHook::TX11DesktopHook(QObject* Parent) : QObject(Parent) {}

TX11DesktopHook::~TX11DesktopHook() {
    KillHook();
    if (fDpy) {
        if (fPenCursor) XFreeCursor(fDpy, fPenCursor);
        if (fCatcher) XDestroyWindow(fDpy, fCatcher);
        fNotifier.reset();
        XCloseDisplay(fDpy);
    }
}

bool TX11DesktopHook::Open(std::string* Error) {
    if (fDpy) return true;
    auto fail = [&](const char* Why) {
        if (Error) *Error = Why;
        if (fDpy) XCloseDisplay(fDpy);
        fDpy = nullptr;
        return false;
    };
    fDpy = XOpenDisplay(nullptr);
    if (!fDpy) return fail("no X display");
    int event = 0, error = 0;
    if (!XQueryExtension(fDpy, "XInputExtension", &fXiOpcode, &event, &error))
        return fail("the X server has no input extension");
    int major = 2, minor = 2;
    if (XIQueryVersion(fDpy, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return fail("the X server's input extension is older than 2.2");
    int tev = 0, terr = 0, tmaj = 0, tmin = 0;
    if (!XTestQueryExtension(fDpy, &tev, &terr, &tmaj, &tmin))
        return fail("the X server has no test extension");
    fRoot = DefaultRootWindow(fDpy);

    // The catching window: input only, so it shows nothing, over the whole screen and outside
    // the window manager's stacking.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const int screen = DefaultScreen(fDpy);
    fCatcher = XCreateWindow(fDpy, fRoot, 0, 0, unsigned(DisplayWidth(fDpy, screen)),
                             unsigned(DisplayHeight(fDpy, screen)), 0, 0, InputOnly, CopyFromParent,
                             CWOverrideRedirect | CWEventMask, &a);
    XStoreName(fDpy, fCatcher, "Scribora desktop pen");

    fNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(fDpy), QSocketNotifier::Read);
    connect(fNotifier.get(), &QSocketNotifier::activated, this, &TX11DesktopHook::Drain);
    XFlush(fDpy);
    return true;
}

bool TX11DesktopHook::RunHook(Sink OnEvent, OwnArea Own, unsigned long AboveWindow) {
    if (!fDpy) return false;
    fSink = std::move(OnEvent);
    fOwnArea = std::move(Own);
    fAbove = AboveWindow;
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawButtonPress);
    XISetMask(mask, XI_RawButtonRelease);
    XISetMask(mask, XI_RawMotion);
    XIEventMask em{XIAllMasterDevices, int(sizeof mask), mask};
    XISelectEvents(fDpy, fRoot, &em, 1);
    fRunning = true;
    fOwnPress = false;
    fHandedBack = false;
    fLetGoSource = 0;
    MapCatcher(true);
    XFlush(fDpy);
    // Events read along with a reply outside Drain wait in the library's queue, where the
    // socket's notice no longer reaches them.
    QTimer::singleShot(0, this, &TX11DesktopHook::Drain);
    return true;
}

void TX11DesktopHook::KillHook() {
    if (!fDpy || !fRunning) return;
    fRunning = false;
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask em{XIAllMasterDevices, int(sizeof mask), mask};
    XISelectEvents(fDpy, fRoot, &em, 1);
    MapCatcher(false);
    XFlush(fDpy);
}

void TX11DesktopHook::MapCatcher(bool On) {
    if (!fCatcher || On == fCatcherMapped) return;
    fCatcherMapped = On;
    if (!On) {
        XUnmapWindow(fDpy, fCatcher);
        return;
    }
    XMapWindow(fDpy, fCatcher);
    Restack();
}

void TX11DesktopHook::Restack() {
    if (!fDpy || !fCatcherMapped) return;
    XWindowChanges c{};
    c.sibling = fAbove;
    c.stack_mode = Below;
    if (fAbove)
        XConfigureWindow(fDpy, fCatcher, CWSibling | CWStackMode, &c);
    else
        XRaiseWindow(fDpy, fCatcher);
    XFlush(fDpy);
}

void TX11DesktopHook::InjectButton(bool Down) {
    if (!fDpy) return;
    if (Down) {
        // The press goes to the desktop: the catching window steps aside and lets go of the
        // pointer, and a button the test device still holds (a program pressed it) comes up
        // first, or the server would not take the press again.
        MapCatcher(false);
        XUngrabPointer(fDpy, CurrentTime);
        LetGoOfHeldButton();
        if (fInjectionDown) {
            XTestFakeButtonEvent(fDpy, 1, False, CurrentTime);
            fOwn.push_back({false, NowMs()});
        }
        XTestFakeButtonEvent(fDpy, 1, True, CurrentTime);
        fOwn.push_back({true, NowMs()});
        fHandedBack = true;
    } else {
        // A release with no button held changes nothing and would never come back.
        if (fInjectionDown || fHandedBack) {
            XTestFakeButtonEvent(fDpy, 1, False, CurrentTime);
            fOwn.push_back({false, NowMs()});
        }
        fHandedBack = false;
        if (fRunning) MapCatcher(true);
    }
    XFlush(fDpy);
}

namespace {

// Errors of the one request that may be refused, counted by the handler Xlib calls (which
// takes no context of its own); only the thread of the hook uses it.
int gTrappedErrors = 0;
int TrapError(Display*, XErrorEvent*) {
    ++gTrappedErrors;
    return 0;
}

} // namespace

void TX11DesktopHook::LetGoOfHeldButton() {
    // A button held on a mouse or a pointer program's device keeps the pointer's button down
    // in the server, which would drop the test device's press as a repeat. Taking the device
    // off its pointer and putting it straight back makes the server release what it held;
    // the device's own release later still comes through and ends the handed-back press.
    if (!fHeldSource) return;
    const int source = fHeldSource, master = fHeldMaster;
    fHeldSource = 0;
    XIAnyHierarchyChangeInfo change[2]{};
    change[0].detach.type = XIDetachSlave;
    change[0].detach.deviceid = source;
    change[1].attach.type = XIAttachSlave;
    change[1].attach.deviceid = source;
    change[1].attach.new_master = master;
    // A device unplugged meanwhile is refused; that must not end the program.
    XSync(fDpy, False);
    gTrappedErrors = 0;
    auto* previous = XSetErrorHandler(TrapError);
    XIChangeHierarchy(fDpy, change, 2);
    XSync(fDpy, False);
    XSetErrorHandler(previous);
    QTimer::singleShot(0, this, &TX11DesktopHook::Drain); // events read along with the replies
    if (gTrappedErrors) return; // the press then reaches the desktop only from the test device
    fLetGoSource = source;
    fLetGoAnswered = false;
}

void TX11DesktopHook::SetCursorPos(QPoint P) {
    if (!fDpy) return;
    XWarpPointer(fDpy, None, fRoot, 0, 0, 0, 0, P.x(), P.y());
    XFlush(fDpy);
}

void TX11DesktopHook::SetPenCursor(const QImage& Picture, QPoint Hot) {
    if (!fDpy || Picture.isNull()) return;
    const QImage argb = Picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    XcursorImage* img = XcursorImageCreate(argb.width(), argb.height());
    if (!img) return;
    img->xhot = unsigned(std::clamp(Hot.x(), 0, argb.width() - 1));
    img->yhot = unsigned(std::clamp(Hot.y(), 0, argb.height() - 1));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        std::copy(line, line + argb.width(), img->pixels + size_t(y) * size_t(argb.width()));
    }
    const Cursor c = XcursorImageLoadCursor(fDpy, img);
    XcursorImageDestroy(img);
    if (fPenCursor) XFreeCursor(fDpy, fPenCursor);
    fPenCursor = c;
    if (fPenShown) ShowPenCursor(true);
    QTimer::singleShot(0, this, &TX11DesktopHook::Drain);
}

void TX11DesktopHook::ShowPenCursor(bool On) {
    fPenShown = On;
    if (!fDpy || !fCatcher) return;
    if (On && fPenCursor)
        XDefineCursor(fDpy, fCatcher, fPenCursor);
    else
        XUndefineCursor(fDpy, fCatcher);
    XFlush(fDpy);
}

void TX11DesktopHook::SetInputShape(unsigned long Window, const QRegion& Shape) {
    if (!fDpy || !Window) return;
    std::vector<XRectangle> rects;
    rects.reserve(size_t(Shape.rectCount()));
    for (const QRect& r : Shape)
        rects.push_back(
            {short(r.x()), short(r.y()), (unsigned short)(r.width()), (unsigned short)(r.height())});
    XShapeCombineRectangles(fDpy, Window, ShapeInput, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                            Unsorted);
    XFlush(fDpy);
}

std::string TX11DesktopHook::DeviceName(int Id) {
    auto it = fNames.find(Id);
    if (it != fNames.end()) return it->second;
    std::string name;
    int n = 0;
    if (XIDeviceInfo* info = XIQueryDevice(fDpy, Id, &n)) {
        if (n > 0 && info[0].name) name = info[0].name;
        XIFreeDeviceInfo(info);
    }
    fNames[Id] = name;
    return name;
}

void TX11DesktopHook::HandleRaw(int EvType, int SourceId, int DeviceId, int Button) {
    const bool press = EvType == XI_RawButtonPress, release = EvType == XI_RawButtonRelease;
    if ((press || release) && Button != 1) return;
    const std::string name = DeviceName(SourceId);
    const bool injection = IsInjectionDevice(name);
    if (injection && (press || release)) {
        fInjectionDown = press;
        // Our own buttons come back through the test device in the order we sent them.
        const int64_t now = NowMs();
        while (!fOwn.empty() && now - fOwn.front().AtMs > kOwnEventLifeMs)
            fOwn.pop_front();
        if (!fOwn.empty() && fOwn.front().Down == press) {
            fOwn.pop_front();
            return;
        }
    }
    if (!injection && (press || release)) {
        if (SourceId == fLetGoSource) {
            if (release && !fLetGoAnswered) {
                fLetGoAnswered = true; // the server's release of the held button
                return;
            }
            // The teacher's release: the server lets go of the test device's press with it,
            // and that release comes back like one of ours.
            fLetGoSource = 0;
            if (release) fOwn.push_back({false, NowMs()});
        }
        fHeldSource = press ? SourceId : 0;
        fHeldMaster = DeviceId;
    }
    if (!fRunning || !fSink) return;
    double rx = 0, ry = 0, wx = 0, wy = 0;
    Window root = 0, child = 0;
    XIButtonState buttons{};
    XIModifierState mods{};
    XIGroupState group{};
    if (!XIQueryPointer(fDpy, DeviceId, fRoot, &root, &child, &rx, &ry, &wx, &wy, &buttons, &mods, &group))
        return;
    free(buttons.mask);
    const QPoint pos(int(std::lround(rx)), int(std::lround(ry)));
    if (press && fOwnArea && fOwnArea(pos)) {
        fOwnPress = true; // the tool bar's own control takes this press
        return;
    }
    if (fOwnPress) {
        if (release) fOwnPress = false;
        return;
    }
    const THookKind kind = press ? THookKind::Down : release ? THookKind::Up : THookKind::Move;
    fLastTag = SourceTag(name);
    Report({kind, pos, fLastTag});
}

void TX11DesktopHook::Report(const THookEvent& E) {
    if (E.Kind == THookKind::Move) fLastMove = E.Pos;
    fSink(E);
}

void TX11DesktopHook::HandleCatcherMotion(QPoint Pos) {
    // A pointer that was placed rather than moved by a device (a warp) reaches the catching
    // window without a raw event; a device's move arrives here too, right after its raw event
    // at the same place, and is not reported twice.
    if (!fRunning || !fSink || fOwnPress || Pos == fLastMove) return;
    Report({THookKind::Move, Pos, fLastTag});
}

void TX11DesktopHook::Drain() {
    if (!fDpy) return;
    while (XPending(fDpy) > 0) {
        XEvent ev;
        XNextEvent(fDpy, &ev);
        if (ev.type == MotionNotify && ev.xmotion.window == fCatcher) {
            HandleCatcherMotion(QPoint(ev.xmotion.x_root, ev.xmotion.y_root));
            continue;
        }
        if (ev.type != GenericEvent || ev.xcookie.extension != fXiOpcode) continue;
        if (!XGetEventData(fDpy, &ev.xcookie)) continue;
        const int type = ev.xcookie.evtype;
        if (type == XI_RawButtonPress || type == XI_RawButtonRelease || type == XI_RawMotion) {
            const auto* raw = static_cast<const XIRawEvent*>(ev.xcookie.data);
            const int source = raw->sourceid, device = raw->deviceid, detail = raw->detail;
            XFreeEventData(fDpy, &ev.xcookie);
            HandleRaw(type, source, device, detail);
        } else {
            XFreeEventData(fDpy, &ev.xcookie);
        }
    }
}

} // namespace vx::desktop
