/*
 * Counts timer ticks per slot and tells the caller when a play step is due. Tick reports steps
 * only after Start; Stop ends them but leaves the counters as they are.
 */
#include "player/readers/slot_clocks.h"

#include "player/readers/lesson43.h"

int TSlotClocks::Start(const TLesson43& Lesson) {
    std::array<bool, kPlayedSlots> has{};
    for (int s = 0; s < kPlayedSlots; ++s)
        has[size_t(s)] = Lesson.Events.EMLists[size_t(s)].Count() != 0;
    return Start(has);
}

int TSlotClocks::Start(const std::array<bool, kPlayedSlots>& HasEvents) {
    for (int s = 0; s < kPlayedSlots; ++s) {
        if (!HasEvents[size_t(s)]) continue;
        // Slots after a running one are not started either.
        if (FRunning[size_t(s)]) break;
        FRunning[size_t(s)] = true;
        FCounters[size_t(s)] = -1;
    }
    int n = 0;
    for (bool r : FRunning)
        n += r ? 1 : 0;
    return n;
}

void TSlotClocks::Stop() {
    FRunning.fill(false);
}

bool TSlotClocks::AnyRunning() const {
    for (bool r : FRunning)
        if (r) return true;
    return false;
}

bool TSlotClocks::Tick(int Slot, uintptr_t WParam) {
    if (WParam != 0 || Slot < 0 || Slot >= kCountedSlots) return false;
    // Slots that are not running count too. From -1, the first tick gives 0, which is no step; the
    // eleventh gives 10, the first step.
    const int c = ++FCounters[size_t(Slot)];
    return Slot < kPlayedSlots && FRunning[size_t(Slot)] && c != 0 && c % 10 == 0;
}
