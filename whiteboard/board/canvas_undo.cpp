// Undo and redo of drawing actions: both only flip the Deleted flag of the action's detail and
// move its master between the two lists; the six undo and redo buttons follow the lists.
#include "whiteboard/board/canvas.h"
#include "whiteboard/widgets/tool_windows.h"

#include "whiteboard/widgets/pngimagebutton.h"

#include <QApplication>

namespace {

// The hourglass for the length of one step, back to normal however the step ends.
class TWaitCursor {
  public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

void TfrmCanvas::EnableRedoButtons(bool On) {
    if (btnRedo) btnRedo->setEnabled(On);
    if (btnRedoLR) btnRedoLR->setEnabled(On);
    SetToolWindowButtonEnabled(QStringLiteral("frmFloatFigure"), QStringLiteral("btnRedo"), On);
}

void TfrmCanvas::btnUndoClick() {
    StepUndoRedo(true);
}

void TfrmCanvas::btnRedoClick() {
    StepUndoRedo(false);
}

void TfrmCanvas::StepUndoRedo(bool Undo) {
    TEventModel& m = Events();
    // Not in the middle of a stroke of any input.
    if (m.AnyTouchDrawing()) return;
    TWaitCursor wait;
    EnableUndoButtons(false);
    EnableRedoButtons(false);
    struct TFinally {
        TfrmCanvas* board;
        ~TFinally() {
            board->EnableUndoButtons(!board->Events().UndoList.empty());
            board->EnableRedoButtons(!board->Events().RedoList.empty());
        }
    } finally{this};
    // Undo moves the newest undoable master to the redo list and hides it; redo the reverse.
    std::vector<TEventMaster*>& from = Undo ? m.UndoList : m.RedoList;
    std::vector<TEventMaster*>& to = Undo ? m.RedoList : m.UndoList;
    if (from.empty()) return;
    TEventMaster* M = from.back();
    to.push_back(M);
    if (Undo)
        EnableRedoButtons(true);
    else
        EnableUndoButtons(true);
    if (TEventDetail* ED = m.FindDetailOfMaster(M)) ED->Deleted = Undo;
    from.pop_back();
    UpdateCanvas(true, true);
}

void TfrmCanvas::UndoRedoClear() {
    Events().UndoList.clear();
    Events().RedoList.clear();
    EnableUndoButtons(false);
    EnableRedoButtons(false);
}
