// The object menu's commands (cut, copy, paste, delete, group, ungroup, the four z-order
// steps, reset), the selection eraser, the three erase-all variants and the clearing of the
// document's object lists. The clipboard is the board's own list; nothing leaves the program.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/render/edit_index.h"

#include "platform/msgbox.h"

#include <limits>

namespace {

// Edits the selected objects through the model's lists. Copying stores master fields and a pointer
// to the source master, and pasting reads that source's detail and stroke points to build new
// records under a new event number. Deleting, cutting and erasing only flag the detail as Deleted
// and take the master out of undo and redo, so the records stay in their lists. Stacking order is
// the order of masters in slot 0, which grouping and the z-order commands rearrange. Most commands
// finish with UpdateCanvas to show the result.
int32_t Offset(int32_t V, int O) {
    // The sum is formed in 64 bits and clamped, since signed overflow is undefined: 2147483640
    // plus 10 gives 2147483647.
    return int32_t(std::clamp<int64_t>(int64_t(V) + O, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
TMyPoint Offset(const TMyPoint& P, int O) {
    return TMyPoint{Offset(P.X, O), Offset(P.Y, O)};
}
TMyRect Offset(const TMyRect& R, int O) {
    return TMyRect{Offset(R.X, O), Offset(R.Y, O), R.Width, R.Height};
}

// The corners run top left, top right, bottom right, bottom left, without any rotation. A
// rectangle at 10,20 of size 30 by 40 gives (10,20), (40,20), (40,60) and (10,60).
std::array<TPointF, 4> CornersOf(const TMyRect& b) {
    return {TPointF{float(b.X), float(b.Y)}, TPointF{float(b.X + b.Width), float(b.Y)},
            TPointF{float(b.X + b.Width), float(b.Y + b.Height)}, TPointF{float(b.X), float(b.Y + b.Height)}};
}

// Kinds that erase all removes: the drawn objects, and with Pictures the inserted pictures too.
bool ErasableKind(TEventKind k, bool Pictures) {
    // This is a range test on the enumerators, so reordering TEventKind or inserting a kind
    // changes what gets erased.
    return (k >= (Pictures ? ekImage : ekFree) && k <= ekSelect) || k == ekSelEraser || k == ekAreaEraser;
}

} // namespace

// ---- Object menu ---------------------------------------------------------------------------------

void TfrmCanvas::ApplyPopupCaptions() {
    struct Caption {
        QAction* item;
        int key;
        const char* fallback; // for the items the catalogue has no English text for
    };
    const Caption captions[] = {
        {mnuCut, 1300, nullptr},          {mnuCopy, 1301, nullptr},       {mnuPaste, 1302, nullptr},
        {mnuDelete, 1303, nullptr},       {mnuSelectAll, 1304, nullptr},  {mnuReset, 1309, nullptr},
        {mnuBtF, 1310, "Bring to Front"}, {mnuStB, 1311, "Send to Back"}, {mnuBF, 1312, "Bring Forward"},
        {mnuSB, 1313, "Send Backward"},   {mnuGroup, 1314, "Group"},      {mnuUngroup, 1315, "Ungroup"},
    };
    for (const Caption& c : captions) {
        if (!c.item) continue;
        QString text = LangText("Popup", c.key);
        // The fallback steps in only for an empty catalogue text; an item without one takes the
        // text as it comes.
        if (text.isEmpty() && c.fallback) text = QString::fromLatin1(c.fallback);
        c.item->setText(text);
    }
}

void TfrmCanvas::mnuPopupPopup() {
    TEventModel& m = Events();
    ApplyPopupCaptions();
    const bool selected = !m.SelList.IsEmpty();
    for (QAction* a : {mnuCut, mnuCopy, mnuDelete, mnuBtF, mnuStB, mnuBF, mnuSB, mnuReset})
        a->setEnabled(selected);
    mnuPaste->setEnabled(!fClipboard.CopyList.empty());
    // Both commands ask for at least two selected objects; ungrouping does not check whether they
    // share a group.
    mnuGroup->setEnabled(m.SelList.Count() >= 2);
    mnuUngroup->setEnabled(m.SelList.Count() >= 2);
    bool anyObject = false;
    // The scan ends at the first object that could be selected: one on the current note, of a
    // drawable kind, with a detail that is not deleted. The flag in the loop condition ends the
    // outer loop too.
    for (int slot = 0; slot < kSlotCount && !anyObject; ++slot) {
        for (const auto& em : m.EMLists[slot]) {
            const TEventDetail* ED = m.FindDetailOfMaster(em.get());
            if (ED && !ED->Deleted && IsDrawableKind(em->Kind) && IsOnCurrentNote(*em)) {
                anyObject = true;
                break;
            }
        }
    }
    mnuSelectAll->setEnabled(anyObject);
    // The release that follows the menu is no drawing action.
    fInput.bMouseDrawing = false;
}

// ---- Clipboard ------------------------------------------------------------------------------------

void TfrmCanvas::mnuCopyClick() {
    CopySelection(false);
    if (pb) pb->update(); // the frame of the copied selection goes
}

void TfrmCanvas::mnuCutClick() {
    CopySelection(true);
    UpdateCanvas(true, true);
}

// The detail and the stroke points are not copied here. Pasting reads them through Source, so it
// shows the object as it is then, including changes made after the copy. An empty selection
// returns early and keeps the previous clipboard.
void TfrmCanvas::CopySelection(bool Cut) {
    TEventModel& m = Events();
    if (m.SelList.IsEmpty()) return;
    ClearCopyObjs();
    for (const auto& e : m.SelList) {
        const TEventMaster& src = *e->EM;
        TCopiedMaster c;
        c.EM.MediaPos = src.MediaPos;
        c.EM.Kind = src.Kind;
        c.EM.StrData = src.StrData;
        c.EM.EventID = src.EventID;
        c.EM.Scale = src.Scale;
        c.EM.VScroll = src.VScroll;
        c.EM.HScroll = src.HScroll;
        c.EM.TouchIndex = src.TouchIndex;
        c.EM.NoteName = src.NoteName;
        c.Source = e->EM;
        fClipboard.CopyList.push_back(c);
        if (Cut) {
            // The flagged detail stays in the model, which is what lets a cut object still be
            // pasted.
            if (TEventDetail* ED = m.FindDetailOfMaster(e->EM)) ED->Deleted = true;
            // A cut object must not come back through undo and redo.
            ForgetUndoEntries(e->EM);
        }
    }
    ClearSelObjs();
    // The count starts again with each new copy, so its first paste lands 10 units from the
    // source.
    fClipboard.PasteCount = 0;
}

void TfrmCanvas::mnuPasteClick() {
    if (fClipboard.CopyList.empty()) return;
    TEventModel& m = Events();
    ++fClipboard.PasteCount;
    // The shift is measured from the source, not from the previous paste: the third paste moves by
    // 30, and repeated pastes form a staircase.
    const int o = 10 * fClipboard.PasteCount;
    SetEventKind(ekSelect);
    // The old selection goes first, so that only the pasted objects are selected at the end.
    ClearSelObjs();
    for (const TCopiedMaster& C : fClipboard.CopyList) {
        // Read the source first: the new records may go into the same lists.
        const TEventDetail* D = C.Source ? m.FindDetailOfMaster(C.Source) : nullptr;
        std::vector<TFreePenPoints> points;
        if (D && (C.EM.Kind == ekFree || C.EM.Kind == ekBrush)) {
            // The index is built for each object because earlier passes of the loop have added
            // points to the lists. The points are copied by value for the same reason: pointers
            // into a growing list may not stay valid.
            TStrokeIndex strokes(m);
            for (const TFreePenPoints* p : strokes.Points(C.Source->TouchIndex, C.Source->EventID))
                points.push_back(*p);
        }
        std::unique_ptr<TEventDetail> copy;
        if (D) {
            copy = std::make_unique<TEventDetail>(*D);
            // Both the o and the m coordinates shift. mnuResetClick copies o over m, so with an
            // unshifted o a reset would throw the pasted object back onto its source.
            copy->osP = Offset(D->osP, o);
            copy->oeP = Offset(D->oeP, o);
            copy->msP = Offset(D->msP, o);
            copy->meP = Offset(D->meP, o);
            copy->OriginRF = Offset(D->OriginRF, o);
            copy->BoundRF = Offset(D->BoundRF, o);
            // After a cut the source detail is flagged as deleted, and the copy would inherit that
            // and stay invisible.
            copy->Deleted = false;
            copy->mRPts = CornersOf(copy->BoundRF);
        }

        TEventMaster* N = AppendMaster(C.EM.Kind, 0, false);
        N->StrData = C.EM.StrData;
        N->Scale = C.EM.Scale;
        N->VScroll = C.EM.VScroll;
        N->HScroll = C.EM.HScroll;
        // A null group keeps the pasted object out of the group its source belongs to.
        N->Group = QUuid();
        if (copy) {
            // Detail and points are tied to their master by the event number, so they take the new
            // one and not the source's.
            copy->EventID = N->EventID;
            m.EDLists[0].Add(std::move(copy));
        }
        for (TFreePenPoints p : points) {
            p.EventID = N->EventID;
            p.MediaPos = C.EM.MediaPos;
            p.oP = Offset(p.oP, o);
            p.mP = Offset(p.mP, o);
            m.FreePtsLists[0].Add(p);
        }
        m.AddSelEMInfo(MemBMP.width(), MemBMP.height(), N);
    }
    UpdateCanvas(true, true);
}

void TfrmCanvas::ClearCopyObjs() {
    fClipboard.CopyList.clear();
}

// ---- Delete and erase ------------------------------------------------------------------------------

void TfrmCanvas::ForgetUndoEntries(const TEventMaster* EM) {
    TEventModel& m = Events();
    // Every occurrence goes: a master listed twice would otherwise come back with the second.
    const auto undoEnd = std::remove(m.UndoList.begin(), m.UndoList.end(), EM);
    const auto redoEnd = std::remove(m.RedoList.begin(), m.RedoList.end(), EM);
    // std::remove returns the end when nothing matched, and then the buttons need no change.
    // Otherwise it has only moved the kept entries forward, and the erase calls below cut off the
    // rest.
    if (undoEnd == m.UndoList.end() && redoEnd == m.RedoList.end()) return;
    m.UndoList.erase(undoEnd, m.UndoList.end());
    m.RedoList.erase(redoEnd, m.RedoList.end());
    EnableUndoButtons(!m.UndoList.empty());
    EnableRedoButtons(!m.RedoList.empty());
}

void TfrmCanvas::mnuDeleteClick() {
    TEventModel& m = Events();
    const bool any = !m.SelList.IsEmpty();
    // Each pass removes the front entry, so the index stays 0; the master is read before its entry
    // goes.
    while (!m.SelList.IsEmpty()) {
        TEventMaster* em = m.SelList[0]->EM;
        if (TEventDetail* ED = m.FindDetailOfMaster(em)) ED->Deleted = true;
        ForgetUndoEntries(em);
        m.SelList.Delete(0);
    }
    if (any) UpdateCanvas(true, true);
    // Both group angles go with the selection: a later group must not inherit them.
    ClearSelObjs();
}

void TfrmCanvas::DeleteObjectAt(int X, int Y) {
    TEventMaster* em = ObjectAt(X, Y);
    TEventDetail* ED = Events().FindDetailOfMaster(em);
    // A miss, or a master without a detail, leaves the canvas as it is and records no
    // modification.
    if (!em || !ED) return;
    ED->Deleted = true;
    // The erased object must not come back through undo and redo either.
    ForgetUndoEntries(em);
    UpdateCanvas(true, true);
    AddModifyEvents(ekDel);
}

void TfrmCanvas::EraseKinds(bool Pictures, const QRect* DestR) {
    TEventModel& m = Events();
    // One index serves the whole scan, which sets flags but adds or removes no details.
    TDetailIndex details(m);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (const auto& em : m.EMLists[slot]) {
            TEventDetail* ED = details.Of(em.get());
            if (!ED || !IsOnCurrentNote(*em) || !ErasableKind(em->Kind, Pictures)) continue;
            // Only the point msP decides, not the object's extent. With left 100 and width 50 an x
            // from 100 to 149 matches, while an object starting at 95 stays even if it reaches
            // into the rectangle.
            if (DestR && !(ED->msP.X >= DestR->left() && ED->msP.X < DestR->left() + DestR->width() &&
                           ED->msP.Y >= DestR->top() && ED->msP.Y < DestR->top() + DestR->height()))
                continue;
            ED->Deleted = true;
            ForgetUndoEntries(em.get());
        }
    }
}

void TfrmCanvas::EraseAll() {
    // The selection is dropped first, so that it does not go on referring to objects flagged as
    // deleted below.
    if (!Events().SelList.IsEmpty()) ClearSelObjs();
    EraseKinds(false, nullptr);
    UpdateCanvas(true, true);
}

void TfrmCanvas::EraseAll(const QRect& DestR) {
    EraseKinds(false, &DestR);
    UpdateCanvas(true, true);
}

void TfrmCanvas::EraseAllAddBG() {
    if (!Events().SelList.IsEmpty()) ClearSelObjs();
    EraseKinds(true, nullptr);
    UpdateCanvas(true, true);
}

bool TfrmCanvas::ConfirmEraseAll() {
    // With the setting off the answer is yes without a question. Nothing is erased here; the
    // caller acts on the result.
    if (!ConfigInfo.ConfirmAllEraser) return true;
    return DisplayMsg(LangText("Messages", 121), vx::MB_ICONQUESTION, vx::MB_YESNO) == vx::IDYES;
}

// ---- Grouping ------------------------------------------------------------------------------------

void TfrmCanvas::mnuGroupClick() {
    TEventModel& m = Events();
    const int n = m.SelList.Count();
    if (n < 2) return;
    // One fresh id is written to every selected master and replaces any group it had before.
    const QUuid group = QUuid::createUuid();
    for (const auto& e : m.SelList)
        e->EM->Group = group;
    // The members gather right in front of the last selected one, in selection order.
    TOwnedList<TEventMaster>& L = m.EMLists[0];
    const TEventMaster* anchor = m.SelList[n - 1]->EM;
    for (int i = n - 2; i >= 0; --i) {
        const TEventMaster* cur = m.SelList[i]->EM;
        const int ic = L.IndexOf(cur), ia = L.IndexOf(anchor);
        if (ic < 0) continue; // a member of another slot keeps its place
        // Taking out a member that lies before the anchor shifts the anchor down by one, hence ia
        // - 1. With A X B Y C and A, B, C selected, B moves from 2 to 3 and A from 0 to 2, giving
        // X Y A B C. If the anchor is not in slot 0, the member stays put and becomes the next
        // anchor.
        if (ia >= 0) L.Move(ic, ic < ia ? ia - 1 : ia);
        anchor = cur;
    }
    UpdateCanvas(true, true);
}

void TfrmCanvas::mnuUngroupClick() {
    for (const auto& e : Events().SelList)
        e->EM->Group = QUuid();
    ClearSelObjs();
    UpdateCanvas(true, true);
}

// ---- Z-order -------------------------------------------------------------------------------------

int TfrmCanvas::LastNoteIndexOfSlot0() const {
    const TOwnedList<TEventMaster>& L = Events().EMLists[0];
    // Masters of any kind count here, unlike in FirstDrawableNoteIndexOfSlot0. The result is -1
    // when the note has none in slot 0.
    for (int i = L.Count() - 1; i >= 0; --i)
        if (IsOnCurrentNote(*L[i])) return i;
    return -1;
}

int TfrmCanvas::FirstDrawableNoteIndexOfSlot0() const {
    const TOwnedList<TEventMaster>& L = Events().EMLists[0];
    for (int i = 0; i < L.Count(); ++i)
        if (IsDrawableKind(L[i]->Kind) && IsOnCurrentNote(*L[i])) return i;
    return -1;
}

void TfrmCanvas::mnuBtFClick() {
    TEventModel& m = Events();
    if (m.SelList.IsEmpty()) return;
    TOwnedList<TEventMaster>& L = m.EMLists[0];
    const int last = LastNoteIndexOfSlot0();
    int k = 0;
    // Going from the last selected to the first keeps the selection order. In A B C D with A and C
    // selected, C moves to 3 and A to 2, giving B D A C. Masters outside slot 0 are skipped and
    // use up no place.
    for (int i = m.SelList.Count() - 1; i >= 0 && last >= 0; --i) {
        const int idx = L.IndexOf(m.SelList[i]->EM);
        if (idx < 0 || last - k < 0) continue;
        L.Move(idx, last - k);
        ++k;
    }
    AddModifyEvents(ekDel);
    UpdateCanvas(true, true);
}

void TfrmCanvas::mnuStBClick() {
    TEventModel& m = Events();
    if (m.SelList.IsEmpty()) return;
    TOwnedList<TEventMaster>& L = m.EMLists[0];
    // Masters before the first drawable one keep their places, so the selection goes no further
    // back than that index.
    const int first = FirstDrawableNoteIndexOfSlot0();
    int k = 0;
    // This mirrors mnuBtFClick from the other end: in A B C D with B and D selected, B moves to 0
    // and D to 1, giving B D A C.
    for (int i = 0; i < m.SelList.Count() && first >= 0; ++i) {
        const int idx = L.IndexOf(m.SelList[i]->EM);
        if (idx < 0 || first + k >= L.Count()) continue;
        L.Move(idx, first + k);
        ++k;
    }
    AddModifyEvents(ekDel);
    UpdateCanvas(true, true);
}

void TfrmCanvas::mnuBFClick() {
    TEventModel& m = Events();
    if (m.SelList.IsEmpty()) return;
    TOwnedList<TEventMaster>& L = m.EMLists[0];
    const int last = LastNoteIndexOfSlot0();
    // The last selected moves first. With A B X Y and A, B selected, B passes X and then A does,
    // giving X A B Y; the other way round A and B would only swap and swap back.
    for (int i = m.SelList.Count() - 1; i >= 0; --i) {
        const int idx = L.IndexOf(m.SelList[i]->EM);
        if (idx < 0 || idx >= last) continue;
        // The search stops before the note's last master, not at it.
        for (int step = 1; idx + step < last; ++step) {
            if (IsDrawableKind(L[idx + step]->Kind)) {
                L.Move(idx, idx + step);
                break;
            }
        }
    }
    AddModifyEvents(ekDel);
    UpdateCanvas(true, true);
}

void TfrmCanvas::mnuSBClick() {
    TEventModel& m = Events();
    if (m.SelList.IsEmpty()) return;
    TOwnedList<TEventMaster>& L = m.EMLists[0];
    const int first = FirstDrawableNoteIndexOfSlot0();
    // The first selected moves first, so neighbours do not trade places: X A B with A and B
    // selected becomes A X B and then A B X.
    for (int i = 0; i < m.SelList.Count() && first >= 0; ++i) {
        const int idx = L.IndexOf(m.SelList[i]->EM);
        // This also covers an index of -1, a master that is not in slot 0.
        if (idx <= first) continue;
        for (int step = 1; idx - step >= first; ++step) {
            if (IsDrawableKind(L[idx - step]->Kind)) {
                L.Move(idx, idx - step);
                break;
            }
        }
    }
    AddModifyEvents(ekDel);
    UpdateCanvas(true, true);
}

// ---- Reset ---------------------------------------------------------------------------------------

void TfrmCanvas::mnuResetClick() {
    TEventModel& m = Events();
    TStrokeIndex strokes(m);
    for (const auto& e : m.SelList) {
        TEventDetail* ED = m.FindDetailOfMaster(e->EM);
        if (!ED) continue;
        // The o values and OriginRF are only read, so a reset can be repeated with the same
        // result.
        ED->msP = ED->osP;
        ED->meP = ED->oeP;
        ED->BoundRF = ED->OriginRF;
        ED->Angle = 0;
        // The remembered corners go back as well, so a later group frame fits the object.
        ED->mRPts = CornersOf(ED->BoundRF);
        // Strokes keep their own moved points, which would stay displaced if only the detail were
        // reset.
        if (e->EM->Kind == ekFree || e->EM->Kind == ekBrush)
            for (TFreePenPoints* p : strokes.Points(e->EM->TouchIndex, ED->EventID))
                p->mP = p->oP;
        fSelection.RotateAngle = 0;
    }
    ClearSelObjs();
    UpdateCanvas(true, true);
}

// ---- Document lists --------------------------------------------------------------------------------

void TfrmCanvas::ClearDrawObj() {
    // Masters leave with their selection, undo and redo references (removal hooks).
    Events().ClearAllLists();
}

void TfrmCanvas::ClearList() {
    // Closing and preparing a new document must always complete.
    try {
        // Removing the masters runs the hooks, which clear Source in the clipboard entries before
        // the clipboard itself is emptied.
        ClearDrawObj();
        ClearSelObjs();
        ClearCopyObjs();
        NoteList.clear();
        CacheNoteList.clear();
        Events().StrDataList.clear();
        UndoRedoClear();
    } catch (...) {
    }
}
