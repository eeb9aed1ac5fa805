// Look-ups that one editing step builds once over the slot lists: the stroke points of an
// object and the detail of a master, by slot and event number (the lists themselves are
// searched from the front, which costs a pass per object).
#pragma once

#include "whiteboard/model/event_model.h"

#include <array>
#include <unordered_map>
#include <vector>

// Stroke points of the free and brush objects of each slot, in list order, by event number;
// a slot is gathered in one pass when first asked for.
class TStrokeIndex {
  public:
    explicit TStrokeIndex(const TEventModel& M) : FModel(M) {}
    const std::vector<TFreePenPoints*>& Points(int Slot, uint16_t EventID) {
        if (!IsSlotIndex(Slot)) return FNone;
        if (!FBuilt[Slot]) {
            for (const auto& p : FModel.FreePtsLists[Slot])
                FBySlot[Slot][p->EventID].push_back(p.get());
            FBuilt[Slot] = true;
        }
        const auto it = FBySlot[Slot].find(EventID);
        return it == FBySlot[Slot].end() ? FNone : it->second;
    }

  private:
    const TEventModel& FModel;
    std::array<bool, kSlotCount> FBuilt{};
    std::array<std::unordered_map<uint16_t, std::vector<TFreePenPoints*>>, kSlotCount> FBySlot;
    const std::vector<TFreePenPoints*> FNone;
};

// The detail FindDetailOfMaster would give (the first of the slot with the event number).
class TDetailIndex {
  public:
    explicit TDetailIndex(const TEventModel& M) : FModel(M) {}
    TEventDetail* Of(const TEventMaster* EM) {
        if (!EM || !IsSlotIndex(EM->TouchIndex)) return nullptr;
        const int slot = EM->TouchIndex;
        if (!FBuilt[slot]) {
            for (const auto& d : FModel.EDLists[slot])
                FBySlot[slot].try_emplace(d->EventID, d.get());
            FBuilt[slot] = true;
        }
        const auto it = FBySlot[slot].find(EM->EventID);
        return it == FBySlot[slot].end() ? nullptr : it->second;
    }

  private:
    const TEventModel& FModel;
    std::array<bool, kSlotCount> FBuilt{};
    std::array<std::unordered_map<uint16_t, TEventDetail*>, kSlotCount> FBySlot;
};
