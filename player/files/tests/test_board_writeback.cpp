// Bookmarks and the view position written back into a lesson the real board saved: the two
// entries change, every other entry keeps its CRC and its compressed bytes.
#include "whiteboard/board/tests/notes_fixture.h"

#include "player/files/lesson_open.h"
#include "player/files/lesson_writeback.h"
#include "player/files/tests/lesson_fixture.h"
#include "whiteboard/documents/lesson_state.h"

VX_DECLARE_FILE_VERSION(4, 3, 0, 55)

using namespace notes_test;

TEST_F(Fixture, WriteBackIntoABoardLessonKeepsEveryOtherEntry) {
    QTemporaryDir dir;
    CurrMediaPos = 1.0;
    Stroke({{100, 100}, {200, 100}, {300, 100}});
    LessonInfo = TQWTWideInfo{};
    LessonInfo.MediaKind = 1;
    LessonInfo.Title = "Physics";
    const QString file = dir.path() + "/lesson.qwt";
    ASSERT_TRUE(board->SaveDoc(file, 1)) << Asked.join("\n").toStdString();
    // Taken before the player touches the lesson, because the write-back changes this same file
    // and nothing else keeps the old entries.
    const auto before = lesson_fixture::Entries(file);
    // At least six entries, less the two that may change, leave four or more for the loop below,
    // so it cannot pass by comparing nothing.
    ASSERT_GT(before.size(), 5u);

    TPlayerFolders folders = InitPlayerFolders();
    TOpenLesson lesson;
    ASSERT_EQ(OpenLessonFile(lesson, folders, file).Outcome, TOpenOutcome::Opened);
    EXPECT_EQ(lesson.LessonVersion, 3);
    EXPECT_EQ(LessonCaption(lesson), "Scribora Player 4 - [ Physics ]");
    lesson.Bookmarks.push_back(TBookmark{NewBookmarkName(0), 1.5, "0:01", "N1.jpg"});
    ASSERT_EQ(SaveLessonState(lesson, folders.WorkFolder, 2.25, true), TWriteBackOutcome::Written);

    const auto after = lesson_fixture::Entries(file);
    int kept = 0;
    for (const auto& [name, entry] : before) {
        if (name == "Bookmark.dat" || name == "ViewTime.dat") continue;
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(after.count(name));
        EXPECT_EQ(after.at(name).Crc, entry.Crc);
        // The CRC covers the unpacked content and would survive packing the entry again; equal
        // compressed bytes show that the stored data was carried over as it stood.
        EXPECT_EQ(after.at(name).Compressed, entry.Compressed);
        ++kept;
    }
    // The loop has found all kept entries again, so exactly two more may exist: the bookmarks and
    // the view position, whether or not the board had written them.
    EXPECT_EQ(after.size(), size_t(kept) + 2);
    EXPECT_EQ(BookmarksFromBytes(vx::ZipReadEntry(file, "Bookmark.dat")).size(), 1);
    EXPECT_EQ(ViewTimeFromBytes(vx::ZipReadEntry(file, "ViewTime.dat")), 2.25);
    // The lesson still opens in the player after the write-back.
    EXPECT_EQ(OpenLessonFile(lesson, folders, file).Outcome, TOpenOutcome::Opened);
    DeleteWorkFolders(folders);
}
