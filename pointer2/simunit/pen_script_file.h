// Pen scripts in a small text file, for running a pointer program against a simulated unit
// (VANTORIX_SIM_UNIT names the file). One step a line: the number of frames it lasts, then the
// screen points (x y) of the pens that touch the board meanwhile; a line with no points lifts
// every pen. Blank lines and lines starting with '#' are skipped.
#pragma once

#include "pointer2/simunit/sim_scene.h"

#include <optional>
#include <string>
#include <vector>

namespace simunit {

struct PenScriptStep {
    int frames = 0;
    std::vector<PenSpot> pens;
};

// The steps of a script text; none (with `error` set) when a line cannot be read.
std::optional<std::vector<PenScriptStep>> parsePenScript(const std::string& text, std::string* error);
std::optional<std::vector<PenScriptStep>> loadPenScript(const std::string& path, std::string* error);
// The pens of each frame; after the last step no pen touches the board.
PenScript penScriptOf(std::vector<PenScriptStep> steps);
// How many frames the steps last.
int64_t penScriptFrames(const std::vector<PenScriptStep>& steps);

} // namespace simunit
