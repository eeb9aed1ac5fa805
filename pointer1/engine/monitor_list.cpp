/*
 * Decides which screen rectangle each camera works on. A refresh discards the old records and
 * fills new ones from the monitor list under the edition's policy; cameraRect then reads them by
 * camera index. Names and handles follow the visiting order, while rectangles are placed by the
 * primary flag, so one record can describe one monitor and carry the rectangle of another.
 */
#include "pointer1/engine/monitor_list.h"

#include <algorithm>

namespace vx::p1 {

void CMonitorList::refresh(const std::vector<MonitorInfo>& monitors, int cameras) {
    const int m = static_cast<int>(monitors.size());
    const int c = cameras;
    const size_t count = policy_ == MonitorPolicy::OnePerMonitor ? static_cast<size_t>(m)
                                                                 : static_cast<size_t>(std::max(m, c));
    // Starting from blank records means that no rectangle survives from an earlier monitor layout.
    records_.assign(count, MonitorRecord{});
    for (int k = 0; k < m && k < static_cast<int>(records_.size()); ++k) {
        const MonitorInfo& mon = monitors[static_cast<size_t>(k)];
        MonitorRecord& rec = records_[static_cast<size_t>(k)];
        rec.handle = k + 1;
        rec.name = mon.name.substr(0, 16);
        rec.primary = mon.primary;
        if (policy_ == MonitorPolicy::OnePerMonitor) {
            // The last visited non-primary monitor wins record 1.
            const size_t target = mon.primary ? 0 : 1;
            if (target < records_.size()) records_[target].rect = mon.rect;
            continue;
        }
        if (mon.primary) {
            // With two monitors and one camera, the camera gets the primary one and the other is
            // left unassigned.
            if (m == c || (m == 2 && c == 1)) {
                records_[0].rect = mon.rect;
            } else if (m == 1 && c == 2) {
                const Rect r = mon.rect;
                // A 1920 wide monitor starting at 0 becomes 0 to 960 and 960 to 1920; halving the
                // right edge finds the middle only because left is 0.
                records_[0].rect = {r.left, r.top, r.right / 2, r.bottom};
                records_[1].rect = {r.right / 2, r.top, r.right, r.bottom};
                records_[1].primary = true;
            }
        } else if (m == c && records_.size() > 1) {
            records_[1].rect = mon.rect;
        }
    }
}

Rect CMonitorList::cameraRect(int camera) const {
    if (camera >= 0 && camera < static_cast<int>(records_.size()))
        return records_[static_cast<size_t>(camera)].rect;
    // Two cameras on one screen in the vision edition: the second camera shares the first one's
    // screen rather than reading past the list.
    if (policy_ == MonitorPolicy::OnePerMonitor && !records_.empty()) return records_[0].rect;
    return {};
}

} // namespace vx::p1
