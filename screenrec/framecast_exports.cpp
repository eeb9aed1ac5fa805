// The four functions the board binds by name. One recording run lives in this module at a time.
#include "screenrec/encoding_run.h"
#include "screenrec/presets.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#define FRAMECAST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The module's one run. When the library is unloaded or the program exits with a run still going,
// destroying the run ends it: its threads stop before their code goes away and the file is complete.
struct TModuleState {
    std::mutex Mutex;
    std::unique_ptr<framecast::TEncodingRun> Encoder;
};

TModuleState& State() {
    static TModuleState state;
    return state;
}

std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

// Starts recording the screen of $DISPLAY and the default sound input into a Windows Media file at
// Path (bytes as the file system takes them). 1 when recording, 0 when anything failed.
FRAMECAST_EXPORT int32_t StartEnc(const char* Path, int32_t ProfileIndex) {
    TModuleState& state = State();
    std::lock_guard lock(state.Mutex);
    // A run the caller never ended is finished first, so its file is complete and no encoder is left
    // running behind the new one.
    state.Encoder.reset();

    if (!Path || !*Path) return 0;
    const framecast::TEncodePreset* preset = framecast::PresetForIndex(ProfileIndex);
    if (!preset) return 0;
    const framecast::TRunSources sources{EnvText("DISPLAY"), EnvText("FRAMECAST_SOUND_INPUT")};
    std::string error;
    state.Encoder = framecast::TEncodingRun::Start(Path, *preset, sources, &error);
    if (!state.Encoder) {
        framecast::LogWarning(error);
        return 0;
    }
    return 1;
}

FRAMECAST_EXPORT void PauseEnc() {
    TModuleState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.Encoder) state.Encoder->Pause();
}

FRAMECAST_EXPORT void ResumeEnc() {
    TModuleState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.Encoder) state.Encoder->Resume();
}

FRAMECAST_EXPORT void EndEnc() {
    TModuleState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Encoder.reset();
}
