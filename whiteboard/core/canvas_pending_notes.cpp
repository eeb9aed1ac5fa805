// Board operations whose notes feature is still being built. Each keeps the board consistent
// and does nothing more; the feature's own file replaces it.
#include "whiteboard/core/canvas.h"

void TfrmCanvas::AddClipArt(QPoint) {}
void TfrmCanvas::AddImageFile(int, int, const QString&) {}
void TfrmCanvas::btnNextMouseUp() {}
void TfrmCanvas::btnPrevMouseUp() {}
