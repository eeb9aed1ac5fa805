// A scripted pen for the simulated camera unit: timed presses, moves and lifts in screen
// coordinates, the projector switched on or off, and waits for the calibration window, played
// in real time (the format is described in pointer2/README.md).
#pragma once

#include "pointer2/simunit/sim_scene.h"

#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace vx::p2 {

struct PenScriptLine {
    enum class Kind { Down, Move, Up, Projector, WaitManual, WaitDesktop };
    int64_t ms = 0; // after the script's start or the end of the last wait
    Kind kind = Kind::Up;
    double x = 0, y = 0;
    bool on = true; // Projector
};

// The lines of a script; none, with `error` saying where, when a line cannot be read.
std::optional<std::vector<PenScriptLine>> parsePenScript(const QString& text, QString* error);

// What the board shows, as far as a wait of the script is concerned.
enum class BoardShows { Desktop, ManualTargets, OtherCalibration };

class PenScriptPlayer {
  public:
    using Clock = std::chrono::steady_clock;
    PenScriptPlayer(std::vector<PenScriptLine> lines, simunit::ProjectedScreen& screen,
                    std::function<BoardShows()> board);

    // The pens touching the board at `now` (the first call starts the script's clock).
    std::vector<simunit::PenSpot> spots(Clock::time_point now);
    bool finished() const;

  private:
    std::vector<PenScriptLine> lines_;
    simunit::ProjectedScreen& screen_;
    std::function<BoardShows()> board_;
    mutable std::mutex mu_;
    std::optional<Clock::time_point> base_;
    size_t next_ = 0;
    bool down_ = false;
    double x_ = 0, y_ = 0;
    int64_t lastMs_ = 0; // script time of the last line done
};

} // namespace vx::p2
