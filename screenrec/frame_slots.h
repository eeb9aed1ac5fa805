// Turns the capture times of screen frames into frame numbers at a fixed frame rate.
#pragma once

#include <cstdint>
#include <optional>

namespace framecast {

// The grabber delivers frames on its own cadence and catches up in bursts when the encoder falls
// behind. Frame numbers follow the recording time, so the picture stays in step with the sound: a
// capture that lands on an already filled number is skipped, numbers nobody filled count as dropped.
// The first capture after Restart (start, resume) anchors the grid to the grabber's cadence and takes
// the next number, so small wake-up delays after a pause leave no hole.
class TFrameSlots {
  public:
    explicit TFrameSlots(int frameRate);

    void Restart() { anchorPending_ = true; }
    // The frame number for a frame captured at the given recording time, or none to skip it.
    std::optional<int64_t> Take(int64_t recordNs);

    int64_t Taken() const { return taken_; }
    int64_t Skipped() const { return skipped_; }
    int64_t Dropped() const { return dropped_; }

  private:
    int frameRate_;
    bool anchorPending_ = true;
    int64_t anchorNs_ = 0;
    int64_t last_ = -1;
    int64_t taken_ = 0;
    int64_t skipped_ = 0;
    int64_t dropped_ = 0;
};

} // namespace framecast
