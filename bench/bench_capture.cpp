// Capture engine: CPU time per second of a camera lesson at 640 x 480 from the synthetic camera
// and microphone, beside a plain FFmpeg loop that encodes the same pictures and sound into the same
// kind of file; and the accuracy of stroke times against the media clock after 10 minutes, from a
// simulation of the engine's own position source (TMediaClock) with jittered sound blocks and clock
// ticks, beside reading the sample count directly at each stroke.
#include "whiteboard/media/capture_session.h"
#include "whiteboard/media/media_clock.h"

#include "capture_floor.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace {

constexpr int kSeconds = 4;

TCaptureRequest CameraLesson(const std::string& file) {
    TCaptureRequest r;
    r.HasVideo = r.HasAudio = true;
    r.Video = {"lavfi", "testsrc2=size=640x480:rate=30", true};
    r.Audio = {"lavfi", "sine=frequency=440:sample_rate=44100:samples_per_frame=441", true};
    r.FileName = file;
    r.Width = 640;
    r.Height = 480;
    r.FrameRate = 30;
    r.VideoBitRate = 736000;
    r.SampleRate = 44100;
    r.Channels = 2;
    r.AudioBitRate = 64000;
    r.PreviewWidth = 320; // the lesson's preview window
    r.PreviewHeight = 240;
    return r;
}

// The engine: a real-time camera lesson; CPU seconds per recorded second.
double EngineCpuPerSecond() {
    QTemporaryDir dir;
    TCaptureSinks sinks;
    sinks.Frame = [](const QImage& img) { benchmark::DoNotOptimize(img.constBits()); };
    const double cpu0 = CpuSeconds();
    auto s = TCaptureSession::Start(CameraLesson(QDir(dir.path()).filePath("v.wmv").toStdString()), sinks,
                                    nullptr);
    if (!s) return -1;
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    const double media = double(s->Position()) / 1e7;
    s->Stop();
    return (CpuSeconds() - cpu0) / media;
}

// The floor: one loop, no threads, no pacing, no preview: read the same synthetic pictures and
// sound, encode WMV2 and WMA v2, write ASF. CPU seconds per second of media.
double PlainCpuPerSecond() {
    avdevice_register_all();
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("plain.wmv").toStdString();
    const double cpu0 = CpuSeconds();
    AVFormatContext* vin = nullptr;
    AVFormatContext* ain = nullptr;
    const AVInputFormat* lavfi = av_find_input_format("lavfi");
    avformat_open_input(&vin, "testsrc2=size=640x480:rate=30", lavfi, nullptr);
    avformat_open_input(&ain, "sine=frequency=440:sample_rate=44100:samples_per_frame=1024", lavfi, nullptr);
    TPlainLessonWriter out;
    if (!out.Open(path, 640, 480, {1, 30}, 736000, 44100, 64000)) return -1;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = 640;
    yuv->height = 480;
    av_frame_get_buffer(yuv, 0);
    AVFrame* snd = av_frame_alloc();
    snd->format = AV_SAMPLE_FMT_FLTP;
    snd->nb_samples = out.Sound->frame_size;
    av_channel_layout_default(&snd->ch_layout, 2);
    av_frame_get_buffer(snd, 0);
    // Pictures: the source gives raw RGB, converted once per frame as the engine does.
    const AVCodecParameters* vp = vin->streams[0]->codecpar;
    SwsContext* sws = sws_getContext(vp->width, vp->height, AVPixelFormat(vp->format), 640, 480,
                                     AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVCodecContext* vd = avcodec_alloc_context3(avcodec_find_decoder(vp->codec_id));
    avcodec_parameters_to_context(vd, vp);
    avcodec_open2(vd, avcodec_find_decoder(vp->codec_id), nullptr);
    AVFrame* raw = av_frame_alloc();
    for (int i = 0; i < 30 * kSeconds; ++i) {
        if (av_read_frame(vin, pkt) < 0) break;
        avcodec_send_packet(vd, pkt);
        av_packet_unref(pkt);
        while (avcodec_receive_frame(vd, raw) == 0) {
            av_frame_make_writable(yuv);
            sws_scale(sws, raw->data, raw->linesize, 0, raw->height, yuv->data, yuv->linesize);
            yuv->pts = i;
            out.Encode(true, yuv);
        }
    }
    // Sound: a sine of the same length straight into the encoder.
    int64_t pts = 0;
    while (pts < int64_t(44100) * kSeconds) {
        av_frame_make_writable(snd);
        for (int c = 0; c < 2; ++c) {
            auto* d = reinterpret_cast<float*>(snd->data[c]);
            for (int k = 0; k < snd->nb_samples; ++k)
                d[k] = float(0.5 * std::sin(2 * M_PI * 440 * double(pts + k) / 44100));
        }
        snd->pts = pts;
        pts += snd->nb_samples;
        out.Encode(false, snd);
    }
    out.Finish();
    sws_freeContext(sws);
    av_frame_free(&raw);
    av_frame_free(&yuv);
    av_frame_free(&snd);
    av_packet_free(&pkt);
    avcodec_free_context(&vd);
    avformat_close_input(&vin);
    avformat_close_input(&ain);
    return (CpuSeconds() - cpu0) / kSeconds;
}

void BM_CameraLessonCpuPerSecond(benchmark::State& state) {
    double engine = 0, plain = 0;
    for (auto _ : state) {
        engine = EngineCpuPerSecond();
        plain = PlainCpuPerSecond();
    }
    state.counters["engine_cpu_s_per_s"] = engine;
    state.counters["floor_cpu_s_per_s"] = plain;
    state.counters["ratio"] = plain > 0 ? engine / plain : 0;
}
BENCHMARK(BM_CameraLessonCpuPerSecond)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Ten minutes simulated in 0.1 ms steps: a sound card whose 10 ms blocks (441 samples) arrive up to
// 4 ms late, a recording clock that ticks every 10 ms up to 2 ms late, and a stroke every 137 ms that
// takes the media time of the latest tick. The error is the distance between a stroke's time and the
// media time of the sound being captured when it was drawn.
void BM_StrokeTimeAccuracyAfterTenMinutes(benchmark::State& state) {
    double worstEngine = 0, worstPlain = 0, meanEngine = 0;
    for (auto _ : state) {
        int64_t nowNs = 0;
        TMediaClock clock([&] { return nowNs; });
        clock.Start(true, 44100);
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> blockLate(0, 40), tickLate(0, 20); // in 0.1 ms steps
        const int64_t stepNs = 100000, total = int64_t(600) * 10000;          // 10 minutes in 0.1 ms steps
        int64_t nextBlock = 100 + blockLate(rng), nextTick = 100 + tickLate(rng), nextStroke = 1370;
        int64_t blocks = 0, ticks = 0;
        double currMediaPos = 0, sum = 0;
        int strokes = 0;
        worstEngine = worstPlain = 0;
        for (int64_t step = 0; step < total; ++step) {
            nowNs = step * stepNs;
            if (step == nextBlock) {
                clock.AddSamples(441);
                ++blocks;
                nextBlock = (blocks + 1) * 100 + blockLate(rng);
            }
            if (step == nextTick) {
                currMediaPos = double(clock.Position()) * 1e-7;
                ++ticks;
                nextTick = (ticks + 1) * 100 + tickLate(rng);
            }
            if (step == nextStroke) {
                const double truth = double(step) * 1e-4; // the sound captured at this instant
                const double plain = double(blocks * 441) / 44100.0;
                if (step > total - 600000) { // the last minute
                    worstEngine = std::max(worstEngine, std::abs(currMediaPos - truth));
                    worstPlain = std::max(worstPlain, std::abs(plain - truth));
                }
                sum += std::abs(currMediaPos - truth);
                ++strokes;
                nextStroke += 1370;
            }
        }
        meanEngine = sum / strokes;
        benchmark::DoNotOptimize(currMediaPos);
    }
    state.counters["engine_worst_ms"] = worstEngine * 1000;
    state.counters["engine_mean_ms"] = meanEngine * 1000;
    state.counters["floor_worst_ms"] = worstPlain * 1000;
    state.counters["ratio"] = worstPlain > 0 ? worstEngine / worstPlain : 0;
}
BENCHMARK(BM_StrokeTimeAccuracyAfterTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
