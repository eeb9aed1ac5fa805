// One running capture: a camera and/or a sound source read on their own threads, encoded and
// written into one media file (ASF with WMV2 and WMA v2, or a PCM WAV file), with preview
// pictures and sound blocks handed out as copies, and the media clock of the recording.
#pragma once

#include "whiteboard/media/media_clock.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A source as FFmpeg opens it.
struct TCaptureSource {
    std::string Format;     // "v4l2", "iec61883", "dv", "pulse", "alsa", "lavfi"
    std::string Url;        // for "dv": a file, or the generated stream (TestDVStreamUrl)
    bool Synthetic = false; // generated as fast as it is read: paced to real time here
};

enum class TCaptureContainer { Asf, Wav };

struct TCaptureRequest {
    bool HasVideo = false;
    TCaptureSource Video;
    bool HasAudio = false;
    TCaptureSource Audio;
    // The sound is the one the camera interleaves with its pictures (a DV camcorder's), read from
    // the camera's own stream; Audio is not opened.
    bool AudioFromVideo = false;
    // The media file; empty for a preview that writes nothing.
    std::string FileName;
    TCaptureContainer Container = TCaptureContainer::Asf;
    // Encoding: picture size and rate, bit rates, sound format.
    int Width = 320;
    int Height = 240;
    int FrameRate = 15;
    int64_t VideoBitRate = 300000;
    int SampleRate = 44100;
    int Channels = 2;
    int64_t AudioBitRate = 64000;
    // Largest preview picture (0 x 0: no preview pictures); the camera's aspect is kept.
    int PreviewWidth = 0;
    int PreviewHeight = 0;
    // Above 0: the file's and the preview's picture is the camera's own size divided by this (as a
    // DV decoder's resolution is chosen); Width, Height and the preview box are then ignored.
    int ScaleDivisor = 0;
    // The sound is also played on the default output while the session runs (when there is one).
    bool PlaySound = false;
    // The file stops growing after this many seconds of sound (0: no limit).
    int MaxSeconds = 0;
};

// What a session hands out while it runs, called on its capture threads. Each call carries its
// own copy of the data.
struct TCaptureSinks {
    std::function<void(const QImage&)> Frame;      // preview picture (RGB32)
    std::function<void(const QImage&)> Grab;       // every camera picture at its own size (RGB32)
    std::function<void(const QByteArray&)> Sound;  // 16-bit interleaved PCM of one sound block
    std::function<void(const std::string&)> Fault; // a source or the file failed while running
};

class TCaptureSession {
  public:
    // Opens the sources, the encoders and the file (its header written), then starts the capture
    // threads. Null with the reason in *Error when anything fails; nothing is left open then and a
    // file this call created is removed.
    static std::unique_ptr<TCaptureSession> Start(const TCaptureRequest& Request, TCaptureSinks Sinks,
                                                  std::string* Error,
                                                  TMediaClock::TNowSource Now = TMediaClock::SteadyNowNs);
    ~TCaptureSession();
    TCaptureSession(const TCaptureSession&) = delete;
    TCaptureSession& operator=(const TCaptureSession&) = delete;

    // While paused nothing reaches the file and the media clock stands still; the preview goes on.
    void Pause();
    void Resume();
    bool Paused() const;
    // Ends the threads and completes the file; true when the file is complete. Repeated calls
    // return the first result.
    bool Stop();

    // Media time in 100-ns units (the sound's sample count where there is sound).
    int64_t Position() const;
    // What the session runs with (sizes and rates as settled at the start).
    const TCaptureRequest& Request() const;
    // Size of the camera's own pictures (0 without a camera).
    int NativeWidth() const;
    int NativeHeight() const;

    struct TImpl;

  private:
    explicit TCaptureSession(std::unique_ptr<TImpl> Impl);
    std::unique_ptr<TImpl> impl_;
};
