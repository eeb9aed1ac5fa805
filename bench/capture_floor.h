// What the capture benchmarks' floors share: the process's CPU time, and a plain FFmpeg writer of
// a lesson file (WMV2 and WMA v2 in ASF) with its two encoders, used in one loop without threads.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <string>
#include <sys/resource.h>

inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct TPlainLessonWriter {
    AVCodecContext* Video = nullptr;
    AVCodecContext* Sound = nullptr;
    AVFormatContext* Out = nullptr;
    AVStream* VideoStream = nullptr;
    AVStream* SoundStream = nullptr;
    AVPacket* Packet = av_packet_alloc();

    // Opens the encoders and writes the file's header; false when anything fails.
    bool Open(const std::string& Path, int Width, int Height, AVRational FrameTime, int64_t VideoBitRate,
              int SampleRate, int64_t SoundBitRate) {
        const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_WMV2);
        const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        Video = avcodec_alloc_context3(vc);
        Video->width = Width;
        Video->height = Height;
        Video->pix_fmt = AV_PIX_FMT_YUV420P;
        Video->time_base = FrameTime;
        Video->bit_rate = VideoBitRate;
        Video->gop_size = 150;
        if (avcodec_open2(Video, vc, nullptr) < 0) return false;
        Sound = avcodec_alloc_context3(ac);
        Sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
        Sound->sample_rate = SampleRate;
        av_channel_layout_default(&Sound->ch_layout, 2);
        Sound->bit_rate = SoundBitRate;
        Sound->time_base = {1, SampleRate};
        if (avcodec_open2(Sound, ac, nullptr) < 0) return false;
        avformat_alloc_output_context2(&Out, nullptr, "asf", Path.c_str());
        if (!Out) return false;
        VideoStream = avformat_new_stream(Out, nullptr);
        avcodec_parameters_from_context(VideoStream->codecpar, Video);
        VideoStream->time_base = Video->time_base;
        SoundStream = avformat_new_stream(Out, nullptr);
        avcodec_parameters_from_context(SoundStream->codecpar, Sound);
        SoundStream->time_base = Sound->time_base;
        return avio_open(&Out->pb, Path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
               avformat_write_header(Out, nullptr) >= 0;
    }
    // Encodes one frame (null: flush) of the picture or the sound and writes what comes out.
    void Encode(bool Picture, const AVFrame* Frame) {
        AVCodecContext* c = Picture ? Video : Sound;
        AVStream* st = Picture ? VideoStream : SoundStream;
        avcodec_send_frame(c, Frame);
        while (avcodec_receive_packet(c, Packet) == 0) {
            av_packet_rescale_ts(Packet, c->time_base, st->time_base);
            Packet->stream_index = st->index;
            av_interleaved_write_frame(Out, Packet);
        }
    }
    // Flushes both encoders and completes the file.
    void Finish() {
        Encode(true, nullptr);
        Encode(false, nullptr);
        av_write_trailer(Out);
    }
    ~TPlainLessonWriter() {
        if (Out) {
            avio_closep(&Out->pb);
            avformat_free_context(Out);
        }
        av_packet_free(&Packet);
        avcodec_free_context(&Video);
        avcodec_free_context(&Sound);
    }
};
