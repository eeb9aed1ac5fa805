/*
 * Turns 16-bit samples into mean and peak magnitudes, and a mean into a meter position on a
 * decibel scale.
 */
#include "sound_level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

TSoundLevels MeasureSoundLevels(const QByteArray& Samples, int Channels) {
    TSoundLevels r;
    Channels = std::clamp(Channels, 1, 2);
    const int frames = int(Samples.size()) / (2 * Channels);
    if (frames <= 0) return r;
    int64_t sum[2] = {0, 0};
    int peak[2] = {0, 0};
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < Channels; ++c) {
            int16_t v;
            memcpy(&v, Samples.constData() + (i * Channels + c) * 2, 2);
            // Widening to int first lets -32768 become 32768, which int16_t cannot hold.
            const int m = std::abs(int(v));
            sum[c] += m;
            peak[c] = std::max(peak[c], m);
        }
    r.AvgL = int(sum[0] / frames);
    r.PeakL = peak[0];
    r.AvgR = Channels == 2 ? int(sum[1] / frames) : r.AvgL;
    r.PeakR = Channels == 2 ? peak[1] : r.PeakL;
    return r;
}

int LevelMeterPosition(int AvgMagnitude) {
    if (AvgMagnitude <= 0) return 0;
    const double db = 20.0 * std::log10(double(AvgMagnitude) / 32768.0);
    // A mean of 5200 is about -16 dB, so (-16 + 60) * 100 / 60 rounds to position 73.
    return std::clamp(int(std::nearbyint((db + 60.0) * 100.0 / 60.0)), 0, 100);
}
