// TVideoCap: the board's media engine. Lists and binds a camera (a V4L2 camera or capture card, or
// a DV camcorder) and a microphone, shows a camera preview, records a camera lesson ($Video.wmv:
// WMV2 and WMA v2 in ASF at the profile's size and bit rates; a DV camcorder's picture at the DV
// decoding size with its own sound or the microphone's) or a sound lesson ($Audio.wma), pauses and
// resumes into the same file, tells the media time, hands sound levels of a DV camcorder to a
// window, and opens a media file to learn its length and picture size or take a picture from it.
#pragma once

#include "whiteboard/media/capture_devices.h"

#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>

class QPaintDevice;
class TCaptureSession;
struct TCaptureRequest;

enum TVideoCapState {
    vcNone,
    vcCapturing,
    vcPreviewing,
    vcOpen,
    vcStop,
    vcPlaying,
    vcPlayPause,
    vcCapturePause,
    vcError
};
enum TDVCapMode { cmOnlyVideo, cmInterleaved };
enum TRecType { rtNone, rtAudioOnly, rtVideoOnly, rtBoss };

struct TVideoInfo {
    int32_t Width = 0;
    int32_t Height = 0;
};

// What this system cannot do (the rotation filter; device dialogs without a window layer).
class ECaptureUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The encoding of a sound lesson, whatever the settings' sound profile says.
struct TLessonSoundFormat {
    int SampleRate;
    int Channels;
    int64_t BitRate;
};
inline constexpr TLessonSoundFormat LessonSoundFormat{44100, 2, 64000};

// A block of a DV camcorder's sound for a level meter (WM_AUDIO_LEVEL), posted to the window given
// to StartPreview_DV. It carries its own copy of the 16-bit interleaved stereo samples, so the
// capture thread never waits for the window.
inline constexpr int WM_AUDIO_LEVEL = 1138;
class TAudioLevelEvent : public QEvent {
  public:
    static constexpr QEvent::Type Kind = QEvent::Type(QEvent::User + 114);
    explicit TAudioLevelEvent(QByteArray Block) : QEvent(Kind), Samples(std::move(Block)) {}
    QByteArray Samples;
};

// The dialogs of a capture device: the choice of its input (the crossbar), its picture controls
// (the capture filter's page) and the box for the missing rotation filter. The window layer
// registers the function that shows them; Owner is the engine's owner window.
enum class TCaptureDialogKind { CrossBar, VideoSettings, FlipFilterMissing };
using TCaptureDialogShow = void (*)(TCaptureDialogKind Kind, QObject* Owner, const TCaptureDevice& Device);
void SetCaptureDialogShow(TCaptureDialogShow Show);

// The picture the video sample grabber took last (a copy; null before the first one).
QImage GrabFrameBmp();

// The text of the rotation filter's error box.
inline constexpr const char* FlipFilterMissingText = "필터가 설치되지 않았습니다.";

// The five DV decoding sizes, at the position of their PreviewSize value.
QStringList DVVideoSizes();
// What a DV picture's sides are divided by for a PreviewSize: 0 and 3 half, 1 eighth (DC),
// 2 quarter, 4 and any other value the full picture.
int DVScaleDivisor(int PreviewSize);

// Whether the video device with that index is a DV camcorder (a passing look with an engine).
bool IsDVVideoDevice(int VideoDevice);

// Where a picture of size Video goes in a host of size Host: the whole host, or with LockRatio
// scaled by the smaller ratio (sides rounded) and centred.
QRect VideoPlacement(QSize Host, QSize Video, bool LockRatio);

class TVideoCap : public QObject {
    Q_OBJECT
  public:
    // Owner receives nothing from the engine itself; it is kept as the engine's parent object.
    explicit TVideoCap(QObject* Owner = nullptr);
    ~TVideoCap() override;

    // ---- Devices ---------------------------------------------------------------------------
    int VideoDeviceIndex() const { return FVideoDeviceIndex; }
    void SetVideoDeviceIndex(int Index);
    int AudioDeviceIndex() const { return FAudioDeviceIndex; }
    void SetAudioDeviceIndex(int Index);
    int RoutedIndex() const { return FRoutedIndex; }
    void SetRoutedIndex(int Index);
    bool IsCrossBar() const { return FIsCrossBar; }
    bool IsDV() const { return FIsDV; }
    bool IsVidCapFilter() const { return FIsVidCapFilter; }
    const QStringList& InputList() const { return FInputList; }
    const QStringList& VideoSizes() const { return FVideoSizes; }
    QString VideoDeviceName() const { return FVideoDeviceName; }
    QString AudioDeviceName() const { return FAudioDeviceName; }
    // In a passing look at the camera with that index, routes its input iVideoInput; false when the
    // camera has no inputs to choose from.
    bool ChangeVideoInput(int iVideoIndex, int iVideoInput);

    // ---- Recording and preview ------------------------------------------------------------
    // Builds the recording for RecType and runs it. Throws std::runtime_error when a device is not
    // bound, the profile cannot be read or the file cannot be written; the state then stays.
    void StartCapture();
    // The sound recording of StartCapture whatever RecType says.
    void AudioStartCapture();
    // Stops a capture or preview (in vcCapturing, vcPreviewing, vcCapturePause) and completes the
    // file; false when the file could not be completed (true when there was nothing to stop).
    bool StopCapture();
    void PauseCapture();
    void ResumeCapture();
    void StartPreview();
    // A DV camcorder's preview; with isAudioGrab its sound is measured, not heard: each block goes
    // to H as a TAudioLevelEvent. The state is not changed; StopPreview ends it.
    void StartPreview_DV(QObject* H, bool isAudioGrab);
    // The preview through the rotation filter, which this system does not have: a plain preview.
    void StartPreviewWithFlip();
    void StopPreview();
    // Reads the picture's size for the host of the pictures (FrameReady).
    void SetVideoWindow();
    TVideoCapState State() const { return VideoCapState; }

    // Media time in 100-ns units: of the running capture (the sound's sample count where there is
    // sound) or of the opened file; 0 without either. Also refreshes Duration.
    int64_t GetPosition();
    QString GetCurrTimeStr(bool Flag);
    QString GetCurrTimeStrWithMSec(bool Flag);
    QString GetDurationStr();
    QString GetDurationStrWithMSec();

    // ---- Media files -------------------------------------------------------------------------
    // Opens a media file for its facts (length, picture size) and a play position; vcOpen or vcNone.
    void FileOpen(const QString& FileName);
    void FileClose();
    int64_t Duration() const { return FDuration; }
    int PlayWidth() const { return FPlayWidth; }
    int PlayHeight() const { return FPlayHeight; }
    void Play();
    void PlayPause();
    void Stop();
    void SetCurrentPosition(int64_t pPos, int64_t pStop);
    // The picture of the opened file at Pos seconds (the first one shown at or after Pos), kept as
    // the engine's frame picture; null with 0 x 0 when there is none.
    QImage GetFrame(double Pos, int& FrameWidth, int& FrameHeight);
    // Stretches the frame picture over the whole of H (an image, or a widget while it paints).
    void DrawFrameBmp(QPaintDevice* H);

    // ---- Device dialogs and the running recording -----------------------------------------------
    // The input choice of a camera with inputs; afterwards RoutedIndex is what the camera uses.
    void EnableCrossBarDlg();
    // The camera's picture controls, applied at once.
    void EnableVidCapFilterDlg();
    // The rotation filter does not exist here: its error box, owned by DlgOwner.
    void EnableFlipDlg();
    // Writing to the file stops (FilterPause) and goes on (FilterPlay) while the pictures and the
    // sound keep flowing; the state is not changed.
    void FilterPause();
    void FilterPlay();
    // Writes a description of the running recording or preview (sources, encoders, file) as text;
    // 0 when written, -1 otherwise (nothing running, or the file cannot be written).
    int SaveGraph(const QString& FileName);
    // No graph events exist: always false.
    bool GetEvent(long& lEvent, intptr_t& lParam1, intptr_t& lParam2, int lTimeOut);

    // ---- Stored properties ---------------------------------------------------------------
    int WMProfileIndex = 0;
    QString FileName;                     // output file of a recording
    QObject* VideoWindowHandle = nullptr; // host of the pictures (null: none wanted)
    int PreviewSize = 0;
    int Frame = 0;
    int VideoSize = 0;
    bool Overlay = false;
    int VideoCodecIndex = 0;
    int AudioCodecIndex = 0;
    QString FileType;
    TDVCapMode DVCapMode = cmOnlyVideo;
    bool DVAudio = false;
    bool Compress = false;
    int ProfileIndex = 0;
    QString Profile; // the profile file of a camera recording
    bool UseVideoGrab = false;
    bool LockRatio = false;
    bool RenderAudio = false;
    bool FullScreen = false;
    TRecType RecType = rtNone;
    QObject* DlgOwner = nullptr;
    int VideoWidth() const { return FVideoWidth; }
    int VideoHeight() const { return FVideoHeight; }

  signals:
    // A preview picture (a copy, delivered on the receiver's thread).
    void FrameReady(const QImage& Picture);
    // A block of captured sound, 16-bit interleaved (a copy).
    void SoundBlock(const QByteArray& Samples);
    // A source or the file failed while running.
    void CaptureFault(const QString& Why);

  private:
    TCaptureRequest MakeRequest(bool Video, bool Audio, const QString& File, bool PreviewPictures) const;
    void Launch(const TCaptureRequest& Request, QObject* LevelTarget);
    void RunSession(bool Video, bool Audio, const QString& File, bool PreviewPictures,
                    TVideoCapState Running);
    void StartDVCapture();
    void StartDVPreview(bool SoundHeard, QObject* LevelTarget);
    int64_t PlayPositionNow() const;

    TVideoCapState VideoCapState = vcNone;
    int FVideoDeviceIndex = -1, FAudioDeviceIndex = -1;
    bool FVideoBound = false, FAudioBound = false;
    TCaptureDevice FVideoDevice, FAudioDevice;
    QString FVideoDeviceName, FAudioDeviceName;
    int FRoutedIndex = 0;
    bool FIsCrossBar = false, FIsDV = false, FIsVidCapFilter = false;
    QStringList FInputList, FVideoSizes;
    int64_t FDuration = 0;
    int FVideoWidth = 0, FVideoHeight = 0, FPlayWidth = 0, FPlayHeight = 0;
    std::unique_ptr<TCaptureSession> FSession;
    QImage FFrameBmp;
    // Play position of an opened file.
    QString FOpenedFile;
    int64_t FPlayBase = 0, FPlayStartNs = 0, FPlayStop = 0;
};
