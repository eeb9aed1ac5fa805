// Owning handles for the FFmpeg objects a capture or encoding run holds, so every exit path frees
// them, with FFmpeg's text for an error code and the adding of an encoder's stream to a file.
// Header only: its users link FFmpeg themselves.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace vx::av {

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

// FFmpeg's text for an error code.
inline std::string ErrorText(int err) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

// A new stream of the file with the encoder's parameters and time base; null when it cannot be added.
inline AVStream* AddEncoderStream(AVFormatContext* file, const AVCodecContext* codec) {
    AVStream* stream = avformat_new_stream(file, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0) return nullptr;
    stream->time_base = codec->time_base;
    return stream;
}

} // namespace vx::av
