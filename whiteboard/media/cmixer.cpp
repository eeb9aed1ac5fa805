#include "cmixer.h"

#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// The ALSA controls that stand for the mixer lines: a line asked for by its type, or found by the
// names "Microphone" and "Mic Volume".
QStringList NamesFor(uint32_t componentType, bool playback) {
    if (playback)
        return componentType == MixerLineWaveOut ? QStringList{"PCM", "Master"}
                                                 : QStringList{"Master", "PCM"};
    QStringList names{"Microphone", "Mic Volume"};
    if (componentType == MixerLineMicrophone) names.prepend(QStringLiteral("Mic"));
    names.append(QStringLiteral("Capture"));
    return names;
}

std::unique_ptr<vx::MixerVolume> OpenLine(bool playback, const QStringList& names) {
    return vx::MixerVolume::OpenNamed(playback ? vx::MixerDirection::Playback : vx::MixerDirection::Capture,
                                      names);
}

} // namespace

TCMixer::TCMixer(uint32_t ComponentType, TDestKind DestKind) {
    FPlayback = DestKind == dkWaveOut;
    FNames = NamesFor(ComponentType, FPlayback);
    // The card must exist; the line may still be missing (IsFound then stays false).
    if (!vx::MixerVolume::OpenDefault(FPlayback ? vx::MixerDirection::Playback : vx::MixerDirection::Capture))
        return;
    m_bOK = true;
    if (OpenLine(FPlayback, FNames)) {
        IsFound = true;
        m_dwChannels = 2;
    }
}

uint32_t TCMixer::GetVolume() const {
    if (!m_bOK) return 0;
    const auto line = OpenLine(FPlayback, FNames);
    const double v = line ? line->GetMasterVolumeLevelScalar() : -1.0;
    return v < 0 ? 0 : uint32_t(std::nearbyint(v * 65535.0));
}

void TCMixer::SetVolume(uint32_t dwVol) {
    if (!m_bOK) return;
    if (const auto line = OpenLine(FPlayback, FNames))
        line->SetMasterVolumeLevelScalar(double(std::min<uint32_t>(dwVol, 65535)) / 65535.0);
}
