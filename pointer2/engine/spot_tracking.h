// Pen spot tracking of the camera units: run records into a run mask per frame, the frame's
// spots into screen positions and ten contact slots per unit, and, once the frames of all units
// are in, numbered contacts handed to the pointer output.
#pragma once

#include "pointer2/calib/camera_mapping.h"
#include "pointer2/engine/spot_finder.h"
#include "pointer2/output/pointer_output.h"
#include "pointer2/stream/run_record.h"

#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace vx::p2 {

constexpr int kContactSlots = 10;

struct ContactRecord {
    int number = -1;
    ScreenPoint last;
    int frames = 0;
    ScreenPoint current;
    int presence = 0; // 0 none, 1 present, 2 present again after a jump
};

struct ContactSlot {
    ScreenPoint previous;
    bool wasDown = false;
};

// How the spots of one unit become screen positions.
struct TrackingMap {
    // Camera point (after mirroring) to the desktop; none when the model cannot map it.
    std::function<std::optional<cv::Point2d>(double x, double y)> toScreen;
    bool mirror = true;                 // the 16-point models work on the turned image
    std::optional<Letterbox> letterbox; // targets on the reference screen
    QRect screen;                       // the unit's screen
    bool pullOntoEdge = false;          // one unit: spots just outside its screen go on the edge
    // When set, a mask with spots is kept as "TC_TrackingOrg_<n>.jpg" in this folder, n from
    // the counter (0 to 999, wrapping).
    QString imageFolder;
    int* imageCounter = nullptr;
};

class UnitTracker {
  public:
    UnitTracker();
    // One byte of the unit's run-record stream; true when an end-of-frame record completed a
    // frame (the caller then runs the frame step).
    bool trackByte(uint8_t b);
    // The frame step on the current run mask; the mask is cleared afterwards.
    void frameStep(const TrackingMap& map);
    void reset();

    cv::Mat& mask() { return mask_; }
    const std::array<ContactRecord, kContactSlots>& records() const { return records_; }
    std::array<ContactRecord, kContactSlots>& records() { return records_; }
    const std::vector<ScreenPoint>& lastSpots() const { return stored_; }
    // Set when the last frame step found spots and the mask should be kept as a picture.
    bool spotsStored() const { return !stored_.empty(); }

  private:
    RunRecordParser parser_;
    cv::Mat mask_;
    SpotScratch scratch_;
    std::vector<Spot> spots_;
    std::vector<ScreenPoint> stored_;
    std::array<ContactSlot, kContactSlots> slots_;
    std::array<ContactRecord, kContactSlots> records_;
};

// What the contact step sends and where.
struct ContactOutputState {
    bool outputEnabled = true;
    bool touchInjection = false;
    bool desktopMode = false;
    bool boardVisible = false;
};

// The contact step over the records of `units` trackers (1 or 2).
void contactStep(std::array<UnitTracker, 2>& trackers, int units, PointerOutput& output,
                 const ContactOutputState& state);

} // namespace vx::p2
