/*
 * Reads the master volume of the default playback or capture device as a whole percentage. Both
 * getters share one helper, which opens a control on first use and keeps it in its global pointer
 * until ReleaseVolumeControls drops it.
 */
#include "volume.h"

#include "platform/numeric.h"

std::unique_ptr<vx::MixerVolume> SpeakerVolumeControl;
std::unique_ptr<vx::MixerVolume> MicVolumeControl;

namespace {

int Percent(std::unique_ptr<vx::MixerVolume>& control, vx::MixerDirection direction, const char* what) {
    if (!control) {
        QString why;
        control = vx::MixerVolume::OpenDefault(direction, &why);
        // The pointer stays null after a failed open, so the next call tries again.
        if (!control) throw EAudioEndpointError(std::string(what) + ": " + why.toStdString());
    }
    const double level = control->GetMasterVolumeLevelScalar();
    if (level < 0) throw EAudioEndpointError(std::string(what) + ": the volume cannot be read");
    return vx::RoundHalfEven(level * 100.0);
}

} // namespace

int GetSpeakerVolume() {
    return Percent(SpeakerVolumeControl, vx::MixerDirection::Playback, "No sound output device");
}

int GetMicrophoneVolume() {
    return Percent(MicVolumeControl, vx::MixerDirection::Capture, "No sound input device");
}

void ReleaseVolumeControls() {
    SpeakerVolumeControl.reset();
    MicVolumeControl.reset();
}
