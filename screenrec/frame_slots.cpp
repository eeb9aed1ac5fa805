/*
 * Numbers captures by the nearest time on an anchored grid and hands out rising numbers, so none
 * is given twice.
 */
#include "screenrec/frame_slots.h"

namespace framecast {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
}

TFrameSlots::TFrameSlots(int frameRate) : frameRate_(frameRate > 0 ? frameRate : 1) {}

std::optional<int64_t> TFrameSlots::Take(int64_t recordNs) {
    int64_t slot;
    if (anchorPending_) {
        anchorPending_ = false;
        slot = last_ + 1;
        // At 10 frames a second, last_ 4 and a capture at 730 ms give slot 5 and an anchor at 230
        // ms.
        anchorNs_ = recordNs - slot * kNsPerSecond / frameRate_;
    } else {
        // Nearest frame number on the anchored grid, in integers (halves round up).
        const int64_t sinceAnchor = recordNs - anchorNs_;
        if (sinceAnchor < 0) {
            ++skipped_;
            return std::nullopt;
        }
        slot = (sinceAnchor * frameRate_ + kNsPerSecond / 2) / kNsPerSecond;
        if (slot <= last_) {
            ++skipped_;
            return std::nullopt;
        }
        // At 30 frames a second, 100 ms after the anchor is slot 3; with last_ at 0, slots 1 and 2
        // are dropped.
        dropped_ += slot - last_ - 1;
    }
    last_ = slot;
    ++taken_;
    return slot;
}

} // namespace framecast
