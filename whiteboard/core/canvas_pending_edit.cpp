// Board operations whose selection and editing feature is still being built. Each keeps the
// board consistent and does nothing more; the feature's own file replaces it.
#include "whiteboard/core/canvas.h"

int TfrmCanvas::TrackerAt(int, int) { return -1; }
TEventMaster* TfrmCanvas::ObjectAt(int, int) { return nullptr; }
void TfrmCanvas::ObjectsUnderEraser(int, int, std::vector<TEventMaster*>&) {}
void TfrmCanvas::DrawDragOutline() {}
void TfrmCanvas::MoveTrack(int, int) {}
void TfrmCanvas::ResizeTrack(int, int) {}
void TfrmCanvas::RotateTrack(int, int) {}
void TfrmCanvas::EndMove(int, int) {}
void TfrmCanvas::EndResize(int, int) {}
void TfrmCanvas::EndRotate(int, int) {}
void TfrmCanvas::SelectOrEraseInRect(QPoint, QPoint, bool) {}
void TfrmCanvas::ClearSelObjs() { Events().SelList.Clear(); }
void TfrmCanvas::DeleteObjectAt(int, int) {}
void TfrmCanvas::SelectMoveAllObjects() {}
void TfrmCanvas::MoveAllTo(int, int, bool) {}
