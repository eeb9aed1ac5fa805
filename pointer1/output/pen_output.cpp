/*
 * Turns a stream of seen and not-seen calls per pen into press, move, release, click and
 * right-click events. MovePen smooths pen 0 and hands the point to track, which decides on the
 * events; deliver then injects them as mouse input for pen 0 or posts them to the target window
 * for the others. ReleasePen closes the open press and also runs the clock for a second press.
 * Time is therefore measured in calls, so the caller has to report each pen steadily, including
 * while it is not seen.
 */
#include "pointer1/output/pen_output.h"

#include "platform/numeric.h"
#include "platform/winmsg/messages.h"

#include <cmath>

namespace vx::p1 {

namespace {

using namespace vx::inject;

double distance(IntPoint a, IntPoint b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// The hold limits and the second-press wait count calls, not milliseconds; the reaches are
// distances in the units of the points.
constexpr int kMouseHoldLimit = 25;
constexpr int kPostedHoldLimit = 50;
constexpr int kSecondPressWait = 25;
constexpr double kSecondPressReach = 20.0;
constexpr double kHoldReach = 5.0;

} // namespace

// The pen count is clamped to 1..kMaxPens, which keeps every index that passes the range checks
// inside state_.
CPenOutput::CPenOutput(InputSink& sink, int pens, int screenWidth, int screenHeight)
    : sink_(sink), pens_(pens < 1 ? 1 : (pens > kMaxPens ? kMaxPens : pens)), width_(screenWidth),
      height_(screenHeight) {}

void CPenOutput::SetMode(int mode, double factor, bool history) {
    mode_ = mode;
    factor_ = factor;
    history_ = history;
}

void CPenOutput::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void CPenOutput::normalise(int x, int y, int* nx, int* ny) const {
    // Each size is read once, so the zero test and the division see the same value even if
    // setScreenSize runs in between. With a width of 1920, x = 960 scales to 32767.5 before it is
    // made an integer.
    const int w = width_.load(), h = height_.load();
    *nx = w > 0 ? vx::TruncToInt(static_cast<double>(x) / w * 65535.0) : 0;
    *ny = h > 0 ? vx::TruncToInt(static_cast<double>(y) / h * 65535.0) : 0;
}

void CPenOutput::InjectMouse(int x, int y, int code) {
    uint32_t flags = 0;
    switch (code) {
    case pen::Move:
        flags = kMouseMove;
        break;
    case pen::RightClick:
        flags = kMouseMove | kMouseRightDown | kMouseRightUp;
        break;
    case pen::Down:
        flags = kMouseMove | kMouseLeftDown;
        break;
    case pen::Up:
        flags = kMouseLeftUp;
        break;
    case pen::Click:
        flags = kMouseMove | kMouseLeftDown | kMouseLeftUp;
        break;
    case pen::ClickInPlace:
        flags = kMouseLeftDown | kMouseLeftUp;
        break;
    default:
        return;
    }
    // Only pen 0 reaches the mouse, so its machine holds the position of the last down.
    PenMachine& m = state_[0];
    int nx = 0, ny = 0;
    normalise(x, y, &nx, &ny);
    if (code == pen::Down) {
        m.downNx = nx;
        m.downNy = ny;
    } else if (code == pen::Click) {
        // The click lands where the first press went down, so a double click is not split by jitter.
        nx = m.downNx;
        ny = m.downNy;
        m.clickInjected = true;
    }
    sink_.sendMouse(nx, ny, flags | kMouseAbsolute, kPointerInputTag);
}

// Sent with tag 0 instead of kPointerInputTag, which keeps it distinguishable from pen input.
void CPenOutput::SetCursorPos(int x, int y) {
    int nx = 0, ny = 0;
    normalise(x, y, &nx, &ny);
    sink_.sendMouse(nx, ny, kMouseMove | kMouseAbsolute, 0);
}

void CPenOutput::deliver(int pen, IntPoint p, int code) {
    if (pen == 0) {
        InjectMouse(p.x, p.y, code);
        return;
    }
    const uint32_t target = target_.load();
    if (target == 0) return; // no drawing window seen yet: nobody to tell
    // Each coordinate is cut to its low 16 bits, so -1 travels as 65535.
    const auto w =
        msg::PackScreenPoint(static_cast<uint16_t>(p.x & 0xFFFF), static_cast<uint16_t>(p.y & 0xFFFF));
    sink_.postPenMessage(target, msg::PointerPenMessage(pen), w, code);
}

bool CPenOutput::MovePen(int pen, int x, int y) {
    if (pen < 0 || pen >= pens_) return true;
    PenMachine& m = state_[static_cast<size_t>(pen)];
    IntPoint p{x, y};
    // Stored before smoothing and before the rectangle test, so a release is reported at the last
    // raw position, even one outside the rectangle.
    m.lastTracked = p;
    // Modes other than 0 and 1 pass the mouse point on unsmoothed.
    if (pen == 0) {
        if (mode_ == 1) {
            historySmoother_.add(p);
            p = historySmoother_.curvePoint(factor_);
        } else if (mode_ == 0) {
            bezier_.add(p);
            p = bezier_.curvePoint(factor_);
        }
    }
    track(pen, p);
    return true;
}

void CPenOutput::track(int pen, IntPoint p) {
    PenMachine& m = state_[static_cast<size_t>(pen)];
    // Leaving the rectangle freezes the machine but does not end the press; that takes ReleasePen.
    if (!rect_.contains(p.x, p.y)) return;
    ++m.inside;
    // inside is 1 on the first call of a press. After a right click it restarts from 0 while the
    // pen is still held, and the lastAction test keeps that from counting as a new press.
    if (m.inside == 1 && m.lastAction != pen::RightClick) {
        ++m.presses;
        // A quick second press close to the first becomes one click event, but only while no
        // drawing window is shown. Otherwise it is an ordinary down, so that strokes can start
        // close together.
        if (m.presses == 2 && distance(p, m.firstPress) < kSecondPressReach && !m.tooMuchJitter &&
            !drawingVisible_.load()) {
            deliver(pen, p, pen::Click);
            m.lastAction = pen::Click;
            m.presses = 0;
            m.wait = 0;
            m.downSent = true;
            m.secondPressPossible = false;
        } else {
            deliver(pen, p, pen::Down);
            m.lastAction = pen::Down;
            m.downSent = true;
            m.secondPressPossible = true;
            if (m.presses == 1) {
                m.firstPress = p;
                m.previous = p;
            }
            m.down = p;
        }
    }
    // Jitter is judged during the first press only. The fourth changed position sets
    // tooMuchJitter, and the flag outlives the release so that it can veto the click on the second
    // press.
    if (m.lastAction == pen::Down && m.presses == 1) {
        if (!(p == m.previous)) ++m.jitter;
        m.previous = p;
        m.tooMuchJitter = m.jitter > 3;
    }
    const int holdLimit = pen == 0 ? kMouseHoldLimit : kPostedHoldLimit;
    if (distance(p, m.down) < kHoldReach && m.inside > 2) {
        // hold starts counting on the third call inside, so a mouse pen kept within reach of its
        // down point right-clicks on call 29, a posted pen on call 54.
        if (m.hold > holdLimit && m.lastAction != pen::RightClick) {
            // The left press is ended first, so the right click does not arrive with the left
            // button still down.
            deliver(pen, p, pen::Up);
            deliver(pen, p, pen::RightClick);
            m.hold = 0;
            m.inside = 0;
            m.presses = 0;
            m.wait = 0;
            m.secondPressPossible = false;
            m.lastAction = pen::RightClick;
        }
        ++m.hold;
    } else {
        m.hold = 0;
    }
    deliver(pen, p, pen::Move);
}

bool CPenOutput::ReleasePen(int pen) {
    if (pen < 0 || pen >= pens_) return true;
    PenMachine& m = state_[static_cast<size_t>(pen)];
    m.jitter = 0;
    m.inside = 0;
    m.hold = 0;
    if (pen == 0) {
        historySmoother_.clear();
        bezier_.clear();
    }
    if (m.downSent) {
        if (pen == 0) {
            // An injected click already contains its own button up, so nothing is left to release.
            if (!m.clickInjected) {
                // The up event for the mouse carries no move flag, so the cursor has to be moved
                // to the last position beforehand.
                deliver(0, m.lastTracked, pen::Move);
                deliver(0, m.lastTracked, pen::Up);
            }
        } else {
            deliver(pen, m.lastTracked, pen::Up);
        }
        m.clickInjected = false;
        m.downSent = false;
    }
    // Each not-seen call after a down adds to wait; the 26th drops the pending press, and the next
    // one counts as a first press again.
    if (m.secondPressPossible && ++m.wait > kSecondPressWait) {
        m.presses = 0;
        m.secondPressPossible = false;
        m.wait = 0;
    }
    // This test needs the old lastAction, so it must come before the reset to Up, which in turn
    // lets the next press count.
    if (m.lastAction == pen::RightClick) m.down = {};
    m.lastAction = pen::Up;
    return true;
}

} // namespace vx::p1
