// Wiring of the editing feature into the board: the object menu's items, and the references
// the feature holds to masters (clipboard sources, the pressed object), which every removal
// of masters from the slot lists clears.
#include "whiteboard/board/canvas.h"

#include <unordered_set>

void TfrmCanvas::ConnectEditCommands() {
    connect(mnuPopup, &QMenu::aboutToShow, this, [this] { mnuPopupPopup(); });
    const std::pair<QAction*, void (TfrmCanvas::*)()> items[] = {
        {mnuCut, &TfrmCanvas::mnuCutClick},
        {mnuCopy, &TfrmCanvas::mnuCopyClick},
        {mnuPaste, &TfrmCanvas::mnuPasteClick},
        {mnuDelete, &TfrmCanvas::mnuDeleteClick},
        {mnuSelectAll, &TfrmCanvas::mnuSelectAllClick},
        {mnuBtF, &TfrmCanvas::mnuBtFClick},
        {mnuBF, &TfrmCanvas::mnuBFClick},
        {mnuSB, &TfrmCanvas::mnuSBClick},
        {mnuStB, &TfrmCanvas::mnuStBClick},
        {mnuGroup, &TfrmCanvas::mnuGroupClick},
        {mnuUngroup, &TfrmCanvas::mnuUngroupClick},
        {mnuReset, &TfrmCanvas::mnuResetClick},
    };
    for (const auto& [item, handler] : items)
        connect(item, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    ApplyPopupCaptions();
    Events().AddMasterRemovalHook(
        [this](const std::vector<const TEventMaster*>& removed) { EditMastersRemoved(removed); });
}

void TfrmCanvas::EditMastersRemoved(const std::vector<const TEventMaster*>& Removed) {
    std::unordered_set<const TEventMaster*> set;
    if (Removed.size() > 16) set.insert(Removed.begin(), Removed.end());
    auto gone = [&](const TEventMaster* em) {
        if (!em) return false;
        if (!set.empty()) return set.count(em) != 0;
        return std::find(Removed.begin(), Removed.end(), em) != Removed.end();
    };
    // A copy whose source is gone pastes as a master without a detail, never as the detail
    // of whichever object later takes the source's event number.
    for (TCopiedMaster& c : fClipboard.CopyList)
        if (gone(c.Source)) c.Source = nullptr;
    if (gone(fSelection.TempSelObj)) fSelection.TempSelObj = nullptr;
    // The model took the removed masters out of the selection; an emptied selection starts
    // the next group afresh.
    if (Events().SelList.IsEmpty()) {
        fSelection.RotateAngle = 0.0f;
        fSelection.RotateAngle2 = 0.0f;
    }
}
