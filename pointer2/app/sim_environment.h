// The simulated camera unit the program runs on when VANTORIX_SIM_UNIT names a pen script: one
// unit on a simulated bus, paced in real time, looking at a board that shows what the
// calibration window shows, with the script's pen on it.
#pragma once

#include "pointer2/app/pen_script.h"
#include "pointer2/simunit/sim_camera.h"
#include "pointer2/simunit/sim_scene.h"
#include "pointer2/simunit/sim_unit.h"

#include <QString>

#include <atomic>
#include <memory>

namespace vx::p2 {

class CalibDlg;

class SimulatedUnit {
  public:
    // Milliseconds between the unit's frames.
    static constexpr int kFramePeriodMs = 20;
    // How long the calibration window must stay away before the board counts as the desktop
    // again: between two steps of a calibration it is hidden and shown again at once.
    static constexpr int kDesktopSettleMs = 500;

    // The unit for the script at `path`; none, with `error` saying why, when it cannot be read.
    static std::unique_ptr<SimulatedUnit> fromScriptFile(const QString& path, QString* error);
    explicit SimulatedUnit(std::vector<PenScriptLine> script);
    ~SimulatedUnit();

    vx::FtdiBus* bus() { return &bus_; }
    // The board shows what this window shows, from now on.
    void followCalibrationWindow(CalibDlg& window);
    const PenScriptPlayer& player() const { return player_; }

  private:
    void mirror(const CalibDlg& window);

    simunit::SimClock clock_;
    simunit::SimUnit unit_{&clock_, "VXS00001"};
    simunit::SimBus bus_;
    simunit::SimCamera camera_;
    simunit::ProjectedScreen screen_;
    simunit::SimScene scene_{camera_, screen_};
    BoardShows boardShows() const;

    std::atomic<int> shows_{static_cast<int>(BoardShows::Desktop)};
    std::atomic<int64_t> hiddenSinceMs_{0}; // steady clock
    PenScriptPlayer player_;
};

} // namespace vx::p2
