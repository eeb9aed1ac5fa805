/*
 * Captures sound through an FFmpeg input device and delivers it as planar float at the rate and
 * channel count given to Open. Open tries candidates through OpenOne, which builds the input,
 * decoder and resampler together; Close drops those three. ReadInto then takes one packet per call
 * through the decoder and Convert into the caller's FIFO. The candidate that last opened outlives
 * Close, so Reopen needs no arguments but works only after a successful Open.
 */
#include "screenrec/sound_source.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/channel_layout.h>
}

#include <mutex>

namespace framecast {

namespace {
// av_find_input_format finds device formats such as pulse and alsa only after this registration.
void RegisterDevicesOnce() {
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}
} // namespace

std::vector<TSoundCandidate> TSoundSource::CandidatesFor(const std::string& setting) {
    if (setting.empty()) return {{"pulse", "default"}, {"alsa", "default"}};
    if (setting == "none") return {};
    // Only the first colon splits, so a device name may contain more:
    // "lavfi:sine=frequency=440:sample_rate=44100" gives lavfi and
    // "sine=frequency=440:sample_rate=44100". A bare "pulse" gets the device "default".
    const auto colon = setting.find(':');
    if (colon == std::string::npos || colon == 0) return {{setting, "default"}};
    return {{setting.substr(0, colon), setting.substr(colon + 1)}};
}

TSoundSource::~TSoundSource() {
    Close();
    av_channel_layout_uninit(&layout_);
}

bool TSoundSource::Open(const std::vector<TSoundCandidate>& candidates, int sampleRate, int channels) {
    Close();
    sampleRate_ = sampleRate;
    av_channel_layout_uninit(&layout_);
    av_channel_layout_default(&layout_, channels);
    for (const auto& candidate : candidates) {
        if (OpenOne(candidate)) return true;
    }
    return false;
}

bool TSoundSource::Reopen() {
    return !opened_.Format.empty() && OpenOne(opened_);
}

std::string TSoundSource::Description() const {
    return opened_.Format.empty() ? std::string() : opened_.Format + ":" + opened_.Device;
}

// Keeps opened_, the output layout, the packet and the frames, which Reopen uses again.
void TSoundSource::Close() {
    resampler_.reset();
    decoder_.reset();
    input_.reset();
}

bool TSoundSource::OpenOne(const TSoundCandidate& candidate) {
    Close();
    RegisterDevicesOnce();
    const AVInputFormat* format = av_find_input_format(candidate.Format.c_str());
    if (!format) {
        LogWarning("no sound input format " + candidate.Format);
        return false;
    }
    // Allocated by hand because the flag has to be set before the device is opened.
    AVFormatContext* context = avformat_alloc_context();
    if (!context) return false;
    // Reads never block for long, so a pause or the end is noticed at once.
    context->flags |= AVFMT_FLAG_NONBLOCK;
    int ret = avformat_open_input(&context, candidate.Device.c_str(), format, nullptr);
    // On failure avformat_open_input has already freed the context, so input_ takes ownership only
    // after this check.
    if (ret < 0) {
        LogWarning("cannot open sound input " + candidate.Format + ":" + candidate.Device + ": " +
                   AvErrorText(ret));
        return false;
    }
    input_.reset(context);
    if (context->nb_streams < 1 || context->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        LogWarning("sound input " + candidate.Format + " has no audio stream");
        Close();
        return false;
    }
    const AVCodecParameters* parameters = context->streams[0]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    // An unknown codec leaves decoder_ null, and the check below handles it together with a failed
    // allocation.
    decoder_.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), parameters) < 0 ||
        avcodec_open2(decoder_.get(), codec, nullptr) < 0) {
        LogWarning("cannot decode sound input " + candidate.Format);
        Close();
        return false;
    }
    if (!packet_) packet_.reset(av_packet_alloc());
    if (!decoded_) decoded_.reset(av_frame_alloc());
    if (!converted_) converted_.reset(av_frame_alloc());
    // Left without options: swr_convert_frame configures it from the first pair of frames it is
    // given.
    resampler_.reset(swr_alloc());
    if (!packet_ || !decoded_ || !converted_ || !resampler_) {
        Close();
        return false;
    }
    // Recorded only once everything is set up, so a failed attempt keeps the previous input for
    // Reopen. When Reopen calls, candidate is opened_ itself and the assignment changes nothing.
    opened_ = candidate;
    return true;
}

int TSoundSource::ReadInto(AVAudioFifo* fifo) {
    if (!input_) return AVERROR(EINVAL);
    int ret = av_read_frame(input_.get(), packet_.get());
    // With the non-blocking flag this includes AVERROR(EAGAIN), passed on to mean that nothing was
    // ready.
    if (ret < 0) return ret;
    ret = avcodec_send_packet(decoder_.get(), packet_.get());
    av_packet_unref(packet_.get());
    if (ret < 0) return ret;
    for (;;) {
        ret = avcodec_receive_frame(decoder_.get(), decoded_.get());
        // The decoder wants another packet, so this one is used up. That is success here, unlike
        // the EAGAIN of the read above.
        if (ret == AVERROR(EAGAIN)) return 0;
        if (ret < 0) return ret;
        ret = Convert(decoded_.get(), fifo);
        av_frame_unref(decoded_.get());
        if (ret < 0) return ret;
    }
}

int TSoundSource::Convert(AVFrame* decoded, AVAudioFifo* fifo) {
    // Some inputs leave the channel order open; give them the usual layout for their count.
    if (decoded->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = decoded->ch_layout.nb_channels;
        av_channel_layout_uninit(&decoded->ch_layout);
        av_channel_layout_default(&decoded->ch_layout, channels);
    }
    AVFrame* out = converted_.get();
    // Unreferencing also clears the format, rate and layout, so they are set again each time;
    // swr_convert_frame then allocates the sample buffer itself.
    av_frame_unref(out);
    out->format = AV_SAMPLE_FMT_FLTP;
    out->sample_rate = sampleRate_;
    if (av_channel_layout_copy(&out->ch_layout, &layout_) < 0) return AVERROR(ENOMEM);
    int ret = swr_convert_frame(resampler_.get(), out, decoded);
    if (ret == AVERROR_INPUT_CHANGED) {
        // The device changed its format (a new default source, say): set the converter up again.
        swr_close(resampler_.get());
        av_frame_unref(out);
        out->format = AV_SAMPLE_FMT_FLTP;
        out->sample_rate = sampleRate_;
        if (av_channel_layout_copy(&out->ch_layout, &layout_) < 0) return AVERROR(ENOMEM);
        ret = swr_convert_frame(resampler_.get(), out, decoded);
    }
    if (ret < 0) return ret;
    // The resampler may hold samples back for a later call, so an empty result is not an error.
    if (out->nb_samples > 0 &&
        av_audio_fifo_write(fifo, reinterpret_cast<void**>(out->extended_data), out->nb_samples) < 0)
        return AVERROR(ENOMEM);
    return 0;
}

} // namespace framecast
