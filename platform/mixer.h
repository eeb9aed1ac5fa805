// The master volume of the default sound output or input, on the ALSA mixer of the default card.
#pragma once

#include <QString>
#include <QStringList>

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
    // Opens the first control named (without regard to case) by one of names, in their order;
    // null when the card has none of them.
    static std::unique_ptr<MixerVolume> OpenNamed(MixerDirection direction, const QStringList& names,
                                                  QString* error = nullptr);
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
    static std::unique_ptr<MixerVolume> Open(MixerDirection direction, const QStringList& names,
                                             bool anyAsLast, QString* error);
    explicit MixerVolume(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace vx
