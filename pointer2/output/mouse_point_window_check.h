// Whether the window under the mouse cursor has switched the press-and-hold gesture off, asked
// again only when the cursor is over another window.
#pragma once

#include "platform/inject/input_sink.h"

#include <cstdint>

namespace vx::p2 {

class MousePointWindowCheck {
  public:
    explicit MousePointWindowCheck(vx::inject::InputSink& sink) : sink_(sink) {}
    void check();
    bool pressAndHoldDisabled() const { return disabled_; }

  private:
    vx::inject::InputSink& sink_;
    uint32_t lastWindow_ = 0;
    bool disabled_ = false;
};

} // namespace vx::p2
