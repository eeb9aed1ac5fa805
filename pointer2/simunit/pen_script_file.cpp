/*
 * Reads pen scripts from text or a file and turns their steps into a function of the frame number.
 * Parsing gives up at the first bad line and returns no steps, naming the line if the caller
 * passed a place for the error. penScriptOf plays the steps one after another, and penScriptFrames
 * gives the length of that run.
 */
#include "pointer2/simunit/pen_script_file.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace simunit {

std::optional<std::vector<PenScriptStep>> parsePenScript(const std::string& text, std::string* error) {
    std::vector<PenScriptStep> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        PenScriptStep step;
        if (!(fields >> step.frames) || step.frames < 0 || step.frames > 1000000) {
            if (error) *error = "line " + std::to_string(number) + ": frame count expected";
            return std::nullopt;
        }
        double x = 0, y = 0;
        while (fields >> x) {
            if (!(fields >> y) || step.pens.size() >= 8) {
                if (error) *error = "line " + std::to_string(number) + ": pens are x y pairs (at most 8)";
                return std::nullopt;
            }
            step.pens.push_back({x, y});
        }
        // The loop above ends both at the end of the line and at text it cannot read as a number;
        // eof tells the two apart.
        if (!fields.eof()) {
            if (error) *error = "line " + std::to_string(number) + ": not a number";
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::optional<std::vector<PenScriptStep>> loadPenScript(const std::string& path, std::string* error) {
    std::ifstream f(path);
    if (!f) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << f.rdbuf();
    return parsePenScript(text.str(), error);
}

int64_t penScriptFrames(const std::vector<PenScriptStep>& steps) {
    int64_t n = 0;
    for (const auto& s : steps)
        n += s.frames;
    return n;
}

PenScript penScriptOf(std::vector<PenScriptStep> steps) {
    auto shared = std::make_shared<const std::vector<PenScriptStep>>(std::move(steps));
    // Copies of the function share one step list. With steps of 10 and 5 frames, frame 12 leaves 2
    // after the first step and falls in the second; from frame 15 on there are no pens.
    return [shared](int64_t frame) -> std::vector<PenSpot> {
        for (const auto& s : *shared) {
            if (frame < s.frames) return s.pens;
            frame -= s.frames;
        }
        return {};
    };
}

} // namespace simunit
