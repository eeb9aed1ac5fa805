// Hit tests of the board's objects on the current note (the tests themselves: render/hit_test.h):
// the topmost object under a point, the objects a dragged rectangle selects or erases and the
// objects under the free eraser.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/render/hit_test.h"

namespace {

// The current note's entry of the note list, or null when the current note is out of range.
const QString* CurrentNoteEntry(int CurrNote) {
    const int i = CurrNote - 1;
    return i >= 0 && i < NoteList.size() ? &NoteList[i] : nullptr;
}

} // namespace

bool TfrmCanvas::IsOnCurrentNote(const TEventMaster& EM) const {
    return IsOnNoteEntry(EM, CurrentNoteEntry(fNotes.FCurrNote));
}

TEventMaster* TfrmCanvas::ObjectAt(int X, int Y) {
    return ObjectAtPoint(Events(), MemBMP.size(), CurrentNoteEntry(fNotes.FCurrNote), X, Y);
}

void TfrmCanvas::SelectOrEraseInRect(QPoint P1, QPoint P2, bool Select) {
    TEventModel& m = Events();
    const int W = MemBMP.width(), H = MemBMP.height();
    bool erased = false;
    ForEachObjectInRect(m, MemBMP.size(), CurrentNoteEntry(fNotes.FCurrNote), P1, P2, Select,
                        [&](TEventMaster& em, TEventDetail& ED) {
                            if (Select) {
                                m.AddSelEMInfo(W, H, &em);
                            } else {
                                ED.Deleted = true;
                                erased = true;
                                ForgetUndoEntries(&em);
                            }
                        });
    if (!Select && erased) AddModifyEvents(ekDel);
    if (Select) {
        const int n = m.SelList.Count();
        for (int i = n - 1; i >= 0; --i)
            AddSelGroupedEM(m.SelList[i]->EM);
        // Group members the band touched were added a second time with their group; an
        // object listed twice would be moved twice.
        for (int i = m.SelList.Count() - 1; i > 0; --i) {
            for (int j = 0; j < i; ++j) {
                if (m.SelList[j]->EM == m.SelList[i]->EM) {
                    m.SelList.Delete(i);
                    break;
                }
            }
        }
    }
    UpdateCanvas(true, true);
}

void TfrmCanvas::ObjectsUnderEraser(int X, int Y, std::vector<TEventMaster*>& Hits) {
    ObjectsUnderEraserSquare(Events(), MemBMP.size(), CurrentNoteEntry(fNotes.FCurrNote), X, Y,
                             CurrEraserSize, Hits);
}
