// The play clocks of a lesson: one tick counter per input slot that has events (a 4.1 lesson
// plays from slot 0 alone), fed by a periodic timer; every tenth tick of a slot is a play step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TLesson43;

class TSlotClocks {
  public:
    static constexpr int kPlayedSlots = 4;
    static constexpr int kCountedSlots = 10;

    // Starts the clock of every played slot whose master list is not empty (a slot already
    // running ends the start, as a second start must not reset the counters). Returns the
    // number of clocks running.
    int Start(const TLesson43& Lesson);
    // The same for the slots marked as having something to play.
    int Start(const std::array<bool, kPlayedSlots>& HasEvents);
    void Stop();
    bool Running(int Slot) const { return Slot >= 0 && Slot < kPlayedSlots && FRunning[std::size_t(Slot)]; }
    bool AnyRunning() const;

    // One tick of Slot's clock. WParam is 0 for the clocks' own ticks; a renderer's refresh
    // notice carries its rectangle there and is not a tick. True when the tick is a step:
    // the counter (starting at -1) reaches a multiple of 10 other than 0, for slots 0..3.
    bool Tick(int Slot, uintptr_t WParam = 0);
    int Counter(int Slot) const { return FCounters[std::size_t(Slot)]; }

  private:
    std::array<bool, kPlayedSlots> FRunning{};
    std::array<int, kCountedSlots> FCounters{};
};
