// The board's side of the contents server client: the "Upload contents" menu item opens the
// remote transmission window modally.
#include "whiteboard/board/canvas.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/send_contents_window.h"

void TfrmCanvas::mnuSendFileClick() {
    SetFormFloat();
    {
        // The lesson recording names its last lesson here once it keeps one; until then the
        // teacher picks the file in the window.
        TfrmSendContents window(QString(), this);
        SetLanguageFont(&window);
        window.exec();
    }
    UnSetFormFloat();
}
