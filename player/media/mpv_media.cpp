/*
 * Plays one file through libmpv and turns mpv's events into the notices of the player's media
 * control. Transport calls change FState at once but only queue the notice in FPending;
 * ProcessEvents delivers it later, so handlers do not run inside the call that caused them.
 * FLoaded gates seeking and transport between mpv's load and end events. FSeekTarget stands in for
 * the position while a seek is under way.
 */
#include "player/media/mpv_media.h"

#include "player/readers/playback43.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QByteArray>

#include <cmath>

namespace {

// Reply ids to tell the observed end-of-file and waiting-for-data flags apart.
constexpr uint64_t kEofReply = 1;
constexpr uint64_t kCacheReply = 2;

} // namespace

// If mpv cannot be created or initialised, FMpv stays null and the other methods turn into no-ops
// or return their defaults.
TMpvMediaControl::TMpvMediaControl(bool AudioOut) {
    FMpv = mpv_create();
    if (!FMpv) return;
    // The player draws the video itself; mpv never opens a window or reads a user config.
    mpv_set_option_string(FMpv, "vo", "libmpv");
    mpv_set_option_string(FMpv, "config", "no");
    mpv_set_option_string(FMpv, "terminal", "no");
    mpv_set_option_string(FMpv, "input-default-bindings", "no");
    mpv_set_option_string(FMpv, "osc", "no");
    // At the end mpv pauses on the last frame instead of unloading the file. FLoaded thus stays
    // true, and Stop can still seek back to the start.
    mpv_set_option_string(FMpv, "keep-open", "yes");
    mpv_set_option_string(FMpv, "hr-seek", "yes");
    mpv_set_option_string(FMpv, "pause", "yes");
    mpv_set_option_string(FMpv, "loop-file", "no");
    mpv_set_option_string(FMpv, "ytdl", "no");
    // Without a sound device the lesson still plays, silently and in step: the null output keeps
    // the media clock running where no real output opens.
    mpv_set_option_string(FMpv, "ao", AudioOut ? "pipewire,pulse,alsa,null" : "null");
    if (mpv_initialize(FMpv) < 0) {
        mpv_terminate_destroy(FMpv);
        FMpv = nullptr;
        return;
    }
    // Changes of both flags arrive as property events in ProcessEvents, told apart by these reply
    // ids.
    mpv_observe_property(FMpv, kEofReply, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(FMpv, kCacheReply, "paused-for-cache", MPV_FORMAT_FLAG);
    const char* api = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(api)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    // Without a render context sound still plays; RenderFrame then just returns false.
    if (mpv_render_context_create(&FRender, FMpv, params) < 0) FRender = nullptr;
}

TMpvMediaControl::~TMpvMediaControl() {
    // libmpv requires the render context to be freed before the core it belongs to.
    if (FRender) mpv_render_context_free(FRender);
    if (FMpv) mpv_terminate_destroy(FMpv);
}

// PlayState shows the new state immediately, the notice comes later. Repeating the current state
// queues nothing, so a second Pause is silent.
void TMpvMediaControl::Become(TMediaPlayState State) {
    if (State == FState) return;
    FState = State;
    FPending.push_back(State);
}

void TMpvMediaControl::Open(const QString& File) {
    if (!FMpv || File.isEmpty()) return;
    FLoaded = false;
    // A target left from the previous file would otherwise be reported as the position in the new
    // one.
    FSeekTarget = -1.0;
    // The name goes to mpv as one argument of the command, never through a command line.
    const QByteArray path = File.toUtf8();
    const char* cmd[] = {"loadfile", path.constData(), "replace", nullptr};
    mpv_command(FMpv, cmd);
}

void TMpvMediaControl::ProcessEvents(double WaitSeconds) {
    if (!FMpv) return;
    double wait = WaitSeconds;
    for (;;) {
        mpv_event* e = mpv_wait_event(FMpv, wait);
        // Only the first wait may block; the remaining events are drained without waiting.
        wait = 0.0;
        if (!e || e->event_id == MPV_EVENT_NONE) break;
        switch (e->event_id) {
        case MPV_EVENT_FILE_LOADED:
            // Set before the open notice, because its handler seeks and SetCurrentPosition ignores
            // calls while nothing is loaded. The open notice goes out directly and so precedes the
            // queued ready notice.
            FLoaded = true;
            if (Events) Events->OpenStateChanged(13);
            Become(mpsReady);
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            // The seek has landed, so CurrentPosition goes back to reading "time-pos".
            FSeekTarget = -1.0;
            break;
        case MPV_EVENT_END_FILE:
            // Also reached when a file fails to load, since mpv reports that as an ended file.
            FLoaded = false;
            Become(mpsStopped);
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            if (e->reply_userdata == kCacheReply) {
                // A stream from a lesson's web address waits for data: the window says so.
                const auto* p = static_cast<mpv_event_property*>(e->data);
                // mpv sends format NONE for a property that is unavailable, and then there is no
                // flag to read.
                if (p->format == MPV_FORMAT_FLAG && Events)
                    Events->Buffering(*static_cast<int*>(p->data) != 0);
            } else if (e->reply_userdata == kEofReply) {
                const auto* p = static_cast<mpv_event_property*>(e->data);
                // Counts only while playing, so reaching the end by a seek while paused does not
                // end the lesson.
                if (p->format == MPV_FORMAT_FLAG && *static_cast<int*>(p->data) && FState == mpsPlaying) {
                    Become(mpsMediaEnded);
                    // Empties the queue first so that listeners get the ended notice before
                    // EndOfStream; the stop which that triggers is queued behind and goes out in
                    // the loop below.
                    while (!FPending.empty()) {
                        const TMediaPlayState s = FPending.front();
                        FPending.pop_front();
                        if (Events) Events->PlayStateChanged(s);
                    }
                    if (Events) Events->EndOfStream();
                }
            }
            break;
        default:
            break;
        }
    }
    // Notices go out after the calls that caused them, in order, also those their handlers cause.
    for (int guard = 0; !FPending.empty() && guard < 100; ++guard) {
        const TMediaPlayState s = FPending.front();
        FPending.pop_front();
        if (Events) Events->PlayStateChanged(s);
    }
}

bool TMpvMediaControl::RenderFrame(QImage& Frame, QSize Size) {
    if (!FRender || Size.isEmpty()) return false;
    if (!(mpv_render_context_update(FRender) & MPV_RENDER_UPDATE_FRAME)) return false;
    if (Frame.size() != Size || Frame.format() != QImage::Format_RGB32)
        Frame = QImage(Size, QImage::Format_RGB32);
    int size[2] = {Size.width(), Size.height()};
    size_t stride = size_t(Frame.bytesPerLine());
    const char* format = "bgr0"; // the byte order of QImage::Format_RGB32 on this platform
    // The entries point at locals, which must live until the render call returns. Frame.bits()
    // detaches a shared image, so copies of the previous frame are not drawn over.
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>(format)},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, Frame.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    return mpv_render_context_render(FRender, params) >= 0;
}

QSize TMpvMediaControl::VideoSize() const {
    if (!FMpv) return {};
    int64_t w = 0, h = 0;
    if (mpv_get_property(FMpv, "width", MPV_FORMAT_INT64, &w) < 0) return {};
    if (mpv_get_property(FMpv, "height", MPV_FORMAT_INT64, &h) < 0) return {};
    return QSize(int(w), int(h));
}

double TMpvMediaControl::DoubleProperty(const char* Name, double Fallback) const {
    double v = Fallback;
    // The property cannot be read before a file is loaded, for instance; callers then get Fallback
    // rather than an error or a NaN.
    if (!FMpv || mpv_get_property(FMpv, Name, MPV_FORMAT_DOUBLE, &v) < 0 || !std::isfinite(v))
        return Fallback;
    return v;
}

double TMpvMediaControl::CurrentPosition() const {
    // Zero is a real target, a seek to the start, which is why unset is -1.
    if (FSeekTarget >= 0.0) return FSeekTarget;
    return std::max(0.0, DoubleProperty("time-pos", 0.0));
}

void TMpvMediaControl::SetCurrentPosition(double Seconds) {
    if (!FMpv || !FLoaded || !std::isfinite(Seconds)) return;
    Seconds = std::max(0.0, Seconds);
    // Milliseconds with a decimal point whatever the locale: 1.23456 is sent as "1.235", while
    // FSeekTarget keeps the unrounded value.
    const QByteArray target = QByteArray::number(Seconds, 'f', 3);
    const char* cmd[] = {"seek", target.constData(), "absolute+exact", nullptr};
    if (mpv_command(FMpv, cmd) >= 0) FSeekTarget = Seconds;
}

QString TMpvMediaControl::CurrentPositionString() const {
    return TPlayback43::MediaTimeStr(CurrentPosition());
}

double TMpvMediaControl::Duration() const {
    return std::max(0.0, DoubleProperty("duration", 0.0));
}

void TMpvMediaControl::Play() {
    if (!FMpv || !FLoaded) return;
    int no = 0;
    mpv_set_property(FMpv, "pause", MPV_FORMAT_FLAG, &no);
    Become(mpsPlaying);
}

void TMpvMediaControl::Pause() {
    if (!FMpv || !FLoaded) return;
    int yes = 1;
    mpv_set_property(FMpv, "pause", MPV_FORMAT_FLAG, &yes);
    Become(mpsPaused);
}

void TMpvMediaControl::Stop() {
    if (!FMpv || !FLoaded) return;
    int yes = 1;
    // Pausing rather than mpv's own stop command keeps the file loaded, so Play can start it
    // again.
    mpv_set_property(FMpv, "pause", MPV_FORMAT_FLAG, &yes);
    // A stopped control stands at the start of the media.
    SetCurrentPosition(0.0);
    Become(mpsStopped);
}
