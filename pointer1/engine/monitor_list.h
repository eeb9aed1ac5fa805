// CMonitorList: the display monitors and the rectangle each camera works on.
#pragma once

#include "pointer1/edition/edition.h"
#include "pointer1/link/camera_link.h"

#include <string>
#include <vector>

namespace vx::p1 {

// A monitor as the desktop reports it, in the desktop's visiting order.
struct MonitorInfo {
    Rect rect;
    bool primary = false;
    std::string name;
};

struct MonitorRecord {
    int handle = 0; // 1-based visit position; 0 for a record no monitor filled
    Rect rect;      // the rectangle assigned to a camera
    std::string name;
    bool primary = false;
};

class CMonitorList {
  public:
    explicit CMonitorList(MonitorPolicy policy) : policy_(policy) {}
    // Rebuilds the records from the monitors for `cameras` cameras.
    void refresh(const std::vector<MonitorInfo>& monitors, int cameras);
    const std::vector<MonitorRecord>& records() const { return records_; }
    // The rectangle camera i works on (an empty one when no record exists for it).
    Rect cameraRect(int camera) const;

  private:
    MonitorPolicy policy_;
    std::vector<MonitorRecord> records_;
};

} // namespace vx::p1
