// A Windows Media profile file (.prx): what a camera lesson is encoded with (picture size, frame
// time, bit rates, sound format), read from the profile's XML text.
#pragma once

#include <QString>

#include <cstdint>

struct TMediaProfile {
    bool HasVideo = false;
    int Width = 0;
    int Height = 0;
    int64_t AvgTimePerFrame = 0; // 100-ns units; 0 when the profile does not say
    int64_t VideoBitRate = 0;    // bits per second
    bool HasAudio = false;
    int SampleRate = 0;
    int Channels = 0;
    int64_t AudioBitRate = 0;
};

// Reads the profile file. The last video stream (and the last audio stream) wins. Throws
// std::runtime_error when the file cannot be read or holds no profile.
TMediaProfile ReadMediaProfile(const QString& FileName);
