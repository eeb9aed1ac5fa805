#include "video_cap.h"

#include "whiteboard/documents/media_profile.h"
#include "whiteboard/media/capture_session.h"
#include "whiteboard/media/media_clock.h"

#include <QFile>
#include <QTime>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>

namespace {

TCaptureSource SourceOf(const TCaptureDevice& d) {
    return TCaptureSource{d.Format.toStdString(), d.Url.toStdString(), d.Synthetic};
}

// The preview pictures fit this box (the preview window's picture at most).
constexpr int kPreviewBoxW = 640, kPreviewBoxH = 480;

// Milliseconds read as a time of day: hours wrap at 24.
QTime TimeOfDay(int64_t units) {
    const int64_t ms = std::max<int64_t>(0, units / 10000) % (24LL * 3600 * 1000);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

} // namespace

QRect VideoPlacement(QSize Host, QSize Video, bool LockRatio) {
    if (!LockRatio || Video.width() <= 0 || Video.height() <= 0) return QRect(QPoint(0, 0), Host);
    const double s = std::min(double(Host.width()) / Video.width(), double(Host.height()) / Video.height());
    const int w = int(std::nearbyint(Video.width() * s)), h = int(std::nearbyint(Video.height() * s));
    return QRect((Host.width() - w) / 2, (Host.height() - h) / 2, w, h);
}

TVideoCap::TVideoCap(QObject* Owner) : QObject(Owner) {}

TVideoCap::~TVideoCap() {
    FSession.reset();
}

// ---- Devices -------------------------------------------------------------------------------------

void TVideoCap::SetVideoDeviceIndex(int Index) {
    FVideoBound = false;
    const std::vector<TCaptureDevice> devices = ListCaptureDevices(TDeviceCategory::Video);
    if (devices.empty()) return; // nothing can be enumerated: nothing is set
    FVideoDeviceIndex = Index;
    if (Index < 0 || Index >= int(devices.size())) return; // the index is kept, no device bound
    FVideoDevice = devices[size_t(Index)];
    FVideoBound = true;
    // DV camcorders (IEEE 1394) have no counterpart here: no camera counts as one.
    FIsDV = false;
    FVideoDeviceName = FVideoDevice.Name;
    FInputList = CameraInputNames(FVideoDevice, &FRoutedIndex);
    FIsCrossBar = !FInputList.isEmpty();
    FVideoSizes = CameraFrameSizes(FVideoDevice);
    FIsVidCapFilter = true;
}

void TVideoCap::SetAudioDeviceIndex(int Index) {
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
    if (SelectCameraInput(FVideoDevice, Index)) FRoutedIndex = Index;
}

bool TVideoCap::ChangeVideoInput(int iVideoIndex, int iVideoInput) {
    const std::vector<TCaptureDevice> devices = ListCaptureDevices(TDeviceCategory::Video);
    if (iVideoIndex < 0 || iVideoIndex >= int(devices.size())) return false;
    const TCaptureDevice& d = devices[size_t(iVideoIndex)];
    if (CameraInputNames(d, nullptr).isEmpty()) return false;
    return SelectCameraInput(d, iVideoInput);
}

// ---- Recording and preview ---------------------------------------------------------------------

void TVideoCap::RunSession(bool Video, bool Audio, const QString& File, bool PreviewPictures,
                           TVideoCapState Running) {
    if (Video && !FVideoBound) throw std::runtime_error("No video capture device is bound");
    if (Audio && !FAudioBound) throw std::runtime_error("No audio capture device is bound");
    TCaptureRequest r;
    r.HasVideo = Video;
    r.HasAudio = Audio;
    if (Video) r.Video = SourceOf(FVideoDevice);
    if (Audio) r.Audio = SourceOf(FAudioDevice);
    r.FileName = QFile::encodeName(File).toStdString();
    if (Video && !File.isEmpty()) {
        // The profile decides the picture and sound of a camera recording.
        const TMediaProfile p = ReadMediaProfile(Profile);
        if (!p.HasVideo || p.Width < 2 || p.Height < 2)
            throw std::runtime_error("The profile \"" + Profile.toStdString() + "\" has no picture size");
        r.Width = p.Width;
        r.Height = p.Height;
        if (p.AvgTimePerFrame > 0)
            r.FrameRate = std::clamp(int(std::lround(1e7 / double(p.AvgTimePerFrame))), 1, 60);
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
    TCaptureSinks sinks;
    sinks.Frame = [this](const QImage& img) { emit FrameReady(img); };
    sinks.Sound = [this](const QByteArray& b) { emit SoundBlock(b); };
    sinks.Fault = [this](const std::string& why) { emit CaptureFault(QString::fromStdString(why)); };
    FSession.reset();
    std::string error;
    FSession = TCaptureSession::Start(r, std::move(sinks), &error);
    if (!FSession) throw std::runtime_error(error);
    VideoCapState = Running;
}

void TVideoCap::StartCapture() {
    switch (RecType) {
    case rtAudioOnly:
        AudioStartCapture();
        return;
    case rtBoss:
        if (FIsDV) throw ECaptureUnavailable("DV camcorders are not available on this system");
        RunSession(true, true, FileName, VideoWindowHandle != nullptr, vcCapturing);
        SetVideoWindow();
        return;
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
    if (VideoCapState != vcCapturing && VideoCapState != vcPreviewing && VideoCapState != vcCapturePause)
        return true;
    const bool ok = FSession ? FSession->Stop() : true;
    VideoCapState = vcStop;
    FSession.reset();
    return ok;
}

void TVideoCap::PauseCapture() {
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
    if (FIsDV) throw ECaptureUnavailable("DV camcorders are not available on this system");
    RunSession(true, false, QString(), true, vcPreviewing);
    SetVideoWindow();
}

void TVideoCap::StartPreview_DV(QObject*, bool) {
    throw ECaptureUnavailable("DV camcorders are not available on this system");
}

void TVideoCap::StartPreviewWithFlip() {
    // Without the rotation filter the preview simply goes without it.
    StartPreview();
}

void TVideoCap::StopPreview() {
    if (FSession) FSession->Stop();
    FSession.reset();
    VideoCapState = vcStop;
}

void TVideoCap::SetVideoWindow() {
    if (!VideoWindowHandle || !FSession) return;
    FVideoWidth = FSession->NativeWidth();
    FVideoHeight = FSession->NativeHeight();
}

// ---- Position and time texts ------------------------------------------------------------------

int64_t TVideoCap::PlayPositionNow() const {
    int64_t pos = FPlayBase;
    if (VideoCapState == vcPlaying) pos += (TMediaClock::SteadyNowNs() - FPlayStartNs) / 100;
    const int64_t stop = FPlayStop > 0 ? FPlayStop : FDuration;
    return stop > 0 ? std::min(pos, stop) : pos;
}

int64_t TVideoCap::GetPosition() {
    if (FSession) {
        const int64_t pos = FSession->Position();
        FDuration = pos;
        return pos;
    }
    if (!FOpenedFile.isEmpty()) return PlayPositionNow();
    return 0;
}

QString TVideoCap::GetCurrTimeStr(bool Flag) {
    if (!FSession && FOpenedFile.isEmpty()) return QString();
    const QTime t = TimeOfDay(GetPosition());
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
        if (ctx) avformat_close_input(&ctx);
        VideoCapState = vcNone;
        return;
    }
    FDuration = ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0 ? ctx->duration * 10 : 0;
    FPlayWidth = FPlayHeight = 0;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVCodecParameters* par = ctx->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            FPlayWidth = par->width;
            FPlayHeight = par->height;
        }
    }
    avformat_close_input(&ctx);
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
    if (VideoCapState != vcOpen && VideoCapState != vcStop && VideoCapState != vcPlayPause) return;
    FPlayStartNs = TMediaClock::SteadyNowNs();
    VideoCapState = vcPlaying;
}

void TVideoCap::PlayPause() {
    FPlayBase = PlayPositionNow();
    VideoCapState = vcPlayPause;
}

void TVideoCap::Stop() {
    FPlayBase = PlayPositionNow();
    VideoCapState = vcStop;
}

void TVideoCap::SetCurrentPosition(int64_t pPos, int64_t pStop) {
    FPlayBase = std::max<int64_t>(0, pPos);
    FPlayStop = pStop;
    FPlayStartNs = TMediaClock::SteadyNowNs();
}

// ---- What has no counterpart here -------------------------------------------------------------

void TVideoCap::EnableCrossBarDlg() {
    throw ECaptureUnavailable("Device property pages are not available on this system");
}

void TVideoCap::EnableVidCapFilterDlg() {
    throw ECaptureUnavailable("Device property pages are not available on this system");
}

void TVideoCap::EnableFlipDlg() {
    throw ECaptureUnavailable("필터가 설치되지 않았습니다.");
}

void TVideoCap::SaveGraph(const QString&) {
    throw ECaptureUnavailable("Capture graphs cannot be saved on this system");
}

bool TVideoCap::GetEvent(long&, intptr_t&, intptr_t&, int) {
    return false;
}
