/*
 * Turns each camera's spot packets into pen states in numbered slots. Every spot is mapped to the
 * screen, filtered and matched with the previous frame's slots. The first packet of a new frame
 * closes the one before it, so positions are reported one frame late. Closing also settles which
 * of two cameras leads the first pens, using state shared by both. Outputs are valid only right
 * after feed returns true, as the next byte resets their states.
 */
#include "pointer1/engine/pen_slots.h"

#include <cmath>
#include <cstdlib>

namespace vx::p1 {

namespace {

int integerDistance(IntPoint a, IntPoint b) {
    // The result is cut to whole pixels: offsets of 48 and 64 give exactly 80, which is no longer
    // under the same-spot reach.
    const int64_t dx = a.x - b.x, dy = a.y - b.y;
    return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

} // namespace

MultiSpotTracker::MultiSpotTracker() {
    reset();
}

void MultiSpotTracker::reset() {
    cams_ = {};
    noSpot_ = {true, true};
    owner_ = {false, false};
    twoPens_ = false;
    lastOwner_ = 0;
}

bool MultiSpotTracker::feed(int n, uint8_t b, const Rect& monitor, SpotMapper& mapper) {
    Camera& c = cams_[static_cast<size_t>(n & 1)];
    c.monitor = monitor;
    for (PenState& o : c.out)
        o.state = penstate::NoChange;
    MultiSpot packet;
    if (!c.parser.feed(b, &packet)) return false;
    if (packet.type == spot::None) {
        noSpot_[static_cast<size_t>(n & 1)] = true;
        c.count = 0;
        for (PenState& o : c.out)
            o = {0, 0, penstate::NoPen, o.monitor};
        c.hasPrev = {};
        c.hasCur = {};
        c.hasFresh = {};
        return true;
    }
    // Must come before addSpot, so that this packet's spot is counted in the new frame.
    if (packet.type == spot::First) closeFrame(n & 1);
    addSpot(n & 1, packet, mapper);
    return true;
}

void MultiSpotTracker::closeFrame(int n) {
    Camera& c = cams_[static_cast<size_t>(n)];
    // Lifted is only a marker within this function: the loop below turns it into NoPen. A new spot
    // that takes over the slot thus shows one frame without a pen, and does not drag the old
    // stroke across.
    for (int s = 0; s < kSlots; ++s)
        if (c.hasPrev[s] && !c.hasCur[s]) c.out[s] = {0, 0, penstate::Lifted, c.out[s].monitor};
    // Spots no slot claimed take the free slots in order.
    int f = 0;
    for (int s = 0; s < kSlots; ++s) {
        if (c.hasCur[s]) continue;
        while (f < kSlots && !c.hasFresh[f])
            ++f;
        if (f == kSlots) break;
        c.cur[s] = c.fresh[f];
        c.hasCur[s] = true;
        ++f;
    }
    for (int s = 0; s < kSlots; ++s) {
        PenState& o = c.out[s];
        if (!c.hasCur[s]) {
            o = {0, 0, penstate::NoPen, o.monitor};
        } else if (o.state == penstate::Lifted) {
            o.state = penstate::NoPen;
        } else if ((n == 0 && c.cur[s].x > c.monitor.right) || (n == 1 && c.cur[s].x < c.monitor.left)) {
            // Beyond the camera's own monitor the other camera is in charge.
            --c.count;
            o.state = penstate::NoChange;
        } else {
            o = {c.cur[s].x, c.cur[s].y, penstate::Pen, n};
        }
    }
    handOver(n);
    c.prev = c.cur;
    c.hasPrev = c.hasCur;
    c.hasCur = {};
    c.hasFresh = {};
}

// Compares this camera's closed frame with the other camera's running count and last reported
// position.
void MultiSpotTracker::handOver(int n) {
    const int other = 1 - n;
    Camera& me = cams_[static_cast<size_t>(n)];
    const Camera& c0 = cams_[0];
    const Camera& c1 = cams_[1];
    const bool seam = c0.count == 1 && c1.count == 1 && c0.monitor.right - kSeamReach <= c0.out[0].x &&
                      c0.out[0].x <= c0.monitor.right && c1.monitor.left <= c1.out[0].x &&
                      c1.out[0].x <= c1.monitor.left + kSeamReach;
    noSpot_[static_cast<size_t>(n)] = me.count < 1;
    const bool mine = !noSpot_[static_cast<size_t>(n)], theirs = !noSpot_[static_cast<size_t>(other)];
    if (mine && !theirs) {
        lastOwner_ = n + 1;
        // Once two separate pens are seen, ownership stays put when one disappears; it can move
        // again after both are gone or the spots meet.
        if (!twoPens_) {
            owner_[static_cast<size_t>(n)] = true;
            owner_[static_cast<size_t>(other)] = false;
        }
    } else if (!mine && !theirs) {
        twoPens_ = false;
    } else if (mine && theirs) {
        if (seam) {
            // Both cameras see one pen at the seam. The camera that last had it alone keeps it,
            // and this one stays silent so that the pen is not reported twice.
            if (lastOwner_ == other + 1) {
                owner_[static_cast<size_t>(other)] = true;
                owner_[static_cast<size_t>(n)] = false;
                me.out[0].state = penstate::NoChange;
            }
            twoPens_ = false;
        } else if (std::abs(c0.out[0].x - c1.out[0].x) <= kSamePenReach) {
            me.out[0].state = penstate::NoChange;
            twoPens_ = false;
        } else {
            twoPens_ = true;
        }
    }
    me.count = 0;
}

void MultiSpotTracker::addSpot(int n, const MultiSpot& packet, SpotMapper& mapper) {
    Camera& c = cams_[static_cast<size_t>(n)];
    int cx = 0, cy = 0;
    if (!packet.position(&cx, &cy)) return;
    const auto mapped = mapper.mapSpot(n, cx, cy);
    if (!mapped) return;
    const IntPoint p = *mapped;
    const Rect& m = c.monitor;
    // The top edge is excluded and the bottom edge included, and a zero coordinate is dropped.
    if (p.x == 0 || p.y == 0 || !(m.top < p.y && p.y <= m.bottom)) return;
    // Only the outer side is checked. With a seam at 1920, camera 0 still tracks a spot at 1950,
    // and closeFrame then reports NoChange for it.
    if (n == 0 ? !(p.x > m.left) : !(p.x <= m.right)) return;
    ++c.count;
    // The lowest slot within reach takes the spot, even if a later slot's position is nearer.
    for (int s = 0; s < kSlots; ++s) {
        if (c.hasPrev[s] && integerDistance(p, c.prev[s]) < kSameSpotReach) {
            c.cur[s] = p;
            c.hasCur[s] = true;
            return;
        }
    }
    // Unmatched spots wait here until the frame closes, since a later packet may still claim an
    // old slot.
    for (int f = 0; f < kSlots; ++f) {
        if (!c.hasFresh[f]) {
            c.fresh[f] = p;
            c.hasFresh[f] = true;
            return;
        }
    }
}

} // namespace vx::p1
