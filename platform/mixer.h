// The master volume of the default sound output or input, on the ALSA mixer of the default card.
#pragma once

#include <QString>

#include <memory>

namespace vx {

enum class MixerDirection { Playback, Capture };

// One volume control of the default card: the "Master" (then "PCM", then the first playback
// control) for playback, "Capture" (then "Mic", then the first capture control) for capture.
class MixerVolume {
  public:
    // Opens the control; null (with the reason in *error) when the system has no sound card or
    // the card no such control.
    static std::unique_ptr<MixerVolume> OpenDefault(MixerDirection direction, QString* error = nullptr);
    ~MixerVolume();
    MixerVolume(const MixerVolume&) = delete;
    MixerVolume& operator=(const MixerVolume&) = delete;

    // The control's name (for messages).
    QString Name() const;
    // Volume as a scalar 0.0 .. 1.0 (the mean of the channels); negative when it cannot be read.
    double GetMasterVolumeLevelScalar() const;
    // Sets every channel; false when the control refuses.
    bool SetMasterVolumeLevelScalar(double level);
    // Muted (the control's switch off); false for a control without a switch.
    bool GetMute() const;
    bool SetMute(bool mute);

  private:
    struct Impl;
    explicit MixerVolume(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace vx
