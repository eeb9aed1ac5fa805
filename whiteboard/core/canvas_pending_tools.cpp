// Board operations whose tool-state and zoom feature is still being built. Each keeps the
// board consistent and does nothing more; the feature's own file replaces it.
#include "whiteboard/core/canvas.h"

void TfrmCanvas::ZoomToRect() {}
void TfrmCanvas::SetEventKindValue(TEventKind Kind) { FEventKind = Kind; }
