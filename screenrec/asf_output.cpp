/*
 * Encodes raw video and audio frames and writes them interleaved into one ASF file. Open()
 * prepares both encoders before touching the disk, so an encoder failure leaves no file behind.
 * Each frame then passes through Encode(), which sends it to its codec, collects the finished
 * packets and writes them under fileMutex_. failed_ is shared by both streams and never reset, so
 * an error in one stops the other too. Finish() drains the encoders and closes the file, and the
 * destructor calls it if the owner did not.
 */
#include "screenrec/asf_output.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <sys/stat.h>
#include <unistd.h>

namespace framecast {

namespace {

TCodecContext OpenVideoEncoder(TFrameSize size, const TEncodePreset& preset, std::string* error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    TCodecContext context(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!context) {
        *error = "no WMV2 encoder";
        return {};
    }
    context->width = size.Width;
    context->height = size.Height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so video pts simply count frames: at 25 frames per second, pts 50 is
    // second 2.
    context->time_base = AVRational{1, preset.FrameRate};
    context->framerate = AVRational{preset.FrameRate, 1};
    context->bit_rate = preset.VideoBitRate;
    // A key frame every five seconds keeps seeking in a long recording quick.
    context->gop_size = 5 * preset.FrameRate;
    // Without B-frames packets leave the encoder in display order.
    context->max_b_frames = 0;
    const int ret = avcodec_open2(context.get(), codec, nullptr);
    if (ret < 0) {
        *error = "cannot open the WMV2 encoder: " + AvErrorText(ret);
        return {};
    }
    return context;
}

TCodecContext OpenAudioEncoder(const TEncodePreset& preset, std::string* error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    TCodecContext context(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!context) {
        *error = "no WMA v2 encoder";
        return {};
    }
    // Planar float: frames given to EncodeAudio() must hold each channel in its own buffer.
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = preset.SampleRate;
    av_channel_layout_default(&context->ch_layout, preset.Channels);
    context->bit_rate = preset.AudioBitRate;
    // Audio pts count samples: at 44100 Hz one second is 44100 ticks.
    context->time_base = AVRational{1, preset.SampleRate};
    const int ret = avcodec_open2(context.get(), codec, nullptr);
    if (ret < 0) {
        *error = "cannot open the WMA v2 encoder: " + AvErrorText(ret);
        return {};
    }
    return context;
}

} // namespace

TAsfOutput::~TAsfOutput() {
    // file_ is set only after a successful Open(), as its failure paths reset it through
    // Discard().
    if (file_ && !finished_) Finish();
    Discard();
}

bool TAsfOutput::Open(const std::string& path, TFrameSize videoSize, const TEncodePreset& preset,
                      std::string* error) {
    video_ = OpenVideoEncoder(videoSize, preset, error);
    if (!video_) return false;
    audio_ = OpenAudioEncoder(preset, error);
    if (!audio_) return false;

    if (avformat_alloc_output_context2(&file_, nullptr, "asf", nullptr) < 0 || !file_) {
        *error = "no ASF writer";
        return false;
    }
    videoStream_ = vx::av::AddEncoderStream(file_, video_.get());
    audioStream_ = vx::av::AddEncoderStream(file_, audio_.get());
    if (!videoStream_ || !audioStream_) {
        *error = "cannot add the streams";
        Discard();
        return false;
    }
    // A file this call creates and cannot fill is removed again; anything that was there before (a
    // user's file, a device) is never removed.
    struct stat before {};
    // lstat looks at the link itself, so even a dangling symbolic link counts as existing and is
    // not removed.
    const bool existed = lstat(path.c_str(), &before) == 0;
    int ret = avio_open(&file_->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (ret < 0) {
        *error = "cannot create " + path + ": " + AvErrorText(ret);
        Discard();
        return false;
    }
    path_ = path;
    ret = avformat_write_header(file_, nullptr);
    if (ret >= 0) {
        // The header may still sit in the write buffer. Flushing brings an error such as a full
        // disk to light here, while the new file can still be removed.
        avio_flush(file_->pb);
        if (file_->pb->error < 0) ret = file_->pb->error;
    }
    if (ret < 0) {
        *error = "cannot write " + path + ": " + AvErrorText(ret);
        avio_closep(&file_->pb);
        struct stat after {};
        if (!existed && lstat(path.c_str(), &after) == 0 && S_ISREG(after.st_mode)) unlink(path.c_str());
        Discard();
        return false;
    }
    return true;
}

void TAsfOutput::Discard() {
    if (file_) {
        // pb is already null after Finish(), which closes the file but leaves the context for this
        // method to free.
        if (file_->pb) avio_closep(&file_->pb);
        avformat_free_context(file_);
        file_ = nullptr;
    }
    videoStream_ = nullptr;
    audioStream_ = nullptr;
}

bool TAsfOutput::Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    if (failed_ || !file_) return false;
    int ret = avcodec_send_frame(codec, frame);
    // A null frame starts the drain; AVERROR_EOF in reply means the encoder was already draining,
    // which is no error.
    if (ret < 0 && !(frame == nullptr && ret == AVERROR_EOF)) {
        LogWarning("encoder refused a frame: " + AvErrorText(ret));
        failed_ = true;
        return false;
    }
    TPacket packet(av_packet_alloc());
    if (!packet) {
        failed_ = true;
        return false;
    }
    for (;;) {
        ret = avcodec_receive_packet(codec, packet.get());
        // EAGAIN means the encoder wants more input and EOF that it is drained; either way this
        // frame is done.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
        if (ret < 0) {
            LogWarning("encoder failed: " + AvErrorText(ret));
            failed_ = true;
            return false;
        }
        // From encoder ticks to stream ticks: with 1/25 and 1/1000, pts 50 becomes 2000.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Locked per packet, after the encoding, so one stream's encoder does not hold up the
        // other's writes. The write call takes the packet's contents and leaves it blank for the
        // next round.
        std::lock_guard lock(fileMutex_);
        ret = av_interleaved_write_frame(file_, packet.get());
        if (ret < 0) {
            LogWarning("cannot write the recording: " + AvErrorText(ret));
            failed_ = true;
            return false;
        }
    }
}

bool TAsfOutput::Finish() {
    // A repeated call writes nothing and returns the earlier result.
    if (!file_ || finished_) return !failed_;
    finished_ = true;
    if (!failed_) {
        Encode(video_.get(), videoStream_, nullptr);
        Encode(audio_.get(), audioStream_, nullptr);
    }
    // Taken only after the drain: Encode() locks the same non-recursive mutex and would deadlock.
    std::lock_guard lock(fileMutex_);
    // The trailer goes out even after a write error, so whatever reached the disk stays readable.
    const int ret = av_write_trailer(file_);
    if (ret < 0) {
        LogWarning("cannot finish the recording: " + AvErrorText(ret));
        failed_ = true;
    }
    avio_closep(&file_->pb);
    return !failed_;
}

// The write position, including bytes still in the buffer; 0 before Open() and after Finish().
int64_t TAsfOutput::BytesWritten() const {
    std::lock_guard lock(fileMutex_);
    return file_ && file_->pb ? avio_tell(file_->pb) : 0;
}

} // namespace framecast
