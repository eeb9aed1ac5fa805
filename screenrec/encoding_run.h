// One screen-and-sound recording into a Windows Media file: set up on the caller's thread, captured
// and encoded on worker threads (screen grabbing, picture encoding, sound), paused and resumed
// without a gap in the file, finished by End.
#pragma once

#include "screenrec/asf_output.h"
#include "screenrec/av_handles.h"
#include "screenrec/frame_queue.h"
#include "screenrec/frame_slots.h"
#include "screenrec/presets.h"
#include "screenrec/record_clock.h"
#include "screenrec/screen_source.h"
#include "screenrec/sound_source.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace framecast {

// Where a run takes its picture and its sound from.
struct TRunSources {
    std::string Display;    // X11 display name, as in $DISPLAY
    std::string SoundInput; // a sound input setting (TSoundSource::CandidatesFor)
};

// Counters of one run, for the log and the benchmark.
struct TRunStats {
    TFrameSize FrameSize;
    int64_t FramesWritten = 0;
    int64_t FramesDropped = 0; // frame times that got no picture (grab late, or encoder too far behind)
    int64_t FramesSkipped = 0; // grabs that fell on a frame time already filled
    int64_t AudioSamples = 0;
    double RecordedSeconds = 0;
    bool SilentTrack = false; // the sound track is silence for at least part of the run
    bool Failed = false;      // capture or writing stopped early
};

class TEncodingRun {
  public:
    // Opens the screen, the sound input (or silence when there is none), both encoders and the file,
    // then starts recording. Null, with the reason in `error`, when any of that fails; nothing is
    // left running then.
    static std::unique_ptr<TEncodingRun> Start(const std::string& path, const TEncodePreset& preset,
                                               const TRunSources& sources, std::string* error);

    TEncodingRun(const TEncodingRun&) = delete;
    TEncodingRun& operator=(const TEncodingRun&) = delete;
    // Ends the run, so that a run still going when its owner goes away leaves a complete file.
    ~TEncodingRun();

    // Stops taking pictures and sound; the recording time stands still until Resume.
    void Pause();
    void Resume();
    // Stops both threads and completes the file. Later calls do nothing.
    void End();

    TRunStats Stats() const;

  private:
    enum class TState { Running, Paused, Stopping };

    TEncodingRun(const TEncodePreset& preset, TRunSources sources);
    bool Prepare(const std::string& path, std::string* error);

    void GrabLoop();
    void GrabScreen();
    void QueueScreenFrame(const AVPacket* packet, int64_t recordNs);
    void EncodeLoop();
    void AudioLoop();
    void PadSilenceTo(int64_t recordNs);
    void EncodeFullAudioFrames();
    void EncodeAudioTail();
    void Fail(const std::string& why);

    const TEncodePreset preset_;
    const TRunSources sources_;
    TFrameSize frameSize_;

    TRecordClock clock_;
    TScreenSource screen_;
    TSoundSource sound_;
    TAsfOutput output_;

    // Grabbing thread only.
    TFrameSlots slots_;
    SwsContext* scaler_ = nullptr;
    // From the grabbing thread to the picture encoding thread; about a quarter second at 30 frames.
    TFrameQueue pictures_{8};

    // Audio thread only.
    bool silent_ = false;
    int audioFrameSize_ = 0;
    TAudioFifo fifo_;
    TFrame audioFrame_;
    int64_t samplesQueued_ = 0; // samples given to the encoder so far

    mutable std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    TState state_ = TState::Running;
    bool ended_ = false;

    std::atomic<int64_t> framesWritten_{0};
    std::atomic<int64_t> framesDropped_{0};
    std::atomic<int64_t> framesOverflowed_{0};
    std::atomic<int64_t> framesSkipped_{0};
    std::atomic<int64_t> audioSamples_{0};
    std::atomic<bool> silentSeen_{false};
    std::atomic<bool> failed_{false};

    std::thread grabThread_;
    std::thread encodeThread_;
    std::thread audioThread_;
};

} // namespace framecast
