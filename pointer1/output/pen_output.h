// CPenOutput: the pen state machines of the first-generation pointer programs. Pen 0 drives the
// mouse (smoothed, injected as tagged absolute mouse input); the other pens are posted to the
// whiteboard's drawing window as pen event messages. Each turns "seen at a point" and "not seen"
// calls into down, move, up, click and right-click events.
#pragma once

#include "platform/inject/input_sink.h"
#include "platform/winmsg/messages.h"
#include "pointer1/link/camera_link.h"
#include "pointer1/output/smoothers.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vx::p1 {

// Event codes: the pen message actions, and one more that only the mouse pen can inject.
namespace pen {
constexpr int Move = static_cast<int>(msg::PEN_ACTION_MOVE);
constexpr int RightClick = static_cast<int>(msg::PEN_ACTION_RIGHT_CLICK);
constexpr int Down = static_cast<int>(msg::PEN_ACTION_DOWN);
constexpr int Up = static_cast<int>(msg::PEN_ACTION_UP);
constexpr int Click = static_cast<int>(msg::PEN_ACTION_CLICK);
constexpr int ClickInPlace = 80;
} // namespace pen

class CPenOutput {
  public:
    static constexpr int kMaxPens = 8;

    // `pens`: 4 or 8 state machines. The screen size divides mouse coordinates.
    CPenOutput(vx::inject::InputSink& sink, int pens, int screenWidth, int screenHeight);

    void SetScreenRect(const Rect& rect) { rect_ = rect; }
    const Rect& screenRect() const { return rect_; }
    void SetMode(int mode, double factor, bool history);
    int mode() const { return mode_; }
    double factor() const { return factor_; }
    // Kept up to date by the program when the display changes; read on every position call.
    void setScreenSize(int width, int height);

    // The window pen messages go to (0: none found yet) and whether a drawing window is shown.
    void setTargetWindow(uint32_t window) { target_ = window; }
    uint32_t targetWindow() const { return target_; }
    void setDrawingWindowVisible(bool visible) { drawingVisible_ = visible; }
    bool drawingWindowVisible() const { return drawingVisible_; }

    // The pen is seen at (x, y), screen pixels; always true.
    bool MovePen(int pen, int x, int y);
    // The pen is not seen; always true.
    bool ReleasePen(int pen);
    void InjectMouse(int x, int y, int code);
    // Moves the cursor without a button and without the pen tag (as a plain cursor move).
    void SetCursorPos(int x, int y);

    int pens() const { return pens_; }
    int lastAction(int pen) const { return state_[static_cast<size_t>(pen)].lastAction; }

  private:
    struct PenMachine {
        int lastAction = pen::Up;
        int inside = 0, presses = 0, hold = 0, wait = 0, jitter = 0;
        bool tooMuchJitter = false, downSent = false, secondPressPossible = false;
        IntPoint firstPress, down, previous, lastTracked;
        bool clickInjected = false;
        int downNx = 0, downNy = 0; // normalised position of the last injected down (pen 0)
    };

    void track(int pen, IntPoint p);
    void deliver(int pen, IntPoint p, int code);
    void normalise(int x, int y, int* nx, int* ny) const;

    vx::inject::InputSink& sink_;
    const int pens_;
    std::array<PenMachine, kMaxPens> state_{};
    Rect rect_;
    std::atomic<int> width_, height_;
    int mode_ = 0;
    double factor_ = 0.85;
    bool history_ = true;
    CPointHistory historySmoother_;
    CBezierSmoother bezier_;
    std::atomic<uint32_t> target_{0};
    std::atomic<bool> drawingVisible_{false};
};

} // namespace vx::p1
