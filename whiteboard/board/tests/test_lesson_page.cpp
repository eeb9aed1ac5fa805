// A lesson saved by the board carries its HTML5 replay page: the pages and one script chunk per
// note change of the recording, made from the board's own events.
#include "whiteboard/board/tests/notes_fixture.h"

#include "whiteboard/documents/lesson_state.h"

#include "platform/zipfile.h"

using namespace notes_test;

TEST_F(Fixture, LessonArchiveCarriesItsReplayPage) {
    QTemporaryDir dir;
    // The recording clock as the board reads it while strokes and note changes are made; the
    // first note's change was made at 0 when the board showed.
    ASSERT_EQ(NoteChanges(), 1);
    CurrMediaPos = 1.0;
    Stroke({{100, 100}, {200, 100}, {300, 100}});
    CurrMediaPos = 7.25;
    board->LoadNote(6);
    CurrMediaPos = 8.0;
    Stroke({{100, 300}, {200, 300}});
    PenStroke(3, {{100, 500}, {200, 510}}); // slot 3: not in the page
    LessonInfo = TQWTWideInfo{};
    LessonInfo.MediaKind = 1;
    LessonInfo.Title = "Physik <3>";

    const QString file = dir.path() + "/lesson.qwt";
    ASSERT_TRUE(board->SaveDoc(file, 1)) << Asked.join("\n").toStdString();
    const QStringList names = vx::ZipEntryNames(file);
    for (const char* n : {"main.php", "main_ios.html", "0.js", "7250.js"})
        EXPECT_TRUE(names.contains(n)) << n;

    const QByteArray main = vx::ZipReadEntry(file, "main.php");
    EXPECT_TRUE(main.startsWith("<html>\r\n<head>\r\n"));
    EXPECT_TRUE(main.contains("<title>Physik &lt;3&gt;</title>\r\n"));
    EXPECT_TRUE(main.contains("width: 1024px; height: 768px"));
    EXPECT_TRUE(main.contains("var noteChangeTime = new Array(0, 7240);"));
    EXPECT_TRUE(main.contains("var noteChangePage = new Array( \"./0.js\", \"./7250.js\");"));
    const QByteArray first = vx::ZipReadEntry(file, "0.js");
    EXPECT_TRUE(first.contains("function free_1000() {\r\n"));
    EXPECT_TRUE(first.contains("UpPen(context, 300, 100); }\r\n")); // drawn on to where the pen was lifted
    const QByteArray second = vx::ZipReadEntry(file, "7250.js");
    EXPECT_TRUE(second.contains("function changeNote_7250(time) {\r\n"));
    EXPECT_TRUE(second.contains("function free_8000() {\r\n"));
    // The stroke on the new note: its move in the down's millisecond adds no function.
    EXPECT_EQ(second.count("function free_"), 1);
    // The archive's pages name note pictures that the archive holds.
    const QString picture = QString(NoteList.at(1)).replace(".bmp", ".jpg");
    EXPECT_TRUE(names.contains(picture));
    EXPECT_TRUE(second.contains(("changeNote(bgContext, -1, \"./" + picture + "\");").toUtf8()));
    EXPECT_TRUE(QDir(SaveFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
