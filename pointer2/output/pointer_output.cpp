/*
 * Sends pen positions along one of two paths. moveContact and releaseContact run each contact's
 * press, tap and hold states and send mouse input for contact 0 plus pen messages to the target
 * window; injectTouchFrame and liftAllContacts build touch frames instead. Both paths smooth
 * through the same per-contact filter, but pen messages carry the raw points. Presses and pauses
 * are measured in calls, so each contact needs one call per frame, releaseContact included while
 * its pen is away.
 */
#include "pointer2/output/pointer_output.h"

#include "platform/winmsg/messages.h"

#include <cmath>

namespace vx::p2 {

using namespace vx::inject;

namespace {

int distance(ScreenPoint a, ScreenPoint b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Pen message of contact 0..3: 1150, 1139, 1140, 1141.
uint32_t penMessage(int contact) {
    return vx::msg::PointerPenMessage(contact);
}

} // namespace

PointerOutput::PointerOutput(InputSink& sink, int screenWidth, int screenHeight)
    : sink_(sink), width_(screenWidth > 0 ? screenWidth : 1), height_(screenHeight > 0 ? screenHeight : 1),
      windowCheck_(sink) {
    for (int i = 0; i < kContacts; ++i) {
        TouchContact& c = touch_[static_cast<size_t>(i)].contact;
        c.id = i;
        c.flags = 0;
    }
}

void PointerOutput::configure(double t, bool smoothing, bool hold) {
    t_ = t;
    smoothing_ = smoothing;
    hold_ = hold;
}

void PointerOutput::setScreenSize(int width, int height) {
    if (width > 0) width_ = width;
    if (height > 0) height_ = height;
}

// hold_ is the filter's window mode and has nothing to do with press and hold. With smoothing off
// the point passes through and the filter is not fed.
ScreenPoint PointerOutput::smooth(Contact& c, ScreenPoint p) {
    if (!smoothing_) return p;
    c.filter.addPoint(p, hold_);
    return c.filter.evaluate(t_);
}

void PointerOutput::post(int contact, ScreenPoint raw, int code) {
    // The window thread can change target_, so one read serves both the test and the post.
    const uint32_t target = target_;
    if (target == 0) return; // no whiteboard window has registered yet
    // x sits above y, 16 bits each: (640, 400) gives 0x02800190. The casts keep a negative y from
    // spilling its sign bits into x.
    const uint64_t wParam =
        (static_cast<uint64_t>(static_cast<uint16_t>(raw.x)) << 16) | static_cast<uint16_t>(raw.y);
    sink_.postPenMessage(target, penMessage(contact), wParam, code);
}

void PointerOutput::sendMouseInput(ScreenPoint p, int code) {
    // Absolute mouse coordinates run from 0 to 65535 across the screen: 640 of 1280 gives 32767.5,
    // truncated to 32767.
    const int dx = static_cast<int>(static_cast<double>(p.x) / width_ * 65535.0);
    const int dy = static_cast<int>(static_cast<double>(p.y) / height_ * 65535.0);
    uint32_t flags = 0;
    int x = dx, y = dy;
    switch (code) {
    case pen::Move:
        flags = kMouseAbsolute | kMouseMove;
        break;
    case pen::RightClick:
        flags = kMouseAbsolute | kMouseMove | kMouseRightDown | kMouseRightUp;
        break;
    case pen::Down:
        flags = kMouseAbsolute | kMouseMove | kMouseLeftDown;
        lastDownDx_ = dx;
        lastDownDy_ = dy;
        break;
    case pen::Up:
        // No move flag here, so the point does not carry the cursor along; releaseContact sends a
        // Move first.
        flags = kMouseAbsolute | kMouseLeftUp;
        break;
    case pen::Click:
        flags = kMouseAbsolute | kMouseMove | kMouseLeftDown | kMouseLeftUp;
        // The click uses the stored point of the last Down instead of p, so both taps land on the
        // same spot.
        x = lastDownDx_;
        y = lastDownDy_;
        break;
    default:
        return;
    }
    sink_.sendMouse(x, y, flags, kPointerInputTag);
}

bool PointerOutput::moveContact(int i, ScreenPoint raw) {
    if (i < 0 || i >= kContacts) return false;
    Contact& c = contacts_[static_cast<size_t>(i)];
    c.lastInput = raw;
    const ScreenPoint p = smooth(c, raw);
    c.lastOutput = p;
    ++c.frames;

    // frames is 1 on the first call after a release, but also after a right click, which resets
    // it. The lastCode test keeps that pen, still down, from starting a new press.
    if (c.frames == 1 && c.lastCode != pen::RightClick) {
        ++c.taps;
        // moved still describes the first tap here, because releaseContact clears movedFrames but
        // not moved.
        if (c.taps == 2 && distance(c.firstTap, p) < 20 && !c.moved && !boardVisible_) {
            // A second tap close to the first: a click where the first one went down.
            if (i == 0)
                sendMouseInput(p, pen::Click);
            else
                post(i, raw, pen::Click);
            c.lastCode = pen::Click;
            c.taps = 0;
            c.afterUp = 0;
            c.downSent = true;
            c.recentDown = false;
        } else {
            if (i == 0) sendMouseInput(p, pen::Down);
            post(i, raw, pen::Down);
            c.lastCode = pen::Down;
            c.downSent = true;
            c.recentDown = true;
            if (c.taps == 1) {
                c.previous = p;
                c.firstTap = p;
            }
            c.down = p;
        }
    }

    if (c.lastCode == pen::Down && c.taps == 1) {
        if (!(p == c.previous)) ++c.movedFrames;
        c.previous = p;
        c.moved = c.movedFrames > 3;
    }

    // Press and hold: a press that stays near its down point turns into one right click.
    if (distance(c.down, p) < 10 && c.frames >= 3 && c.frames <= 64) {
        // hold is 0 at frame 3 and grows by one a frame, so the window is checked at frame 63 and
        // the right click can come only at frame 64, the last one the limit admits. Straying 10
        // pixels or more on the way restarts hold, too late to pass 60 in this press.
        if (c.hold == 60) windowCheck_.check();
        if (c.hold > 60 && c.lastCode != pen::RightClick && !windowCheck_.pressAndHoldDisabled()) {
            if (i == 0) {
                sendMouseInput(p, pen::Up);
                post(i, raw, pen::Up);
                sendMouseInput(p, pen::RightClick);
                post(i, raw, pen::RightClick);
            } else {
                post(i, raw, pen::Up);
                post(i, raw, pen::RightClick);
            }
            c.hold = 0;
            c.frames = 0;
            c.taps = 0;
            c.afterUp = 0;
            c.recentDown = false;
            c.lastCode = pen::RightClick;
        }
        ++c.hold;
    } else {
        c.hold = 0;
    }

    if (i == 0) sendMouseInput(p, pen::Move);
    post(i, raw, pen::Move);
    return true;
}

bool PointerOutput::releaseContact(int i) {
    if (i < 0 || i >= kContacts) return false;
    Contact& c = contacts_[static_cast<size_t>(i)];
    c.movedFrames = 0;
    c.frames = 0;
    c.hold = 0;
    c.filter.clear();
    // downSent lets Move and Up go out once per press. The mouse gets the raw last point here, so
    // it ends where the pen was and not at the lagging smoothed point.
    if (c.downSent) {
        if (i == 0) {
            sendMouseInput(c.lastInput, pen::Move);
            sendMouseInput(c.lastInput, pen::Up);
        }
        post(i, c.lastInput, pen::Move);
        post(i, c.lastInput, pen::Up);
        c.downSent = false;
    }
    if (c.recentDown) {
        // Later calls count the pause: the 26th counted one clears taps, and the next press is a
        // first tap again.
        ++c.afterUp;
        if (c.afterUp > 25) {
            c.taps = 0;
            c.recentDown = false;
            c.afterUp = 0;
        }
    }
    if (c.lastCode == pen::RightClick) c.down = {};
    c.lastCode = pen::Up;
    return true;
}

void PointerOutput::inject(int count) {
    TouchContact frame[kContacts];
    for (int i = 0; i < count; ++i)
        frame[i] = touch_[static_cast<size_t>(i)].contact;
    sink_.injectTouch(std::span<const TouchContact>(frame, static_cast<size_t>(count)));
}

void PointerOutput::injectTouchFrame(const std::array<ScreenPoint, kContacts>& points, unsigned downMask) {
    if (!sink_.touchAvailable()) return;
    for (int i = 0; i < kContacts; ++i) {
        TouchRecord& r = touch_[static_cast<size_t>(i)];
        if (downMask & (1u << i)) {
            const ScreenPoint p = smooth(contacts_[static_cast<size_t>(i)], points[static_cast<size_t>(i)]);
            r.lastInjected = p;
            r.contact.x = p.x;
            r.contact.y = p.y;
            if (r.state == kContactUp) {
                r.contact.flags = kTouchDown | kTouchInRange | kTouchInContact;
                r.state = kContactDown;
            } else {
                r.contact.flags = kTouchUpdate | kTouchInRange | kTouchInContact;
            }
        } else {
            r.contact.x = r.lastInjected.x;
            r.contact.y = r.lastInjected.y;
            if (r.state == kContactDown) {
                r.contact.flags = kTouchUp | kTouchInRange;
                r.state = kContactUp;
                // Without this the next press would be smoothed together with the points of this
                // one.
                contacts_[static_cast<size_t>(i)].filter.clear();
            } else {
                r.contact.flags = kTouchUpdate | kTouchInRange;
            }
        }
    }
    // Contact 0 goes out alone until a mask other than 1 appears. From then on all four are sent,
    // even when only contact 0 remains, until liftAllContacts resets the flag.
    if (downMask == 1u && !severalContacts_) {
        inject(1);
    } else {
        inject(kContacts);
        severalContacts_ = true;
    }
}

void PointerOutput::liftAllContacts() {
    if (!sink_.touchAvailable()) return;
    int lifted = 0;
    bool onlyZero = true;
    for (int i = 0; i < kContacts; ++i) {
        TouchRecord& r = touch_[static_cast<size_t>(i)];
        r.contact.x = r.lastInjected.x;
        r.contact.y = r.lastInjected.y;
        r.contact.flags = kTouchUp | kTouchInRange;
        if (r.state != kContactUp) {
            ++lifted;
            if (i != 0) onlyZero = false;
        }
        r.state = kContactUp;
    }
    // A touch that only ever had contact 0 ends with a one-contact frame. Otherwise, even with
    // nothing down, a frame of four goes out and then a frame of one.
    if (lifted == 1 && onlyZero && !severalContacts_) {
        inject(1);
    } else {
        inject(kContacts);
        severalContacts_ = false;
        inject(1);
    }
    // This has to follow the injection, since the lift frames carry the last injected positions.
    for (int i = 0; i < kContacts; ++i) {
        TouchRecord& r = touch_[static_cast<size_t>(i)];
        r.contact.x = r.contact.y = 0;
        r.lastInjected = {};
        contacts_[static_cast<size_t>(i)].filter.clear();
    }
}

int PointerOutput::contactState(int i) const {
    if (i < 0 || i >= kContacts) return kContactUp;
    return touch_[static_cast<size_t>(i)].state;
}

} // namespace vx::p2
