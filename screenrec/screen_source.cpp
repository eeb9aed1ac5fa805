/*
 * Opens an X11 display as an FFmpeg input and reads its pictures as packets. Open has to succeed
 * before Read can deliver anything, while the size and format getters answer 0 or no format when
 * nothing is open. The input handle is the one piece of state, so closing means dropping it.
 */
#include "screenrec/screen_source.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/dict.h>
}

#include <mutex>

namespace framecast {

namespace {
void RegisterDevicesOnce() {
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}
} // namespace

bool TScreenSource::Open(const std::string& display, int frameRate, std::string* error) {
    Close();
    RegisterDevicesOnce();
    const AVInputFormat* format = av_find_input_format("x11grab");
    if (!format) {
        *error = "x11grab is not available";
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "framerate", frameRate, 0);
    av_dict_set(&options, "draw_mouse", "1", 0);
    AVFormatContext* context = nullptr;
    const int ret = avformat_open_input(&context, display.c_str(), format, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike. A failed open has already freed the context.
    av_dict_free(&options);
    if (ret < 0) {
        *error = "cannot grab display " + display + ": " + AvErrorText(ret);
        return false;
    }
    input_.reset(context);
    // The stream count is tested first because the getters read streams[0]. They go through
    // input_, which must therefore be set before this check.
    if (context->nb_streams < 1 || Width() <= 0 || Height() <= 0 || PixelFormat() == AV_PIX_FMT_NONE) {
        *error = "display " + display + " gives no usable picture";
        Close();
        return false;
    }
    return true;
}

int TScreenSource::Width() const {
    return input_ ? input_->streams[0]->codecpar->width : 0;
}
int TScreenSource::Height() const {
    return input_ ? input_->streams[0]->codecpar->height : 0;
}
AVPixelFormat TScreenSource::PixelFormat() const {
    return input_ ? static_cast<AVPixelFormat>(input_->streams[0]->codecpar->format) : AV_PIX_FMT_NONE;
}

int TScreenSource::Read(AVPacket* packet) {
    if (!input_) return AVERROR(EINVAL);
    return av_read_frame(input_.get(), packet);
}

} // namespace framecast
