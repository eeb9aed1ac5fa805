/*
 * Paints run records into a mask, turns each finished frame into screen positions held in slots,
 * and merges the slots of one or two units into numbered contacts. Bytes go through trackByte;
 * once it returns true, frameStep must run before the next frame's runs arrive, since it reads and
 * clears the mask. contactStep then works on the trackers' records, where frameStep has written
 * position and presence and where contactStep itself keeps number, last position and frame count.
 * Only contacts numbered 0 to 3 reach the output.
 */
#include "pointer2/engine/spot_tracking.h"

#include "platform/numeric.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cmath>

namespace vx::p2 {

namespace {

bool inside(const QRect& r, ScreenPoint p) {
    return r.contains(p.x, p.y);
}

int distance(ScreenPoint a, ScreenPoint b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    // Truncation makes 79.9 count as 79, so comparing with 80 in the matching gives the same
    // answer as the exact distance.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

UnitTracker::UnitTracker() : mask_(cv::Mat::zeros(480, 640, CV_8UC1)) {
    stored_.reserve(kContactSlots);
    spots_.reserve(kContactSlots);
}

void UnitTracker::reset() {
    parser_.reset();
    mask_.setTo(0);
    slots_ = {};
    records_ = {};
    stored_.clear();
}

bool UnitTracker::trackByte(uint8_t b) {
    if (!parser_.feed(b)) return false;
    const RunRecord& r = parser_.record();
    // Lit runs only add to the mask; a completed record of another type reports the frame as
    // finished.
    if (r.type == kRunLit) {
        applyRun(r, mask_);
        return false;
    }
    return true;
}

void UnitTracker::frameStep(const TrackingMap& map) {
    stored_.clear();
    // An empty mask frees all slots at once. Number and frame count are left alone here, because
    // contactStep clears them after it has built its table.
    if (cv::countNonZero(mask_) == 0) {
        for (int i = 0; i < kContactSlots; ++i) {
            slots_[i] = {};
            records_[i].current = {};
            records_[i].presence = 0;
        }
        return;
    }
    findTrackingSpots(mask_, scratch_, spots_, kContactSlots);
    const QRect& scr = map.screen;
    for (const Spot& s : spots_) {
        double x = s.x, y = s.y;
        if (map.mirror) {
            x = 640 - x;
            y = 480 - y;
        }
        const auto mapped = map.toScreen ? map.toScreen(x, y) : std::nullopt;
        if (!mapped) continue;
        cv::Point2d q(RoundHalfEven(mapped->x), RoundHalfEven(mapped->y));
        if (map.letterbox) {
            q = map.letterbox->apply(q);
            q = {static_cast<double>(RoundHalfEven(q.x)), static_cast<double>(RoundHalfEven(q.y))};
        }
        ScreenPoint p{static_cast<int>(q.x), static_cast<int>(q.y)};
        if (map.pullOntoEdge) {
            // With left() at 0, a spot at -7 moves to 0, while one at -11 stays outside and is
            // skipped by the matching below.
            if (p.x < scr.left() && p.x >= scr.left() - 10) p.x = scr.left();
            if (p.x > scr.right() && p.x <= scr.right() + 10) p.x = scr.right();
            if (p.y < scr.top() && p.y >= scr.top() - 10) p.y = scr.top();
            if (p.y > scr.bottom() && p.y <= scr.bottom() + 10) p.y = scr.bottom();
        }
        stored_.push_back(p);
    }
    if (!stored_.empty() && map.imageCounter && !map.imageFolder.isEmpty()) {
        const QString name =
            map.imageFolder + QStringLiteral("/TC_TrackingOrg_%1.jpg").arg(*map.imageCounter);
        cv::imwrite(name.toStdString(), mask_);
        *map.imageCounter = *map.imageCounter >= 999 ? 0 : *map.imageCounter + 1;
    }
    // Cleared only after the picture is written; the next frame has to start from an empty mask.
    mask_.setTo(0);

    // Matching: the nearest slot-spot pairs first, closer than 80 pixels.
    std::array<bool, kContactSlots> matched{}, hasSpot{};
    std::array<ScreenPoint, kContactSlots> next{};
    std::vector<bool> used(stored_.size(), false);
    for (;;) {
        // Each round takes the closest remaining pair. With slots at x 100 and 150 on one row and
        // a spot at 140, the distances are 40 and 10, so the second slot gets it. Each round uses
        // up a slot and a spot, so the loop ends.
        int bestSlot = -1, bestSpot = -1, bestDist = 80;
        for (int i = 0; i < kContactSlots; ++i) {
            if (matched[i]) continue;
            for (size_t k = 0; k < stored_.size(); ++k) {
                if (used[k] || !inside(scr, stored_[k])) continue;
                const int d = distance(slots_[i].previous, stored_[k]);
                if (d < bestDist) {
                    bestDist = d;
                    bestSlot = i;
                    bestSpot = static_cast<int>(k);
                }
            }
        }
        if (bestSlot < 0) break;
        matched[bestSlot] = hasSpot[bestSlot] = true;
        used[static_cast<size_t>(bestSpot)] = true;
        next[bestSlot] = stored_[static_cast<size_t>(bestSpot)];
    }
    // Other spots start in a free slot (one whose pen was not down), else in any slot left.
    for (size_t k = 0; k < stored_.size(); ++k) {
        if (used[k] || !inside(scr, stored_[k])) continue;
        // A single pen jumping 200 pixels from slot 0 therefore starts in slot 1; a slot that was
        // down is reused only when no free one is left.
        int slot = -1;
        for (int i = 0; i < kContactSlots && slot < 0; ++i)
            if (!hasSpot[i] && !slots_[i].wasDown) slot = i;
        for (int i = 0; i < kContactSlots && slot < 0; ++i)
            if (!hasSpot[i]) slot = i;
        if (slot < 0) break;
        hasSpot[slot] = true;
        used[k] = true;
        next[slot] = stored_[k];
    }
    for (int i = 0; i < kContactSlots; ++i) {
        // 1 is a new pen, 2 a followed pen, 3 a lifted pen, 4 another spot in a slot that was
        // down. State 4 becomes presence 2, which makes contactStep start the contact afresh.
        int state = 0;
        if (matched[i])
            state = 2;
        else if (hasSpot[i])
            state = slots_[i].wasDown ? 4 : 1;
        else
            state = slots_[i].wasDown ? 3 : 0;
        ContactRecord& r = records_[i];
        if ((state == 1 || state == 2) && inside(scr, next[i])) {
            r.current = next[i];
            r.presence = 1;
        } else if (state == 4 && inside(scr, next[i])) {
            r.current = next[i];
            r.presence = 2;
        } else {
            r.current = {};
            r.presence = 0;
        }
        slots_[i].previous = hasSpot[i] ? next[i] : ScreenPoint{};
        slots_[i].wasDown = hasSpot[i];
    }
}

void contactStep(std::array<UnitTracker, 2>& trackers, int units, PointerOutput& output,
                 const ContactOutputState& state) {
    if (!state.outputEnabled) return;
    if (units < 1 || units > 2) return;
    const int limit = 10 * units;
    std::array<ContactRecord*, 20> table{};
    // Slot order across the units: slot 0 of every unit, then slot 1, ...
    auto forEach = [&](auto&& f) {
        for (int slot = 0; slot < kContactSlots; ++slot)
            for (int u = 0; u < units; ++u)
                f(trackers[static_cast<size_t>(u)].records()[static_cast<size_t>(slot)]);
    };
    // Numbers already held are entered first, so a pen keeps its number and new pens fill the gaps
    // from 0 upwards.
    forEach([&](ContactRecord& r) {
        if (r.number >= 0 && r.number < limit) table[static_cast<size_t>(r.number)] = &r;
    });
    forEach([&](ContactRecord& r) {
        if (r.number >= 0) return;
        if (r.presence != 0) {
            for (int n = 0; n < limit; ++n)
                if (!table[static_cast<size_t>(n)]) {
                    table[static_cast<size_t>(n)] = &r;
                    r.number = n;
                    break;
                }
        } else {
            // A record without a pen still holds a number this frame, so every number names one.
            for (int n = limit - 1; n >= 0; --n)
                if (!table[static_cast<size_t>(n)]) {
                    table[static_cast<size_t>(n)] = &r;
                    break;
                }
        }
    });
    // Cleared only after the table is built: a lifted pen still blocks its number in this frame
    // and frees it for the next.
    forEach([&](ContactRecord& r) {
        if (r.presence == 0) {
            r.number = -1;
            r.frames = 0;
        }
    });

    std::array<bool, 4> starting{}, current{};
    std::array<ScreenPoint, 4> lastPos{}, curPos{};
    for (int n = 0; n < limit; ++n) {
        ContactRecord* r = table[static_cast<size_t>(n)];
        if (!r) continue;
        if (n >= 4) {
            r->frames = 0;
            continue;
        }
        if (r->presence == 1) {
            // A pen must be present for three frames in a row before it counts. At positions A, B,
            // C, last is B when the third frame sets starting, so the contact begins at B and
            // moves to C.
            if (r->frames < 2) {
                r->last = r->current;
                ++r->frames;
            } else if (r->frames == 2) {
                starting[n] = current[n] = true;
                r->frames = 3;
            } else {
                current[n] = true;
            }
        } else if (r->presence == 2) {
            // The jump frame counts as the first of the three, and the contact is left out of
            // current until the third.
            r->last = r->current;
            r->frames = 1;
        } else {
            r->frames = 0;
        }
        lastPos[n] = r->last;
        curPos[n] = r->current;
    }

    if (state.touchInjection && !state.boardVisible && !state.desktopMode) {
        unsigned mask = 0, startMask = 0;
        for (int i = 0; i < 4; ++i) {
            if (current[i]) mask |= 1u << i;
            if (starting[i]) startMask |= 1u << i;
        }
        if (mask == 0) {
            bool allUp = true;
            for (int i = 0; i < 4; ++i)
                allUp = allUp && output.contactState(i) == kContactUp;
            if (!allUp) output.liftAllContacts();
            return;
        }
        // A new contact gets an extra frame at its last position before the one at its current
        // position. With contact 0 held and contact 2 starting, mask is 5 and both frames carry
        // both contacts, contact 0 at its current position each time.
        if (startMask) {
            std::array<ScreenPoint, 4> pts{};
            for (int i = 0; i < 4; ++i)
                pts[static_cast<size_t>(i)] = starting[i] ? lastPos[i] : curPos[i];
            output.injectTouchFrame(pts, mask);
        }
        output.injectTouchFrame(curPos, mask);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (starting[i]) output.moveContact(i, lastPos[i]);
        if (current[i])
            output.moveContact(i, curPos[i]);
        else
            output.releaseContact(i);
    }
}

} // namespace vx::p2
