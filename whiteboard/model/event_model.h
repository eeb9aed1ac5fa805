// TEventModel: the event lists of the ten input slots and the rest of the board's event
// state (selection, undo and redo, picture names, per-slot stroke state), with the lookups
// between masters and details and the selection geometry. One instance, owned by the board
// window; everything runs on the window thread.
#pragma once

#include "whiteboard/model/event_geometry.h"
#include "whiteboard/model/event_types.h"
#include "whiteboard/model/owned_list.h"

#include <QPoint>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

class TEventModel {
  public:
    // Told about masters that are about to be freed (list order), while they still exist.
    using MasterRemovalHook = std::function<void(const std::vector<const TEventMaster*>& removed)>;

    TEventModel();
    ~TEventModel();
    TEventModel(const TEventModel&) = delete;
    TEventModel& operator=(const TEventModel&) = delete;

    // The six lists of each slot; each object lives in the list of the slot it was made in.
    std::array<TOwnedList<TEventMaster>, kSlotCount> EMLists;
    std::array<TOwnedList<TEventDetail>, kSlotCount> EDLists;
    std::array<TOwnedList<TFreePenPoints>, kSlotCount> FreePtsLists;
    std::array<TOwnedList<TModifyEvent>, kSlotCount> ModifyEventLists;
    std::array<TOwnedList<TErasePoints>, kSlotCount> ErasePtsLists;
    std::array<TOwnedList<TEventDetailSub>, kSlotCount> EDSubLists;

    // The current selection (owns its entries; each refers to a master of EMLists).
    TOwnedList<TSelEMInfo> SelList;
    // Undo and redo stacks, newest last: references to masters of EMLists.
    std::vector<TEventMaster*> UndoList;
    std::vector<TEventMaster*> RedoList;
    // Texts that masters refer to by StrData (picture file names).
    QStringList StrDataList;

    // A stroke is in progress in that slot. (The per-slot renderers, painters and pens live
    // with the board window, which owns the bitmap they draw on.)
    std::array<bool, kSlotCount> SlotDrawing{};

    // True while a stroke is in progress in any slot (writes a trace line then).
    bool AnyTouchDrawing() const;

    // The first detail of EM's slot with EM's EventID; nullptr for a nil master, a slot
    // outside 0..9 or no match.
    TEventDetail* FindDetailOfMaster(const TEventMaster* EM) const;
    // The first detail of ME's slot whose EventID is ME's DetailID.
    TEventDetail* FindDetailOfModify(const TModifyEvent* ME) const;
    // The eraser stroke's detail: the first detail of slot 0 whose EventID is ES's EraseID.
    TEventDetail* FindEraserDetail(const TEventDetailSub* ES) const;

    // Makes a selection entry for EM and appends it to SelList. Returns the entry, or
    // nullptr when EM has no detail or its detail cannot be framed (zero first rectangle,
    // zero note size).
    TSelEMInfo* AddSelEMInfo(int PageWidth, int PageHeight, TEventMaster* EM);
    // Axis-aligned page bounds of every selected object; outputs untouched when nothing counts.
    void SelectionBounds(QPoint& TopLeft, QPoint& BottomRight, int PageWidth, int PageHeight) const;

    // Takes the newest event of a slot off its lists (never a note change): the master,
    // for kinds ekFree..ekEArrow also its detail and its trailing stroke points.
    void DeletePrevEvent(int TouchIndex);
    // Empties the six lists of every slot; the selection, undo and redo entries go with them.
    void ClearAllLists();
    // Appends the objects of From's six lists of every slot to this model's, leaving From's
    // empty (a model read elsewhere becomes this one without a second read).
    void TakeLists(TEventModel& From);
    // Appends a copy of every object of From's six lists of every slot.
    void AddCopiesOfLists(const TEventModel& From);

    // Every removal of masters from EMLists is reported to each hook before they are freed.
    int AddMasterRemovalHook(MasterRemovalHook hook);
    void RemoveMasterRemovalHook(int id);

  private:
    void MastersRemoved(const std::vector<const TEventMaster*>& removed);

    std::map<int, MasterRemovalHook> FHooks;
    int FNextHookId = 1;
};

// The detail FindDetailOfMaster finds for each master, gathered in one pass over the details,
// for callers that look up many masters of a model that does not change meanwhile (an open of
// tens of thousands of objects, drawing every note's cache picture).
class TDetailLookup {
  public:
    explicit TDetailLookup(const TEventModel& M);
    TEventDetail* OfMaster(const TEventMaster* EM) const;

  private:
    std::array<std::unordered_map<uint16_t, TEventDetail*>, kSlotCount> FFirst;
};
