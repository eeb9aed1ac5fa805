// The Windows Media file of one run: an ASF container with a WMV2 video and a WMA v2 audio stream.
#pragma once

#include "screenrec/av_handles.h"
#include "screenrec/presets.h"

#include <atomic>
#include <mutex>
#include <string>

namespace framecast {

class TAsfOutput {
  public:
    TAsfOutput() = default;
    TAsfOutput(const TAsfOutput&) = delete;
    TAsfOutput& operator=(const TAsfOutput&) = delete;
    ~TAsfOutput();

    // Sets up both encoders, then creates the file and writes its header. On failure nothing is
    // left open and a file this call created is removed.
    bool Open(const std::string& path, TFrameSize videoSize, const TEncodePreset& preset, std::string* error);

    AVCodecContext* Video() const { return video_.get(); }
    AVCodecContext* Audio() const { return audio_.get(); }

    // Encode one frame (pts in the encoder's time base) and write what comes out. Each stream is fed
    // from one thread; the file itself is shared under a lock.
    bool EncodeVideo(const AVFrame* frame) { return Encode(video_.get(), videoStream_, frame); }
    bool EncodeAudio(const AVFrame* frame) { return Encode(audio_.get(), audioStream_, frame); }

    // Drains both encoders, writes the index and the final header, and closes the file. Call after
    // the feeding threads have ended.
    bool Finish();

    bool Failed() const { return failed_; }
    int64_t BytesWritten() const;

  private:
    bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
    void Discard();

    TCodecContext video_;
    TCodecContext audio_;
    AVFormatContext* file_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    std::string path_;
    mutable std::mutex fileMutex_;
    std::atomic<bool> failed_{false};
    bool finished_ = false;
};

} // namespace framecast
