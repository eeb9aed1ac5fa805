// The lesson page feature writes a lesson's HTML5 replay files ("main.php", "main_ios.html" and
// the script chunks) into SaveFolder; until it is part of the build a lesson is saved without
// them. Its own file replaces this one.
#include "whiteboard/board/canvas.h"

void TfrmCanvas::MakeHtml5() {}
