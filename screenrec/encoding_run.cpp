/*
 * Records a screen and its sound into one file with three worker threads. The grabbing thread
 * numbers pictures and queues them, the encoding thread writes them, and the sound thread collects
 * samples in a FIFO and encodes them in whole frames. Picture and sound take their time from the
 * same clock, which stands still during a pause. Changes of state_ are made under stateMutex_ and
 * wake waiting threads through stateChanged_. Start prepares everything before the threads run,
 * and End joins them before it completes the file.
 */
#include "screenrec/encoding_run.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace framecast {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
// How long the sound thread rests when its input had nothing ready.
constexpr auto kSoundPoll = std::chrono::milliseconds(5);
// How often silence is topped up to the recording time when there is no sound input.
constexpr auto kSilenceTick = std::chrono::milliseconds(20);
} // namespace

TEncodingRun::TEncodingRun(const TEncodePreset& preset, TRunSources sources)
    : preset_(preset), sources_(std::move(sources)), slots_(preset.FrameRate) {}

std::unique_ptr<TEncodingRun> TEncodingRun::Start(const std::string& path, const TEncodePreset& preset,
                                                  const TRunSources& sources, std::string* error) {
    std::unique_ptr<TEncodingRun> run(new TEncodingRun(preset, sources));
    if (!run->Prepare(path, error)) {
        // No thread runs yet; marking the run ended keeps the destructor from finishing a file.
        run->ended_ = true;
        return nullptr;
    }
    // Setting up takes time that must not count as recorded, so the clock starts after it. It has
    // to run before the threads do, since they read it for time stamps and silence.
    run->clock_.Start();
    run->grabThread_ = std::thread(&TEncodingRun::GrabLoop, run.get());
    run->encodeThread_ = std::thread(&TEncodingRun::EncodeLoop, run.get());
    run->audioThread_ = std::thread(&TEncodingRun::AudioLoop, run.get());
    return run;
}

bool TEncodingRun::Prepare(const std::string& path, std::string* error) {
    if (sources_.Display.empty()) {
        *error = "no display to record";
        return false;
    }
    if (!screen_.Open(sources_.Display, preset_.FrameRate, error)) return false;
    // Fixed here for the whole file. A 2560 x 1600 screen in a 1920 x 1080 box is limited by its
    // height and becomes 2560 * 1080 / 1600 = 1728 wide and 1080 high.
    frameSize_ = FitFrameSize(screen_.Width(), screen_.Height(), preset_.MaxWidth, preset_.MaxHeight);
    // The grabbing thread opens the screen again: a grabber left waiting while the encoders are set up
    // would hand over a late first picture and set the frame grid off its own cadence.
    screen_.Close();

    // Without any sound input the file still gets its audio track, filled with silence.
    silent_ =
        !sound_.Open(TSoundSource::CandidatesFor(sources_.SoundInput), preset_.SampleRate, preset_.Channels);
    silentSeen_ = silent_;

    if (!output_.Open(path, frameSize_, preset_, error)) return false;

    audioFrame_.reset(av_frame_alloc());
    if (!audioFrame_) {
        *error = "out of memory";
        return false;
    }
    const AVCodecContext* audio = output_.Audio();
    // An encoder that accepts any number of samples reports a frame size of 0; 1024 then becomes
    // the unit for the FIFO and the encoded frames.
    audioFrameSize_ = audio->frame_size > 0 ? audio->frame_size : 1024;
    audioFrame_->format = audio->sample_fmt;
    audioFrame_->sample_rate = audio->sample_rate;
    audioFrame_->nb_samples = audioFrameSize_;
    fifo_.reset(av_audio_fifo_alloc(audio->sample_fmt, audio->ch_layout.nb_channels, 4 * audioFrameSize_));
    if (av_channel_layout_copy(&audioFrame_->ch_layout, &audio->ch_layout) < 0 ||
        av_frame_get_buffer(audioFrame_.get(), 0) < 0 || !fifo_) {
        *error = "out of memory";
        return false;
    }
    return true;
}

TEncodingRun::~TEncodingRun() {
    End();
    sws_freeContext(scaler_);
}

void TEncodingRun::Pause() {
    std::lock_guard lock(stateMutex_);
    if (state_ != TState::Running) return;
    // The clock stops before the state changes, so a thread that sees Paused finds the clock
    // already stopped. A run that is Stopping is left alone, so Pause and Resume cannot revive a
    // failed one.
    clock_.Pause();
    state_ = TState::Paused;
    stateChanged_.notify_all();
}

void TEncodingRun::Resume() {
    std::lock_guard lock(stateMutex_);
    if (state_ != TState::Paused) return;
    clock_.Resume();
    state_ = TState::Running;
    stateChanged_.notify_all();
}

void TEncodingRun::End() {
    {
        std::lock_guard lock(stateMutex_);
        if (ended_) return;
        ended_ = true;
        state_ = TState::Stopping;
        stateChanged_.notify_all();
    }
    // Joined without holding stateMutex_, which the threads need to notice the stop. The grabbing
    // thread's exit closes the picture queue, and the encoding thread ends once that queue is
    // closed and drained. Both writers must be gone before Finish.
    if (grabThread_.joinable()) grabThread_.join();
    if (encodeThread_.joinable()) encodeThread_.join();
    if (audioThread_.joinable()) audioThread_.join();
    if (!output_.Finish()) failed_ = true;
}

// Must not be called with stateMutex_ held, as it takes that lock itself. It stops the run but
// leaves joining and finishing to End, because a worker cannot join itself.
void TEncodingRun::Fail(const std::string& why) {
    LogWarning(why);
    failed_ = true;
    std::lock_guard lock(stateMutex_);
    state_ = TState::Stopping;
    stateChanged_.notify_all();
}

TRunStats TEncodingRun::Stats() const {
    TRunStats stats;
    stats.FrameSize = frameSize_;
    stats.FramesWritten = framesWritten_;
    stats.FramesDropped = framesDropped_ + framesOverflowed_;
    stats.FramesSkipped = framesSkipped_;
    stats.AudioSamples = audioSamples_;
    stats.RecordedSeconds = static_cast<double>(clock_.ElapsedNs()) / kNsPerSecond;
    stats.SilentTrack = silentSeen_;
    stats.Failed = failed_ || output_.Failed();
    return stats;
}

// ---- picture ----

void TEncodingRun::GrabLoop() {
    // Whichever way GrabScreen returns, the queue has to be closed afterwards: otherwise
    // EncodeLoop would wait in Pop for ever and End would hang in its join.
    GrabScreen();
    screen_.Close();
    // The encoding thread finishes what is queued, then ends.
    pictures_.Close();
}

void TEncodingRun::GrabScreen() {
    TPacket packet(av_packet_alloc());
    if (!packet) return Fail("out of memory");
    for (;;) {
        {
            std::unique_lock lock(stateMutex_);
            if (state_ == TState::Paused) {
                // Let go of the screen while paused: nothing is grabbed until the recording resumes.
                lock.unlock();
                screen_.Close();
                lock.lock();
                stateChanged_.wait(lock, [this] { return state_ != TState::Paused; });
            }
            if (state_ == TState::Stopping) return;
        }
        // The screen is closed on the first pass, since Prepare closed it, and after a pause.
        // Restart lets the next picture set a new grid, as a reopened grabber has its own cadence.
        if (!screen_.IsOpen()) {
            std::string error;
            if (!screen_.Open(sources_.Display, preset_.FrameRate, &error)) return Fail(error);
            slots_.Restart();
        }
        const int ret = screen_.Read(packet.get());
        if (ret == AVERROR(EAGAIN)) continue;
        if (ret < 0) return Fail("screen grab failed: " + AvErrorText(ret));
        // Read straight after the grab and before taking the lock, so a wait for the lock does not
        // shift the picture's time.
        const int64_t recordNs = clock_.ElapsedNs();
        bool running;
        {
            std::lock_guard lock(stateMutex_);
            running = state_ == TState::Running;
        }
        // A picture grabbed while a pause began belongs to the paused stretch: leave it out.
        if (running) QueueScreenFrame(packet.get(), recordNs);
        av_packet_unref(packet.get());
    }
}

void TEncodingRun::QueueScreenFrame(const AVPacket* packet, int64_t recordNs) {
    // The frame number is used up here even if the picture is given up further down; later
    // pictures still keep their own times.
    const std::optional<int64_t> slot = slots_.Take(recordNs);
    framesDropped_ = slots_.Dropped();
    framesSkipped_ = slots_.Skipped();
    if (!slot) return;

    // The screen can change its size between a pause and a resume; the file keeps its own size.
    const int width = screen_.Width();
    const int height = screen_.Height();
    const AVPixelFormat format = screen_.PixelFormat();
    // av_image_fill_arrays sets pointers into the packet without knowing its length, so a short
    // packet would make the scaler read past its end. At 1920 x 1080 with 4 bytes a pixel,
    // 8,294,400 bytes are needed.
    if (packet->size < av_image_get_buffer_size(format, width, height, 1)) return;
    uint8_t* source[4] = {};
    int sourceLines[4] = {};
    if (av_image_fill_arrays(source, sourceLines, packet->data, format, width, height, 1) < 0) return;
    // Returns the same scaler while sizes and formats match; otherwise it frees the old one and
    // makes another, so the result must replace scaler_.
    scaler_ = sws_getCachedContext(scaler_, width, height, format, frameSize_.Width, frameSize_.Height,
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    TFrame picture = pictures_.Spare(frameSize_.Width, frameSize_.Height, AV_PIX_FMT_YUV420P);
    if (!scaler_ || !picture) return Fail("cannot convert the screen");
    sws_scale(scaler_, source, sourceLines, 0, height, picture->data, picture->linesize);
    picture->pts = *slot;
    if (!pictures_.Push(std::move(picture))) ++framesOverflowed_;
}

void TEncodingRun::EncodeLoop() {
    while (TFrame picture = pictures_.Pop()) {
        if (!output_.Failed() && output_.EncodeVideo(picture.get())) {
            ++framesWritten_;
        } else if (!failed_) {
            Fail("the recording could not be written");
        }
        pictures_.Recycle(std::move(picture));
    }
}

// ---- sound ----

void TEncodingRun::AudioLoop() {
    for (;;) {
        {
            std::unique_lock lock(stateMutex_);
            if (state_ == TState::Paused) {
                // Close the input so nothing heard during the pause reaches the file, and fill the
                // track up to the pause so picture and sound stay in step after it.
                lock.unlock();
                sound_.Close();
                PadSilenceTo(clock_.ElapsedNs());
                EncodeFullAudioFrames();
                lock.lock();
                stateChanged_.wait(lock, [this] { return state_ != TState::Paused; });
            }
            if (state_ == TState::Stopping) break;
        }
        // A pause closes the input, so it is opened again here. If that fails, the run stays
        // silent to its end, since nothing sets silent_ back to false.
        if (!silent_ && !sound_.IsOpen() && !sound_.Reopen()) {
            LogWarning("sound input " + sound_.Description() + " is gone; recording silence");
            silent_ = true;
            silentSeen_ = true;
        }
        if (silent_) {
            // The amount comes from the clock and not from the tick, so a late wake-up is made
            // good on the next pass. At 44,100 Hz, 20 ms add 882 samples.
            PadSilenceTo(clock_.ElapsedNs());
            EncodeFullAudioFrames();
            std::unique_lock lock(stateMutex_);
            stateChanged_.wait_for(lock, kSilenceTick, [this] { return state_ != TState::Running; });
            continue;
        }
        const int ret = sound_.ReadInto(fifo_.get());
        if (ret == AVERROR(EAGAIN)) {
            std::unique_lock lock(stateMutex_);
            stateChanged_.wait_for(lock, kSoundPoll, [this] { return state_ != TState::Running; });
            continue;
        }
        if (ret < 0) {
            LogWarning("sound input failed: " + AvErrorText(ret) + "; recording silence");
            // Samples read before the failure stay in the FIFO; the next pass takes the silent
            // branch and pads after them.
            sound_.Close();
            silent_ = true;
            silentSeen_ = true;
            continue;
        }
        EncodeFullAudioFrames();
    }
    sound_.Close();
    // Pad first, then encode whole frames, so that the tail has less than one frame left to fill
    // up.
    PadSilenceTo(clock_.ElapsedNs());
    EncodeFullAudioFrames();
    EncodeAudioTail();
}

void TEncodingRun::PadSilenceTo(int64_t recordNs) {
    // Samples already encoded and those waiting in the FIFO both count as present. At 44,100 Hz
    // and 2 s the target is 88,200; with 86,016 encoded and 1,000 waiting, 1,184 are missing. If
    // sound is ahead of the clock, the difference is negative and nothing is added.
    const int64_t target = av_rescale(recordNs, preset_.SampleRate, kNsPerSecond);
    int64_t missing = target - samplesQueued_ - av_audio_fifo_size(fifo_.get());
    while (missing > 0) {
        const int chunk = static_cast<int>(std::min<int64_t>(missing, audioFrameSize_));
        if (av_frame_make_writable(audioFrame_.get()) < 0) return;
        av_samples_set_silence(audioFrame_->extended_data, 0, chunk, audioFrame_->ch_layout.nb_channels,
                               static_cast<AVSampleFormat>(audioFrame_->format));
        if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(audioFrame_->extended_data), chunk) <
            chunk)
            return;
        missing -= chunk;
    }
}

void TEncodingRun::EncodeFullAudioFrames() {
    while (av_audio_fifo_size(fifo_.get()) >= audioFrameSize_ && !output_.Failed()) {
        // The encoder may still hold the previous frame's buffer, and overwriting it would change
        // sound that is not yet encoded.
        if (av_frame_make_writable(audioFrame_.get()) < 0) return;
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(audioFrame_->extended_data),
                           audioFrameSize_);
        audioFrame_->nb_samples = audioFrameSize_;
        audioFrame_->pts = samplesQueued_;
        samplesQueued_ += audioFrameSize_;
        output_.EncodeAudio(audioFrame_.get());
        audioSamples_ = samplesQueued_;
    }
}

void TEncodingRun::EncodeAudioTail() {
    const int left = av_audio_fifo_size(fifo_.get());
    if (left <= 0 || output_.Failed() || av_frame_make_writable(audioFrame_.get()) < 0) return;
    // The encoder takes whole frames only: the last one is filled up with silence.
    av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(audioFrame_->extended_data), left);
    // With 1,184 samples left and frames of 2,048, the last 864 are silence.
    av_samples_set_silence(audioFrame_->extended_data, left, audioFrameSize_ - left,
                           audioFrame_->ch_layout.nb_channels,
                           static_cast<AVSampleFormat>(audioFrame_->format));
    audioFrame_->pts = samplesQueued_;
    samplesQueued_ += audioFrameSize_;
    output_.EncodeAudio(audioFrame_.get());
    audioSamples_ = samplesQueued_;
}

} // namespace framecast
