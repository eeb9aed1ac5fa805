// Master volumes of the default sound output and input in percent, for the options dialog.
#pragma once

#include "platform/mixer.h"

#include <memory>
#include <stdexcept>

// No such sound device (or its volume cannot be read).
class EAudioEndpointError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The volume controls, kept after the first query; callers may set the volume through them
// (scalar = position / 100) and release them with ReleaseVolumeControls.
extern std::unique_ptr<vx::MixerVolume> SpeakerVolumeControl;
extern std::unique_ptr<vx::MixerVolume> MicVolumeControl;

// round(scalar * 100) of the default output's (input's) master volume. Throws
// EAudioEndpointError when there is no such device.
int GetSpeakerVolume();
int GetMicrophoneVolume();

void ReleaseVolumeControls();
