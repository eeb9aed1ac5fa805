// Opening lessons and descriptors one after another, as the open button and the recent list do,
// and closing the player: what is written back where, and what the recent list holds.
#include "player/files/open_contents.h"
#include "player/files/tests/lesson_fixture.h"
#include "whiteboard/documents/tests/update_test_server.h"
#include "whiteboard/documents/text_lists.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lesson_fixture;

namespace {

// Drives the player the way its window does: StartPlayerFiles loads settings and lists,
// OpenContents switches lessons and ClosePlayerFiles saves. All three work on files_, so each step
// of a test depends on the steps before it.
class OpenContentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The recent list lives in the player's data folder, outside dir_, and would carry over
        // from earlier tests. It has to go before StartPlayerFiles loads it.
        QFile::remove(PlayerDataFolder() + "RecentFiles.dat");
        files_ = StartPlayerFiles(Config());
    }
    void TearDown() override { DeleteWorkFolders(files_.Folders); }
    QString Path(const QString& Name) const { return dir_.path() + "/" + Name; }
    // Settings are kept in the temporary folder, so a second start with the same path finds what
    // the first one saved.
    QString Config() const { return dir_.path() + "/Scribora Player 4/Config.ini"; }
    QStringList RecentPaths() const {
        QStringList paths;
        for (const TRecentFile& r : files_.RecentFiles)
            paths << r.Path();
        return paths;
    }

    QTemporaryDir dir_;
    TPlayerFiles files_;
};

TEST_F(OpenContentsTest, EachOpenWritesThePreviousLessonBackAndDatesTheRecentList) {
    MakeLesson(dir_.path(), Path("a.qwt"), OldHeader("4.1.17.10", "A"));
    MakeLesson(dir_.path(), Path("b.QWT"), OldHeader("4.1.18.1", "B"));
    MakeLesson(dir_.path(), Path("old.qwt"), OldHeader("4.1.18.0"));
    const QByteArray oldBytes = ReadFile(Path("old.qwt"));

    // A name that is neither lesson nor descriptor is turned away before anything else happens.
    EXPECT_FALSE(OpenContents(files_, Path("notes.txt"), 0).Attempted);
    TContentsResult r = OpenContents(files_, Path("a.qwt"), 0);
    ASSERT_TRUE(r.Attempted);
    ASSERT_EQ(r.Open.Outcome, TOpenOutcome::Opened);
    files_.Lesson.Bookmarks.push_back(TBookmark{"Start", 2.0, "0:02", "N1.jpg"});

    // The position passed to OpenContents belongs to the lesson being left: 33.0 ends up in a.qwt,
    // together with the bookmark added above, and not in b.QWT.
    ASSERT_EQ(OpenContents(files_, Path("b.QWT"), 33.0).Open.Outcome, TOpenOutcome::Opened);
    EXPECT_EQ(BookmarksFromBytes(vx::ZipReadEntry(Path("a.qwt"), "Bookmark.dat")).size(), 1);
    EXPECT_EQ(ViewTimeFromBytes(vx::ZipReadEntry(Path("a.qwt"), "ViewTime.dat")), 33.0);
    EXPECT_EQ(LessonCaption(files_.Lesson), "Scribora Player 4 - [ B ]");

    // The refused lesson enters the recent list, and neither B's nor anybody's bookmarks reach it.
    files_.Lesson.Bookmarks.push_back(TBookmark{"B1", 1.0, "", ""});
    // B is still written back although the lesson asked for next is refused, so saving does not
    // depend on the outcome of the new open.
    EXPECT_EQ(OpenContents(files_, Path("old.qwt"), 5.0).Open.Outcome, TOpenOutcome::Unsupported);
    EXPECT_EQ(BookmarksFromBytes(vx::ZipReadEntry(Path("b.QWT"), "Bookmark.dat")).size(), 1);
    OpenContents(files_, Path("a.qwt"), 0);
    // Opening a.qwt a second time keeps its row and its place; no second row is added.
    EXPECT_EQ(RecentPaths(), (QStringList{Path("a.qwt"), Path("b.QWT"), Path("old.qwt")}));

    // With UsePlayPos off the bookmarks are still written but the view time is not. Emptying the
    // list makes that visible: Bookmark.dat shrinks to nothing while ViewTime.dat keeps 33.0 and
    // not 7.0.
    files_.Config.UsePlayPos = false;
    files_.Lesson.Bookmarks.clear();
    OpenContents(files_, Path("old.qwt"), 7.0); // a's state goes back before the refusal
    // The refused lesson is the current one at this point, so the position 9.0 has nowhere to go
    // and old.qwt must keep its bytes.
    ClosePlayerFiles(files_, 9.0, Config());
    EXPECT_EQ(ReadFile(Path("old.qwt")), oldBytes);
    EXPECT_EQ(vx::ZipReadEntry(Path("a.qwt"), "Bookmark.dat").size(), 0);
    EXPECT_EQ(ViewTimeFromBytes(vx::ZipReadEntry(Path("a.qwt"), "ViewTime.dat")), 33.0); // kept from before

    // The next run finds the list and the settings, and nothing of this run's work folders.
    const TPlayerFiles next = StartPlayerFiles(Config());
    EXPECT_EQ(next.RecentFiles.size(), 3);
    EXPECT_FALSE(next.Config.UsePlayPos);
    EXPECT_TRUE(ReadTextList(next.Folders.DataFolder + "WorkFolder.dat").isEmpty());
}

// A descriptor's title, not the one inside the archive, names the lesson. Opening it replaces the
// lesson from a.qwt without adding a row to the recent list.
TEST_F(OpenContentsTest, DescriptorOpensOnlyWhatItDownloadedAndStaysOutOfTheRecentList) {
    update_test::TUpdateTestServer server;
    MakeLesson(dir_.path(), Path("served.qwt"), OldHeader("4.1.17.10", "Inside"));
    server.Serve("/l.qwt", ReadFile(Path("served.qwt")));
    MakeLesson(dir_.path(), Path("a.qwt"), OldHeader("4.1.17.10", "A"));
    ASSERT_EQ(OpenContents(files_, Path("a.qwt"), 0).Open.Outcome, TOpenOutcome::Opened);

    // The descriptors must be scrambled with the key that OpenContents will derive from the same
    // settings, or they would be unreadable for a reason not meant here.
    const QByteArray key = DescriptorKeyOf(files_.Config);
    WriteFile(Path("bad.qwx"),
              DescriptorScrambledBytes({"Bad", server.Base("m"), server.Base("l.qwt"), "../l.qwt"}, key));
    // The server does offer l.qwt, so the local name with its parent step is the reason for the
    // refusal. The lesson opened before remains the current one.
    EXPECT_FALSE(OpenContents(files_, Path("bad.qwx"), 0).Attempted);
    EXPECT_EQ(files_.Lesson.LessonPath, Path("a.qwt"));

    WriteFile(Path("good.qwx"),
              DescriptorScrambledBytes({"Remote", server.Base("m"), server.Base("l.qwt"), "l.qwt"}, key));
    const TContentsResult r = OpenContents(files_, Path("good.qwx"), 0);
    ASSERT_TRUE(r.Attempted);
    EXPECT_EQ(r.Open.Outcome, TOpenOutcome::Opened);
    EXPECT_EQ(LessonCaption(files_.Lesson), "Scribora Player 4 - [ Remote ]");
    EXPECT_EQ(RecentPaths(), QStringList{Path("a.qwt")});
    // A downloaded lesson is never written back, neither its download nor its descriptor.
    const QByteArray descriptor = ReadFile(Path("good.qwx"));
    // Gives the closing something it could write back, so that the unchanged descriptor means
    // something.
    files_.Lesson.Bookmarks.push_back(TBookmark{"X", 1, "", ""});
    ClosePlayerFiles(files_, 3.0, Config());
    EXPECT_EQ(ReadFile(Path("good.qwx")), descriptor);
    // The download lies outside the temporary folder and would otherwise remain for later runs.
    QFile::remove(LessonDownloadFolder() + "l.qwt");
}

} // namespace
