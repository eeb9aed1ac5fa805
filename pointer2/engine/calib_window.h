// What the calibration flows need of the window that covers a unit's screen during a
// calibration. The engine calls it only on the window thread; the window reports its end
// through lucetra2maincontrol::calDlgWorkingDone.
#pragma once

namespace vx::p2 {

// Display states of the calibration window.
namespace calibdisplay {
constexpr int Black = 0;
constexpr int White = 1;
constexpr int ManualTarget = 2;
constexpr int Pattern = 3;
constexpr int Repaint = 5; // repaint without a change of state
} // namespace calibdisplay

class CalibWindow {
  public:
    virtual ~CalibWindow() = default;
    virtual void prepare(int unit, int displayState, bool imagePattern) = 0;
    virtual void layoutTargets(bool automatic) = 0;
    virtual void setTargetIndex(int index) = 0;
    virtual int targetIndex() const = 0;
    virtual void nextTarget() = 0;
    virtual void showState(int displayState) = 0;
    virtual void showAndWait() = 0;
    virtual void hideWindow() = 0;
};

} // namespace vx::p2
