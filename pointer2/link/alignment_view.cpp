/*
 * Turns a view number into a stream type and a sequence kind, which the link then runs on the
 * unit.
 */
#include "pointer2/link/alignment_view.h"

#include "pointer2/link/device_link.h"

namespace vx::p2 {

int alignmentStreamType(int viewMode) {
    return viewMode == 4 || viewMode == 5 ? 1 : 0;
}

int alignmentViewKind(int viewMode, bool sameStream) {
    // view mode: {same stream, stream change}
    static constexpr int kKinds[6][2] = {{13, 4}, {14, 5}, {15, 17}, {16, 18}, {15, 7}, {16, 10}};
    if (viewMode < 0 || viewMode > 5) return -1;
    return kKinds[viewMode][sameStream ? 0 : 1];
}

void setAlignmentViewMode(DeviceLink& link, AlignmentStreamState& state, int unit, int viewMode,
                          bool modeChange) {
    if (modeChange) {
        state.changeInProgress = true;
        state.requested = alignmentStreamType(viewMode);
    }
    // View 4 requested while camera images run compares 1 with 0 and sends kind 7; with run
    // records already current it sends 15. Without modeChange the previous request is compared.
    const int kind = alignmentViewKind(viewMode, state.requested.load() == state.current.load());
    if (kind >= 0) link.runModeSequence(unit, kind);
    state.changeInProgress = false;
}

} // namespace vx::p2
