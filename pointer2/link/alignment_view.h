// Switching the engineer mode's alignment views: each view needs a register profile and
// either camera images or run records, and a change of stream type needs a full restart of
// the stream while a view on the same stream only needs new registers.
#pragma once

#include <atomic>

namespace vx::p2 {

class DeviceLink;

// Stream types of the alignment view, shared between the window thread (which requests a
// type) and the reader (which takes it over between two passes).
struct AlignmentStreamState {
    std::atomic<int> current{0}; // 0 camera images, 1 run records
    std::atomic<int> requested{0};
    std::atomic<bool> changeInProgress{false};
};

// The stream type a view mode needs: images for views 0 to 3, run records for 4 and 5.
int alignmentStreamType(int viewMode);
// The mode sequence kind for a view mode, on the same stream or with a stream change;
// -1 for view modes outside 0..5.
int alignmentViewKind(int viewMode, bool sameStream);
// When `modeChange`, requests the view's stream type (with the change flag set for the
// duration); then sends the same-stream or the stream-change kind to `unit`.
void setAlignmentViewMode(DeviceLink& link, AlignmentStreamState& state, int unit, int viewMode,
                          bool modeChange);

} // namespace vx::p2
