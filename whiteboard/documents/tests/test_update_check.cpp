// The update check against a server of the test's own: the version question, the server list
// and its file, addresses from the network, a stalling server and two checks at once.
#include "whiteboard/documents/tests/update_test_server.h"
#include "whiteboard/documents/update_check.h"
#include "whiteboard/documents/update_thread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using update_test::TUpdateTestServer;

namespace {

// Stands in for the board: counts what the thread asked and answers the question.
struct TRecordingOwner : TUpdateOwner {
    // No is the answer unless a test changes it. It is a plain bool because tests set it only
    // while no check is running.
    bool Answer = false;
    // The counters are atomic because the calls come from a check on a thread of its own, and in
    // the test with two checks both report to this one owner.
    std::atomic<int> Questions{0}, Accepted{0}, ListReady{0};
    bool NewVersionQuestion() override {
        ++Questions;
        return Answer;
    }
    void UpdateAccepted() override { ++Accepted; }
    void ServerListReady() override { ++ListReady; }
};

// Entries are numbered from 1 and each alias repeats the number of its server. A test can thus
// tell from the alias which entry of the descriptor a line in the stored list came from.
QByteArray ServerListInf(const QString& Section, const QStringList& Servers) {
    QByteArray text = "[" + Section.toLatin1() + "]\r\nCount=" + QByteArray::number(Servers.size()) + "\r\n";
    for (int i = 0; i < Servers.size(); ++i)
        text += "Server" + QByteArray::number(i + 1) + "=" + Servers[i].toLatin1() + "\r\nAlias" +
                QByteArray::number(i + 1) + "=Server " + QByteArray::number(i + 1) + "\r\n";
    return text;
}

struct UpdateCheck : ::testing::Test {
    QTemporaryDir dir;
    TUpdateTestServer server;
    TRecordingOwner owner;

    // Points the program's home and runtime folders into the temporary folder, so the checks
    // neither read nor change the user's own files. The variables belong to the whole process and
    // are set afresh for each test. The server list is offered from the start, the upgrade
    // descriptor isn't.
    void SetUp() override {
        QDir().mkpath(dir.path() + "/home");
        QDir().mkpath(dir.path() + "/runtime");
        qputenv("VANTORIX_HOME", (dir.path() + "/home").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (dir.path() + "/runtime").toLocal8Bit());
        server.Serve("/up/Scribora4Server.inf", ServerListInf("ENU", {server.Base("a/"), server.Base("b/")}));
    }
    QString ListFile() const { return dir.path() + "/home/ServerList.dat"; }
    // A missing file and an empty one both give empty bytes, so a test that expects the file to be
    // deleted has to ask for its existence instead.
    QByteArray ListBytes() const {
        QFile f(ListFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs one check to its end, so what the owner counted is final when this returns. File names
    // are appended to the server address, which therefore ends in a slash; 1033 selects the
    // section ENU.
    void RunCheck(const QString& own, bool listOnly = false) {
        TUpdateThread t(owner);
        t.UpdateServer = server.Base("up/");
        t.OwnVersion = own;
        t.LanguageID = 1033;
        t.isGetList = listOnly;
        t.start();
        // The thread object lives on this stack and mustn't be destroyed while it runs, hence the
        // wait. A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(t.wait(10000));
    }
};

TEST_F(UpdateCheck, VersionQuestionAndHandOver) {
    server.Serve("/up/ScriboraUpgrade.inf", "[Update]\r\nNewVersion=4.2.0.7\r\n");
    // The same text: nothing asked.
    RunCheck("4.2.0.7");
    EXPECT_EQ(owner.Questions, 0);
    // Any other text, a lower one too, asks; No leaves it there.
    RunCheck("4.3.0.0");
    // The counters run on over all the checks of a test: still 1 after this one, 2 after the next.
    EXPECT_EQ(owner.Questions, 1);
    EXPECT_EQ(owner.Accepted, 0);
    owner.Answer = true;
    RunCheck("4.2.0.8");
    EXPECT_EQ(owner.Questions, 2);
    EXPECT_EQ(owner.Accepted, 1);
    // The descriptor is asked with HEAD first, then GET, list before version.
    const auto r = server.Requests();
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], "HEAD /up/Scribora4Server.inf");
    EXPECT_EQ(r[1], "GET /up/Scribora4Server.inf");
    EXPECT_EQ(r[2], "HEAD /up/ScriboraUpgrade.inf");
    EXPECT_EQ(r[3], "GET /up/ScriboraUpgrade.inf");
    // Both downloads are kept in the private temporary folder.
    EXPECT_TRUE(QFile::exists(dir.path() + "/runtime/vantorix/ScriboraUpgrade.inf"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/runtime/vantorix/Scribora4Server.inf"));
}

TEST_F(UpdateCheck, NoOrEmptyDescriptorAsksNothing) {
    RunCheck("4.2.0.7"); // 404 for the upgrade descriptor
    server.Serve("/up/ScriboraUpgrade.inf", "[Update]\r\n");
    RunCheck("4.2.0.7");
    EXPECT_EQ(owner.Questions, 0);
}

TEST_F(UpdateCheck, ServerListFileFollowsTheDescriptor) {
    RunCheck("1.0.0.0", true);
    EXPECT_EQ(owner.ListReady, 1);
    EXPECT_EQ(ListBytes(),
              (server.Base("a/") + ";Server 1\r\n" + server.Base("b/") + ";Server 2\r\n").toLatin1());
    // Lines are counted from 0, so 1 is the second server. A number past the end gives an empty
    // address.
    EXPECT_EQ(ServerOfLine(ReadServerList(), 1), server.Base("b/"));
    EXPECT_EQ(ServerOfLine(ReadServerList(), 2), QString()) << "past the last line";

    // Addresses that are not web addresses never reach the file (nor, later, the updater).
    server.Serve(
        "/up/Scribora4Server.inf",
        ServerListInf("ENU", {"file:///etc/passwd", "http://x.example/ -rf", "ftp://h/", server.Base("c/")}));
    RunCheck("1.0.0.0", true);
    // The server left over keeps its alias, Server 4, though it is now the first line: refused
    // entries are dropped without renumbering the rest.
    EXPECT_EQ(ListBytes(), (server.Base("c/") + ";Server 4\r\n").toLatin1());

    // A server that answers with an error leaves the file as it was.
    server.Serve("/up/Scribora4Server.inf", QByteArray());
    // Removes the copy downloaded by the run before, so an old descriptor can't stand in for the
    // failed answer. The thread is set up by hand because RunCheck always asks under up/.
    QFile::remove(dir.path() + "/runtime/vantorix/Scribora4Server.inf");
    TUpdateThread t(owner);
    t.UpdateServer = server.Base("missing/");
    t.isGetList = true;
    t.start();
    ASSERT_TRUE(t.wait(10000));
    EXPECT_EQ(ListBytes(), (server.Base("c/") + ";Server 4\r\n").toLatin1());

    // Count=0 in the user's section deletes the file; other sections do not count.
    server.Serve("/up/Scribora4Server.inf", "[DEU]\r\nCount=1\r\nServer1=http://d/\r\n[ENU]\r\nCount=0\r\n");
    RunCheck("1.0.0.0", true);
    EXPECT_FALSE(QFile::exists(ListFile()));
    EXPECT_EQ(owner.ListReady, 4) << "every list run reports, also one that failed";
}

TEST_F(UpdateCheck, ListGoesToTheUsersDataFolderWhenTheProgramFolderIsNotWritable) {
    // This folder was never created, so nothing can be written there and the list has to go to the
    // data folder.
    qputenv("VANTORIX_HOME", (dir.path() + "/missing").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit());
    RunCheck("1.0.0.0", true);
    // Unset before the first assertion: a failed one would leave the test early and pass the
    // variable on to those that follow.
    qunsetenv("XDG_DATA_HOME");
    QFile list(dir.path() + "/data/vantorix/ServerList.dat");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().startsWith(server.Base("a/").toLatin1() + ";Server 1\r\n"));
    EXPECT_FALSE(QFile::exists(ListFile()));
}

TEST_F(UpdateCheck, StallingServerEndsTheCheckInAboutThreeSeconds) {
    server.SetStall(true);
    QElapsedTimer clock;
    clock.start();
    RunCheck("4.2.0.7");
    const qint64 ms = clock.elapsed();
    // The lower limit shows that the check really waited and didn't just fail at once. The upper
    // one shows that the waits don't add up: two requests of three seconds each would take six.
    EXPECT_GE(ms, 2800);
    EXPECT_LT(ms, 4500);
    EXPECT_EQ(owner.Questions, 0);
}

TEST(UpdateCheckPlain, CountsFromTheServerAreBoundByTheEntriesPresent) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ServerList.dat";
    struct Case {
        QByteArray Descriptor;
        QByteArray List;
    } cases[] = {
        {"[ENU]\r\nCount=2147483647\r\nServer1=http://a/\r\nAlias1=A\r\n", "http://a/;A\r\n"},
        // Numbers above the count, below 1 or written oddly are not part of the list.
        {"[ENU]\r\nCount=2\r\nServer2=http://b/\r\nServer1=http://a/\r\nServer3=http://c/\r\n"
         "Server0=http://z/\r\nServer-1=http://y/\r\n",
         "http://a/;\r\nhttp://b/;\r\n"},
        {"[ENU]\r\nCount=-2147483648\r\nServer1=http://a/\r\n", ""},
    };
    // All the cases write to the same path, so each must replace what the one before left: the
    // negative count has to clear away the two lines of the second case. That case also shows that
    // lines follow the server numbers, not their order in the text, and that a missing alias
    // leaves nothing after the semicolon.
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(StoreServerListSection(c.Descriptor, "ENU", path));
        // Stepping through all 2147483647 numbers the first case claims would take far longer than
        // this.
        EXPECT_LT(clock.elapsed(), 500) << c.Descriptor.constData();
        QFile f(path);
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), c.List)
            << c.Descriptor.constData();
    }
}

TEST_F(UpdateCheck, TwoChecksAtOnceLeaveAWholeList) {
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << server.Base(QStringLiteral("s%1/").arg(i));
    server.Serve("/up/Scribora4Server.inf", ServerListInf("ENU", many));
    QByteArray expected;
    for (int i = 0; i < 200; ++i)
        expected += (many[i] + QStringLiteral(";Server %1\r\n").arg(i + 1)).toLatin1();
    for (int round = 0; round < 5; ++round) {
        // Both threads are started before either is waited for, so their downloads and writes to
        // the one list file can overlap. A file mixed from two writers or cut short would differ
        // from the expected bytes.
        TUpdateThread a(owner), b(owner);
        for (TUpdateThread* t : {&a, &b}) {
            t->UpdateServer = server.Base("up/");
            t->isGetList = true;
            t->LanguageID = 1033;
            t->start();
        }
        ASSERT_TRUE(a.wait(10000));
        ASSERT_TRUE(b.wait(10000));
        EXPECT_EQ(ListBytes(), expected);
    }
}

TEST(UpdateCheckPlain, LanguageSections) {
    const struct {
        int id;
        const char* code;
    } cases[] = {{1025, "ENU"},  {1033, "ENU"}, {0, "ENU"},    {1031, "DEU"}, {5127, "DEU"},
                 {21514, "ESN"}, {3082, "ESN"}, {6156, "FRA"}, {1041, "JPN"}, {1042, "KOR"},
                 {2070, "PTB"},  {1104, "MNN"}, {4100, "CHS"}, {2052, "CHS"}, {1028, "ENU"}};
    // The section depends on the remainder after division by 1024: 1031 and 5127 both leave 7 and
    // give DEU. With 4 there is an exception: 2052 and 4100 give CHS, but 1028 falls back to ENU,
    // as do languages without a section such as 1025.
    for (const auto& c : cases)
        EXPECT_EQ(UpdateLanguageSection(c.id), QString::fromLatin1(c.code)) << c.id;
}

TEST(UpdateCheckPlain, ServerAddresses) {
    const struct {
        const char* address;
        bool ok;
    } cases[] = {
        {"http://update.example.com/Scribora4/", true},
        {"https://127.0.0.1:8080/x/", true},
        {"HTTP://Host/", true},
        {"", false},
        {"ftp://host/", false},
        {"file:///etc/", false},
        {"http:///nohost", false},
        {"http://user:pw@host/", false},
        {"http://host/a b", false},
        {"http://host/\"; rm -rf ~", false},
        {"-rf", false},
        {"host/path", false},
    };
    // An address passes with http or https in any case and a host, with or without a port. A
    // missing host, a user name, a blank or a quote refuses the whole address; nothing is cut out
    // to make it fit.
    for (const auto& c : cases)
        EXPECT_EQ(IsUpdateServerAddress(QString::fromLatin1(c.address)), c.ok) << c.address;
}

} // namespace
