// Loudness of a block of captured sound for the level meters of the recording setup.
#pragma once

#include <QByteArray>

struct TSoundLevels {
    int AvgL = 0;
    int AvgR = 0;
    int PeakL = 0;
    int PeakR = 0;
};

// Mean and peak magnitudes (0..32768) per channel of 16-bit interleaved samples; a mono block
// gives the same values for both sides. Fewer than one whole sample frame gives zeros.
TSoundLevels MeasureSoundLevels(const QByteArray& Samples, int Channels);

// Meter position 0..100 for a mean magnitude: 60 dB below full scale and quieter is 0, full
// scale 100, so quiet speech moves the bar and loud speech fills most of it.
int LevelMeterPosition(int AvgMagnitude);
