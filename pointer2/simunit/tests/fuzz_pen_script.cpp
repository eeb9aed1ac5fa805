// libFuzzer target: any bytes as the pen script file that VANTORIX_SIM_UNIT names, read by the
// loader the pointer programs call, then played as the simulated unit plays it: the pens of the
// first and last frame of every step, seen by the unit's camera.
#include "platform/testing/fuzz_support.h"
#include "pointer2/simunit/pen_script_file.h"
#include "pointer2/simunit/sim_camera.h"
#include "pointer2/simunit/sim_unit1.h"

#include <cmath>

using namespace simunit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = vx::fuzz::WriteWorkFile(
        QStringLiteral("pens.txt"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (path.isEmpty()) return 0;
    std::string error;
    auto steps = loadPenScript(path.toStdString(), &error);
    if (!steps) {
        vx::fuzz::Require(!error.empty(), "a refused script says why");
        return 0;
    }
    int64_t total = 0;
    for (const PenScriptStep& s : *steps) {
        vx::fuzz::Require(s.frames >= 0 && s.pens.size() <= 8, "a step's frames and pens are bounded");
        total += s.frames;
    }
    vx::fuzz::Require(penScriptFrames(*steps) == total, "the script lasts the sum of its steps");
    static const SimCamera camera;
    const std::vector<PenScriptStep> copy = *steps;
    const CameraSpotScript spots = spotsSeenBy(camera, penScriptOf(std::move(*steps)));
    int64_t frame = 0;
    for (const PenScriptStep& s : copy) {
        for (const int64_t f : {frame, frame + s.frames - 1}) {
            if (f < frame) continue;
            for (const CameraSpot& c : spots(f))
                vx::fuzz::Require(std::isfinite(c.x) && std::isfinite(c.y) && c.x >= 0 && c.x < 640 &&
                                      c.y >= 0 && c.y < 480,
                                  "the camera sees spots only inside its frame");
        }
        frame += s.frames;
    }
    vx::fuzz::Require(spots(total).empty(), "after the last step no pen touches the board");
    return 0;
}
