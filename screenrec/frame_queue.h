// Hands converted screen pictures from the grabbing thread to the encoding thread, so a slow
// picture (a key frame) delays neither the next grab nor its time stamp.
#pragma once

#include "screenrec/av_handles.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace framecast {

class TFrameQueue {
  public:
    explicit TFrameQueue(size_t capacity) : capacity_(capacity) {}

    // A picture to fill: a spare one when there is one, else a new one of the given format.
    TFrame Spare(int width, int height, AVPixelFormat format);
    // False when the queue is full (the encoder is too far behind); the picture is kept as a spare.
    bool Push(TFrame frame);
    // Waits for a picture; null once Close was called and everything queued has been taken.
    TFrame Pop();
    void Recycle(TFrame frame);
    // No more pictures will come; Pop drains what is queued, then returns null.
    void Close();

  private:
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<TFrame> queued_;
    std::vector<TFrame> spare_;
    bool closed_ = false;
};

} // namespace framecast
