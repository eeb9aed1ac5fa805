// Reads a recording back with the project's own FFmpeg decoder, and with the ffprobe program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace framecast::testing {

// The mean colour of a block in the middle of one decoded picture, at its time in the file.
struct TDecodedFrame {
    double Seconds = 0;
    int Red = 0;
    int Green = 0;
    int Blue = 0;
};

struct TDecodedMedia {
    std::string Format;
    std::string VideoCodec;
    std::string AudioCodec;
    int Width = 0;
    int Height = 0;
    std::vector<TDecodedFrame> Frames;
    int AudioRate = 0;
    int64_t AudioSamples = 0;
    float AudioPeak = 0; // largest absolute sample value
    double AudioSeconds() const { return AudioRate > 0 ? static_cast<double>(AudioSamples) / AudioRate : 0; }
};

// Opens the file and decodes every picture and every sound sample. False with a reason on failure.
bool DecodeMedia(const std::string& path, TDecodedMedia* media, std::string* error);

// What ffprobe says about a file: "format_name", "duration", and "video" / "audio" mapped to the
// codec of the first stream of that kind. Empty when ffprobe fails.
std::map<std::string, std::string> ProbeWithFfprobe(const std::string& path);

} // namespace framecast::testing
