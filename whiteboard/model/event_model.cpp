/*
 * Manages the drawn events of each touch slot and the links between them, which are event numbers
 * and not pointers: a master's detail is found by equal EventID in the same slot. Selection frames
 * and bounds use that lookup and then scale note coordinates to the page. The selection, undo and
 * redo lists refer to masters by plain pointer, so the constructor hooks every master list to
 * MastersRemoved, which drops those pointers before it tells the registered hooks.
 */
#include "whiteboard/model/event_model.h"

#include "whiteboard/model/event_geometry.h"
#include "whiteboard/model/trace.h"

#include <algorithm>
#include <unordered_set>

namespace {

TEventDetail* FirstDetailWithId(const TOwnedList<TEventDetail>& list, uint16_t id) {
    // With duplicate numbers the earliest entry wins; TDetailLookup keeps the same rule.
    for (const auto& ed : list)
        if (ed->EventID == id) return ed.get();
    return nullptr;
}

// Membership test for a batch of removed masters: a set only pays off for larger batches.
class RemovedSet {
  public:
    // The list is kept by reference and must outlive this object. For 16 entries or fewer FSet
    // stays empty, which is also how Contains knows to search the list itself.
    explicit RemovedSet(const std::vector<const TEventMaster*>& removed) : FList(removed) {
        if (removed.size() > 16) FSet.insert(removed.begin(), removed.end());
    }
    bool Contains(const TEventMaster* m) const {
        if (!FSet.empty()) return FSet.count(m) != 0;
        return std::find(FList.begin(), FList.end(), m) != FList.end();
    }

  private:
    const std::vector<const TEventMaster*>& FList;
    std::unordered_set<const TEventMaster*> FSet;
};

} // namespace

TEventModel::TEventModel() {
    // The hooks capture this, so they are tied to this object's address.
    for (auto& list : EMLists)
        list.SetRemovalHook(
            [this](const std::vector<const TEventMaster*>& removed) { MastersRemoved(removed); });
}

TEventModel::~TEventModel() = default;

bool TEventModel::AnyTouchDrawing() const {
    const bool drawing = std::any_of(SlotDrawing.begin(), SlotDrawing.end(), [](bool b) { return b; });
    if (drawing) TraceLine(QStringLiteral("isDrawing Return True"));
    return drawing;
}

TEventDetail* TEventModel::FindDetailOfMaster(const TEventMaster* EM) const {
    // TouchIndex is checked because it is used directly as an array index below.
    if (!EM || !IsSlotIndex(EM->TouchIndex)) return nullptr;
    return FirstDetailWithId(EDLists[EM->TouchIndex], EM->EventID);
}

namespace {

// Fn(to, from) for each of the six lists of every slot of To and the same list of From.
template <class FromModel, class Fn> void ForEachListPair(TEventModel& To, FromModel& From, Fn&& fn) {
    // FromModel is a template parameter so that the same walk accepts a changeable source for
    // TakeLists and a const one for AddCopiesOfLists. The selection, undo and redo lists are not
    // part of it.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        fn(To.EMLists[slot], From.EMLists[slot]);
        fn(To.EDLists[slot], From.EDLists[slot]);
        fn(To.FreePtsLists[slot], From.FreePtsLists[slot]);
        fn(To.ModifyEventLists[slot], From.ModifyEventLists[slot]);
        fn(To.ErasePtsLists[slot], From.ErasePtsLists[slot]);
        fn(To.EDSubLists[slot], From.EDSubLists[slot]);
    }
}

} // namespace

void TEventModel::TakeLists(TEventModel& From) {
    ForEachListPair(*this, From, [](auto& to, auto& from) { to.TakeAll(from); });
}

void TEventModel::AddCopiesOfLists(const TEventModel& From) {
    ForEachListPair(*this, From, [](auto& to, const auto& from) { to.AddCopiesOf(from); });
}

// Indexes the details once, so that looking up many masters need not scan a list each time. It
// stores plain pointers taken at this moment: details added later are not found, and it must not
// be used after details have been deleted.
TDetailLookup::TDetailLookup(const TEventModel& M) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (const auto& ed : M.EDLists[slot])
            FFirst[slot].try_emplace(ed->EventID, ed.get()); // the first of an event number stays
}

TEventDetail* TDetailLookup::OfMaster(const TEventMaster* EM) const {
    if (!EM || !IsSlotIndex(EM->TouchIndex)) return nullptr;
    const auto& first = FFirst[EM->TouchIndex];
    const auto it = first.find(EM->EventID);
    return it == first.end() ? nullptr : it->second;
}

TEventDetail* TEventModel::FindDetailOfModify(const TModifyEvent* ME) const {
    if (!ME || !IsSlotIndex(ME->TouchIndex)) return nullptr;
    // A modification names its target in DetailID, which is compared with the detail's EventID.
    return FirstDetailWithId(EDLists[ME->TouchIndex], ME->DetailID);
}

TEventDetail* TEventModel::FindEraserDetail(const TEventDetailSub* ES) const {
    if (!ES) return nullptr;
    // The eraser's detail is looked for in slot 0 only.
    return FirstDetailWithId(EDLists[0], ES->EraseID);
}

// Adds a selection entry with the object's rotated frame in page coordinates. It returns null and
// adds nothing when the master has no detail, its original rectangle has no width or height, or
// the note size is zero.
TSelEMInfo* TEventModel::AddSelEMInfo(int PageWidth, int PageHeight, TEventMaster* EM) {
    const TEventDetail* ED = FindDetailOfMaster(EM);
    if (!ED || ED->OriginRF.Width == 0 || ED->OriginRF.Height == 0) return nullptr;
    TRectF RF;
    // Without a note size the object has no place on the page: it cannot be framed.
    if (!ScaleRectToPage(PageWidth, PageHeight, ED->BoundRF, ED->NoteWidth, ED->NoteHeight, RF))
        return nullptr;
    // The frame gets a margin of 5 page units on each side: X 100 with width 50 becomes X 95 with
    // width 60, so the right edge moves from 150 to 155.
    RF.X -= 5.0f;
    RF.Y -= 5.0f;
    RF.Width += 10.0f;
    RF.Height += 10.0f;

    const long double x = RF.X, y = RF.Y, w = RF.Width, h = RF.Height;
    // The centre is taken from the widened frame, here (2 * 95 + 60) / 2 = 125. Corners and centre
    // are rounded before the rotation.
    const QPoint C(RoundExt((2 * x + w) / 2), RoundExt((2 * y + h) / 2));
    const std::array<QPoint, 4> corners = {
        QPoint(RoundExt(x), RoundExt(y)), QPoint(RoundExt(x + w), RoundExt(y)),
        QPoint(RoundExt(x + w), RoundExt(y + h)), QPoint(RoundExt(x), RoundExt(y + h))};
    auto entry = std::make_unique<TSelEMInfo>();
    entry->EM = EM;
    for (int i = 0; i < 4; ++i)
        RotatePoint(corners[i], C, entry->ModifyRPts[i], ED->Angle);
    entry->tmpRPts = entry->ModifyRPts;
    // OldRF keeps the bounds in note coordinates, without page scaling or margin.
    entry->OldRF = TRectF{static_cast<float>(ED->BoundRF.X), static_cast<float>(ED->BoundRF.Y),
                          static_cast<float>(ED->BoundRF.Width), static_cast<float>(ED->BoundRF.Height)};
    return SelList.Add(std::move(entry));
}

// Computes the box around the rotated corners of all selected objects. The two points are written
// only once a corner has counted, so the caller must give them values beforehand for an empty
// selection.
void TEventModel::SelectionBounds(QPoint& TopLeft, QPoint& BottomRight, int PageWidth, int PageHeight) const {
    int minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;
    for (const auto& sel : SelList) {
        const TEventDetail* ED = FindDetailOfMaster(sel->EM);
        if (!ED) continue;
        bool counted = false;
        for (const TPointF& pt : ED->mRPts) {
            TPointF q;
            // A corner without a usable page position (zero note size, not a number) is left out.
            if (!ScalePointFToPage(PageWidth, PageHeight, pt, ED->NoteWidth, ED->NoteHeight, q)) continue;
            const int px = RoundExt(q.X), py = RoundExt(q.Y);
            minX = std::min(minX, px);
            minY = std::min(minY, py);
            maxX = std::max(maxX, px);
            maxY = std::max(maxY, py);
            counted = true;
        }
        if (!counted) continue;
        // The extremes run on across objects, so the last write covers them all. Corners (10, 20)
        // and (40, 5) give (10, 5) and (40, 20).
        TopLeft = QPoint(minX, minY);
        BottomRight = QPoint(maxX, maxY);
    }
}

void TEventModel::DeletePrevEvent(int TouchIndex) {
    if (!IsSlotIndex(TouchIndex)) return;
    TOwnedList<TEventMaster>& masters = EMLists[TouchIndex];
    const TEventMaster* EM = masters.Last();
    // A note change at the end of the list is not deleted, and nothing before it is touched.
    if (!EM || EM->Kind == ekNoteChange) return;
    // Kind and number are copied first, because EM must not be read after its master is deleted.
    const TEventKind kind = EM->Kind;
    const uint16_t id = EM->EventID;
    masters.Delete(masters.Count() - 1);
    // For kinds outside this range only the master goes. The test depends on the order of the
    // enum's values.
    if (kind < ekFree || kind > ekEArrow) return;

    // The newest detail goes only when it is this event's: a stroke without a detail of
    // its own must not take another object's detail with it.
    TOwnedList<TEventDetail>& details = EDLists[TouchIndex];
    if (details.Last() && details.Last()->EventID == id) details.Delete(details.Count() - 1);

    TOwnedList<TFreePenPoints>& points = FreePtsLists[TouchIndex];
    // Walks back over the points at the end that carry this number. With numbers 7, 7, 9, 9, 9 and
    // id 9, from drops from 5 to 2 and the last three go. Earlier points with the same number
    // behind another event's points stay.
    int from = points.Count();
    while (from > 0 && points[from - 1]->EventID == id)
        --from;
    points.DeleteFrom(from);
}

void TEventModel::ClearAllLists() {
    for (int i = 0; i < kSlotCount; ++i) {
        EDLists[i].Clear();
        EMLists[i].Clear();
        FreePtsLists[i].Clear();
        ModifyEventLists[i].Clear();
        ErasePtsLists[i].Clear();
        EDSubLists[i].Clear();
    }
    // These lists point at masters, so they are emptied with them. Registered removal hooks stay
    // in place.
    SelList.Clear();
    UndoList.clear();
    RedoList.clear();
}

int TEventModel::AddMasterRemovalHook(MasterRemovalHook hook) {
    // Numbers only count upwards, so a removed hook's number is not handed to the next one.
    const int id = FNextHookId++;
    FHooks.emplace(id, std::move(hook));
    return id;
}

void TEventModel::RemoveMasterRemovalHook(int id) {
    FHooks.erase(id);
}

void TEventModel::MastersRemoved(const std::vector<const TEventMaster*>& removed) {
    const RemovedSet gone(removed);
    auto refersToGone = [&gone](const TEventMaster* m) { return gone.Contains(m); };
    // The model's own references go first, so a hook finds no removed master in the undo, redo or
    // selection list.
    UndoList.erase(std::remove_if(UndoList.begin(), UndoList.end(), refersToGone), UndoList.end());
    RedoList.erase(std::remove_if(RedoList.begin(), RedoList.end(), refersToGone), RedoList.end());
    // Going backwards keeps the remaining indexes valid after each deletion.
    for (int i = SelList.Count() - 1; i >= 0; --i)
        if (gone.Contains(SelList[i]->EM)) SelList.Delete(i);
    // A hook may remove itself (or another) while being told.
    const auto hooks = FHooks;
    // Since the copy is walked, a hook removed during this round is still called in it, and one
    // added waits for the next removal.
    for (const auto& [id, hook] : hooks)
        if (hook) hook(removed);
}
