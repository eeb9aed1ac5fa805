// Spot-to-slot tracking of the multi-spot stream: each camera follows up to four spots from frame
// to frame in numbered slots, and two cameras hand the first two pens over at their seam.
#pragma once

#include "pointer1/engine/spot_packets.h"
#include "pointer1/link/camera_link.h"
#include "pointer1/output/smoothers.h"

#include <array>
#include <optional>

namespace vx::p1 {

// Turns a camera point into a screen point through the camera's calibration.
class SpotMapper {
  public:
    virtual ~SpotMapper() = default;
    virtual std::optional<IntPoint> mapSpot(int camera, int x, int y) = 0;
};

namespace penstate {
constexpr int Pen = 1;       // a pen at its screen position
constexpr int NoPen = 0;     // no pen
constexpr int Lifted = -1;   // the pen was lifted at this close
constexpr int NoChange = -2; // nothing to report
} // namespace penstate

struct PenState {
    int x = 0, y = 0;
    int state = penstate::NoChange;
    int monitor = 0;
};

class MultiSpotTracker {
  public:
    static constexpr int kSlots = 4;
    static constexpr int kSameSpotReach = 80; // pixels a spot may move between frames
    static constexpr int kSeamReach = 25;
    static constexpr int kSamePenReach = 50;

    MultiSpotTracker();
    void reset();

    // One byte of camera n (0 or 1) whose monitor is `monitor`; true when it completed a packet,
    // after which outputs(n) holds what the pens of that camera should do.
    bool feed(int n, uint8_t b, const Rect& monitor, SpotMapper& mapper);

    const std::array<PenState, kSlots>& outputs(int n) const { return cams_[static_cast<size_t>(n)].out; }
    bool ownsFirstPens(int n) const { return owner_[static_cast<size_t>(n)]; }
    bool twoPens() const { return twoPens_; }
    int lastOwner() const { return lastOwner_; }
    bool noSpot(int n) const { return noSpot_[static_cast<size_t>(n)]; }

  private:
    struct Camera {
        MultiSpotParser parser;
        std::array<IntPoint, kSlots> prev{}, cur{}, fresh{};
        std::array<bool, kSlots> hasPrev{}, hasCur{}, hasFresh{};
        std::array<PenState, kSlots> out{};
        int count = 0;
        Rect monitor;
    };

    void closeFrame(int n);
    void handOver(int n);
    void addSpot(int n, const MultiSpot& packet, SpotMapper& mapper);

    std::array<Camera, 2> cams_;
    std::array<bool, 2> noSpot_{true, true};
    std::array<bool, 2> owner_{false, false};
    bool twoPens_ = false;
    int lastOwner_ = 0; // 1 camera 0, 2 camera 1
};

} // namespace vx::p1
