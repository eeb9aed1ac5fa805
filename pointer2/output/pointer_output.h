// Turns the screen positions of up to four pen contacts into input: touch frames, or absolute
// mouse input for contact 0 plus pen messages to the whiteboard for every contact, each contact
// with its own smoothing and its down / move / up / click / right-click state machine.
#pragma once

#include "platform/inject/input_sink.h"
#include "pointer2/output/mouse_point_window_check.h"
#include "pointer2/output/smoothing_filter.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vx::p2 {

// Event codes of the per-contact calls (and of the pen messages).
namespace pen {
constexpr int Move = 10;
constexpr int RightClick = 30;
constexpr int Down = 50;
constexpr int Up = 60;
constexpr int Click = 70;
} // namespace pen

// Touch contact states.
constexpr int kContactDown = 100;
constexpr int kContactUp = 102;

class PointerOutput {
  public:
    static constexpr int kContacts = 4;

    // `screenWidth` and `screenHeight`: the default screen, the divisors of mouse coordinates.
    PointerOutput(vx::inject::InputSink& sink, int screenWidth, int screenHeight);

    void configure(double t, bool smoothing, bool hold);
    void setScreenSize(int width, int height);
    void setBoardVisible(bool visible) { boardVisible_ = visible; }
    bool boardVisible() const { return boardVisible_; }
    void setTarget(uint32_t window) { target_ = window; }
    uint32_t target() const { return target_; }

    // Touch frames (do nothing when the sink cannot inject touch).
    void injectTouchFrame(const std::array<ScreenPoint, kContacts>& points, unsigned downMask);
    void liftAllContacts();
    int contactState(int i) const;

    void sendMouseInput(ScreenPoint p, int code);
    bool moveContact(int contact, ScreenPoint p);
    bool releaseContact(int contact);

    int lastCode(int contact) const { return contacts_[static_cast<size_t>(contact & 3)].lastCode; }

  private:
    struct Contact {
        bool downSent = false, recentDown = false, moved = false;
        int frames = 0, afterUp = 0, hold = 0, taps = 0, movedFrames = 0;
        int lastCode = pen::Up;
        ScreenPoint firstTap, down, previous, lastInput, lastOutput;
        SmoothingFilter filter;
    };
    struct TouchRecord {
        vx::inject::TouchContact contact;
        int state = kContactUp;
        ScreenPoint lastInjected;
    };

    ScreenPoint smooth(Contact& c, ScreenPoint p);
    void post(int contact, ScreenPoint raw, int code);
    void inject(int count);

    vx::inject::InputSink& sink_;
    double t_ = 0.8;
    bool smoothing_ = true;
    bool hold_ = true;
    std::atomic<int> width_;
    std::atomic<int> height_;
    // Set by the window thread (the owner's screen and board), read per frame on the reader thread.
    std::atomic<bool> boardVisible_{false};
    std::atomic<uint32_t> target_{0};
    int lastDownDx_ = 0, lastDownDy_ = 0;
    MousePointWindowCheck windowCheck_;
    std::array<Contact, kContacts> contacts_;
    std::array<TouchRecord, kContacts> touch_;
    bool severalContacts_ = false;
};

} // namespace vx::p2
