#include "capture_session.h"

#include "whiteboard/media/capture_devices.h"
#include "whiteboard/media/dv_test_stream.h"

#include "platform/av_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vx::av::ErrorText;
using TInput = vx::av::TInputContext;
using TCodec = vx::av::TCodecContext;
using TFifo = vx::av::TAudioFifo;
using vx::av::TFrame;
using vx::av::TPacket;
using vx::av::TSwr;
using vx::av::TSws;

// One opened source: its input, the stream read and the decoder of that stream; a camera that
// interleaves its sound also has that stream and its decoder.
struct TSourceReader {
    std::shared_ptr<void> Feed; // a generated stream's reader; outlives Input
    TInput Input;
    int StreamIndex = -1;
    TCodec Decoder;
    int SoundStreamIndex = -1;
    TCodec SoundDecoder;
    bool Synthetic = false;
    // Pacing of a synthetic source: its first packet stands for the start of the session.
    int64_t FirstPts = AV_NOPTS_VALUE;
};

// How long a stop waits at most for a synthetic source to deliver what it had made up to the stop
// (it always can: only a machine too loaded to keep up leaves it behind).
constexpr int64_t kMaxDrainNs = 20'000'000'000;

// The sound heard while a session runs: FFmpeg's PulseAudio output, else ALSA's default device.
// Any failure leaves the session silent, never stopped.
class TSoundOut {
  public:
    ~TSoundOut() { Close(); }
    void Open(int Rate, int Channels) {
        for (const char* name : {"pulse", "alsa"}) {
            if (avformat_alloc_output_context2(&Out, nullptr, name, "default") < 0 || !Out) {
                Out = nullptr;
                continue;
            }
            AVStream* st = avformat_new_stream(Out, nullptr);
            if (st) {
                st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
                st->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
                st->codecpar->sample_rate = Rate;
                av_channel_layout_default(&st->codecpar->ch_layout, Channels);
                st->time_base = AVRational{1, Rate};
            }
            if (st && avformat_write_header(Out, nullptr) >= 0) {
                FrameBytes = 2 * Channels;
                return;
            }
            avformat_free_context(Out);
            Out = nullptr;
        }
    }
    void Write(const QByteArray& Samples) {
        if (!Out || Samples.isEmpty()) return;
        TPacket p(av_packet_alloc());
        if (!p || av_new_packet(p.get(), int(Samples.size())) < 0) return;
        memcpy(p->data, Samples.constData(), size_t(Samples.size()));
        p->pts = p->dts = Pts;
        Pts += Samples.size() / FrameBytes;
        if (av_write_frame(Out, p.get()) < 0) Close();
    }
    void Close() {
        if (!Out) return;
        av_write_trailer(Out);
        avformat_free_context(Out);
        Out = nullptr;
    }

  private:
    AVFormatContext* Out = nullptr;
    int64_t Pts = 0;
    int FrameBytes = 4;
};

// Brings the file being recorded to the disk once a second, beside the writes (which reach the
// kernel packet by packet): a power cut loses at most the last second, and no packet ever waits
// for the disk.
class TDiskSync {
  public:
    ~TDiskSync() { Stop(); }
    void Start(const std::string& Path) {
        Stop();
        Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (Fd < 0) return;
        Quit = false;
        Worker = std::thread([this] {
            std::unique_lock lock(Mutex);
            while (!Wake.wait_for(lock, std::chrono::seconds(1), [this] { return Quit; }))
                ::fdatasync(Fd);
        });
    }
    // Stops the syncing, bringing what was written so far to the disk one last time.
    void Stop() {
        if (Worker.joinable()) {
            {
                std::lock_guard lock(Mutex);
                Quit = true;
            }
            Wake.notify_all();
            Worker.join();
        }
        if (Fd < 0) return;
        ::fdatasync(Fd);
        ::close(Fd);
        Fd = -1;
    }

  private:
    int Fd = -1;
    bool Quit = false;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::thread Worker;
};

} // namespace

struct TCaptureSession::TImpl {
    TCaptureRequest Request;
    TCaptureSinks Sinks;
    TMediaClock Clock;
    std::atomic<bool> Stopping{false};
    // Steady times of the start of the capture threads and of the stop.
    int64_t StartNs = 0;
    std::atomic<int64_t> StopNs{0};
    std::atomic<bool> PausedFlag{false};
    bool Stopped = false;
    bool StopResult = false;

    TSourceReader VideoIn, AudioIn;
    std::thread VideoThread, AudioThread;

    // The file and its encoders.
    AVFormatContext* File = nullptr;
    bool FileCreated = false;
    TCodec VideoEnc, AudioEnc;
    AVStream* VideoStream = nullptr;
    AVStream* AudioStream = nullptr;
    std::mutex FileMutex;
    std::atomic<bool> FileFailed{false};
    TDiskSync FileSync;

    // Video state (video thread only).
    TSws ToEncoder, ToPreview, ToGrab;
    int ToGrabSrcW = 0, ToGrabSrcH = 0, ToGrabFmt = -1;
    int ToEncoderSrcW = 0, ToEncoderSrcH = 0, ToEncoderFmt = -1;
    int ToPreviewSrcW = 0, ToPreviewSrcH = 0, ToPreviewFmt = -1;
    int64_t LastVideoPts = -1;
    std::atomic<int> NativeW{0}, NativeH{0};

    // Sound state (sound thread only, then Stop).
    TSwr Resampler;
    int ResamplerFmt = -1, ResamplerRate = 0, ResamplerChannels = 0;
    TFifo Fifo;
    int64_t AudioPts = 0;
    int64_t SamplesToFile = 0;
    TSoundOut Speaker;

    explicit TImpl(TMediaClock::TNowSource Now) : Clock(std::move(Now)) {}
    ~TImpl() { Discard(); }

    bool OpenSource(const TCaptureSource& Source, AVMediaType Type, TSourceReader& Reader, std::string* Error,
                    bool WithSound = false);
    bool OpenFile(std::string* Error);
    void Discard();

    bool Pace(TSourceReader& Reader, const AVPacket* Packet);
    void ReadLoop(TSourceReader& Reader, bool Video);
    void OnVideoFrame(AVFrame* Frame);
    void OnAudioFrame(AVFrame* Frame);
    void EncodeAudioFromFifo(bool Flush);
    bool Encode(AVCodecContext* Codec, AVStream* Stream, const AVFrame* Frame);
    void Fault(const std::string& Why) {
        if (Sinks.Fault) Sinks.Fault(Why);
    }
};

namespace {

int InterruptRequested(void* opaque) {
    return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

} // namespace

namespace {

bool OpenDecoder(AVFormatContext* Ctx, int Index, TCodec& Decoder) {
    const AVCodecParameters* par = Ctx->streams[Index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    Decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    return Decoder && avcodec_parameters_to_context(Decoder.get(), par) >= 0 &&
           avcodec_open2(Decoder.get(), codec, nullptr) >= 0;
}

} // namespace

bool TCaptureSession::TImpl::OpenSource(const TCaptureSource& Source, AVMediaType Type, TSourceReader& Reader,
                                        std::string* Error, bool WithSound) {
    static const bool registered = [] {
        avdevice_register_all();
        return true;
    }();
    (void)registered;
    const AVInputFormat* format = av_find_input_format(Source.Format.c_str());
    if (!format) {
        *Error = "no input format " + Source.Format;
        return false;
    }
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx) {
        *Error = "out of memory";
        return false;
    }
    // A blocked device read gives up as soon as the session stops. A synthetic source never
    // blocks; it is read on after the stop up to the stop's time.
    if (!Source.Synthetic) {
        ctx->interrupt_callback.callback = InterruptRequested;
        ctx->interrupt_callback.opaque = &Stopping;
    }
    // The generated DV camera's frames come from memory through the same demuxer as a file's.
    const bool generated = Source.Format == "dv" && Source.Url == TestDVStreamUrl;
    if (generated && !(Reader.Feed = AttachDVTestStream(ctx, Error))) {
        avformat_free_context(ctx);
        return false;
    }
    if (Source.Format == "dv" || Source.Format == "iec61883") {
        // Every DV frame describes the whole stream: a few are enough to learn it, and a longer
        // look would hold the pictures back.
        ctx->probesize = 4 * 144000;
        ctx->max_analyze_duration = 200000;
    }
    // A camcorder is picked by its GUID among the bus's devices; FFmpeg's address is "auto".
    const bool camcorder = Source.Format == "iec61883";
    AVDictionary* options = nullptr;
    if (camcorder) {
        av_dict_set(&options, "dvguid", Source.Url.c_str(), 0);
        av_dict_set(&options, "dvtype", "dv", 0);
    }
    const char* url = generated ? "" : camcorder ? "auto" : Source.Url.c_str();
    int ret = avformat_open_input(&ctx, url, format, &options);
    av_dict_free(&options);
    if (ret < 0) {
        *Error = "cannot open " + Source.Url + ": " + ErrorText(ret);
        return false; // avformat_open_input frees the context on failure
    }
    Reader.Input.reset(ctx);
    Reader.StreamIndex = av_find_best_stream(ctx, Type, -1, -1, nullptr, 0);
    if (Reader.StreamIndex < 0) {
        *Error = "no stream in " + Source.Url;
        return false;
    }
    // A DV stream tells its picture size with its first frames.
    if (Type == AVMEDIA_TYPE_VIDEO && ctx->streams[Reader.StreamIndex]->codecpar->width <= 0)
        avformat_find_stream_info(ctx, nullptr);
    if (!OpenDecoder(ctx, Reader.StreamIndex, Reader.Decoder)) {
        *Error = "cannot decode " + Source.Url;
        return false;
    }
    if (WithSound) {
        // A DV stream announces its sound with the first frames that carry it.
        if (av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) < 0)
            avformat_find_stream_info(ctx, nullptr);
        Reader.SoundStreamIndex = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (Reader.SoundStreamIndex < 0 || !OpenDecoder(ctx, Reader.SoundStreamIndex, Reader.SoundDecoder)) {
            *Error = "no sound in " + Source.Url;
            return false;
        }
    }
    Reader.Synthetic = Source.Synthetic;
    return true;
}

bool TCaptureSession::TImpl::OpenFile(std::string* Error) {
    const TCaptureRequest& r = Request;
    const bool wav = r.Container == TCaptureContainer::Wav;
    if (r.HasVideo && !wav) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
        VideoEnc.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!VideoEnc) {
            *Error = "no WMV2 encoder";
            return false;
        }
        VideoEnc->width = r.Width & ~1;
        VideoEnc->height = r.Height & ~1;
        VideoEnc->pix_fmt = AV_PIX_FMT_YUV420P;
        VideoEnc->time_base = AVRational{1, r.FrameRate};
        VideoEnc->framerate = AVRational{r.FrameRate, 1};
        VideoEnc->bit_rate = r.VideoBitRate;
        VideoEnc->gop_size = 5 * r.FrameRate; // a key frame every five seconds keeps seeking quick
        VideoEnc->max_b_frames = 0;
        const int ret = avcodec_open2(VideoEnc.get(), codec, nullptr);
        if (ret < 0) {
            *Error = "cannot open the WMV2 encoder: " + ErrorText(ret);
            return false;
        }
    }
    if (r.HasAudio) {
        const AVCodec* codec = avcodec_find_encoder(wav ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_WMAV2);
        AudioEnc.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!AudioEnc) {
            *Error = "no sound encoder";
            return false;
        }
        AudioEnc->sample_fmt = wav ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        AudioEnc->sample_rate = r.SampleRate;
        av_channel_layout_default(&AudioEnc->ch_layout, r.Channels);
        AudioEnc->bit_rate = r.AudioBitRate;
        AudioEnc->time_base = AVRational{1, r.SampleRate};
        const int ret = avcodec_open2(AudioEnc.get(), codec, nullptr);
        if (ret < 0) {
            *Error = "cannot open the sound encoder: " + ErrorText(ret);
            return false;
        }
        Fifo.reset(av_audio_fifo_alloc(AudioEnc->sample_fmt, r.Channels, r.SampleRate));
        if (!Fifo) {
            *Error = "out of memory";
            return false;
        }
    }
    if (avformat_alloc_output_context2(&File, nullptr, wav ? "wav" : "asf", nullptr) < 0 || !File) {
        *Error = "no file writer";
        return false;
    }
    if (VideoEnc && !(VideoStream = vx::av::AddEncoderStream(File, VideoEnc.get()))) {
        *Error = "cannot add the picture stream";
        return false;
    }
    if (AudioEnc && !(AudioStream = vx::av::AddEncoderStream(File, AudioEnc.get()))) {
        *Error = "cannot add the sound stream";
        return false;
    }
    struct stat before {};
    const bool existed = lstat(r.FileName.c_str(), &before) == 0;
    int ret = avio_open(&File->pb, r.FileName.c_str(), AVIO_FLAG_WRITE);
    if (ret < 0) {
        *Error = "cannot create " + r.FileName + ": " + ErrorText(ret);
        return false;
    }
    FileCreated = !existed;
    // Every packet reaches the file as it is written: a recording whose program is killed keeps
    // what was recorded up to that moment.
    File->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    ret = avformat_write_header(File, nullptr);
    if (ret < 0) {
        *Error = "cannot write " + r.FileName + ": " + ErrorText(ret);
        return false;
    }
    FileSync.Start(r.FileName);
    return true;
}

void TCaptureSession::TImpl::Discard() {
    if (!File) return;
    if (File->pb) avio_closep(&File->pb);
    FileSync.Stop();
    avformat_free_context(File);
    File = nullptr;
}

// A synthetic source stands for a device that captures from the start of the session whether or
// not its thread runs: a packet is held back until its time, and a thread that starts late or is
// held back by the system catches up. After the stop of a recording the packets up to the stop's
// time are still written (as a device's buffer would still hold them); false ends the reading.
bool TCaptureSession::TImpl::Pace(TSourceReader& Reader, const AVPacket* Packet) {
    if (!Reader.Synthetic) return true;
    if (Packet->pts == AV_NOPTS_VALUE) return !Stopping;
    const AVRational tb = Reader.Input->streams[Reader.StreamIndex]->time_base;
    if (Reader.FirstPts == AV_NOPTS_VALUE) Reader.FirstPts = Packet->pts;
    const int64_t dueNs =
        StartNs + av_rescale_q(Packet->pts - Reader.FirstPts, tb, AVRational{1, 1000000000});
    for (;;) {
        const int64_t now = TMediaClock::SteadyNowNs();
        if (Stopping) return File && !FileFailed && dueNs <= StopNs && now < StopNs + kMaxDrainNs;
        const int64_t wait = dueNs - now;
        if (wait <= 0) return true;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<int64_t>(wait, 20000000)));
    }
}

void TCaptureSession::TImpl::ReadLoop(TSourceReader& Reader, bool Video) {
    TPacket packet(av_packet_alloc());
    TFrame frame(av_frame_alloc());
    if (!packet || !frame) return;
    while (!Stopping || Reader.Synthetic) {
        const int ret = av_read_frame(Reader.Input.get(), packet.get());
        if (ret == AVERROR(EAGAIN)) {
            if (Stopping) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (ret < 0) {
            if (!Stopping)
                Fault(std::string(Video ? "camera" : "sound input") + " stopped: " + ErrorText(ret));
            return;
        }
        // A camera's interleaved sound travels in the same stream of packets as its pictures.
        const bool main = packet->stream_index == Reader.StreamIndex;
        const bool sound = !main && packet->stream_index == Reader.SoundStreamIndex;
        if (!main && !sound) {
            av_packet_unref(packet.get());
            continue;
        }
        if (main && !Pace(Reader, packet.get())) {
            av_packet_unref(packet.get());
            return;
        }
        AVCodecContext* decoder = main ? Reader.Decoder.get() : Reader.SoundDecoder.get();
        if (avcodec_send_packet(decoder, packet.get()) < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        av_packet_unref(packet.get());
        while (avcodec_receive_frame(decoder, frame.get()) == 0) {
            if (Video && main)
                OnVideoFrame(frame.get());
            else
                OnAudioFrame(frame.get());
            av_frame_unref(frame.get());
        }
    }
}

void TCaptureSession::TImpl::OnVideoFrame(AVFrame* Frame) {
    NativeW = Frame->width;
    NativeH = Frame->height;
    if (Sinks.Grab && Frame->width > 0 && Frame->height > 0) {
        if (!ToGrab || ToGrabSrcW != Frame->width || ToGrabSrcH != Frame->height ||
            ToGrabFmt != Frame->format) {
            ToGrab.reset(sws_getContext(Frame->width, Frame->height, AVPixelFormat(Frame->format),
                                        Frame->width, Frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                        nullptr, nullptr));
            ToGrabSrcW = Frame->width;
            ToGrabSrcH = Frame->height;
            ToGrabFmt = Frame->format;
        }
        if (ToGrab) {
            QImage image(Frame->width, Frame->height, QImage::Format_RGB32);
            uint8_t* dst[1] = {image.bits()};
            const int stride[1] = {int(image.bytesPerLine())};
            sws_scale(ToGrab.get(), Frame->data, Frame->linesize, 0, Frame->height, dst, stride);
            Sinks.Grab(image);
        }
    }
    if (Sinks.Frame && Request.PreviewWidth > 0 && Request.PreviewHeight > 0 && Frame->width > 0 &&
        Frame->height > 0) {
        // The preview keeps the camera's aspect inside the requested box.
        const double s = std::min({1.0, double(Request.PreviewWidth) / Frame->width,
                                   double(Request.PreviewHeight) / Frame->height});
        const int w = std::max(2, int(std::lround(Frame->width * s))),
                  h = std::max(2, int(std::lround(Frame->height * s)));
        if (!ToPreview || ToPreviewSrcW != Frame->width || ToPreviewSrcH != Frame->height ||
            ToPreviewFmt != Frame->format) {
            ToPreview.reset(sws_getContext(Frame->width, Frame->height, AVPixelFormat(Frame->format), w, h,
                                           AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
            ToPreviewSrcW = Frame->width;
            ToPreviewSrcH = Frame->height;
            ToPreviewFmt = Frame->format;
        }
        if (ToPreview) {
            QImage image(w, h, QImage::Format_RGB32);
            uint8_t* dst[1] = {image.bits()};
            const int stride[1] = {int(image.bytesPerLine())};
            sws_scale(ToPreview.get(), Frame->data, Frame->linesize, 0, Frame->height, dst, stride);
            Sinks.Frame(image);
        }
    }
    if (!VideoEnc || PausedFlag || FileFailed) return;
    // The picture is stamped with the media clock, so it stays in step with the sound.
    const int64_t pts = av_rescale_q(Clock.Position(), AVRational{1, 10000000}, VideoEnc->time_base);
    if (pts <= LastVideoPts) return; // faster than the file's frame rate: this picture is left out
    if (!ToEncoder || ToEncoderSrcW != Frame->width || ToEncoderSrcH != Frame->height ||
        ToEncoderFmt != Frame->format) {
        ToEncoder.reset(sws_getContext(Frame->width, Frame->height, AVPixelFormat(Frame->format),
                                       VideoEnc->width, VideoEnc->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                       nullptr, nullptr, nullptr));
        ToEncoderSrcW = Frame->width;
        ToEncoderSrcH = Frame->height;
        ToEncoderFmt = Frame->format;
    }
    if (!ToEncoder) return;
    TFrame out(av_frame_alloc());
    if (!out) return;
    out->format = AV_PIX_FMT_YUV420P;
    out->width = VideoEnc->width;
    out->height = VideoEnc->height;
    if (av_frame_get_buffer(out.get(), 0) < 0) return;
    sws_scale(ToEncoder.get(), Frame->data, Frame->linesize, 0, Frame->height, out->data, out->linesize);
    out->pts = pts;
    LastVideoPts = pts;
    Encode(VideoEnc.get(), VideoStream, out.get());
}

void TCaptureSession::TImpl::OnAudioFrame(AVFrame* Frame) {
    const int channels = Request.Channels;
    const AVSampleFormat outFmt = AudioEnc ? AudioEnc->sample_fmt : AV_SAMPLE_FMT_S16;
    if (!Resampler || ResamplerFmt != Frame->format || ResamplerRate != Frame->sample_rate ||
        ResamplerChannels != Frame->ch_layout.nb_channels) {
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, channels);
        SwrContext* swr = nullptr;
        if (swr_alloc_set_opts2(&swr, &outLayout, outFmt, Request.SampleRate, &Frame->ch_layout,
                                AVSampleFormat(Frame->format), Frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            Resampler.reset();
            return;
        }
        Resampler.reset(swr);
        ResamplerFmt = Frame->format;
        ResamplerRate = Frame->sample_rate;
        ResamplerChannels = Frame->ch_layout.nb_channels;
    }
    const int capacity = swr_get_out_samples(Resampler.get(), Frame->nb_samples);
    if (capacity <= 0) return;
    TFrame out(av_frame_alloc());
    if (!out) return;
    out->format = outFmt;
    out->sample_rate = Request.SampleRate;
    av_channel_layout_default(&out->ch_layout, channels);
    out->nb_samples = capacity;
    if (av_frame_get_buffer(out.get(), 0) < 0) return;
    const int got = swr_convert(Resampler.get(), out->data, capacity,
                                const_cast<const uint8_t**>(Frame->extended_data), Frame->nb_samples);
    if (got <= 0) return;

    if (Sinks.Sound || Request.PlaySound) {
        // The level meters get 16-bit interleaved samples, whatever the file holds.
        QByteArray block(got * channels * 2, Qt::Uninitialized);
        auto* dst = reinterpret_cast<int16_t*>(block.data());
        if (outFmt == AV_SAMPLE_FMT_S16) {
            memcpy(dst, out->data[0], size_t(block.size()));
        } else {
            for (int i = 0; i < got; ++i)
                for (int c = 0; c < channels; ++c) {
                    const float v = reinterpret_cast<const float*>(out->data[c])[i];
                    dst[i * channels + c] = int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
                }
        }
        Speaker.Write(block);
        if (Sinks.Sound) Sinks.Sound(block);
    }
    if (!AudioEnc || PausedFlag || FileFailed) return;
    if (Request.MaxSeconds > 0 && SamplesToFile >= int64_t(Request.MaxSeconds) * Request.SampleRate) return;
    if (av_audio_fifo_write(Fifo.get(), reinterpret_cast<void**>(out->data), got) < got) return;
    SamplesToFile += got;
    Clock.AddSamples(got);
    EncodeAudioFromFifo(false);
}

void TCaptureSession::TImpl::EncodeAudioFromFifo(bool Flush) {
    const int frameSize = AudioEnc->frame_size > 0 ? AudioEnc->frame_size : 1024;
    while (av_audio_fifo_size(Fifo.get()) >= frameSize || (Flush && av_audio_fifo_size(Fifo.get()) > 0)) {
        TFrame f(av_frame_alloc());
        if (!f) return;
        f->format = AudioEnc->sample_fmt;
        f->sample_rate = AudioEnc->sample_rate;
        av_channel_layout_copy(&f->ch_layout, &AudioEnc->ch_layout);
        f->nb_samples = frameSize;
        if (av_frame_get_buffer(f.get(), 0) < 0) return;
        const int n = av_audio_fifo_read(Fifo.get(), reinterpret_cast<void**>(f->data), frameSize);
        if (n < frameSize) // the last block is completed with silence
            av_samples_set_silence(f->data, n, frameSize - n, f->ch_layout.nb_channels,
                                   AVSampleFormat(f->format));
        f->pts = AudioPts;
        AudioPts += frameSize;
        if (!Encode(AudioEnc.get(), AudioStream, f.get())) return;
    }
}

bool TCaptureSession::TImpl::Encode(AVCodecContext* Codec, AVStream* Stream, const AVFrame* Frame) {
    if (FileFailed) return false;
    int ret = avcodec_send_frame(Codec, Frame);
    if (ret < 0 && !(Frame == nullptr && ret == AVERROR_EOF)) {
        FileFailed = true;
        Fault("the encoder refused a frame: " + ErrorText(ret));
        return false;
    }
    TPacket packet(av_packet_alloc());
    if (!packet) return false;
    for (;;) {
        ret = avcodec_receive_packet(Codec, packet.get());
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
        if (ret < 0) {
            FileFailed = true;
            Fault("the encoder failed: " + ErrorText(ret));
            return false;
        }
        av_packet_rescale_ts(packet.get(), Codec->time_base, Stream->time_base);
        packet->stream_index = Stream->index;
        std::lock_guard lock(FileMutex);
        ret = av_interleaved_write_frame(File, packet.get());
        if (ret < 0) {
            FileFailed = true;
            Fault("cannot write the recording: " + ErrorText(ret));
            return false;
        }
    }
}

// ---- Session -----------------------------------------------------------------------------------

TCaptureSession::TCaptureSession(std::unique_ptr<TImpl> Impl) : impl_(std::move(Impl)) {}

TCaptureSession::~TCaptureSession() {
    Stop();
}

std::unique_ptr<TCaptureSession> TCaptureSession::Start(const TCaptureRequest& Request, TCaptureSinks Sinks,
                                                        std::string* Error, TMediaClock::TNowSource Now) {
    std::string scratch;
    if (!Error) Error = &scratch;
    auto impl = std::make_unique<TImpl>(std::move(Now));
    impl->Request = Request;
    impl->Sinks = std::move(Sinks);
    TCaptureRequest& r = impl->Request;
    if (!r.HasVideo && !r.HasAudio) {
        *Error = "nothing to capture";
        return nullptr;
    }
    if (r.FrameRate <= 0) r.FrameRate = 15;
    if (r.SampleRate <= 0) r.SampleRate = 44100;
    r.Channels = std::clamp(r.Channels, 1, 2);
    if (r.AudioFromVideo && !r.HasVideo) {
        *Error = "no camera to take the sound from";
        return nullptr;
    }
    const bool soundFromCamera = r.HasAudio && r.AudioFromVideo;
    if (r.HasVideo && !impl->OpenSource(r.Video, AVMEDIA_TYPE_VIDEO, impl->VideoIn, Error, soundFromCamera))
        return nullptr;
    if (r.HasAudio && !soundFromCamera &&
        !impl->OpenSource(r.Audio, AVMEDIA_TYPE_AUDIO, impl->AudioIn, Error))
        return nullptr;
    if (r.HasVideo && r.ScaleDivisor > 0) {
        // The camera's own size decides the picture, as a DV decoder's resolution does.
        const AVCodecParameters* par = impl->VideoIn.Input->streams[impl->VideoIn.StreamIndex]->codecpar;
        r.Width = std::max(2, (par->width / r.ScaleDivisor) & ~1);
        r.Height = std::max(2, (par->height / r.ScaleDivisor) & ~1);
        if (r.PreviewWidth > 0 && r.PreviewHeight > 0) {
            r.PreviewWidth = r.Width;
            r.PreviewHeight = r.Height;
        }
    }
    if (!r.FileName.empty() && !impl->OpenFile(Error)) {
        const bool created = impl->FileCreated;
        impl->Discard();
        struct stat st {};
        if (created && lstat(r.FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(r.FileName.c_str());
        return nullptr;
    }
    if (r.HasAudio && r.PlaySound) impl->Speaker.Open(r.SampleRate, r.Channels);
    impl->StartNs = TMediaClock::SteadyNowNs();
    impl->Clock.Start(impl->AudioEnc != nullptr, r.SampleRate);
    TImpl* p = impl.get();
    if (r.HasVideo) p->VideoThread = std::thread([p] { p->ReadLoop(p->VideoIn, true); });
    if (r.HasAudio && !soundFromCamera) p->AudioThread = std::thread([p] { p->ReadLoop(p->AudioIn, false); });
    return std::unique_ptr<TCaptureSession>(new TCaptureSession(std::move(impl)));
}

void TCaptureSession::Pause() {
    impl_->PausedFlag = true;
    impl_->Clock.Pause();
}

void TCaptureSession::Resume() {
    impl_->Clock.Resume();
    impl_->PausedFlag = false;
}

bool TCaptureSession::Paused() const {
    return impl_->PausedFlag;
}

bool TCaptureSession::Stop() {
    TImpl& s = *impl_;
    if (s.Stopped) return s.StopResult;
    s.Stopped = true;
    s.StopNs = TMediaClock::SteadyNowNs();
    // The time ends here: what sources still deliver up to the stop is stamped by its sound.
    s.Clock.Pause();
    s.Stopping = true;
    if (s.VideoThread.joinable()) s.VideoThread.join();
    if (s.AudioThread.joinable()) s.AudioThread.join();
    // The sources close before the file is completed: the devices are free again at once.
    s.VideoIn.Input.reset();
    s.AudioIn.Input.reset();
    s.VideoIn.Feed.reset();
    s.Speaker.Close();
    bool ok = true;
    if (s.File) {
        if (!s.FileFailed) {
            if (s.AudioEnc) {
                s.EncodeAudioFromFifo(true);
                s.Encode(s.AudioEnc.get(), s.AudioStream, nullptr);
            }
            if (s.VideoEnc) s.Encode(s.VideoEnc.get(), s.VideoStream, nullptr);
        }
        // The trailer goes out even after a write error, so what reached the disk stays readable.
        if (av_write_trailer(s.File) < 0) s.FileFailed = true;
        ok = !s.FileFailed;
        s.Discard();
    }
    s.StopResult = ok;
    return ok;
}

int64_t TCaptureSession::Position() const {
    return impl_->Clock.Position();
}

const TCaptureRequest& TCaptureSession::Request() const {
    return impl_->Request;
}

int TCaptureSession::NativeWidth() const {
    return impl_->NativeW;
}

int TCaptureSession::NativeHeight() const {
    return impl_->NativeH;
}
