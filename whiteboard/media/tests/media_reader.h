// What the media tests read back from a recorded file: the container, each stream's codec and
// picture size, and the length, both through FFmpeg's libraries and through the ffprobe program.
#pragma once

#include <QString>

#include <vector>

struct TProbedStream {
    QString Kind;  // "video" or "audio"
    QString Codec; // "wmv2", "wmav2", "pcm_s16le"
    int Width = 0;
    int Height = 0;
};

struct TProbedMedia {
    bool Ok = false;
    QString Format;       // "asf", "wav"
    double Seconds = 0.0; // the container's duration
    std::vector<TProbedStream> Streams;
    const TProbedStream* Find(const QString& Kind) const;
};

// Reads the file with libavformat.
TProbedMedia ReadMedia(const QString& Path);
// Asks ffprobe (format name, duration, codecs and sizes); Ok false when ffprobe fails.
TProbedMedia ProbeMedia(const QString& Path);
