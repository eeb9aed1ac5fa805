/*
 * Binds a camera and a microphone by list index and runs them as one TCaptureSession for recording
 * or preview; it also probes media files and decodes single pictures from them. MakeRequest turns
 * the bound devices and the profile into a request, and Launch replaces the session with one that
 * runs it and passes pictures, sound and faults on as signals. VideoCapState gates StopCapture,
 * PauseCapture, ResumeCapture and Play. Playing a file is only a position counted on the steady
 * clock, with no decoding behind it. Positions and durations are in 100-ns units.
 */
#include "video_cap.h"

#include "whiteboard/documents/media_profile.h"
#include "whiteboard/media/capture_session.h"
#include "whiteboard/media/media_clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTime>

#include "platform/av_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <mutex>

namespace {

TCaptureSource SourceOf(const TCaptureDevice& d) {
    return TCaptureSource{d.Format.toStdString(), CaptureSourceUrl(d).toStdString(), d.Synthetic};
}

// The video sample grabber's picture, shared by every engine of the program.
std::mutex GrabMutex;
// Read and written under GrabMutex. Copying a QImage shares its pixels, so the lock is held only
// for a moment.
QImage GrabPicture;

void StoreGrab(const QImage& Picture) {
    std::lock_guard lock(GrabMutex);
    GrabPicture = Picture;
}

// Null until SetCaptureDialogShow is called; the dialog methods throw ECaptureUnavailable when
// they need it before that.
TCaptureDialogShow DialogShow = nullptr;

// The preview pictures fit this box (the preview window's picture at most).
constexpr int kPreviewBoxW = 640, kPreviewBoxH = 480;

// Milliseconds read as a time of day: hours wrap at 24.
QTime TimeOfDay(int64_t units) {
    // 10000 units make a millisecond. 25 hours are 90,000,000 ms and wrap to 3,600,000, which
    // reads 1:00:00; a negative time reads as midnight.
    const int64_t ms = std::max<int64_t>(0, units / 10000) % (24LL * 3600 * 1000);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

} // namespace

void SetCaptureDialogShow(TCaptureDialogShow Show) {
    DialogShow = Show;
}

QImage GrabFrameBmp() {
    std::lock_guard lock(GrabMutex);
    return GrabPicture;
}

QStringList DVVideoSizes() {
    return {QStringLiteral("default"), QStringLiteral("dc (88 * 60)"), QStringLiteral("quarter (180 * 120)"),
            QStringLiteral("half (320 * 240)"), QStringLiteral("full (720 * 480)")};
}

int DVScaleDivisor(int PreviewSize) {
    // The cases follow the order of DVVideoSizes: 1 is dc, 2 quarter and 3 half. The default entry
    // decodes like half; 4 and an index outside the list give the full size.
    switch (PreviewSize) {
    case 0:
    case 3:
        return 2;
    case 1:
        return 8;
    case 2:
        return 4;
    default:
        return 1;
    }
}

bool IsDVVideoDevice(int VideoDevice) {
    TVideoCap cap;
    cap.SetVideoDeviceIndex(VideoDevice);
    return cap.IsDV();
}

QRect VideoPlacement(QSize Host, QSize Video, bool LockRatio) {
    // A video without a size would divide by zero below, so it fills the host as if no ratio were
    // kept.
    if (!LockRatio || Video.width() <= 0 || Video.height() <= 0) return QRect(QPoint(0, 0), Host);
    // The smaller scale lets both sides fit. A 640 x 480 video in a 400 x 240 host has scales
    // 0.625 and 0.5; 0.5 gives 320 x 240, centred at x = 40.
    const double s = std::min(double(Host.width()) / Video.width(), double(Host.height()) / Video.height());
    const int w = int(std::nearbyint(Video.width() * s)), h = int(std::nearbyint(Video.height() * s));
    return QRect((Host.width() - w) / 2, (Host.height() - h) / 2, w, h);
}

TVideoCap::TVideoCap(QObject* Owner) : QObject(Owner) {
    StoreGrab(QImage()); // every engine starts with a new grabber picture
}

TVideoCap::~TVideoCap() {
    // The sinks call back into this object, so the session goes first, while the other members
    // still exist.
    FSession.reset();
}

// ---- Devices -------------------------------------------------------------------------------------

void TVideoCap::SetVideoDeviceIndex(int Index) {
    // Unbound first, so an empty list or an index outside it leaves no device bound. The name,
    // inputs and sizes of the former device stay in that case.
    FVideoBound = false;
    const std::vector<TCaptureDevice> devices = ListCaptureDevices(TDeviceCategory::Video);
    if (devices.empty()) return; // nothing can be enumerated: nothing is set
    FVideoDeviceIndex = Index;
    if (Index < 0 || Index >= int(devices.size())) return; // the index is kept, no device bound
    FVideoDevice = devices[size_t(Index)];
    FVideoBound = true;
    // A camcorder's name is its description (vendor and model); a camera's its card name.
    FIsDV = FVideoDevice.DV;
    FVideoDeviceName = FVideoDevice.Name;
    // The call can also write the routed input through the pointer. A camera with at least one
    // named input counts as having a crossbar.
    FInputList = CameraInputNames(FVideoDevice, &FRoutedIndex);
    FIsCrossBar = !FInputList.isEmpty();
    FVideoSizes = FIsDV ? DVVideoSizes() : CameraFrameSizes(FVideoDevice);
    FIsVidCapFilter = true;
}

void TVideoCap::SetAudioDeviceIndex(int Index) {
    // The same rule as for the camera: the binding is dropped before the index is looked up in a
    // freshly read list.
    FAudioBound = false;
    const std::vector<TCaptureDevice> devices = ListCaptureDevices(TDeviceCategory::Audio);
    if (devices.empty()) return;
    FAudioDeviceIndex = Index;
    if (Index < 0 || Index >= int(devices.size())) return;
    FAudioDevice = devices[size_t(Index)];
    FAudioBound = true;
    FAudioDeviceName = FAudioDevice.Name;
}

void TVideoCap::SetRoutedIndex(int Index) {
    if (!FVideoBound || !FIsCrossBar) return;
    // The index changes only after the switch has succeeded, so a failed one leaves the former
    // input on record.
    if (SelectCameraInput(FVideoDevice, Index)) FRoutedIndex = Index;
}

// Works on a camera straight from the list: neither the bound device nor FRoutedIndex changes,
// even if it is the same camera.
bool TVideoCap::ChangeVideoInput(int iVideoIndex, int iVideoInput) {
    const std::vector<TCaptureDevice> devices = ListCaptureDevices(TDeviceCategory::Video);
    if (iVideoIndex < 0 || iVideoIndex >= int(devices.size())) return false;
    const TCaptureDevice& d = devices[size_t(iVideoIndex)];
    if (CameraInputNames(d, nullptr).isEmpty()) return false;
    return SelectCameraInput(d, iVideoInput);
}

// ---- Recording and preview ---------------------------------------------------------------------

TCaptureRequest TVideoCap::MakeRequest(bool Video, bool Audio, const QString& File,
                                       bool PreviewPictures) const {
    // Throwing here leaves a running session alone, because Launch drops the old one only once it
    // has a finished request.
    if (Video && !FVideoBound) throw std::runtime_error("No video capture device is bound");
    if (Audio && !FAudioBound) throw std::runtime_error("No audio capture device is bound");
    TCaptureRequest r;
    r.HasVideo = Video;
    r.HasAudio = Audio;
    if (Video) r.Video = SourceOf(FVideoDevice);
    if (Audio) r.Audio = SourceOf(FAudioDevice);
    r.FileName = QFile::encodeName(File).toStdString();
    // Only a recording with a picture reads the profile. Previews and recordings of sound alone
    // take LessonSoundFormat.
    if (Video && !File.isEmpty()) {
        // The profile decides the picture and sound of a camera recording.
        const TMediaProfile p = ReadMediaProfile(Profile);
        if (!p.HasVideo || p.Width < 2 || p.Height < 2)
            throw std::runtime_error("The profile \"" + Profile.toStdString() + "\" has no picture size");
        r.Width = p.Width;
        r.Height = p.Height;
        if (p.AvgTimePerFrame > 0)
            r.FrameRate = std::clamp(int(std::lround(1e7 / double(p.AvgTimePerFrame))), 1, 60);
        // Here and below, a value the profile leaves at zero keeps the default of TCaptureRequest.
        if (p.VideoBitRate > 0) r.VideoBitRate = p.VideoBitRate;
        if (p.HasAudio) {
            if (p.SampleRate > 0) r.SampleRate = p.SampleRate;
            if (p.Channels > 0) r.Channels = p.Channels;
            if (p.AudioBitRate > 0) r.AudioBitRate = p.AudioBitRate;
        }
    } else {
        r.SampleRate = LessonSoundFormat.SampleRate;
        r.Channels = LessonSoundFormat.Channels;
        r.AudioBitRate = LessonSoundFormat.BitRate;
    }
    if (PreviewPictures) {
        r.PreviewWidth = kPreviewBoxW;
        r.PreviewHeight = kPreviewBoxH;
    }
    return r;
}

void TVideoCap::Launch(const TCaptureRequest& Request, QObject* LevelTarget) {
    TCaptureSinks sinks;
    sinks.Frame = [this](const QImage& img) { emit FrameReady(img); };
    sinks.Sound = [this, LevelTarget](const QByteArray& b) {
        emit SoundBlock(b);
        // postEvent takes ownership of the event, hence the new, and delivers it in the target's
        // thread. LevelTarget is held as a plain pointer and must outlive the session.
        if (LevelTarget) QCoreApplication::postEvent(LevelTarget, new TAudioLevelEvent(b));
    };
    sinks.Fault = [this](const std::string& why) { emit CaptureFault(QString::fromStdString(why)); };
    // Read once per start: changing UseVideoGrab has no effect on a session that already runs.
    if (UseVideoGrab) sinks.Grab = StoreGrab;
    // The old session ends before the new one starts, so the two never run side by side. If the
    // start fails, FSession stays null.
    FSession.reset();
    std::string error;
    FSession = TCaptureSession::Start(Request, std::move(sinks), &error);
    if (!FSession) throw std::runtime_error(error);
}

void TVideoCap::RunSession(bool Video, bool Audio, const QString& File, bool PreviewPictures,
                           TVideoCapState Running) {
    // A throw from either call skips the next line, so the state moves on only when the session
    // has really started.
    Launch(MakeRequest(Video, Audio, File, PreviewPictures), nullptr);
    VideoCapState = Running;
}

void TVideoCap::StartDVCapture() {
    // The picture comes at the DV decoding size; the sound is the camcorder's own or the
    // microphone's.
    const bool microphone = DVCapMode == cmOnlyVideo;
    // Asking for sound only in microphone mode keeps MakeRequest from demanding a bound microphone
    // when the camcorder brings its own; HasAudio is then set by hand for both modes.
    TCaptureRequest r = MakeRequest(true, microphone, FileName, VideoWindowHandle != nullptr);
    r.HasAudio = true;
    r.AudioFromVideo = !microphone;
    r.ScaleDivisor = DVScaleDivisor(PreviewSize);
    Launch(r, nullptr);
    VideoCapState = vcCapturing;
}

void TVideoCap::StartDVPreview(bool SoundHeard, QObject* LevelTarget) {
    TCaptureRequest r = MakeRequest(true, false, QString(), true);
    r.ScaleDivisor = DVScaleDivisor(PreviewSize);
    // Measuring wins over hearing: with a level target, SoundHeard is not looked at and PlaySound
    // is not set.
    if (LevelTarget) {
        // Measured, not heard.
        r.HasAudio = true;
        r.AudioFromVideo = true;
    } else if (SoundHeard) {
        // The camcorder's sound, or the microphone's (without a bound microphone the preview goes
        // without sound).
        r.AudioFromVideo = DVCapMode == cmInterleaved;
        r.HasAudio = r.AudioFromVideo || FAudioBound;
        // MakeRequest was called without sound, so the microphone has to be filled in here.
        if (!r.AudioFromVideo && FAudioBound) r.Audio = SourceOf(FAudioDevice);
        r.PlaySound = true;
    }
    Launch(r, LevelTarget);
}

void TVideoCap::StartCapture() {
    switch (RecType) {
    case rtAudioOnly:
        AudioStartCapture();
        return;
    case rtBoss:
        if (FIsDV)
            StartDVCapture();
        else
            RunSession(true, true, FileName, VideoWindowHandle != nullptr, vcCapturing);
        // Must follow the start, since the picture size is read from the new session.
        SetVideoWindow();
        return;
    // With a camera bound it runs alone; the microphone runs only when there is no camera.
    default:
        // A graph with the devices alone: they run, nothing is written.
        RunSession(FVideoBound, FAudioBound && !FVideoBound, QString(), VideoWindowHandle != nullptr,
                   vcCapturing);
        return;
    }
}

void TVideoCap::AudioStartCapture() {
    RunSession(false, true, FileName, false, vcCapturing);
}

bool TVideoCap::StopCapture() {
    // With nothing to stop the call counts as a success; otherwise the session's own result is
    // returned.
    if (VideoCapState != vcCapturing && VideoCapState != vcPreviewing && VideoCapState != vcCapturePause)
        return true;
    const bool ok = FSession ? FSession->Stop() : true;
    VideoCapState = vcStop;
    FSession.reset();
    return ok;
}

void TVideoCap::PauseCapture() {
    // Acts only on a running capture, so a preview is not paused here and a second call does
    // nothing.
    if (VideoCapState != vcCapturing || !FSession) return;
    FSession->Pause();
    VideoCapState = vcCapturePause;
}

void TVideoCap::ResumeCapture() {
    if (VideoCapState != vcCapturePause || !FSession) return;
    FSession->Resume();
    VideoCapState = vcCapturing;
}

void TVideoCap::StartPreview() {
    if (FIsDV) {
        // RenderAudio matters only for a camcorder; another camera is previewed without sound.
        StartDVPreview(RenderAudio, nullptr);
        VideoCapState = vcPreviewing;
    } else {
        RunSession(true, false, QString(), true, vcPreviewing);
    }
    SetVideoWindow();
}

void TVideoCap::StartPreview_DV(QObject* H, bool isAudioGrab) {
    // Another camera has no interleaved sound to measure: its picture alone.
    if (FIsDV)
        StartDVPreview(false, isAudioGrab ? H : nullptr);
    else
        Launch(MakeRequest(true, false, QString(), true), nullptr);
    SetVideoWindow();
}

void TVideoCap::StartPreviewWithFlip() {
    // Without the rotation filter the preview simply goes without it.
    StartPreview();
}

void TVideoCap::StopPreview() {
    // Unlike StopCapture this ignores the state, so it ends a session whatever started it, and the
    // result of Stop is dropped.
    if (FSession) FSession->Stop();
    FSession.reset();
    VideoCapState = vcStop;
}

void TVideoCap::SetVideoWindow() {
    // Without a window or a session the former width and height stay.
    if (!VideoWindowHandle || !FSession) return;
    FVideoWidth = FSession->NativeWidth();
    FVideoHeight = FSession->NativeHeight();
}

// ---- Position and time texts ------------------------------------------------------------------

int64_t TVideoCap::PlayPositionNow() const {
    int64_t pos = FPlayBase;
    // Nanoseconds over 100 give units: from a base of 50,000,000 (5 s), 2 s of playing add
    // 20,000,000 and make 7 s. In other states the base alone counts.
    if (VideoCapState == vcPlaying) pos += (TMediaClock::SteadyNowNs() - FPlayStartNs) / 100;
    // The end is the stop set by SetCurrentPosition or else the file's duration; if neither is
    // known the position runs on without limit.
    const int64_t stop = FPlayStop > 0 ? FPlayStop : FDuration;
    return stop > 0 ? std::min(pos, stop) : pos;
}

int64_t TVideoCap::GetPosition() {
    if (FSession) {
        const int64_t pos = FSession->Position();
        // The duration follows the recording, so GetDurationStr can still show its length after
        // the session is gone, as of the last call here.
        FDuration = pos;
        return pos;
    }
    if (!FOpenedFile.isEmpty()) return PlayPositionNow();
    return 0;
}

QString TVideoCap::GetCurrTimeStr(bool Flag) {
    if (!FSession && FOpenedFile.isEmpty()) return QString();
    const QTime t = TimeOfDay(GetPosition());
    // With Flag the numbers are not padded: 9:5:3 instead of 9:05:03.
    if (Flag) return QStringLiteral("%1:%2:%3").arg(t.hour()).arg(t.minute()).arg(t.second());
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour())
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString TVideoCap::GetCurrTimeStrWithMSec(bool Flag) {
    if (!FSession && FOpenedFile.isEmpty()) return QString();
    const QTime t = TimeOfDay(GetPosition());
    if (Flag)
        return QStringLiteral("%1:%2:%3.%4").arg(t.hour()).arg(t.minute()).arg(t.second()).arg(t.msec());
    return QStringLiteral("%1:%2:%3.%4")
        .arg(t.hour())
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.msec());
}

QString TVideoCap::GetDurationStr() {
    // FDuration comes from FileOpen or, during a session, from the last GetPosition.
    const QTime t = TimeOfDay(FDuration);
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour())
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString TVideoCap::GetDurationStrWithMSec() {
    const QTime t = TimeOfDay(FDuration);
    return QStringLiteral("%1:%2:%3:%4").arg(t.hour()).arg(t.minute()).arg(t.second()).arg(t.msec());
}

// ---- Media files ---------------------------------------------------------------------------------

void TVideoCap::FileOpen(const QString& Name) {
    FSession.reset();
    FileClose();
    AVFormatContext* ctx = nullptr;
    const QByteArray path = QFile::encodeName(Name);
    if (avformat_open_input(&ctx, path.constData(), nullptr, nullptr) != 0 ||
        avformat_find_stream_info(ctx, nullptr) < 0) {
        // avformat_open_input frees the context and nulls the pointer when it fails, so ctx is
        // still set only if reading the stream info failed.
        if (ctx) avformat_close_input(&ctx);
        VideoCapState = vcNone;
        return;
    }
    // FFmpeg counts the duration in microseconds, so 2 s go from 2,000,000 to 20,000,000 units. An
    // unknown duration becomes 0, which PlayPositionNow takes as no limit.
    FDuration = ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0 ? ctx->duration * 10 : 0;
    FPlayWidth = FPlayHeight = 0;
    // With several video streams, the size of the last one stays.
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVCodecParameters* par = ctx->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            FPlayWidth = par->width;
            FPlayHeight = par->height;
        }
    }
    avformat_close_input(&ctx);
    // Only the name is kept; GetFrame opens the file anew for each picture.
    FOpenedFile = Name;
    FPlayBase = 0;
    FPlayStop = 0;
    VideoCapState = vcOpen;
}

void TVideoCap::FileClose() {
    FOpenedFile.clear();
    FPlayBase = FPlayStop = 0;
}

void TVideoCap::Play() {
    if (FOpenedFile.isEmpty()) return;
    // Refused while playing: a new start time would lose what has been played since the last one.
    if (VideoCapState != vcOpen && VideoCapState != vcStop && VideoCapState != vcPlayPause) return;
    // FPlayBase still holds the position of the last pause or stop, so playing goes on from there.
    FPlayStartNs = TMediaClock::SteadyNowNs();
    VideoCapState = vcPlaying;
}

void TVideoCap::PlayPause() {
    // The position must be taken before the state changes, because PlayPositionNow adds the
    // elapsed time only while the state is vcPlaying.
    FPlayBase = PlayPositionNow();
    VideoCapState = vcPlayPause;
}

void TVideoCap::Stop() {
    // Keeps the position just as PlayPause does; it does not rewind.
    FPlayBase = PlayPositionNow();
    VideoCapState = vcStop;
}

void TVideoCap::SetCurrentPosition(int64_t pPos, int64_t pStop) {
    FPlayBase = std::max<int64_t>(0, pPos);
    FPlayStop = pStop;
    // Restarts the count, or the time already played would be added to the new base.
    FPlayStartNs = TMediaClock::SteadyNowNs();
}

QImage TVideoCap::GetFrame(double Pos, int& FrameWidth, int& FrameHeight) {
    // Cleared first, so that each early return below hands back a null picture with a size of 0 x
    // 0.
    FrameWidth = FrameHeight = 0;
    FFrameBmp = QImage();
    if (FOpenedFile.isEmpty()) return FFrameBmp;
    vx::av::TInputContext input;
    {
        AVFormatContext* ctx = nullptr;
        if (avformat_open_input(&ctx, QFile::encodeName(FOpenedFile).constData(), nullptr, nullptr) != 0)
            return FFrameBmp;
        input.reset(ctx);
    }
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return FFrameBmp;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return FFrameBmp;
    const AVStream* stream = input->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    // With no decoder for the codec the holder stays empty, and the next check catches it.
    vx::av::TCodecContext decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return FFrameBmp;
    // From the key picture before Pos, decoding on to the first picture shown at or after it.
    const int64_t target =
        av_rescale_q(int64_t(std::max(0.0, Pos) * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
    // Stream timestamps need not begin at 0, so start is added for the seek and taken off again
    // when pictures are compared with target.
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The result is not checked: if seeking fails, decoding goes on from where the file stands.
    av_seek_frame(input.get(), index, start + target, AVSEEK_FLAG_BACKWARD);
    vx::av::TPacket packet(av_packet_alloc());
    // last keeps the newest decoded picture, so a Pos past the end gives the final picture of the
    // video.
    vx::av::TFrame frame(av_frame_alloc()), last(av_frame_alloc());
    if (!packet || !frame || !last) return FFrameBmp;
    bool have = false, done = false, draining = false;
    while (!done) {
        if (!draining) {
            const int ret = av_read_frame(input.get(), packet.get());
            if (ret < 0) {
                draining = true;
                // A null packet tells the decoder that no more input comes, and it then hands out
                // the pictures it still holds back.
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                if (packet->stream_index == index) avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        for (;;) {
            // Asked until it gives no more: a negative result other than the end, such as EAGAIN,
            // leads back to reading the next packet.
            const int ret = avcodec_receive_frame(decoder.get(), frame.get());
            if (ret == AVERROR_EOF) done = true;
            if (ret < 0) break;
            // av_frame_move_ref overwrites its target without freeing it, so the former picture
            // has to be released first.
            av_frame_unref(last.get());
            av_frame_move_ref(last.get(), frame.get());
            have = true;
            const int64_t ts = last->best_effort_timestamp;
            // A picture without a timestamp is kept in last but cannot end the search.
            if (ts != AV_NOPTS_VALUE && ts - start >= target) {
                done = true;
                break;
            }
        }
    }
    if (!have || last->width <= 0 || last->height <= 0) return FFrameBmp;
    // Same size in and out: only the pixel format changes, to the byte order that Format_RGB32 has
    // on little-endian machines.
    vx::av::TSws sws(sws_getContext(last->width, last->height, AVPixelFormat(last->format), last->width,
                                    last->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws) return FFrameBmp;
    QImage image(last->width, last->height, QImage::Format_RGB32);
    uint8_t* dst[1] = {image.bits()};
    // QImage pads its rows to 32-bit borders, so the row length is taken from the image and not
    // worked out from the width.
    const int stride[1] = {int(image.bytesPerLine())};
    sws_scale(sws.get(), last->data, last->linesize, 0, last->height, dst, stride);
    FFrameBmp = image;
    FrameWidth = image.width();
    FrameHeight = image.height();
    return FFrameBmp;
}

void TVideoCap::DrawFrameBmp(QPaintDevice* H) {
    if (!H || FFrameBmp.isNull()) return;
    QPainter p(H);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture from the last GetFrame is stretched over the whole device; its ratio is not
    // kept.
    p.drawImage(QRect(0, 0, H->width(), H->height()), FFrameBmp);
}

// ---- Device dialogs and the running recording ------------------------------------------------------

void TVideoCap::EnableCrossBarDlg() {
    if (!FVideoBound || !FIsCrossBar) return;
    if (!DialogShow) throw ECaptureUnavailable("No window can show the camera's inputs");
    DialogShow(TCaptureDialogKind::CrossBar, parent(), FVideoDevice);
    // The dialog may have switched the input, so it is read back from the camera; without any
    // inputs the old index stays.
    int current = FRoutedIndex;
    if (!CameraInputNames(FVideoDevice, &current).isEmpty()) FRoutedIndex = current;
}

void TVideoCap::EnableVidCapFilterDlg() {
    if (!FVideoBound) return;
    if (!DialogShow) throw ECaptureUnavailable("No window can show the camera's settings");
    DialogShow(TCaptureDialogKind::VideoSettings, parent(), FVideoDevice);
}

void TVideoCap::EnableFlipDlg() {
    if (!DialogShow) throw ECaptureUnavailable(FlipFilterMissingText);
    // Needs no bound camera, and belongs to DlgOwner where the other dialogs use parent().
    DialogShow(TCaptureDialogKind::FlipFilterMissing, DlgOwner, FVideoDevice);
}

void TVideoCap::FilterPause() {
    // VideoCapState stays as it is, so ResumeCapture does not undo this pause; FilterPlay does.
    if (FSession) FSession->Pause();
}

void TVideoCap::FilterPlay() {
    if (FSession) FSession->Resume();
}

int TVideoCap::SaveGraph(const QString& FileName) {
    if (!FSession) return -1;
    // The text describes the request the session was started with, not settings changed since. The
    // device names, though, are those of the present binding.
    const TCaptureRequest& r = FSession->Request();
    QString text;
    auto source = [](const TCaptureSource& s) {
        return QString::fromStdString(s.Format) + QStringLiteral(" \"") + QString::fromStdString(s.Url) +
               QStringLiteral("\"");
    };
    if (r.HasVideo) text += QStringLiteral("Video Capture: %1 (%2)\n").arg(FVideoDeviceName, source(r.Video));
    if (r.HasAudio)
        text += r.AudioFromVideo
                    ? QStringLiteral("Audio Capture: the camera's interleaved sound\n")
                    : QStringLiteral("Audio Capture: %1 (%2)\n").arg(FAudioDeviceName, source(r.Audio));
    if (r.PreviewWidth > 0)
        text += QStringLiteral("Preview: %1 x %2\n").arg(r.PreviewWidth).arg(r.PreviewHeight);
    if (r.PlaySound) text += QStringLiteral("Sound output: default device\n");
    if (!r.FileName.empty()) {
        text +=
            QStringLiteral("Asf Writer: %1\n").arg(QFile::decodeName(QByteArray::fromStdString(r.FileName)));
        if (r.HasVideo)
            text += QStringLiteral("  WMV2 %1 x %2, %3 frames/s, %4 bit/s\n")
                        .arg(r.Width)
                        .arg(r.Height)
                        .arg(r.FrameRate)
                        .arg(r.VideoBitRate);
        if (r.HasAudio)
            text += QStringLiteral("  WMA v2 %1 Hz, %2 channels, %3 bit/s\n")
                        .arg(r.SampleRate)
                        .arg(r.Channels)
                        .arg(r.AudioBitRate);
    }
    QSaveFile f(FileName);
    // QSaveFile replaces the target only in commit, so a failed write leaves an existing file as
    // it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) return -1;
    return 0;
}

bool TVideoCap::GetEvent(long&, intptr_t&, intptr_t&, int) {
    return false;
}
