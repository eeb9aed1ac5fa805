// Opening lessons (probe, refusal, extraction) and writing bookmarks and the view position back.
#include "player/files/lesson_open.h"
#include "player/files/lesson_writeback.h"
#include "player/files/tests/lesson_fixture.h"
#include "player/readers/lesson43.h"
#include "player/readers/tests/synthetic_media.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace lesson_fixture;

namespace {

// Each test opens lessons from dir_ into folders_ and keeps the state in lesson_, which successive
// opens in one test share on purpose. SetUp creates no work folder itself: WorkFolder stays empty
// until an open needs one, and later tests rely on that.
class LessonOpenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs without
        // its folders.
        ASSERT_TRUE(dir_.isValid());
        folders_ = InitPlayerFolders();
        ASSERT_FALSE(folders_.TempFolder.isEmpty());
    }
    void TearDown() override { DeleteWorkFolders(folders_); }
    QString Path(const QString& Name) const { return dir_.path() + "/" + Name; }

    QTemporaryDir dir_;
    TPlayerFolders folders_;
    TOpenLesson lesson_;
};

TEST_F(LessonOpenTest, HeadersGiveTheReaderCodeAndTheWideFieldsAreTaken) {
    struct Case {
        const char* File;
        QByteArray Header;
        TOpenOutcome Outcome;
        int Code;
    };
    const Case cases[] = {
        {"old.qwt", OldHeader("4.1.17.11"), TOpenOutcome::Opened, 2},
        {"older.QWT", OldHeader("4.1.18.1"), TOpenOutcome::Opened, 1},
        {"wide.qwt", WideHeader("4.3.0.22", "Fractions", "logo.png", 1024, 768), TOpenOutcome::Opened, 3},
        {"refused.qwt", OldHeader("4.1.18.0"), TOpenOutcome::Unsupported, 0},
        {"future.qwt", WideHeader("5.0.0.1", "Later", "", 1, 1), TOpenOutcome::Unsupported, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        MakeLesson(dir_.path(), Path(c.File), c.Header);
        EXPECT_EQ(ContentsKindOf(Path(c.File)), TContentsKind::Lesson);
        const TOpenResult r = OpenLessonFile(lesson_, folders_, Path(c.File));
        EXPECT_EQ(r.Outcome, c.Outcome) << r.Error.toStdString();
        EXPECT_EQ(lesson_.LessonVersion, c.Code);
        EXPECT_EQ(lesson_.LessonPath, Path(c.File));
        EXPECT_EQ(lesson_.Loaded, c.Outcome == TOpenOutcome::Opened);
        // For a refused lesson the right side is true just when WorkFolder is set, so a folder
        // left from the lesson opened before must still hold its EM0.dat. A refusal may not leave
        // it half cleared.
        EXPECT_EQ(QFile::exists(folders_.WorkFolder + "EM0.dat"),
                  c.Outcome == TOpenOutcome::Opened || !folders_.WorkFolder.isEmpty());
    }
    // The wide lesson's fields were kept while it was the last one opened.
    MakeLesson(dir_.path(), Path("again.qwt"), WideHeader("4.3.0.22", "Fractions", "logo.png", 1024, 768));
    // The last case of the loop was refused, so a wide lesson has to be opened again before its
    // header fields can be checked.
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("again.qwt")).Outcome, TOpenOutcome::Opened);
    EXPECT_EQ(lesson_.LessonHeader.Title, "Fractions");
    EXPECT_EQ(lesson_.LessonHeader.LogoFile, "logo.png");
    EXPECT_EQ(lesson_.LessonHeader.CanvasWidth, 1024);
    EXPECT_EQ(lesson_.LessonHeader.CanvasHeight, 768);
    EXPECT_EQ(LessonCaption(lesson_), "Scribora Player 4 - [ Fractions ]");

    // The extraction's progress rises to 100 % once.
    std::vector<int> shown;
    // ExtractionPercent turns the raw extraction progress into whole percentages for the callback.
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("again.qwt"),
                             ExtractionPercent([&](int Percent) { shown.push_back(Percent); }))
                  .Outcome,
              TOpenOutcome::Opened);
    // Fatal on purpose: calling back() on an empty vector below would be undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // Sorted and without equal neighbours means strictly rising, so no percentage is shown twice.
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
    EXPECT_EQ(shown.back(), 100);
    EXPECT_EQ(ExtractionCaption("Opening", 42), "Opening (42%)");
    EXPECT_EQ(LessonMediaSource(lesson_, folders_.WorkFolder), ""); // a video lesson without video
    // These two files were not created, so the kind is decided from the name, without regard to
    // case.
    EXPECT_EQ(ContentsKindOf(Path("x.QwX")), TContentsKind::Descriptor);
    EXPECT_EQ(ContentsKindOf(Path("x.zip")), TContentsKind::None);
}

TEST_F(LessonOpenTest, RefusedLessonIsNamedInTheCaptionAndNeverWritten) {
    MakeLesson(dir_.path(), Path("old418.qwt"), OldHeader("4.1.18.0"));
    const QByteArray before = ReadFile(Path("old418.qwt"));
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("old418.qwt")).Outcome, TOpenOutcome::Unsupported);
    // A refused lesson is captioned by file name and with two spaces before the dash; an opened
    // one shows its title after a single space.
    EXPECT_EQ(LessonCaption(lesson_), "Scribora Player 4  - [ old418.qwt ]");
    // Put in by hand so that there is something to lose: the refusal has already set LessonPath,
    // and a save that went ahead would write this bookmark into a lesson the player cannot read.
    lesson_.Bookmarks.push_back(TBookmark{"Stale", 3.0, "0:03", "N1.jpg"});
    EXPECT_EQ(SaveLessonState(lesson_, folders_.WorkFolder, 30.0, true), TWriteBackOutcome::NotOpen);

    // The same after a lesson was open: its bookmarks stay in memory but go nowhere.
    MakeLesson(dir_.path(), Path("good.qwt"), OldHeader("4.1.17.10", "Good"));
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("good.qwt")).Outcome, TOpenOutcome::Opened);
    lesson_.Bookmarks.push_back(TBookmark{"Mine", 3.0, "0:03", "N1.jpg"});
    // Now the bookmark list comes from a lesson that did open while the path is that of the
    // refused one, the combination in which bookmarks could reach the wrong file.
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("old418.qwt")).Outcome, TOpenOutcome::Unsupported);
    EXPECT_EQ(SaveLessonState(lesson_, folders_.WorkFolder, 30.0, true), TWriteBackOutcome::NotOpen);
    EXPECT_EQ(ReadFile(Path("old418.qwt")), before);
}

TEST_F(LessonOpenTest, ArchiveWithAnEntryOutsideItsFolderIsRefusedWhole) {
    // "..Xevil" becomes "../evil" in both the local and the central header.
    for (const char* patched : {"../evil", "/tmp/ev", "sub/evi"}) {
        SCOPED_TRACE(patched);
        // Built anew in each round, since patching replaces the name that the next round searches
        // for.
        MakeLesson(dir_.path(), Path("hostile.qwt"), OldHeader("4.1.17.10"), {{"..Xevil", "owned"}});
        PatchArchive(Path("hostile.qwt"), "..Xevil", patched);
        // Confirms that the patch took; otherwise the refusal below could have another cause.
        ASSERT_TRUE(vx::ZipEntryNames(Path("hostile.qwt")).contains(patched));
        const TOpenResult r = OpenLessonFile(lesson_, folders_, Path("hostile.qwt"));
        EXPECT_EQ(r.Outcome, TOpenOutcome::Failed);
        EXPECT_FALSE(r.Error.isEmpty());
        EXPECT_FALSE(lesson_.Loaded);
    }
    // Work folders lie directly in TempFolder, so this is where "../evil" would have landed.
    EXPECT_FALSE(QFile::exists(folders_.TempFolder + "evil"));
    EXPECT_FALSE(QFile::exists("/tmp/ev"));
    EXPECT_EQ(folders_.WorkFolder, ""); // no work folder was made for it
}

TEST_F(LessonOpenTest, WriteBackReplacesTwoEntriesAndKeepsEveryOtherByteForByte) {
    MakeLesson(dir_.path(), Path("board.qwt"), WideHeader("4.3.0.22", "Board", "", 800, 600),
               {{"Bookmark.dat", BookmarkBytes({TBookmark{"Old", 1.0, "0:01", "N1.jpg"}})},
                {"StrData.dat", QByteArray(2000, 's')}});
    // Taken before the open, so it also shows whether opening alone changes the archive.
    const auto before = Entries(Path("board.qwt"));
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("board.qwt")).Outcome, TOpenOutcome::Opened);
    ASSERT_EQ(lesson_.Bookmarks.size(), 1);
    EXPECT_EQ(lesson_.Bookmarks[0].Name, "Old");
    // The argument counts the bookmarks already there: 1 gives the name Bookmark2. The positions
    // 42.25 and 61.5 are exact in binary, so they can be compared without a tolerance.
    lesson_.Bookmarks.push_back(TBookmark{NewBookmarkName(1), 42.25, "0:42", "N2.jpg"});
    // Group read makes the mode distinctive. A rewrite that puts a new file in place of the lesson
    // has to carry the mode over.
    QFile::setPermissions(Path("board.qwt"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // Read back instead of reusing the flags above, because Qt can also report the rights of the
    // current user.
    const QFileDevice::Permissions mode = QFile::permissions(Path("board.qwt"));

    ASSERT_EQ(SaveLessonState(lesson_, folders_.WorkFolder, 61.5, true), TWriteBackOutcome::Written);
    const auto after = Entries(Path("board.qwt"));
    ASSERT_EQ(after.size(), before.size() + 1); // ViewTime.dat is new
    for (const auto& [name, entry] : before) {
        if (name == "Bookmark.dat") continue;
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(after.count(name));
        // Equal checksums show equal contents, and equal Compressed values show that the entry was
        // not packed differently.
        EXPECT_EQ(after.at(name).Crc, entry.Crc);
        EXPECT_EQ(after.at(name).Compressed, entry.Compressed);
    }
    EXPECT_EQ(QFile::permissions(Path("board.qwt")), mode);
    // Nothing is left beside the lesson.
    EXPECT_EQ(QDir(dir_.path()).entryList({"*board*"}, QDir::Files | QDir::Hidden), QStringList{"board.qwt"});

    // Opened again, the lesson offers what was written.
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("board.qwt")).Outcome, TOpenOutcome::Opened);
    ASSERT_EQ(lesson_.Bookmarks.size(), 2);
    EXPECT_EQ(lesson_.Bookmarks[1].Name, "Bookmark2");
    EXPECT_EQ(lesson_.Bookmarks[1].MediaPos, 42.25);
    // Opening has extracted the archive again, so the view time written by the save is found in
    // the work folder.
    EXPECT_EQ(StoredViewTime(kOpenModeLesson, folders_.WorkFolder, QString()), 61.5);
}

TEST_F(LessonOpenTest, WriteBackWithoutViewTimeAndIntoReadOnlyOrVanishedLessons) {
    MakeLesson(dir_.path(), Path("plain.qwt"), OldHeader("4.1.17.10"));
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("plain.qwt")).Outcome, TOpenOutcome::Opened);
    EXPECT_TRUE(lesson_.Bookmarks.isEmpty());
    // With false as the last argument the position 10.0 is ignored and no ViewTime.dat is added;
    // the bookmarks are still written, here as an empty entry.
    ASSERT_EQ(SaveLessonState(lesson_, folders_.WorkFolder, 10.0, false), TWriteBackOutcome::Written);
    EXPECT_EQ(vx::ZipReadEntry(Path("plain.qwt"), "Bookmark.dat").size(), 0);
    EXPECT_FALSE(vx::ZipEntryNames(Path("plain.qwt")).contains("ViewTime.dat"));

    QFile::setPermissions(Path("plain.qwt"), QFileDevice::ReadOwner);
    const QByteArray locked = ReadFile(Path("plain.qwt"));
    lesson_.Bookmarks.push_back(TBookmark{"B", 1, "", ""});
    // The changed bookmark list makes sure that there is something to write, so unchanged bytes
    // mean that the file was left alone.
    EXPECT_EQ(SaveLessonState(lesson_, folders_.WorkFolder, 10.0, true), TWriteBackOutcome::NotWritable);
    EXPECT_EQ(ReadFile(Path("plain.qwt")), locked);

    // Write access is given back before the file is removed, so that its absence is the one reason
    // left for the refusal. The save must not create the lesson anew.
    QFile::setPermissions(Path("plain.qwt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(Path("plain.qwt"));
    EXPECT_EQ(SaveLessonState(lesson_, folders_.WorkFolder, 10.0, true), TWriteBackOutcome::NotWritable);
    EXPECT_FALSE(QFile::exists(Path("plain.qwt")));
}

TEST_F(LessonOpenTest, AWriteBackKilledMidwayLeavesNoCopyAfterTheNextOpen) {
    // A large lesson, so that the rewrite takes long enough to be killed in the middle.
    QByteArray video(120 << 20, '\0');
    // One byte in each 4096-byte page is set, which is quick and still gives the 125829120 bytes
    // some variation. The value repeats after 256 pages.
    for (qsizetype i = 0; i < video.size(); i += 4096)
        video[i] = char(i / 4096);
    MakeLesson(dir_.path(), Path("big.qwt"), WideHeader("4.3.0.22", "Big", "", 800, 600),
               {{"$Video.wmv", video}});
    // Releases the large buffer before the fork.
    video.clear();
    const QByteArray original = ReadFile(Path("big.qwt"));
    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("big.qwt")).Outcome, TOpenOutcome::Opened);
    lesson_.Bookmarks.push_back(TBookmark{"B", 1, "", ""});
    // Lists whatever lies beside the lesson, hidden and special files included. It serves as the
    // signal to kill the child and as the check afterwards.
    auto others = [&] {
        QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll("big.qwt");
        return names;
    };

    // The child gets its own copy of lesson_ but works on the same files, so the parent sees the
    // rewrite on disk while its own state stays as it was.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveLessonState(lesson_, folders_.WorkFolder, 5.0, true);
        // _exit does not return into googletest. Otherwise TearDown and the QTemporaryDir would
        // delete the folders that the parent is still using.
        _exit(0);
    }
    // Killed as soon as the rewrite has put anything beside the lesson.
    QElapsedTimer clock;
    clock.start();
    // Polls every 200 microseconds to catch the rewrite early, and gives up after ten seconds.
    while (others().isEmpty() && clock.elapsed() < 10000)
        usleep(200);
    kill(child, SIGKILL);
    int status = 0;
    // Only after waitpid is the child certainly gone and unable to change the folder, so the
    // checks must follow it.
    waitpid(child, &status, 0);
    ASSERT_FALSE(others().isEmpty()) << "the rewrite ended before it could be killed";
    // The lesson itself is still complete, so the new archive is built beside it and takes its
    // place at the end.
    EXPECT_EQ(ReadFile(Path("big.qwt")), original);

    ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path("big.qwt")).Outcome, TOpenOutcome::Opened);
    EXPECT_EQ(others(), QStringList()) << "the next open removes what the killed write-back left";

    // A file of the user's own that only looks alike stays.
    WriteFile(Path("big.qwt.backup"), "mine");
    WriteFile(Path(".big.qwt.notmine.part"), "mine");
    // The save must finish, clear its own intermediate file and still spare both lookalikes, one
    // of which even has the leading dot and the .part ending.
    ASSERT_EQ(SaveLessonState(lesson_, folders_.WorkFolder, 5.0, true), TWriteBackOutcome::Written);
    EXPECT_EQ(others(), (QStringList{".big.qwt.notmine.part", "big.qwt.backup"}));
}

// One list repeats a single name 100000 times and the other holds 6000 different names. Both are
// refused with their count in the message, so removing duplicates would not be enough.
TEST_F(LessonOpenTest, ANoteListNamingOnePictureOverAndOverIsRefusedAtOnce) {
    QByteArray notes;
    for (int i = 0; i < 100000; ++i)
        notes += "N1.jpg\r\n";
    QByteArray distinct;
    for (int i = 0; i < 6000; ++i)
        distinct += "N" + QByteArray::number(i) + ".jpg\r\n";
    struct Case {
        const char* Name;
        QByteArray Notes;
        const char* Fault;
    } cases[] = {
        {"many.qwt", notes, "100000 notes"},
        {"distinct.qwt", distinct, "6000 notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeLesson(dir_.path(), Path(c.Name), WideHeader("4.3.0.22", "Many", "", 800, 600),
                   {{"Notes.inx", c.Notes}, {"StrData.dat", QByteArray()}});
        // Opening succeeds because the note list is not judged there; it is read from the work
        // folder when LoadLesson43 runs.
        ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path(c.Name)).Outcome, TOpenOutcome::Opened);
        QElapsedTimer clock;
        clock.start();
        TLesson43 L;
        L.WorkFolder = folders_.WorkFolder;
        try {
            L.LoadLesson43();
            // Reached only if nothing was thrown. ADD_FAILURE records the failure without ending
            // the loop, so the second list is still tried.
            ADD_FAILURE() << "the note list was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.Fault)) << e.what();
        }
        // The refusal has to come before any costly work per note, hence the limit of one second.
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

TEST_F(LessonOpenTest, AMissingEmptyOrUnreadableSoundIsNamedAndAGoodOneIsNot) {
    ASSERT_TRUE(synthetic_media::MakeMedia(Path("tone.wma"), 1, false));
    const QByteArray tone = ReadFile(Path("tone.wma"));
    struct Case {
        const char* Name;
        std::map<QString, QByteArray> Extra;
        bool Remove;
        const char* Problem;
    } cases[] = {
        {"good.qwt", {{"$Audio.wma", tone}}, false, ""},
        {"garbage.qwt", {}, false, "sound file cannot be read"}, // the fixture's bytes are no media
        {"empty.qwt", {{"$Audio.wma", QByteArray()}}, false, "sound file is empty"},
        {"none.qwt", {}, true, "no sound file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeLesson(dir_.path(), Path(c.Name), WideHeader("4.3.0.22", "Sound", "", 800, 600), c.Extra);
        // The fixture puts a sound entry into every lesson it makes, so a lesson without one is
        // obtained by unpacking, deleting the entry and packing again. The old archive is removed
        // first, so that nothing of it can remain.
        if (c.Remove) {
            // The same lesson without its sound entry.
            const QString src = Path("strip");
            QDir(src).removeRecursively();
            QDir().mkpath(src);
            vx::ZipExtract(Path(c.Name), src);
            QFile::remove(src + "/$Audio.wma");
            QFile::remove(Path(c.Name));
            vx::ZipFolderFiles(src, Path(c.Name));
        }
        ASSERT_EQ(OpenLessonFile(lesson_, folders_, Path(c.Name)).Outcome, TOpenOutcome::Opened);
        // Set after the open, which fills LessonHeader; a value set earlier would be replaced.
        lesson_.LessonHeader.MediaKind = 1;
        const QString problem = LessonMediaProblem(lesson_, folders_.WorkFolder);
        // An empty Problem means that no message is expected. It needs its own branch, because
        // contains("") is true for every text and would let any message pass.
        if (*c.Problem == 0)
            EXPECT_EQ(problem, "");
        else
            EXPECT_TRUE(problem.contains(c.Problem) && problem.endsWith("plays without sound."))
                << problem.toStdString();
    }
}

TEST_F(LessonOpenTest, DamagedArchiveFailsAndLeavesTheLessonUnloaded) {
    WriteFile(Path("junk.qwt"), "not an archive at all");
    const TOpenResult r = OpenLessonFile(lesson_, folders_, Path("junk.qwt"));
    EXPECT_EQ(r.Outcome, TOpenOutcome::Failed);
    EXPECT_FALSE(r.Error.isEmpty());
    // A version part that is not a number counts as damage and gives Failed; Unsupported is for
    // versions that can be read but have no reader.
    MakeLesson(dir_.path(), Path("badver.qwt"), OldHeader("4.x.1.2"));
    EXPECT_EQ(OpenLessonFile(lesson_, folders_, Path("badver.qwt")).Outcome, TOpenOutcome::Failed);
    EXPECT_EQ(SaveLessonState(lesson_, folders_.WorkFolder, 1.0, true), TWriteBackOutcome::NotOpen);
}

} // namespace
