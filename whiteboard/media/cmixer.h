// TCMixer: reads and sets the volume of one line of the sound card's mixer (the microphone's
// recording level or the wave playback level), opening the mixer for every read and write.
#pragma once

#include <QStringList>

#include <cstdint>

enum TDestKind { dkOnBoard, dkPCICard, dkWaveOut };

// Mixer line component types the options dialog asks for.
inline constexpr uint32_t MixerLineMicrophone = 4099; // microphone source
inline constexpr uint32_t MixerLineWaveOut = 4104;    // wave output source

class TCMixer {
  public:
    TCMixer(uint32_t ComponentType, TDestKind DestKind);

    // The line's volume in 0..65535; 0 when the mixer cannot be used.
    uint32_t GetVolume() const;
    // Gives dwVol (0..65535) to every channel of the line; nothing when the mixer cannot be used.
    void SetVolume(uint32_t dwVol);

    bool m_bOK = false;   // the mixer opened and has the destination
    bool IsFound = false; // the wanted line and its volume control were found
    uint32_t m_dwChannels = 0;

  private:
    bool FPlayback = false;
    QStringList FNames; // the line's control names, in the order they are looked for
};
