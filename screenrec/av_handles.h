// Owning handles for the FFmpeg objects a recording run holds, so every exit path frees them.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace framecast {

struct TInputContextFree {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct TCodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TFrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct TPacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TSwsFree {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};
struct TSwrFree {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct TAudioFifoFree {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using TInputContext = std::unique_ptr<AVFormatContext, TInputContextFree>;
using TCodecContext = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFrame = std::unique_ptr<AVFrame, TFrameFree>;
using TPacket = std::unique_ptr<AVPacket, TPacketFree>;
using TSws = std::unique_ptr<SwsContext, TSwsFree>;
using TSwr = std::unique_ptr<SwrContext, TSwrFree>;
using TAudioFifo = std::unique_ptr<AVAudioFifo, TAudioFifoFree>;

// FFmpeg's text for an error code, for the log.
std::string AvErrorText(int err);

// Logs a failure through FFmpeg's logger, so the host program's log settings apply.
void LogWarning(const std::string& text);

} // namespace framecast
