// The whole X11 screen of one display, grabbed through libavdevice's x11grab at a fixed frame rate.
#pragma once

#include "screenrec/av_handles.h"

#include <string>

namespace framecast {

class TScreenSource {
  public:
    // Connects to the display (e.g. ":0") and grabs its whole screen, pointer included.
    bool Open(const std::string& display, int frameRate, std::string* error);
    void Close() { input_.reset(); }
    bool IsOpen() const { return input_ != nullptr; }

    int Width() const;
    int Height() const;
    AVPixelFormat PixelFormat() const;

    // Waits for the next frame time and grabs one picture; an FFmpeg result code.
    int Read(AVPacket* packet);

  private:
    TInputContext input_;
};

} // namespace framecast
