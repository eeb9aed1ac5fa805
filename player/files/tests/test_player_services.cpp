// The player's folders, recent files, settings, texts, time text and update check.
#include "player/files/descriptor.h"
#include "player/files/player_config.h"
#include "player/files/player_folders.h"
#include "player/files/player_helpers.h"
#include "player/files/player_texts.h"
#include "player/files/player_update.h"
#include "player/files/recent_files.h"
#include "player/files/tests/lesson_fixture.h"
#include "whiteboard/documents/tests/update_test_server.h"
#include "whiteboard/documents/text_lists.h"
#include "whiteboard/model/system_info.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace lesson_fixture;

namespace {

// Fractions are cut off, not rounded: 59.9996 stays at 59 seconds. Whole days drop out as well, so
// 90000 - 86400 = 3600 shows as 1:00:00, and a value that is not a number shows as zero.
TEST(PlayerHelpers, SecondsToTimeStr) {
    const std::pair<double, const char*> cases[] = {
        {0, "0:00:00"},         {59.9996, "0:00:59"},    {3725, "1:02:05"},        {90000, "1:00:00"},
        {0.9999999, "0:00:00"}, {86400 + 61, "0:01:01"}, {std::nan(""), "0:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SecondsToTimeStr(seconds), text) << seconds;
}

// Within one platform the version numbers are not always enough. For 4.0 the service pack letter
// separates Windows 95 from OSR 2, and its surrounding blanks must not matter.
TEST(PlayerHelpers, WindowsVersionTable) {
    struct Case {
        uint32_t Platform, Major, Minor, Build;
        const char* Sp;
        int Version;
        const char* Name;
    };
    // The build number 0x045A0BB8 repeats the version in its high word, 4 and 0x5A = 90, and holds
    // 3000 in the low word. The same version with build 1 is Unknown, so the build is part of the
    // test for Windows Me.
    const Case cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, 0, "", 1, "Windows 3.1"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 3, 0, "", 2, "Windows 9x"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0, " C", 3, "Windows 95"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0, " B", 4, "Windows 95 OSR 2"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, " A ", 6, "Windows 98 SE"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0x045A0BB8u, "", 7, "Windows Me"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 1, "", 0, "Unknown"},
        {VER_PLATFORM_WIN32_NT, 5, 2, 0, "", 8, "Windows NT"},
        {VER_PLATFORM_WIN32_NT, 5, 1, 0, "", 12, "Windows XP"},
        {VER_PLATFORM_WIN32_NT, 6, 3, 0, "", 13, "Vista"},
        {VER_PLATFORM_WIN32_NT, 10, 0, 0, "", 0, "Unknown"},
    };
    for (const Case& c : cases) {
        TOSVersionInfo info;
        info.dwPlatformId = c.Platform;
        info.dwMajorVersion = c.Major;
        info.dwMinorVersion = c.Minor;
        info.dwBuildNumber = c.Build;
        info.szCSDVersion = c.Sp;
        EXPECT_EQ(PlayerWindowsVersion(info), c.Version) << c.Name;
        EXPECT_EQ(PlayerWindowsName(c.Version), c.Name);
    }
    // Without an argument the name comes from the system information the program itself supplies,
    // not from a row of the table.
    EXPECT_EQ(PlayerWindowsName(), "Vista");
}

TEST(PlayerHelpers, JpegReplacesTheFileAndFailsLoudly) {
    QTemporaryDir dir;
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    // An unrelated file already has the name, so saving must replace it and not stop at it.
    WriteFile(dir.path() + "/n.jpg", "old");
    SaveBitmap32AsJpeg(image, dir.path() + "/n.jpg");
    const QImage back(dir.path() + "/n.jpg");
    EXPECT_EQ(back.size(), QSize(40, 30));
    // JPEG is lossy, so red is only expected to stay strong, and the pixel is taken from the
    // middle of the 40 by 30 image.
    EXPECT_GT(qRed(back.pixel(20, 15)), 200);
    // The folder does not exist. The caller learns of the failure through an exception and has no
    // return value to check.
    EXPECT_THROW(SaveBitmap32AsJpeg(image, dir.path() + "/missing/n.jpg"), std::runtime_error);
}

TEST(PlayerFolders, WorkFoldersAreFreshListedAndCleanedUpOnlyWhenTheyAreOurs) {
    TPlayerFolders f = InitPlayerFolders();
    ASSERT_FALSE(f.TempFolder.isEmpty());
    ASSERT_TRUE(QFileInfo(f.DataFolder).isDir());
    // Clears what earlier runs left in WorkFolder.dat; the count of exactly two lines below
    // depends on it.
    DeleteOldWorkFolders(f);
    CreateWorkFolders(f);
    const QString first = f.WorkFolder;
    EXPECT_TRUE(IsWorkFolderName(QDir(first).dirName()));
    WriteFile(first + "note.jpg", "x");
    // A second call replaces the current folder, including the file just put into it, and stores
    // the new path in the same structure.
    CreateWorkFolders(f);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo(f.WorkFolder).isDir());
    EXPECT_EQ(f.CacheFolder, f.TempFolder + "$tmp_ScriboraPlayer4Cache/");
    EXPECT_EQ(ReadTextList(f.DataFolder + "WorkFolder.dat").size(), 2);

    // A run that ended without cleanup, and lines that name what is not ours.
    QTemporaryDir outside;
    WriteFile(outside.path() + "/precious", "keep");
    // The name has the form of a real work folder, so checking the name alone would accept it. As
    // a link it leads out of the temp folder, and deleting through it would destroy the file
    // "precious".
    const QString linked = "${11111111-2222-3333-4444-555555555555}";
    QFile::link(outside.path(), f.TempFolder + linked);
    const QString victim = f.TempFolder + "victim";
    QDir().mkpath(victim);
    QDir().mkpath(f.TempFolder + "../victim");
    QStringList lines = ReadTextList(f.DataFolder + "WorkFolder.dat");
    // Besides the link, the list names a parent step, a plain folder, an absolute path and the
    // cache folder. None of these may be deleted merely because the list mentions it.
    lines << linked << "../victim"
          << "victim" << outside.path() << "$tmp_ScriboraPlayer4Cache";
    WriteTextList(f.DataFolder + "WorkFolder.dat", lines);
    const QString current = f.WorkFolder;
    f.WorkFolder.clear(); // as a new start sees it

    DeleteOldWorkFolders(f);
    // This folder goes because it is listed and has a proper name, while the entries above must be
    // passed over.
    EXPECT_FALSE(QFileInfo::exists(current));
    EXPECT_TRUE(QFileInfo::exists(outside.path() + "/precious"));
    EXPECT_TRUE(QFileInfo(victim).isDir());
    EXPECT_TRUE(QFileInfo(f.TempFolder + "../victim").isDir());
    EXPECT_TRUE(QFileInfo(f.CacheFolder).isDir());
    // The list is emptied even of the lines that were not followed, so they do not come up again
    // at the next start.
    EXPECT_TRUE(ReadTextList(f.DataFolder + "WorkFolder.dat").isEmpty());
    // Removes the link itself and leaves its target alone.
    QFile::remove(f.TempFolder + linked);

    WriteFile(f.Cache2Folder + "a.jpg", "a");
    QDir().mkpath(f.Cache2Folder + "sub");
    ClearCache2Folder(f);
    // Clearing takes the files and leaves subfolders where they are.
    EXPECT_EQ(QDir(f.Cache2Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"sub"});
    DeleteWorkFolders(f);
    ClearCache2Folder(f); // a missing folder does nothing
    // Clearing after the deletion must not bring the folder back either.
    EXPECT_FALSE(QFileInfo::exists(f.TempFolder + "$tmp_ScriboraPlayer4Cache2"));
}

TEST(RecentFiles, LinesEntriesAndRoundTrip) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/";
    // A row needs exactly three fields. The second line has two and the third has four, so both
    // are skipped and two rows remain.
    WriteFile(data + "RecentFiles.dat", "2024-01-02;a.qwt;/home/t/\r\n2024-01-03;b.qwt\r\n"
                                        "2024-01-04;c.qwt;/x/;extra\r\n2024-01-05;d.qwt;/y/\r\n");
    TRecentFiles rows = LoadRecentFiles(data);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Path(), "/y/d.qwt");

    // The path is already listed, so its row gets the new date. The next call differs only in the
    // case of the name and adds a third row, since paths are compared exactly.
    UpdateRecentEntry(rows, "/home/t/a.qwt", QDate(2025, 3, 9));
    UpdateRecentEntry(rows, "/home/t/A.qwt", QDate(2025, 3, 10));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Date, "2025-03-09");
    EXPECT_EQ(rows[2].FileName, "A.qwt");
    EXPECT_EQ(rows[2].Folder, "/home/t/");
    // Marks d.qwt, the row from the file that was not touched since, so the two a.qwt variants are
    // left.
    rows[1].Checked = true;
    DeleteCheckedRecentFiles(rows);
    ASSERT_TRUE(SaveRecentFiles(data, rows));
    EXPECT_EQ(ReadFile(data + "RecentFiles.dat"),
              QByteArray("\xEF\xBB\xBF") + "2025-03-09;a.qwt;/home/t/\r\n2025-03-10;A.qwt;/home/t/\r\n");

    // A name the code page cannot hold comes back as it was.
    UpdateRecentEntry(rows, QStringLiteral("/home/t/수업 1.qwt"));
    ASSERT_TRUE(SaveRecentFiles(data, rows));
    EXPECT_EQ(LoadRecentFiles(data).back().FileName, QStringLiteral("수업 1.qwt"));
}

TEST(PlayerConfig, DefaultsSavedKeysAndFieldRules) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Scribora Player 4/Config.ini";
    // No settings file exists yet: loading supplies the defaults and also creates the folder,
    // which the later save relies on.
    TPlayerConfig c = LoadPlayerConfig(path);
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
    EXPECT_TRUE(c.UsePlayPos && c.UseShortKey && c.UseUpkeeper && c.UseDefaultServer);
    // One sum covers three defaults: 10 + 60 + 300.
    EXPECT_EQ(c.JumpTime + c.CtrlJumpTime + c.ShiftJumpTime, 370);
    EXPECT_EQ(DescriptorKeyOf(c), kDefaultDescriptorKey);
    c.UsePlayPos = false;
    c.ServerIndex = -1;
    c.Language = 1031;
    ASSERT_TRUE(SavePlayerConfig(c, path));
    // Compares the whole file, so the order of keys, the blank line between sections and the CRLF
    // line ends are all part of what is fixed here.
    EXPECT_EQ(ReadFile(path).toStdString(),
              "[Config]\r\nUsePlayPos=0\r\nJumpTime=10\r\nCtrlJumpTime=60\r\nShiftJumpTime=300\r\n"
              "UseShortKey=1\r\nUseUpkeeper=1\r\n\r\n[UpdateServer]\r\nUseDefaultServer=1\r\n"
              "ServerIndex=-1\r\n\r\n[Option]\r\nLanguage=1031\r\n");
    const TPlayerConfig back = LoadPlayerConfig(path);
    EXPECT_FALSE(back.UsePlayPos);
    EXPECT_EQ(back.Language, 1031);
    // An index of -1 selects the first of the three servers, whereas 5 lies past the end and
    // selects none.
    EXPECT_EQ(ServerListSelection(back.ServerIndex, 3), 0);
    EXPECT_EQ(ServerListSelection(5, 3), -1);
    // An empty field falls back to the value passed as the second argument.
    EXPECT_EQ(StepTimeFromText("", 60), 60);
    EXPECT_EQ(StepTimeFromText("25", 60), 25);
    // The index is a position in the player's own language list; a language missing from it gives
    // -1.
    EXPECT_EQ(PlayerLanguageIndex(2068), 20);
    EXPECT_EQ(PlayerLanguageIndex(1043), -1);
    EXPECT_EQ(ShortcutSheetName(4100), "InfoShortkey_ENUCHS.txt");
    // A language without a shortcut sheet of its own gets the English one.
    EXPECT_EQ(ShortcutSheetName(1036), "InfoShortkey_ENU.txt");
}

TEST(PlayerTexts, CatalogueFileCodesAndFonts) {
    int keys = 0;
    for (const TPlayerTextSection& s : PlayerTextSections())
        keys += s.LastKey - s.FirstKey + 1;
    EXPECT_EQ(keys, 129);

    qputenv("VANTORIX_HOME", QDir::tempPath().toUtf8() + "/no-language-here");
    // No file can be found under this home, so what PlayerText returns next is built in: key 107
    // has such a text and key 100 has none.
    LoadPlayerLanguage(1042);
    EXPECT_EQ(PlayerText("Messages", 100), "");
    EXPECT_TRUE(PlayerText("Messages", 107).startsWith("The corresponding notes"));
    // The folder is shared with the board, whose "Language/ENU.lng" has other texts under the
    // same keys: the player never reads it, only the file of its own sub-folder.
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/Language");
    WriteFile(home.path() + "/Language/ENU.lng",
              "[Common]\r\n1=Board OK\r\n[Messages]\r\n102=Board text\r\n");
    qputenv("VANTORIX_HOME", home.path().toUtf8());
    LoadPlayerLanguage(1033);
    EXPECT_EQ(PlayerText("Common", 1), "");
    EXPECT_EQ(PlayerText("Messages", 102), "");
    // The player's file is found without regard to case; 2057 reads the English one.
    QDir().mkpath(home.path() + "/Language/scriboraPLAYER");
    WriteFile(home.path() + "/Language/scriboraPLAYER/enu.LNG", "[Common]\r\n1=OK\r\n");
    LoadPlayerLanguage(2057);
    EXPECT_EQ(PlayerText("Common", 1), "OK");
    // Key 102 exists in the board's file but not in the player's, and it stays empty; texts
    // missing here are not filled in from the board.
    EXPECT_EQ(PlayerText("Messages", 102), "");
    qunsetenv("VANTORIX_HOME");

    // Key 1100 appears in two sections with different texts, so a key is unique only within its
    // section. The empty 107 replaces the built-in text, and Hint 999 reads as empty although the
    // file supplies one.
    LoadPlayerTextsFromBytes("[Messages]\r\n100=Old lesson\r\n107=\r\n[Progress]\r\n1100=Opening\r\n"
                             "[Note]\r\n1100=Notes\r\n[Hint]\r\n999=never\r\n");
    EXPECT_EQ(PlayerText("Messages", 100), "Old lesson");
    EXPECT_EQ(PlayerText("Messages", 107), ""); // an empty text in the file stays empty
    EXPECT_EQ(PlayerText("Progress", 1100), "Opening");
    EXPECT_EQ(PlayerText("Note", 1100), "Notes");
    EXPECT_EQ(PlayerText("Hint", 999), "");

    // Several ids share one file, and languages without a file use the English one. 2128 is such a
    // case here, although the update check has its own section for it.
    const std::pair<int, const char*> codes[] = {{2057, "ENU"}, {1043, "ENU"}, {2128, "ENU"}, {1028, "CHT"},
                                                 {3082, "ESN"}, {1104, "MNN"}, {4100, "CHS"}};
    for (const auto& [id, code] : codes)
        EXPECT_EQ(PlayerLanguageFileCode(id), code) << id;
    const TLanguageFont farsi = PlayerLanguageFont(1065);
    // Name is a plain C string, so EXPECT_STREQ is needed to compare the characters and not the
    // pointers.
    EXPECT_STREQ(farsi.Name, "Tahoma");
    EXPECT_EQ(farsi.Size, 8);
    EXPECT_TRUE(farsi.RightToLeft);
    EXPECT_STREQ(PlayerLanguageFont(1028).Name, "simsun");
    EXPECT_EQ(PlayerLanguageFont(1041).Charset, 128);
}

TEST(PlayerTexts, TheShippedEnglishFileHasEveryText) {
    // Loaded from the asset folder as installed beside the program, where the board's own
    // "Language/ENU.lng" lies as well.
    qputenv("VANTORIX_HOME", qgetenv("VX_SOURCE_DIR") + "/assets");
    // Without the board's file in place, the checks on shared keys at the end would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(qEnvironmentVariable("VANTORIX_HOME") + "/Language/ENU.lng"));
    LoadPlayerLanguage(1033);
    // The texts are held in memory after loading, so the variable can be dropped before they are
    // read.
    qunsetenv("VANTORIX_HOME");
    for (const TPlayerTextSection& s : PlayerTextSections())
        for (int key = s.FirstKey; key <= s.LastKey; ++key) {
            const QString text = PlayerText(s.Name, key);
            EXPECT_FALSE(text.trimmed().isEmpty()) << s.Name << " " << key;
            // Only the texts that get a time or a file name put in carry a placeholder.
            const bool fills = std::strcmp(s.Name, "Messages") == 0 && (key == 102 || key == 103);
            EXPECT_EQ(text.count(QStringLiteral("%s")), fills ? 1 : 0) << s.Name << " " << key;
            EXPECT_FALSE(text.contains(QLatin1Char('%')) && !fills) << s.Name << " " << key;
        }
    // Keys that both the board's file and the player's use, with the player's meaning.
    EXPECT_EQ(PlayerText("Common", 4), "Close");
    EXPECT_TRUE(PlayerText("Messages", 102).contains("continue"))
        << PlayerText("Messages", 102).toStdString();
}

// An owner that answers the question as told and counts what it was asked.
struct TOwner : TUpdateOwner {
    // Declines by default, so a test that wants the update has to say so. Questions and
    // acceptances are counted separately to tell being asked from going ahead.
    bool Answer = false;
    int Questions = 0, Accepted = 0;
    bool NewVersionQuestion() override {
        ++Questions;
        return Answer;
    }
    void UpdateAccepted() override { ++Accepted; }
    void ServerListReady() override {}
};

// The server list and the updater are looked up below VANTORIX_HOME, which SetUp points at a fresh
// folder. TearDown unsets it, so later tests do not look in a folder that is gone.
class PlayerUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override { qputenv("VANTORIX_HOME", home_.path().toUtf8()); }
    void TearDown() override { qunsetenv("VANTORIX_HOME"); }
    void Run(TOwner& Owner, const QString& Server, int Language = 1033) {
        TUpdateThread thread(Owner);
        SetUpPlayerUpdateThread(thread, Server, "4.0.1.7", Language);
        thread.CheckForUpdate();
    }
    QString ListPath() const { return PlayerServerListPath(); }
    QString BoardListPath() const { return home_.path() + "/ServerList.dat"; }
    QTemporaryDir home_;
    update_test::TUpdateTestServer server_;
};

TEST_F(PlayerUpdateTest, ListIsRewrittenFromThePlayersSectionAndVersionsCompareAsText) {
    WriteFile(BoardListPath(), "http://board.example/;Board\r\n");
    server_.Serve(
        "/p/ScriboraPlayer4Server.inf",
        "[ENU]\r\nCount=2\r\nServer1=http://a.example/up/\r\nAlias1=Main\r\nServer2=http://b.example/\r\n"
        "Alias2=Backup\r\n[BGR]\r\nCount=1\r\nServer1=http://bg.example/\r\nAlias1=BG\r\n");
    // The same version as the player's own, so no question may be asked.
    server_.Serve("/p/ScriboraPlayerUpgrade.inf", "[Update]\r\nNewVersion=4.0.1.7\r\n");
    TOwner owner;
    Run(owner, server_.Base("p/"), 1026); // Bulgarian reads the English section here
    // The served Server and Alias keys become one line per server, address and alias joined by a
    // semicolon.
    EXPECT_EQ(ReadFile(ListPath()), "http://a.example/up/;Main\r\nhttp://b.example/;Backup\r\n");
    EXPECT_EQ(ReadFile(BoardListPath()), "http://board.example/;Board\r\n"); // the board's own list
    EXPECT_EQ(owner.Questions, 0);
    EXPECT_EQ(ServerListAliases(), (QStringList{"Main", "Backup"}));
    TPlayerConfig c;
    c.UseDefaultServer = false;
    // With the default server switched off, index -1 picks the first line of the list that was
    // just written.
    c.ServerIndex = -1;
    EXPECT_EQ(PlayerUpdateServer(c), "http://a.example/up/");

    // The offered version differs but is lower than 4.0.1.7. The question still comes, so a
    // difference is enough and the numbers are not ranked.
    server_.Serve("/p/ScriboraPlayerUpgrade.inf", "[Update]\r\nNewVersion=4.0.0.9\r\n"); // older counts
    owner.Answer = true;
    Run(owner, server_.Base("p/"));
    EXPECT_EQ(owner.Questions, 1);
    EXPECT_EQ(owner.Accepted, 1);
}

TEST_F(PlayerUpdateTest, FailedCheckLeavesTheListAsItWas) {
    // A list from an earlier successful check. It must survive an error reply from the server as
    // well as a refused connection.
    WriteFile(ListPath(), "http://kept.example/;Kept\r\n");
    TOwner owner;
    Run(owner, server_.Base("missing/")); // 404 for both descriptors
    Run(owner, "http://127.0.0.1:1/");    // nobody listens
    EXPECT_EQ(ReadFile(ListPath()), "http://kept.example/;Kept\r\n");
    EXPECT_EQ(owner.Questions, 0);
}

TEST_F(PlayerUpdateTest, UpdaterIsHandedOverOnlyWhenItIsBesideTheProgram) {
    EXPECT_EQ(PlayerUpdaterPath(), "");
    // Starting reports failure while no updater lies in the home folder, even for a proper web
    // address.
    EXPECT_FALSE(StartPlayerUpdater("http://a.example/"));
    const QString updater = home_.path() + "/Upkeeper";
    // A small shell script plays the updater and writes each argument it receives on a line of its
    // own, into a file beside itself.
    WriteFile(updater, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/updater-args\"\n");
    QFile::setPermissions(updater, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(PlayerUpdaterPath(), updater);
    // The updater is now present, so the address scheme is what causes the refusal.
    EXPECT_FALSE(StartPlayerUpdater("file:///etc/"));
    ASSERT_TRUE(StartPlayerUpdater("http://a.example/"));
    // The updater runs as a separate process and may finish later, so its output is awaited for up
    // to 300 * 10 ms = 3 seconds.
    for (int i = 0; i < 300 && ReadFile(home_.path() + "/updater-args").isEmpty(); ++i)
        QThread::msleep(10);
    // One line means one argument: the digit 2 and the address are passed joined together.
    EXPECT_EQ(ReadFile(home_.path() + "/updater-args"), "2http://a.example/\n");
    EXPECT_EQ(PlayerUpdateLanguageSection(2128), "MNN");
    EXPECT_EQ(PlayerUpdateLanguageSection(1031), "DEU");
}

} // namespace
