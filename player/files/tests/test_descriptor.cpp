// Download descriptors in both layouts, and the download of the lesson they name from a test
// server on 127.0.0.1.
#include "player/files/descriptor.h"
#include "player/files/lesson_download.h"
#include "player/files/lesson_open.h"
#include "player/files/tests/lesson_fixture.h"
#include "whiteboard/documents/tests/update_test_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lesson_fixture;

namespace {

// Both layouts are checked against these values. The lesson address contains a space and the local
// name does not, so the name travels as a field of its own and is not cut from the address.
const TLessonDescriptor kDescriptor{"Photosynthesis", "http://media.example/lesson.wmv",
                                    "http://lessons.example/bio/lesson 1.qwt", "lesson1.qwt"};

// ReadDescriptor is not told which layout it gets, so it has to recognise the 2040-byte and the
// 1024-byte form from the bytes.
TEST(Descriptor, BothLayoutsReadBackWhatWasWritten) {
    const QByteArray wide = DescriptorWideBytes(kDescriptor);
    ASSERT_EQ(wide.size(), 2040);
    // Two bytes per character, low byte first. The explicit length 4 matters, because a QByteArray
    // built from the bare literal would end at the first zero byte.
    EXPECT_EQ(wide.left(4), QByteArray("P\0h\0", 4));
    const QByteArray scrambled = DescriptorScrambledBytes(kDescriptor, "class key");
    ASSERT_EQ(scrambled.size(), 1024);
    EXPECT_NE(scrambled[0], '\0');
    for (const QByteArray& bytes : {wide, scrambled}) {
        const TLessonDescriptor d = ReadDescriptor(bytes, "class key");
        EXPECT_EQ(d.Title, kDescriptor.Title);
        EXPECT_EQ(d.MediaUrl, kDescriptor.MediaUrl);
        EXPECT_EQ(d.LessonUrl, kDescriptor.LessonUrl);
        EXPECT_EQ(d.LessonFileName, kDescriptor.LessonFileName);
    }
    // A wrong key raises no error here: the call returns a descriptor, but with a different
    // address in it.
    EXPECT_NE(ReadDescriptor(scrambled, "other key").LessonUrl, kDescriptor.LessonUrl);
    // The scrambled field holds only hexadecimal digits, and no plain text of the address.
    EXPECT_FALSE(scrambled.contains("lessons.example"));
}

TEST(Descriptor, ShortOrDamagedDescriptors) {
    // Bytes past the end read as 0: the fields that lie there are empty.
    TLessonDescriptor cut =
        ReadDescriptor(DescriptorWideBytes({"", "http://m/x", "http://l/y", "y.qwt"}).left(600));
    // The media address takes 10 characters, so 20 bytes, and lies within the first 600; both
    // later fields start beyond the cut.
    EXPECT_EQ(cut.MediaUrl, "http://m/x");
    EXPECT_EQ(cut.LessonUrl, "");
    EXPECT_EQ(cut.LessonFileName, "");
    EXPECT_FALSE(IsDownloadable(cut));

    // A block of the scrambled size whose first byte announces four characters, followed by
    // hexadecimal text that breaks off at z. Replacing four bytes by four keeps the size at 1024.
    QByteArray bad(1024, '\0');
    bad[0] = 4;
    bad.replace(1, 4, "12zz");
    EXPECT_THROW(ReadDescriptor(bad), std::runtime_error);
    // Digits are taken in pairs: 41 gives A, and the single digit left over is dropped.
    EXPECT_EQ(HexToBytes("41a"), QByteArray("A"));
    EXPECT_EQ(HexToBytes("4142aF"), QByteArray("AB\xaf"));
    // Zero bytes and a length above 255 must survive the round trip, so the text may not be
    // treated as zero-terminated.
    EXPECT_EQ(UnscrambleText(ScrambleText(QByteArray(300, '\0'), ""), ""), QByteArray(300, '\0'));
}

// The file name is joined to a folder, so a separator or a parent step in it would let the
// descriptor choose where to write. Every refused row has a single field at fault, which shows
// that the three fields are checked independently.
TEST(Descriptor, OnlyWebAddressesAndPlainFileNamesAreDownloadable) {
    struct Case {
        const char* Media;
        const char* Lesson;
        const char* File;
        bool Ok;
    };
    const Case cases[] = {
        {"http://m/a.wmv", "https://l/a.qwt", "a.qwt", true},
        {"http://m/a.wmv", "file:///etc/passwd", "a.qwt", false},
        {"file:///etc/passwd", "http://l/a.qwt", "a.qwt", false},
        {"http://m/a.wmv", "ftp://l/a.qwt", "a.qwt", false},
        {"http://m/a.wmv", "http://l/a.qwt", "../x.qwt", false},
        {"http://m/a.wmv", "http://l/a.qwt", "sub/x.qwt", false},
        {"http://m/a.wmv", "http://l/a.qwt", "..", false},
        {"http://m/a.wmv", "http://l/a.qwt", "", false},
        {"", "http://l/a.qwt", "a.qwt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDownloadable({"t", c.Media, c.Lesson, c.File}), c.Ok) << c.Lesson << " " << c.File;
}

// googletest builds a new fixture for each test, so the request log of the server starts empty and
// the folder has no files from a test before.
class DownloadTest : public ::testing::Test {
  protected:
    QString Path(const QString& Name) const { return dir_.path() + "/" + Name; }
    QTemporaryDir dir_;
    update_test::TUpdateTestServer server_;
};

TEST_F(DownloadTest, LessonOfAMillionBytesDownloadsWithFullProgressAndOpensUnderTheDescriptorTitle) {
    // A real lesson padded with a stored entry to exactly 1,000,000 bytes.
    MakeLesson(dir_.path(), Path("big.qwt"), OldHeader("4.1.17.10", "Own title"),
               {{"pad.jpg", QByteArray(1000, 'p')}});
    // The first archive only measures the overhead. A stored entry grows the archive byte for
    // byte, so if it came to 3000 bytes, the second pad would be 1000 + 1000000 - 3000 = 998000
    // bytes and the total exactly 1000000.
    const qint64 first = QFileInfo(Path("big.qwt")).size();
    MakeLesson(dir_.path(), Path("big.qwt"), OldHeader("4.1.17.10", "Own title"),
               {{"pad.jpg", QByteArray(int(1000 + 1000000 - first), 'p')}});
    const QByteArray lesson = ReadFile(Path("big.qwt"));
    ASSERT_EQ(lesson.size(), 1000000);
    server_.Serve("/lessons/big%20one.qwt", lesson);

    const TLessonDescriptor d{"Downloaded title", server_.Base("media.wmv"),
                              server_.Base("lessons/big one.qwt"), "big.qwt"};
    // The bookmark text follows directly after the 1024 scrambled bytes in the same file, and
    // opening the downloaded lesson reads it from there.
    WriteFile(Path("d.qwx"), DescriptorScrambledBytes(d, "k") +
                                 "\r\n[bookmark_Info]\r\ncount=1\r\n[bookmark1]\r\n"
                                 "MediaPos=4.5\r\nNoteName=N1.jpg\r\n");
    int64_t maximum = 0, last = 0;
    bool maximumBeforeData = true;
    TLessonDownloadOptions options;
    // The flag drops if data is reported while the total is still 0. A first call of (0, 1000000)
    // keeps it true; a first call of (4096, 1000000) would clear it.
    options.Progress = [&](int64_t Position, int64_t Maximum) {
        if (Position > 0 && maximum == 0) maximumBeforeData = false;
        maximum = Maximum;
        last = Position;
    };
    TLessonDescriptor read;
    const QString local = OpenDownloadDescriptor(Path("d.qwx"), read, "k", options);
    ASSERT_FALSE(local.isEmpty());
    EXPECT_EQ(read.Title, "Downloaded title");
    EXPECT_TRUE(maximumBeforeData);
    EXPECT_EQ(maximum, 1000000);
    EXPECT_EQ(last, 1000000);
    // The length is asked for with HEAD before the body is fetched, which is how the total can be
    // announced first. The space in the address goes out as %20.
    EXPECT_EQ(server_.Requests().front(), "HEAD /lessons/big%20one.qwt");
    EXPECT_EQ(QFileInfo(local).fileName(), "big.qwt");
    // LessonDownloadFolder ends in a slash and QFileInfo::path does not, hence the one added here.
    EXPECT_EQ(QFileInfo(local).path() + "/", LessonDownloadFolder());
    EXPECT_EQ(ReadFile(local), lesson);

    TPlayerFolders folders = InitPlayerFolders();
    TOpenLesson open;
    // The lesson is read from the local copy, yet LessonPath becomes the descriptor, and its title
    // and media address take precedence over what the archive says.
    ASSERT_EQ(OpenDownloadedLesson(open, folders, Path("d.qwx"), read, local).Outcome, TOpenOutcome::Opened);
    EXPECT_EQ(open.OpenMode, kOpenModeDescriptor);
    EXPECT_EQ(open.LessonPath, Path("d.qwx"));
    EXPECT_EQ(LessonCaption(open), "Scribora Player 4 - [ Downloaded title ]");
    EXPECT_EQ(LessonMediaSource(open, folders.WorkFolder), server_.Base("media.wmv"));
    ASSERT_EQ(open.Bookmarks.size(), 1);
    EXPECT_EQ(open.Bookmarks[0].MediaPos, 4.5);
    // Neither the work folders nor the download lie in the fixture's temporary folder, so both
    // have to be removed by hand.
    DeleteWorkFolders(folders);
    QFile::remove(local);
}

TEST_F(DownloadTest, RefusedDescriptorsCancelAndTheCapDownloadNothing) {
    server_.Serve("/a.qwt", QByteArray(200000, 'z'));
    const QString folder = Path("dl");
    QDir().mkpath(folder);
    // Hidden files are listed too, so a partial download under a dotted name would also be
    // noticed.
    auto nothingKept = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty(); };

    EXPECT_EQ(DownloadLesson({"t", server_.Base("m"), "file:///etc/passwd", "passwd"}, folder), "");
    EXPECT_EQ(DownloadLesson({"t", server_.Base("m"), server_.Base("a.qwt"), "../x.qwt"}, folder), "");
    // Both refusals must come before any network traffic. This has to be checked here, since the
    // downloads below add requests to the log.
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_FALSE(QFile::exists(dir_.path() + "/x.qwt"));

    TLessonDownloadOptions capped;
    capped.MaxBytes = 1000;
    EXPECT_EQ(DownloadLesson({"t", server_.Base("m"), server_.Base("a.qwt"), "a.qwt"}, folder, capped), "");
    EXPECT_TRUE(nothingKept());

    std::atomic<bool> cancel{false};
    TLessonDownloadOptions cancelled;
    cancelled.Cancel = &cancel;
    // The first report may carry position 0, so cancelling waits for real data and hits the
    // transfer while the body is arriving. The flag must outlive the download, which holds only
    // its address.
    cancelled.Progress = [&](int64_t Position, int64_t) {
        if (Position > 0) cancel = true;
    };
    EXPECT_EQ(DownloadLesson({"t", server_.Base("m"), server_.Base("a.qwt"), "a.qwt"}, folder, cancelled),
              "");
    EXPECT_TRUE(nothingKept());

    EXPECT_EQ(DownloadLesson({"t", server_.Base("m"), server_.Base("missing.qwt"), "a.qwt"}, folder), "");
    EXPECT_TRUE(nothingKept());
    // The same descriptor succeeds once the cap and the cancel are gone, so those two caused the
    // failures above. It comes last because it leaves a file in the folder.
    EXPECT_FALSE(DownloadLesson({"t", server_.Base("m"), server_.Base("a.qwt"), "a.qwt"}, folder).isEmpty());
}

TEST_F(DownloadTest, AServerThatSendsMoreThanItAnnouncedLeavesNothingInTheRuntimeFolder) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // LessonDownloadFolder follows this variable, so the redirect has to come before the first
    // download. The old value is put back at the end of the test.
    qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
    // Announces 1000 bytes but has 300 << 20 = 314572800 to send.
    server_.ServeLying("/lie.qwt", 1000, 300 << 20);
    server_.ServeLying("/endless.qwt", -2, -1);
    const TLessonDescriptor lying{"t", server_.Base("m"), server_.Base("lie.qwt"), "lie.qwt"};
    WriteFile(Path("lie.qwx"), DescriptorScrambledBytes(lying, "k"));
    QElapsedTimer clock;
    clock.start();
    TLessonDescriptor read;
    EXPECT_EQ(OpenDownloadDescriptor(Path("lie.qwx"), read, "k"), "");
    // Guards against reading the whole surplus before the download is given up.
    EXPECT_LT(clock.elapsed(), 5000);
    const QString folder = LessonDownloadFolder();
    // Makes sure that the folder found empty next is the redirected one.
    EXPECT_TRUE(folder.startsWith(dir_.path()));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());

    // Without any length the body is bounded by the cap, and it shows its bytes as they come,
    // so that the window has something to show and the user can cancel.
    std::atomic<bool> cancel{false};
    int64_t seen = 0, announced = 0;
    TLessonDownloadOptions options;
    options.Cancel = &cancel;
    // A maximum of -1 stands for an unknown length. Cancelling starts after more than 4 << 20 =
    // 4194304 bytes, so the position seen last must lie above that.
    options.Progress = [&](int64_t Position, int64_t Maximum) {
        seen = Position;
        announced = Maximum;
        if (Position > (4 << 20)) cancel = true;
    };
    EXPECT_EQ(DownloadLesson({"t", server_.Base("m"), server_.Base("endless.qwt"), "e.qwt"}, folder, options),
              "");
    EXPECT_GT(seen, 4 << 20);
    EXPECT_EQ(announced, -1);
    TLessonDownloadOptions capped;
    // No cancel flag is passed this time, so the limit of 3 << 20 = 3145728 bytes has to end the
    // body.
    capped.MaxBytes = 3 << 20;
    EXPECT_EQ(DownloadLesson({"t", server_.Base("m"), server_.Base("endless.qwt"), "e.qwt"}, folder, capped),
              "");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
