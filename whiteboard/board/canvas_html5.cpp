// The lesson's HTML5 replay files ("main.php", "main_ios.html" and the script chunks), written
// into SaveFolder while a lesson is saved, so that the archive step packs them with the rest.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/html5_page.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/documents/settings_file.h"
#include "whiteboard/model/work_folders.h"

void TfrmCanvas::MakeHtml5() {
    THtml5Options options;
    options.Title = LessonInfo.Title;
    options.Width = width();
    options.Height = height();
    options.Tracker = ReadHtml5Tracker(ConfigFilePath());
    ::MakeHtml5(Events(), options, SaveFolder);
}
