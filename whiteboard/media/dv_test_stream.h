// A DV camcorder's stream made in the program, so every DV path of the capture engine runs without
// a camcorder: NTSC pictures (720 x 480 at 29.97 frames a second) of colour bars with a band that
// moves with time, and a 440 Hz tone as 48 kHz stereo sound, muxed into the DV frames a camcorder
// sends (each frame carrying its share of the sound). It is read through FFmpeg's "dv" demuxer,
// the same one that parses a camcorder's frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;

class TDVTestStream {
  public:
    // LiveSettings: read the synthetic DV camera's brightness and contrast at every frame.
    explicit TDVTestStream(bool LiveSettings = true);
    ~TDVTestStream();
    TDVTestStream(const TDVTestStream&) = delete;
    TDVTestStream& operator=(const TDVTestStream&) = delete;

    bool Ok() const;
    const std::string& Error() const;
    // Appends the next DV frame's bytes to Out; false when the encoder fails.
    bool NextFrame(std::string& Out);
    int64_t Frames() const;

    struct TImpl;

  private:
    std::unique_ptr<TImpl> impl_;
};

// The band's left edge at a time: it crosses the picture once every four seconds, so a picture's
// time can be read back from it.
int DVTestBandX(double Seconds);
inline constexpr int DVTestBandWidth = 48;

// Gives Input (allocated, not yet opened) a reader of a new generated stream; open it with the
// "dv" input format afterwards. The returned owner frees the reader and must outlive the opened
// input (close the input first). Null with *Error when the stream cannot be made.
std::shared_ptr<void> AttachDVTestStream(AVFormatContext* Input, std::string* Error);
