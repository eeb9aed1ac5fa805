// The board's side of the contents server client: the "Upload contents" menu item opens the
// remote transmission window modally.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/send_contents_window.h"

void TfrmCanvas::mnuSendFileClick() {
    SetFormFloat();
    {
        // The lesson recorded last is the one a teacher most likely wants to send.
        TfrmSendContents window(LessonFileName, this);
        SetLanguageFont(&window);
        window.RunModal();
    }
    UnSetFormFloat();
}
