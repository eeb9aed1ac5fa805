// The player's volume: the system's master output volume and mute (the default output device
// of the system mixer) in percent, and the arrow-key steps of the volume sliders.
#pragma once

#include <memory>

namespace vx {
class MixerVolume;
}

// The slider steps of the Up and Down keys: a tenth of the maximum (rounded), clamped at the ends.
int UpVolumeValue(int Value, int Maximum);
int DownVolumeValue(int Value, int Minimum, int Maximum);

class TPlayerVolume {
  public:
    // Opens the default output device's master control; without one Valid() is false and the
    // volume controls are hidden.
    TPlayerVolume();
    explicit TPlayerVolume(std::unique_ptr<vx::MixerVolume> Mixer);
    ~TPlayerVolume();

    bool Valid() const { return FMixer != nullptr; }
    // The master volume in percent (rounded), -1 when it cannot be read.
    int GetMasterVolumeValue() const;
    void SetMasterVolumeValue(int Percent);
    bool GetMasterMuteValue() const;
    bool SetMasterMuteValue(bool Muted);

  private:
    std::unique_ptr<vx::MixerVolume> FMixer;
};
