// The simulated first-generation unit a program runs on when VANTORIX_SIM_UNIT names a pen
// script: one unit on a simulated bus that looks at a 1280 x 800 board from the ceiling. While the
// calibration window shows a target, the pen touches it as a careful user would; once tracking
// starts, the script's pens play.
#pragma once

#include "pointer2/simunit/pen_script_file.h"
#include "pointer2/simunit/sim_camera.h"
#include "pointer2/simunit/sim_unit1.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <atomic>

namespace vx::p1 {

class CCalibrationDlg;

class SimPen : public QObject {
  public:
    // Frames the pen rests on a target, then frames it is lifted before the next.
    static constexpr int kTouchFrames = 12, kLiftFrames = 5;

    explicit SimPen(std::vector<simunit::PenScriptStep> script);
    vx::FtdiBus* bus() { return &bus_; }
    QSize screen() const;
    // The board shows this window from now on.
    void followCalibrationWindow(CCalibrationDlg& window);
    // The script plays from now on.
    void trackingStarted();
    // Frames the unit has sent since the script started, and the script's length.
    int64_t scriptFrame() const;
    int64_t scriptFrames() const { return frames_; }
    bool scriptStarted() const { return from_.load() >= 0; }

  private:
    std::vector<simunit::PenSpot> pens(int64_t frame);

    simunit::SimCamera camera_;
    simunit::SimUnit1 unit_;
    simunit::SimBus1 bus_;
    simunit::PenScript script_;
    int64_t frames_ = 0;
    QTimer follow_;
    std::atomic<bool> calibrating_{false};
    std::atomic<int> targetX_{0}, targetY_{0}, targetIndex_{-1};
    std::atomic<int64_t> from_{-1};
    int64_t touchStart_ = -1; // reader thread only
    int touchedIndex_ = -1;
};

} // namespace vx::p1
