// The board's side of the desktop tool bar: a new tool bar for each desktop mode, and the region
// capture's picture placed on the current note.
#include "whiteboard/board/canvas.h"
#include "whiteboard/widgets/tool_windows.h"
#include "whiteboard/widgets/win_mode.h"

TfrmWinMode* TfrmCanvas::NewDesktopBar() {
    // The previous tool bar goes, with its desktop drawing (only the board gets here, never
    // one of the tool bar's own handlers).
    delete qobject_cast<TfrmWinMode*>(FindToolWindow(QStringLiteral("frmWinMode")));
    return new TfrmWinMode(this, this);
}

void TfrmCanvas::InsertCapturedPicture(const QString& FileName) {
    AddImageFile(-1, -1, FileName);
    fShell.SelCaptured = true;
}
