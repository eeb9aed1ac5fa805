// The board's update check against a server of the test's own, the hand-over to a fake updater
// at close, and the on-screen keyboard started from a fake program.
#include "whiteboard/board/tests/notes_fixture.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/tests/update_test_server.h"
#include "whiteboard/model/process_helpers.h"
#include "whiteboard/model/system_info.h"
#include "whiteboard/widgets/config_dialog.h"

#include "platform/testing/event_pump.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>

namespace {

using update_test::TUpdateTestServer;

// Lets the window thread run until Done() holds or the time is up.
using vx::testing::PumpUntil;

// The file is closed before it is made executable, so the whole body is on disk before anything
// can start it. The path is returned for use as the program to run.
QString MakeScript(const QString& Path, const QByteArray& Body) {
    QFile f(Path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + Body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return Path;
}

// Entries are numbered from 1 and Count tells how many there are: two servers give Server1 with
// Alias1=S1 and Server2 with Alias2=S2.
QByteArray ListInf(const QStringList& Servers) {
    QByteArray t = "[ENU]\r\nCount=" + QByteArray::number(Servers.size()) + "\r\n";
    for (int i = 0; i < Servers.size(); ++i)
        t += "Server" + QByteArray::number(i + 1) + "=" + Servers[i].toLatin1() + "\r\nAlias" +
             QByteArray::number(i + 1) + "=S" + QByteArray::number(i + 1) + "\r\n";
    return t;
}

// Counts every process with exactly this name, whoever started it, so the caller needs a name
// nobody else uses.
int CountNamed(const QString& Name) {
    QList<TProcessEntry> list;
    ListProcesses(list);
    int n = 0;
    for (const TProcessEntry& p : list)
        n += p.ExeName == Name;
    return n;
}

// Gives each test a local server with a list of two servers, and a fake updater that leaves its
// arguments in a file. The version file is missing from SetUp on purpose of none: each test serves
// the one it needs.
struct Update : notes_test::Fixture {
    TUpdateTestServer server;
    QString own;
    QString home = notes_test::ProcessFolder() + "/home";

    void SetUp() override {
        Fixture::SetUp();
        GetFileVersionText(QString(), own);
        // The folder is shared by the tests, so files of an earlier one go first; an old
        // updater-args would look like an updater that had just run.
        QFile::remove(home + "/ServerList.dat");
        QFile::remove(home + "/updater-args");
        // Writes the number of arguments and then each argument on a line of its own, next to the
        // script. A single argument "1" plus server thus reads as "1", a line break, and "1"
        // followed by the address.
        MakeScript(home + "/Upkeeper", "printf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/updater-args\"\n");
        ConfigInfo.BuiltInUpdateServer = server.Base("up/");
        ConfigInfo.UseDefaultUpdateServer = true;
        server.Serve("/up/Scribora4Server.inf", ListInf({server.Base("a/"), server.Base("b/")}));
    }
    void TearDown() override {
        Fixture::TearDown();
        QFile::remove(home + "/Upkeeper");
    }
    // False when the time runs out. It is also true at once when no check is running, so a test
    // that needs proof of a check has to look at the requests or questions too.
    bool CheckEnded() {
        return PumpUntil([&] { return !board->UpdateCheckRunning(); });
    }
    // Empty as long as the file does not exist, which the tests read as "no updater has run".
    QByteArray UpdaterArgs() {
        QFile f(home + "/updater-args");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Covers the whole path: the version file is compared with the program's own version, a difference
// leads to a question, and Yes closes the board, which then starts the updater.
TEST_F(Update, EqualVersionAsksNothingOtherAsksAndYesHandsOverAtClose) {
    server.Serve("/up/ScriboraUpgrade.inf", "[Update]\r\nNewVersion=" + own.toLatin1() + "\r\n");
    board->StartUpdateCheck();
    ASSERT_TRUE(CheckEnded());
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_FALSE(board->NewVersionFound());

    // The served version only has to differ from the own one to be offered.
    server.Serve("/up/ScriboraUpgrade.inf", "[Update]\r\nNewVersion=0.0.0.1\r\n");
    Answers = {vx::IDYES};
    board->StartUpdateCheck();
    // Waits for the updater's file and not for the end of the check, because the updater is a
    // process of its own and writes some time after the board has closed.
    ASSERT_TRUE(PumpUntil([&] { return !UpdaterArgs().isEmpty(); }));
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_EQ(Asked[0], LangText("Messages", 157));
    EXPECT_TRUE(board->NewVersionFound());
    EXPECT_FALSE(board->isVisible()) << "Yes closes the board";
    // One argument: "1" directly followed by the server.
    EXPECT_EQ(UpdaterArgs(), "1\n1" + server.Base("up/").toLatin1() + "\n");
}

TEST_F(Update, NoLeavesTheBoardOpenAndNoUpdaterRuns) {
    server.Serve("/up/ScriboraUpgrade.inf", "[Update]\r\nNewVersion=0.0.0.1\r\n");
    Answers = {vx::IDNO};
    board->StartUpdateCheck();
    ASSERT_TRUE(CheckEnded());
    EXPECT_EQ(Asked.size(), 1);
    // The version stays marked as found after No, so this flag alone must not start the updater
    // when the board closes.
    EXPECT_TRUE(board->NewVersionFound());
    EXPECT_TRUE(board->isVisible());
    board->close();
    // Gives an updater started by mistake the time to write its file; without the wait the next
    // check could pass too early.
    QThread::msleep(200);
    EXPECT_TRUE(UpdaterArgs().isEmpty());
}

TEST_F(Update, OptionsDialogShowsTheListAndItsUpdateButtonChecksAgain) {
    server.Serve("/up/ScriboraUpgrade.inf", "[Update]\r\nNewVersion=0.0.0.1\r\n");
    ConfigInfo.DocFolder = ConfigInfo.RecFolder = home; // folders the dialog's OK accepts
    // Before any check the button is greyed.
    bool enabledBefore = true;
    // Called in place of showing the dialog. It reads the button and then rejects, so no settings
    // are taken over.
    TfrmConfig::ModalAnswerer = [&](TfrmConfig& d) {
        enabledBefore = d.btnUpdate->isEnabled();
        return int(QDialog::Rejected);
    };
    board->mnuConfigClick();
    EXPECT_FALSE(enabledBefore);

    Answers = {vx::IDNO};
    board->StartUpdateCheck();
    ASSERT_TRUE(CheckEnded());
    // Taken after the first check has ended, so any request beyond this number belongs to the
    // check started from the dialog.
    const size_t before = server.Requests().size();
    QStringList entries;
    QString label;
    bool enabled = false;
    TfrmConfig::ModalAnswerer = [&](TfrmConfig& d) {
        enabled = d.btnUpdate->isEnabled();
        label = d.lblUpdate->text();
        for (int i = 0; i < d.cbServerList->count(); ++i)
            entries << d.cbServerList->itemText(i);
        // Answers are used in order, so the dialog's question has to come first.
        Answers = {vx::IDYES, vx::IDNO}; // Yes to the dialog's question, No to the check's
        d.btnUpdateClick();              // asks first, then closes like OK
        return d.result();
    };
    board->mnuConfigClick();
    // The answerer refers to local variables of this test and must not outlive them.
    TfrmConfig::ModalAnswerer = {};
    EXPECT_TRUE(enabled);
    EXPECT_EQ(label, LangText("Config", 328));
    EXPECT_EQ(entries, (QStringList{"S1", "S2"}));
    // Both conditions are needed: a new request alone would be met in the middle of the check, and
    // "not running" alone before the new check has begun.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() > before && !board->UpdateCheckRunning(); }));
    EXPECT_EQ(Asked.last(), LangText("Messages", 157)) << "the new check asked again";
}

TEST_F(Update, OtherServerCheckedAfterTheListFromTheBuiltInOne) {
    ConfigInfo.UseDefaultUpdateServer = false;
    // The index counts from 0, so 1 picks the second server of the list, b/. Its address is known
    // only from the built-in server's list, which is why that one has to be fetched first.
    ConfigInfo.UpdateServerIndex = 1;
    server.Serve("/b/Scribora4Server.inf", ListInf({server.Base("c/")}));
    server.Serve("/b/ScriboraUpgrade.inf", "[Update]\r\nNewVersion=" + own.toLatin1() + "\r\n");
    board->StartUpdateCheck();
    // Waits for this very request, since a check that stopped after the first list would also have
    // ended.
    ASSERT_TRUE(PumpUntil([&] {
        const auto r = server.Requests();
        return std::find(r.begin(), r.end(), "GET /b/ScriboraUpgrade.inf") != r.end() &&
               !board->UpdateCheckRunning();
    }));
    EXPECT_EQ(board->ActiveUpdateServer(), server.Base("b/"));
    // The chosen server's own list replaced the built-in one's.
    QFile list(home + "/ServerList.dat");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // One line per server: address, semicolon, alias. Only c/ is left, so the two entries of the
    // first list were replaced and not added to.
    EXPECT_EQ(list.readAll(), (server.Base("c/") + ";S1\r\n").toLatin1());
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(Update, OneCheckAtATimeAndAStalledCheckEndsWithTheBoard) {
    // The server takes the request but holds back its answer, which keeps the first check running
    // for the rest of the test.
    server.SetStall(true);
    board->StartUpdateCheck();
    board->StartUpdateCheck();
    PumpUntil([&] { return !server.Requests().empty(); }, 2000);
    // Time for a second request to arrive, if the second start wrongly made one.
    QThread::msleep(300);
    EXPECT_EQ(server.Requests().size(), 1u) << "the second start waits for the first";
    EXPECT_TRUE(board->UpdateCheckRunning());
    QElapsedTimer clock;
    clock.start();
    // Destroys the board while its check still waits for the answer.
    board.reset();
    EXPECT_LT(clock.elapsed(), 2500) << "closing the board does not wait out the server";
}

TEST_F(Update, AnAbsurdCountInTheListEndsTheCheckAtOnceAndTheBoardClosesInASecond) {
    // The list claims the largest 32-bit count but holds one server. Going through all claimed
    // entries would take far longer than the limits below.
    server.Serve("/up/Scribora4Server.inf", "[ENU]\r\nCount=2147483647\r\nServer1=" +
                                                server.Base("a/").toLatin1() + "\r\nAlias1=S1\r\n");
    board->StartUpdateCheck();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }, 2000));
    EXPECT_TRUE(PumpUntil([&] { return !board->UpdateCheckRunning(); }, 3000));
    EXPECT_LT(clock.elapsed(), 3000);
    QFile list(home + "/ServerList.dat");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // Only the start is compared: the one real server must be saved first, and whatever follows it
    // is left open.
    EXPECT_TRUE(list.readAll().startsWith((server.Base("a/") + ";S1\r\n").toLatin1()));
    // Starts another check so that the board is destroyed with one under way.
    board->StartUpdateCheck();
    clock.restart();
    board.reset();
    EXPECT_LT(clock.elapsed(), 1000) << "Quit does not wait for a busy check";
}

TEST_F(Update, UpdateAskedForDuringARunningCheckIsAnsweredAfterIt) {
    server.Serve("/up/ScriboraUpgrade.inf", "[Update]\r\nNewVersion=0.0.0.1\r\n");
    ConfigInfo.DocFolder = ConfigInfo.RecFolder = home;
    int questions = 0;
    // Takes over from the list of prepared answers, because the first question has to open the
    // options dialog while it is still unanswered. Asked is therefore filled here by hand.
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        Asked << r.text;
        if (r.text != LangText("Messages", 157)) return vx::IDYES; // the dialog's own question
        // The start-up check waits on its question: meanwhile the teacher presses the options
        // dialog's Update button.
        if (++questions == 1) {
            TfrmConfig::ModalAnswerer = [](TfrmConfig& d) {
                d.btnUpdateClick();
                return d.result();
            };
            board->mnuConfigClick();
            TfrmConfig::ModalAnswerer = {};
        }
        return vx::IDNO;
    });
    board->StartUpdateCheck();
    // The second question shows that the request made during the first check was kept and carried
    // out later, not dropped.
    ASSERT_TRUE(PumpUntil([&] { return questions == 2 && !board->UpdateCheckRunning(); }));
    EXPECT_EQ(Asked.count(LangText("Messages", 157)), 2) << "the check asked for got its answer too";
    const auto r = server.Requests();
    // The later check asks the server again instead of reusing the first answer.
    EXPECT_EQ(std::count(r.begin(), r.end(), "GET /up/ScriboraUpgrade.inf"), 2);
}

TEST_F(Update, KeyboardFromTheSettingsAndOnlyOurChildEnds) {
    // Processes are counted by name across the machine: the name is this test program's own, so
    // that other runs of the same test beside it (another build tree) do not count.
    const QString name = QStringLiteral("vxosk%1").arg(QCoreApplication::applicationPid() % 1000000);
    // The loop keeps the script alive until somebody ends it, so a keyboard that disappears was
    // stopped on purpose.
    const QString program = MakeScript(home + "/" + name, "while :; do sleep 1; done\n");
    ConfigInfo.OskProgram = program;
    board->mnuVk->trigger();
    ASSERT_TRUE(PumpUntil([&] { return CountNamed(name) == 1; }, 3000));
    // A keyboard the teacher started by hand.
    QProcess users;
    // Started by the test and not by the board, so the board has no claim on it although name and
    // program are the same.
    users.start(program, {});
    ASSERT_TRUE(users.waitForStarted());
    ASSERT_TRUE(PumpUntil([&] { return CountNamed(name) == 2; }, 3000));
    // "Save project as" opens the keyboard (it runs already) and ends ours when done.
    int running = 0;
    // Runs at the moment the file dialog would be open, the only time to count the keyboards
    // during the question. The empty list stands for a cancelled dialog, so SaveProjectAs returns
    // false.
    TfrmCanvas::FileDialogAnswerer = [&](QFileDialog*) {
        running = CountNamed(name);
        return QStringList();
    };
    EXPECT_FALSE(board->SaveProjectAs("Save"));
    // Still two: the keyboard already running is used and no third one is started.
    EXPECT_EQ(running, 2);
    EXPECT_TRUE(PumpUntil([&] { return CountNamed(name) == 1; }, 3000));
    EXPECT_EQ(users.state(), QProcess::Running) << "the hand-started keyboard stays";
    // Ends the last keyboard, so the next part begins with none running.
    users.kill();
    users.waitForFinished();

    // Nothing running: "Save project as" starts one itself.
    TfrmCanvas::FileDialogAnswerer = [&](QFileDialog*) {
        // Starting a process takes time, so the count is read only after the new keyboard has
        // appeared or the wait is over.
        PumpUntil([&] { return CountNamed(name) == 1; }, 3000);
        running = CountNamed(name);
        return QStringList();
    };
    board->SaveProjectAs("Save");
    EXPECT_EQ(running, 1);
    // The keyboard opened for the question must be gone again after it, even though the dialog was
    // cancelled.
    EXPECT_TRUE(PumpUntil([&] { return CountNamed(name) == 0; }, 3000));
    EXPECT_TRUE(Asked.isEmpty());
}

// The same failed start is handled in two ways, depending on whether the keyboard was asked for or
// only came along with another action.
TEST_F(Update, AKeyboardThatCannotStartIsReported) {
    ConfigInfo.OskProgram = home + "/no-such-keyboard";
    // A file-name question goes on without a box...
    TfrmCanvas::FileDialogAnswerer = [](QFileDialog*) { return QStringList(); };
    board->SaveProjectAs("Save");
    EXPECT_TRUE(Asked.isEmpty());
    // ...the menu entry the teacher chose says why nothing came.
    board->mnuVk->trigger();
    ASSERT_EQ(Asked.size(), 1);
    // The message has to name the program, so the user can tell which setting is wrong.
    EXPECT_TRUE(Asked[0].contains("no-such-keyboard"));
}

} // namespace
