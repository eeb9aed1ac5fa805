/*
 * Steps the volume sliders and converts between the mixer's 0.0 to 1.0 level and whole percent.
 * The class owns one mixer object, and its methods check it for null first: without it the volume
 * reads -1, mute reads false and changes are ignored.
 */
#include "player/shell/player_volume.h"

#include "platform/mixer.h"
#include "platform/numeric.h"

#include <algorithm>

int UpVolumeValue(int Value, int Maximum) {
    const int s = vx::RoundHalfEven(Maximum / 10.0);
    // With a maximum of 100 the step is 10, so 95 lands on 100, not 105.
    if (Value > Maximum - s) return Maximum;
    return Value < Maximum ? Value + s : Value;
}

int DownVolumeValue(int Value, int Minimum, int Maximum) {
    const int s = vx::RoundHalfEven(Maximum / 10.0);
    if (Value < s) return Minimum;
    return Value > 0 ? Value - s : Value;
}

TPlayerVolume::TPlayerVolume() : FMixer(vx::MixerVolume::OpenDefault(vx::MixerDirection::Playback)) {}

TPlayerVolume::TPlayerVolume(std::unique_ptr<vx::MixerVolume> Mixer) : FMixer(std::move(Mixer)) {}

// Defined here because unique_ptr needs the complete MixerVolume, which the header only
// forward-declares.
TPlayerVolume::~TPlayerVolume() = default;

int TPlayerVolume::GetMasterVolumeValue() const {
    if (!FMixer) return -1;
    const double level = FMixer->GetMasterVolumeLevelScalar();
    if (level < 0.0) return -1;
    return vx::RoundHalfEven(level * 100.0, -1);
}

void TPlayerVolume::SetMasterVolumeValue(int Percent) {
    if (FMixer) FMixer->SetMasterVolumeLevelScalar(std::clamp(Percent, 0, 100) / 100.0);
}

bool TPlayerVolume::GetMasterMuteValue() const {
    return FMixer && FMixer->GetMute();
}

bool TPlayerVolume::SetMasterMuteValue(bool Muted) {
    return FMixer && FMixer->SetMute(Muted);
}
