/*
 * Synthesises an endless NTSC DV stream in memory, with colour bars, a moving white band and a
 * steady tone, and can present it to FFmpeg as a readable input. Each request for a frame queues
 * sound, draws and encodes one picture, and collects the muxed bytes from a string that the
 * muxer's output callback fills. On the input side, a read callback asks for another frame when
 * its pending bytes run out. Frame and sample counters drive all timing, so the content depends on
 * position in the stream and not on the wall clock.
 */
#include "dv_test_stream.h"

#include "whiteboard/media/capture_devices.h"

#include "platform/av_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using vx::av::ErrorText;
using vx::av::TCodecContext;
using vx::av::TFrame;
using vx::av::TPacket;

constexpr int kWidth = 720, kHeight = 480;
// One frame lasts 1001/30000 s, which at 48000 Hz is 1601.6 samples. Since that is not whole,
// sound targets are computed from the frame number instead of adding a fixed count per frame,
// which would drift.
constexpr AVRational kFrameTime{1001, 30000};
constexpr int kSampleRate = 48000, kChannels = 2;
constexpr double kTwoPi = 6.283185307179586;

// Colour bars in Y, U, V (75 % white, yellow, cyan, green, magenta, red, blue).
constexpr uint8_t kBars[7][3] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                                 {84, 184, 198},  {65, 100, 212}, {35, 212, 114}};

// Output callback of the muxer's AVIOContext; opaque is the Bytes string of the stream. Returning
// size reports that the whole block was taken.
int WriteToString(void* opaque, uint8_t* buf, int size) {
    static_cast<std::string*>(opaque)->append(reinterpret_cast<const char*>(buf), size_t(size));
    return size;
}

} // namespace

// The band crosses from the left edge to the right in 4 s and then jumps back: 1 s and 5 s both
// give a quarter of the travel. Negative times count as 0, and subtracting the band's width keeps
// it wholly inside the picture.
int DVTestBandX(double Seconds) {
    const double phase = std::fmod(std::max(0.0, Seconds), 4.0) / 4.0;
    return int(phase * (kWidth - DVTestBandWidth));
}

struct TDVTestStream::TImpl {
    bool Live = true;
    bool Ok = false;
    std::string Error;
    std::string Bytes; // what the muxer wrote since the last frame was handed out
    AVFormatContext* Mux = nullptr;
    TCodecContext Video;
    AVStream* VideoStream = nullptr;
    AVStream* AudioStream = nullptr;
    TFrame Picture;
    int64_t Frame = 0;
    int64_t Samples = 0;
    double Phase = 0;

    // The I/O context and its buffer are released separately because avformat_free_context does
    // not free a caller's pb. The buffer is taken from pb, as FFmpeg may have replaced the one
    // first allocated. The streams belong to Mux and go with it.
    ~TImpl() {
        if (!Mux) return;
        if (Mux->pb) {
            av_freep(&Mux->pb->buffer);
            avio_context_free(&Mux->pb);
        }
        avformat_free_context(Mux);
    }

    bool Open();
    void Draw();
    bool WriteSound(int64_t UpTo);
};

bool TDVTestStream::TImpl::Open() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVVIDEO);
    Video.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!Video) {
        Error = "no DV encoder";
        return false;
    }
    // Size, pixel format and time base must be set before the encoder opens, since the DV encoder
    // picks its profile from them and refuses combinations it does not know.
    Video->width = kWidth;
    Video->height = kHeight;
    Video->pix_fmt = AV_PIX_FMT_YUV411P;
    Video->time_base = kFrameTime;
    Video->framerate = AVRational{kFrameTime.den, kFrameTime.num};
    int ret = avcodec_open2(Video.get(), codec, nullptr);
    if (ret < 0) {
        Error = "cannot open the DV encoder: " + ErrorText(ret);
        return false;
    }
    if (avformat_alloc_output_context2(&Mux, nullptr, "dv", nullptr) < 0 || !Mux) {
        Error = "no DV muxer";
        return false;
    }
    auto* buffer = static_cast<uint8_t*>(av_malloc(32768));
    // The context keeps the address of Bytes, so this object must not move while the muxer exists.
    Mux->pb =
        buffer ? avio_alloc_context(buffer, 32768, 1, &Bytes, nullptr, WriteToString, nullptr) : nullptr;
    if (!Mux->pb) {
        av_free(buffer);
        Error = "out of memory";
        return false;
    }
    VideoStream = vx::av::AddEncoderStream(Mux, Video.get());
    AudioStream = avformat_new_stream(Mux, nullptr);
    if (!VideoStream || !AudioStream) {
        Error = "cannot add the DV streams";
        return false;
    }
    // The sound is raw PCM and has no encoder to copy parameters from, so they are filled in by
    // hand, before the header is written.
    AudioStream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    AudioStream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    AudioStream->codecpar->sample_rate = kSampleRate;
    av_channel_layout_default(&AudioStream->codecpar->ch_layout, kChannels);
    AudioStream->time_base = AVRational{1, kSampleRate};
    ret = avformat_write_header(Mux, nullptr);
    if (ret < 0) {
        Error = "cannot start the DV stream: " + ErrorText(ret);
        return false;
    }
    Picture.reset(av_frame_alloc());
    if (!Picture) return false;
    Picture->format = AV_PIX_FMT_YUV411P;
    Picture->width = kWidth;
    Picture->height = kHeight;
    if (av_frame_get_buffer(Picture.get(), 0) < 0) {
        Error = "out of memory";
        return false;
    }
    return true;
}

void TDVTestStream::TImpl::Draw() {
    int brightness = 0, contrast = 0;
    if (Live) TestDVPictureSettings(brightness, contrast);
    const double gain = 1.0 + contrast / 100.0, lift = brightness * 1.27;
    // Contrast scales around mid-grey 128 and brightness shifts the result, held to the video
    // range 16..235. With contrast 50 and brightness 0, 180 becomes 52 * 1.5 + 128 = 206.
    auto luma = [&](int y) {
        return uint8_t(std::clamp(int(std::lround((y - 128) * gain + 128 + lift)), 16, 235));
    };
    const double seconds = double(Frame) * kFrameTime.num / kFrameTime.den;
    const int band = DVTestBandX(seconds);
    const int barsBottom = kHeight * 2 / 3;
    AVFrame* f = Picture.get();
    // The encoder may still hold a reference to the previous picture; this gives the frame its own
    // buffer before it is overwritten.
    if (av_frame_make_writable(f) < 0) return;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* Y = f->data[0] + ptrdiff_t(y) * f->linesize[0];
        uint8_t* U = f->data[1] + ptrdiff_t(y) * f->linesize[1];
        uint8_t* V = f->data[2] + ptrdiff_t(y) * f->linesize[2];
        for (int x = 0; x < kWidth; ++x) {
            uint8_t yy, uu = 128, vv = 128;
            if (y < barsBottom) {
                // Integer division maps the columns to bars 0..6: x = 102 gives 714 / 720 = 0, x =
                // 103 gives 721 / 720 = 1, and x = 719 still gives 6.
                const uint8_t* c = kBars[x * 7 / kWidth];
                yy = c[0];
                uu = c[1];
                vv = c[2];
            } else {
                // Below the bars: dark grey with a white band that moves with time.
                yy = x >= band && x < band + DVTestBandWidth ? 235 : 40;
            }
            Y[x] = luma(yy);
            // 4:1:1 keeps one U and one V value for four pixels across, at full vertical
            // resolution, so they are stored at x = 0, 4, 8 and so on.
            if ((x & 3) == 0) {
                U[x >> 2] = uu;
                V[x >> 2] = vv;
            }
        }
    }
}

// Queues tone up to, but not including, sample UpTo, in packets of at most 1024 samples; does
// nothing if that point is already reached.
bool TDVTestStream::TImpl::WriteSound(int64_t UpTo) {
    while (Samples < UpTo) {
        const int n = int(std::min<int64_t>(UpTo - Samples, 1024));
        TPacket p(av_packet_alloc());
        if (!p || av_new_packet(p.get(), n * kChannels * 2) < 0) return false;
        auto* s = reinterpret_cast<int16_t*>(p->data);
        for (int i = 0; i < n; ++i) {
            const auto v = int16_t(std::lround(std::sin(Phase) * 8192.0)); // a quarter of full scale
            // The phase carries over between packets and calls, so the tone has no clicks at their
            // borders; wrapping it at a full turn keeps it small however long the stream runs.
            Phase = std::fmod(Phase + kTwoPi * 440.0 / kSampleRate, kTwoPi);
            for (int c = 0; c < kChannels; ++c)
                s[i * kChannels + c] = v;
        }
        p->stream_index = AudioStream->index;
        // Writing the header may change a stream's time base, so the timestamp is converted
        // instead of assuming 1/48000.
        p->pts = p->dts = av_rescale_q(Samples, AVRational{1, kSampleRate}, AudioStream->time_base);
        p->duration = n;
        Samples += n;
        if (av_write_frame(Mux, p.get()) < 0) return false;
    }
    return true;
}

TDVTestStream::TDVTestStream(bool LiveSettings) : impl_(std::make_unique<TImpl>()) {
    impl_->Live = LiveSettings;
    impl_->Ok = impl_->Open();
}

TDVTestStream::~TDVTestStream() = default;

bool TDVTestStream::Ok() const {
    return impl_->Ok;
}

const std::string& TDVTestStream::Error() const {
    return impl_->Error;
}

int64_t TDVTestStream::Frames() const {
    return impl_->Frame;
}

bool TDVTestStream::NextFrame(std::string& Out) {
    TImpl& s = *impl_;
    // After a failed Open the muxer or picture may be null, so nothing below may run.
    if (!s.Ok) return false;
    // The sound runs one frame ahead, so the muxer always has a frame's share when a picture comes.
    const int64_t soundUpTo = av_rescale_q(s.Frame + 2, kFrameTime, AVRational{1, kSampleRate});
    // For frame 0 the target is 2 * 1601.6, rounded to 3203 samples; for frame 1 it is 4805, so
    // 1602 more are written.
    if (!s.WriteSound(soundUpTo)) return false;
    s.Draw();
    s.Picture->pts = s.Frame;
    if (avcodec_send_frame(s.Video.get(), s.Picture.get()) < 0) return false;
    TPacket p(av_packet_alloc());
    if (!p) return false;
    while (avcodec_receive_packet(s.Video.get(), p.get()) == 0) {
        av_packet_rescale_ts(p.get(), s.Video->time_base, s.VideoStream->time_base);
        p->stream_index = s.VideoStream->index;
        if (av_write_frame(s.Mux, p.get()) < 0) return false;
    }
    ++s.Frame;
    // Pushes what the I/O buffer still holds into Bytes; without it the tail of this frame would
    // only come out with a later one. Out is appended to, and stays untouched on failure.
    avio_flush(s.Mux->pb);
    Out.append(s.Bytes);
    s.Bytes.clear();
    return true;
}

// ---- As an input -------------------------------------------------------------------------------

namespace {

// Holds the generator, the bytes not yet read and the I/O context that points back here, so it
// must outlive any reading through Io.
struct TDVTestFeed {
    TDVTestStream Stream;
    std::string Pending;
    size_t Offset = 0;
    AVIOContext* Io = nullptr;
    ~TDVTestFeed() {
        if (!Io) return;
        av_freep(&Io->buffer);
        avio_context_free(&Io);
    }
};

int ReadFeed(void* opaque, uint8_t* buf, int size) {
    auto* feed = static_cast<TDVTestFeed*>(opaque);
    // A loop, because a successful frame could still yield no bytes, and a read callback must not
    // return 0.
    while (feed->Offset >= feed->Pending.size()) {
        feed->Pending.clear();
        feed->Offset = 0;
        if (!feed->Stream.NextFrame(feed->Pending)) return AVERROR(EIO);
    }
    // A read never spans two frames: with 100 bytes pending, a request for 32768 returns 100 and
    // the next call generates more.
    const int n = int(std::min<size_t>(size_t(size), feed->Pending.size() - feed->Offset));
    memcpy(buf, feed->Pending.data() + feed->Offset, size_t(n));
    feed->Offset += size_t(n);
    return n;
}

} // namespace

std::shared_ptr<void> AttachDVTestStream(AVFormatContext* Input, std::string* Error) {
    auto feed = std::make_shared<TDVTestFeed>();
    if (!feed->Stream.Ok()) {
        *Error = feed->Stream.Error();
        return nullptr;
    }
    auto* buffer = static_cast<uint8_t*>(av_malloc(32768));
    feed->Io =
        buffer ? avio_alloc_context(buffer, 32768, 0, feed.get(), ReadFeed, nullptr, nullptr) : nullptr;
    if (!feed->Io) {
        av_free(buffer);
        *Error = "out of memory";
        return nullptr;
    }
    // Bytes already read are discarded, so the demuxer must be told it can only go forward.
    feed->Io->seekable = 0;
    Input->pb = feed->Io;
    // Marks pb as the caller's, so closing the input leaves it alone; the returned pointer owns it
    // and must be kept until Input is closed.
    Input->flags |= AVFMT_FLAG_CUSTOM_IO;
    return feed;
}
