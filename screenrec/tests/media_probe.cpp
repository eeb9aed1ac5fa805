/*
 * Decodes a recorded file into plain numbers that tests can compare, and separately asks ffprobe
 * about it. DecodeMedia opens a decoder for the best video stream and, if there is one, the best
 * audio stream, then hands each packet to the decoder of its stream. Decoded pictures go to
 * MeasureCentre and sound to TakeAudio, which both add to the caller's TDecodedMedia, so it should
 * start out fresh. ProbeWithFfprobe shares nothing with that path and serves as a second opinion.
 */
#include "screenrec/tests/media_probe.h"

#include "platform/testing/xvfb_server.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <sstream>

namespace framecast::testing {

namespace {

// Owns its codec context; avcodec_free_context accepts null, so a decoder that was never opened
// can be destroyed too.
struct TDecoder {
    AVCodecContext* Context = nullptr;
    ~TDecoder() { avcodec_free_context(&Context); }
    bool Open(const AVStream* stream) {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        Context = codec ? avcodec_alloc_context3(codec) : nullptr;
        return Context && avcodec_parameters_to_context(Context, stream->codecpar) >= 0 &&
               avcodec_open2(Context, codec, nullptr) >= 0;
    }
};

// Converts the whole picture to RGB and averages the 32 x 32 block at its centre. For 1280 x 720
// the block starts at 624, 344. The picture must be at least 32 pixels on each side for the block
// to lie inside it.
void MeasureCentre(const AVFrame* frame, double seconds, TDecodedMedia* media) {
    const int block = 32;
    const int x0 = frame->width / 2 - block / 2;
    const int y0 = frame->height / 2 - block / 2;
    SwsContext* sws =
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws) return;
    std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
    uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding, which the index (y * width + x) * 3 + c below relies on.
    int dstLines[4] = {frame->width * 3, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstLines);
    sws_freeContext(sws);
    int64_t sum[3] = {};
    for (int y = y0; y < y0 + block; ++y)
        for (int x = x0; x < x0 + block; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += rgb[(static_cast<size_t>(y) * frame->width + x) * 3 + c];
    // 1024 pixels; the divisions drop the fraction, so a sum of 261120 gives 255.
    const int n = block * block;
    media->Frames.push_back(
        {seconds, static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)});
}

void TakeAudio(const AVFrame* frame, TDecodedMedia* media) {
    // Counts samples per channel, not the total over channels, so that dividing by the rate gives
    // seconds: 44100 at 22050 Hz is 2 s.
    media->AudioSamples += frame->nb_samples;
    // Other sample formats still count towards the length but leave the peak as it was.
    if (frame->format != AV_SAMPLE_FMT_FLTP) return;
    for (int c = 0; c < frame->ch_layout.nb_channels; ++c) {
        const float* samples = reinterpret_cast<const float*>(frame->extended_data[c]);
        for (int i = 0; i < frame->nb_samples; ++i)
            media->AudioPeak = std::max(media->AudioPeak, std::fabs(samples[i]));
    }
}

} // namespace

bool DecodeMedia(const std::string& path, TDecodedMedia* media, std::string* error) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        *error = "cannot open " + path;
        return false;
    }
    // Closes the input on each return below, early ones included.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> inputOwner(
        input, [](AVFormatContext* c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(input, nullptr) < 0) {
        *error = "no stream information";
        return false;
    }
    media->Format = input->iformat->name;
    const int videoIndex = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    TDecoder video;
    TDecoder audio;
    // A file without video is a failure, while one without sound just leaves the audio fields at
    // their defaults.
    if (videoIndex < 0 || !video.Open(input->streams[videoIndex])) {
        *error = "no decodable video stream";
        return false;
    }
    media->VideoCodec = avcodec_get_name(input->streams[videoIndex]->codecpar->codec_id);
    media->Width = input->streams[videoIndex]->codecpar->width;
    media->Height = input->streams[videoIndex]->codecpar->height;
    if (audioIndex >= 0 && audio.Open(input->streams[audioIndex])) {
        media->AudioCodec = avcodec_get_name(input->streams[audioIndex]->codecpar->codec_id);
        media->AudioRate = audio.Context->sample_rate;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const AVRational videoBase = input->streams[videoIndex]->time_base;
    // Takes out all pictures or sound frames the decoder has ready; one packet can yield none or
    // several. Both decoders share the one frame, which is unreferenced after each use.
    auto drain = [&](TDecoder& decoder, bool isVideo) {
        while (avcodec_receive_frame(decoder.Context, frame) >= 0) {
            if (isVideo) {
                const int64_t ts = frame->best_effort_timestamp;
                // Stream time units become seconds: with a time base of 1/1000, 2000 gives 2.0. A
                // picture without a timestamp gets -1.
                MeasureCentre(frame, ts == AV_NOPTS_VALUE ? -1 : ts * av_q2d(videoBase), media);
            } else {
                TakeAudio(frame, media);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == videoIndex) {
            // A packet the decoder refuses is passed over and decoding goes on, so damage shows up
            // as missing pictures, not as a false return.
            if (avcodec_send_packet(video.Context, packet) >= 0) drain(video, true);
        } else if (packet->stream_index == audioIndex && audio.Context) {
            if (avcodec_send_packet(audio.Context, packet) >= 0) drain(audio, false);
        }
        av_packet_unref(packet);
    }
    // A null packet marks the end of the stream and makes the decoder release the frames it still
    // holds; without it the last pictures could be missing.
    avcodec_send_packet(video.Context, nullptr);
    drain(video, true);
    if (audio.Context) {
        avcodec_send_packet(audio.Context, nullptr);
        drain(audio, false);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return true;
}

std::map<std::string, std::string> ProbeWithFfprobe(const std::string& path) {
    std::string output;
    if (vx::testing::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                 "format=format_name,duration:stream=codec_type,codec_name", "-of",
                                 "default=noprint_wrappers=1", path},
                                &output) != 0)
        return {};
    std::map<std::string, std::string> result;
    std::istringstream lines(output);
    std::string line;
    // ffprobe prints a stream's codec_name before its codec_type, so the name is held here until
    // the type arrives: "codec_name=wmv2" then "codec_type=video" stores "video" as "wmv2".
    std::string codec;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "codec_name") {
            codec = value;
        } else if (key == "codec_type") {
            // The first stream of a kind wins; later ones do not replace it.
            if (!result.count(value)) result[value] = codec;
        } else {
            result[key] = value;
        }
    }
    return result;
}

} // namespace framecast::testing
