/*
 * Passes pictures in order from one thread to another and reuses their buffers. Spare gives a
 * picture to fill, Push queues it, Pop takes it out and Recycle keeps it for a later Spare. One
 * mutex guards both lists and the closed flag.
 */
#include "screenrec/frame_queue.h"

namespace framecast {

// A spare is returned without comparing it to the arguments, so one queue must keep to one size
// and format.
TFrame TFrameQueue::Spare(int width, int height, AVPixelFormat format) {
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            TFrame frame = std::move(spare_.back());
            spare_.pop_back();
            // The encoder may still hold the picture's buffer; make_writable gives a fresh one then.
            if (av_frame_make_writable(frame.get()) >= 0) return frame;
        }
    }
    TFrame frame(av_frame_alloc());
    if (!frame) return {};
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return {};
    return frame;
}

bool TFrameQueue::Push(TFrame frame) {
    std::lock_guard lock(mutex_);
    if (closed_ || queued_.size() >= capacity_) {
        spare_.push_back(std::move(frame));
        return false;
    }
    queued_.push_back(std::move(frame));
    ready_.notify_one();
    return true;
}

TFrame TFrameQueue::Pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !queued_.empty(); });
    // Being closed is not enough to end here: pictures still queued are handed out first.
    if (queued_.empty()) return {};
    TFrame frame = std::move(queued_.front());
    queued_.pop_front();
    return frame;
}

void TFrameQueue::Recycle(TFrame frame) {
    if (!frame) return;
    std::lock_guard lock(mutex_);
    if (spare_.size() < capacity_) spare_.push_back(std::move(frame));
}

void TFrameQueue::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    ready_.notify_all();
}

} // namespace framecast
