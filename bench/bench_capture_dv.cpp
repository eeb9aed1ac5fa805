// DV camcorder lesson: CPU seconds per second of lesson for the capture engine recording a DV
// stream (the camcorder's pictures at half size with its own sound, WMV2 and WMA v2 in ASF, with
// the preview pictures of the lesson window), beside a bare FFmpeg loop that decodes the same DV
// stream and encodes the same file without threads, preview or media clock. The stream is made
// once by the test DV camera's generator and read from a file at full speed by both.
#include "whiteboard/media/capture_session.h"
#include "whiteboard/media/dv_test_stream.h"

#include "capture_floor.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kFrames = 300; // 10 s of NTSC DV
// NTSC runs at 30000/1001 pictures per second, so 300 frames last 300 * 1001 / 30000 = 10.01 s.
// Both measurements divide their CPU time by this length, so it must follow kFrames.
constexpr double kSeconds = kFrames * 1001.0 / 30000.0;
// The picture is half of the 720 x 480 NTSC frame each way. The plain loop scales to this size
// itself, while the engine gets there through ScaleDivisor = 2, so the two must change together or
// the encoders no longer do equal work.
constexpr int kW = 360, kH = 240, kRate = 32000;
constexpr int64_t kVideoBitRate = 468000, kAudioBitRate = 32000;

// Writes the generated stream into Dir and returns its path, or an empty string if the file cannot
// be opened. The destructor of f closes and flushes the file on return, before either side opens
// it for reading.
std::string MakeDVFile(const QString& Dir) {
    TDVTestStream stream(false);
    std::string bytes;
    while (stream.Frames() < kFrames && stream.NextFrame(bytes)) {
    }
    const QString path = QDir(Dir).filePath("lesson.dv");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes.data(), qint64(bytes.size()));
    return path.toStdString();
}

// The engine: a DV lesson as the board records it (half-size picture, the camcorder's sound).
double EngineCpuPerSecond(const std::string& dv, const QString& dir) {
    TCaptureRequest r;
    r.HasVideo = r.HasAudio = true;
    r.Video = {"dv", dv, false};
    // The sound comes out of the same DV stream as the pictures, which is why r.Audio stays unset.
    r.AudioFromVideo = true;
    r.ScaleDivisor = 2;
    r.FileName = QDir(dir).filePath("engine.wmv").toStdString();
    r.FrameRate = 30;
    r.VideoBitRate = kVideoBitRate;
    r.SampleRate = kRate;
    r.Channels = 2;
    r.AudioBitRate = kAudioBitRate;
    r.PreviewWidth = kW; // the lesson's preview window
    r.PreviewHeight = kH;
    // Atomic because the Fault sink may set it from another thread while this one polls. It is
    // declared before the session, so it outlives the session whose sinks refer to it.
    std::atomic<bool> ended{false};
    TCaptureSinks sinks;
    sinks.Frame = [](const QImage& img) { benchmark::DoNotOptimize(img.constBits()); };
    sinks.Fault = [&](const std::string&) { ended = true; }; // the end of the file
    const double cpu0 = CpuSeconds();
    auto s = TCaptureSession::Start(r, sinks, nullptr);
    if (!s) return -1;
    // CPU time is measured, not elapsed time, so sleeping between polls adds next to nothing to
    // the result.
    while (!ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stop comes before the second clock reading, so the work of ending the recording is counted,
    // just as the plain loop counts its Finish.
    s->Stop();
    return (CpuSeconds() - cpu0) / kSeconds;
}

// The floor: demux, decode, scale and resample, encode, write; one loop.
double PlainCpuPerSecond(const std::string& dv, const QString& dir) {
    const std::string path = QDir(dir).filePath("plain.wmv").toStdString();
    const double cpu0 = CpuSeconds();
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, dv.c_str(), av_find_input_format("dv"), nullptr) < 0) return -1;
    avformat_find_stream_info(in, nullptr);
    const int vi = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int ai = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (vi < 0 || ai < 0) return -1;
    // Opens a decoder for stream i with the parameters found by the demuxer. The caller owns the
    // context and frees it at the end of the function.
    auto decoder = [&](int i) {
        const AVCodec* c = avcodec_find_decoder(in->streams[i]->codecpar->codec_id);
        AVCodecContext* d = avcodec_alloc_context3(c);
        avcodec_parameters_to_context(d, in->streams[i]->codecpar);
        avcodec_open2(d, c, nullptr);
        return d;
    };
    AVCodecContext* vd = decoder(vi);
    AVCodecContext* ad = decoder(ai);
    TPlainLessonWriter out;
    // The picture time base is one frame, 1001/30000 s, so picture times simply count 0, 1, 2;
    // frame 299 starts at 299 * 1001 / 30000 = 9.977 s.
    if (!out.Open(path, kW, kH, {1001, 30000}, kVideoBitRate, kRate, kAudioBitRate)) return -1;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* raw = av_frame_alloc();
    AVFrame* yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = kW;
    yuv->height = kH;
    av_frame_get_buffer(yuv, 0);
    // Both converters are made at the first decoded frame of their kind, because the source's
    // formats are taken from the frame itself.
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    // Decoded sound blocks need not be as long as the encoder's frames, so the FIFO cuts them
    // anew. With blocks of 1068 samples and a frame of 2048, two blocks give 2136: one frame goes
    // out and 88 samples wait. The size given here is only a start, as writing enlarges the FIFO
    // when needed.
    AVAudioFifo* fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, kRate);
    AVFrame* snd = av_frame_alloc();
    snd->format = AV_SAMPLE_FMT_FLTP;
    snd->nb_samples = out.Sound->frame_size;
    snd->sample_rate = kRate;
    av_channel_layout_default(&snd->ch_layout, 2);
    av_frame_get_buffer(snd, 0);
    int64_t vpts = 0, apts = 0;
    auto encodeSound = [&](bool flush) {
        // Normally only full frames leave the FIFO; with flush set the loop goes on until it is
        // empty, so a remainder shorter than a frame is not left behind.
        while (av_audio_fifo_size(fifo) >= out.Sound->frame_size || (flush && av_audio_fifo_size(fifo) > 0)) {
            // The encoder may still hold a reference to the buffer of the previous frame. This
            // call gives snd a buffer of its own in that case, so that new samples do not
            // overwrite ones still in use.
            av_frame_make_writable(snd);
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(snd->data), out.Sound->frame_size);
            // Sound times count samples per channel: frame n starts at n * frame_size.
            snd->pts = apts;
            apts += out.Sound->frame_size;
            out.Encode(false, snd);
        }
    };
    while (av_read_frame(in, pkt) >= 0) {
        const bool video = pkt->stream_index == vi;
        if (!video && pkt->stream_index != ai) {
            // Each packet must be released before the next read, including those of streams that
            // are not used.
            av_packet_unref(pkt);
            continue;
        }
        AVCodecContext* d = video ? vd : ad;
        avcodec_send_packet(d, pkt);
        av_packet_unref(pkt);
        while (avcodec_receive_frame(d, raw) == 0) {
            if (video) {
                if (!sws)
                    sws = sws_getContext(raw->width, raw->height, AVPixelFormat(raw->format), kW, kH,
                                         AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
                av_frame_make_writable(yuv);
                sws_scale(sws, raw->data, raw->linesize, 0, raw->height, yuv->data, yuv->linesize);
                yuv->pts = vpts++;
                out.Encode(true, yuv);
            } else {
                if (!swr) {
                    AVChannelLayout stereo{};
                    av_channel_layout_default(&stereo, 2);
                    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLTP, kRate, &raw->ch_layout,
                                        AVSampleFormat(raw->format), raw->sample_rate, 0, nullptr);
                    swr_init(swr);
                }
                uint8_t* conv[2] = {nullptr, nullptr};
                // An upper bound that includes samples the resampler still holds back, so the
                // conversion cannot run out of room; got is the number really produced.
                const int cap = swr_get_out_samples(swr, raw->nb_samples);
                av_samples_alloc(conv, nullptr, 2, cap, AV_SAMPLE_FMT_FLTP, 0);
                const int got = swr_convert(swr, conv, cap, const_cast<const uint8_t**>(raw->extended_data),
                                            raw->nb_samples);
                if (got > 0) av_audio_fifo_write(fifo, reinterpret_cast<void**>(conv), got);
                // The planes of both channels lie in one allocation that starts at conv[0], so
                // this frees conv[1] as well.
                av_freep(&conv[0]);
                encodeSound(false);
            }
            av_frame_unref(raw);
        }
    }
    encodeSound(true);
    out.Finish();
    sws_freeContext(sws);
    // This and sws_freeContext accept null, which matters when no frame of that kind was decoded
    // and the converter was never made.
    swr_free(&swr);
    av_audio_fifo_free(fifo);
    av_frame_free(&raw);
    av_frame_free(&yuv);
    av_frame_free(&snd);
    av_packet_free(&pkt);
    avcodec_free_context(&vd);
    avcodec_free_context(&ad);
    avformat_close_input(&in);
    return (CpuSeconds() - cpu0) / kSeconds;
}

void BM_DVLessonCpuPerSecond(benchmark::State& state) {
    QTemporaryDir dir;
    // The stream is made before the measured rounds, so its generation is in neither CPU figure.
    const std::string dv = MakeDVFile(dir.path());
    double engine = 0, plain = 0;
    for (auto _ : state) {
        engine = EngineCpuPerSecond(dv, dir.path());
        plain = PlainCpuPerSecond(dv, dir.path());
    }
    // The counters show the last of the three rounds, since each round overwrites engine and
    // plain.
    state.counters["engine_cpu_s_per_s"] = engine;
    state.counters["floor_cpu_s_per_s"] = plain;
    state.counters["ratio"] = plain > 0 ? engine / plain : 0;
}
BENCHMARK(BM_DVLessonCpuPerSecond)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
