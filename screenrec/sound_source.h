// The default sound input (PulseAudio, then ALSA) or a chosen one, delivered in the encoder's format.
#pragma once

#include "screenrec/av_handles.h"

#include <string>
#include <vector>

namespace framecast {

// One way to open a sound input: an FFmpeg input format and its device name.
struct TSoundCandidate {
    std::string Format;
    std::string Device;
};

class TSoundSource {
  public:
    // The inputs to try, in order, for a sound input setting: empty for the default input (the
    // PulseAudio server's, then ALSA's "default"), "none" for no input, or "<format>:<device>".
    static std::vector<TSoundCandidate> CandidatesFor(const std::string& setting);

    TSoundSource() = default;
    TSoundSource(const TSoundSource&) = delete;
    TSoundSource& operator=(const TSoundSource&) = delete;
    ~TSoundSource();

    // Opens the first candidate that works and converts to planar float at the given rate and
    // channel count. False when none opens.
    bool Open(const std::vector<TSoundCandidate>& candidates, int sampleRate, int channels);
    // Opens again the input that opened last time (after a pause).
    bool Reopen();
    void Close();
    bool IsOpen() const { return input_ != nullptr; }
    // "pulse:default" and the like, for the log and the statistics.
    std::string Description() const;

    // Appends whatever the input has ready to the FIFO. 0 after data, AVERROR(EAGAIN) when nothing
    // was ready yet, any other negative value when the input failed.
    int ReadInto(AVAudioFifo* fifo);

  private:
    bool OpenOne(const TSoundCandidate& candidate);
    int Convert(AVFrame* decoded, AVAudioFifo* fifo);

    int sampleRate_ = 0;
    AVChannelLayout layout_{};
    TSoundCandidate opened_;
    TInputContext input_;
    TCodecContext decoder_;
    TSwr resampler_;
    TPacket packet_;
    TFrame decoded_;
    TFrame converted_;
};

} // namespace framecast
