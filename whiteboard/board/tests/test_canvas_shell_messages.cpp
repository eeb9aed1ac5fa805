#include "whiteboard/board/canvas.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tiff_import.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"
#include "platform/winmsg/winmsg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// Set by the board when it moves aside for the player.
extern bool ParkedForPlayer;

namespace {

struct ShellMessages : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        rt.reset(new QTemporaryDir);
        qputenv("XDG_RUNTIME_DIR", rt->path().toLocal8Bit());
        host = std::make_unique<vx::msg::MessageHost>();
        board = std::make_unique<TfrmCanvas>();
        board->WindowHandle = host->RegisterWindow("TfrmCanvas", "", true, [this](const vx::msg::Message& m) {
            intptr_t r = 0;
            const intptr_t lp = m.copyData ? reinterpret_cast<intptr_t>(m.copyData) : intptr_t(m.lParam);
            board->WndProc(m.message, uintptr_t(m.wParam), lp, &r);
            return vx::msg::LRESULT(r);
        });
    }
    void TearDown() override {
        board.reset();
        host.reset();
        vx::SetMessageAnswerer({});
        DocState = TDocState{};
    }
    intptr_t CopyData(int code, const QString& text) {
        vx::msg::CopyData d;
        d.dwData = uint64_t(code);
        d.data = vx::msg::PackCopyDataString(text);
        intptr_t r = -1;
        board->WndProc(vx::msg::WM_COPYDATA, 0, reinterpret_cast<intptr_t>(&d), &r);
        return r;
    }
    std::unique_ptr<QTemporaryDir> rt;
    std::unique_ptr<vx::msg::MessageHost> host;
    std::unique_ptr<TfrmCanvas> board;
};

} // namespace

TEST_F(ShellMessages, HandOverOpensOnlyAnExistingProjectFile) {
    QTemporaryDir dir;
    const QString lesson = dir.path() + "/lesson.qwt";
    QFile(lesson).open(QIODevice::WriteOnly);
    EXPECT_EQ(CopyData(1, lesson), 0);                // a lesson is not a project
    EXPECT_EQ(CopyData(1, ""), 0);                    // a second start without a file
    EXPECT_EQ(CopyData(2, dir.path() + "/x.tif"), 0); // the printed file goes elsewhere
    EXPECT_EQ(CopyData(9, "anything"), 0);

    // A project that is not there (any letter case) is not dropped: the open says why.
    QStringList said;
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        said << r.text;
        return vx::IDOK;
    });
    const QString missing = dir.path() + "/missing.QwP";
    EXPECT_EQ(CopyData(1, missing), 1);
    for (int i = 0; i < 10 && said.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(missing))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("does not exist")) << said[0].toStdString();

    // A modified document whose save question is cancelled stays open.
    const QString project = dir.path() + "/Class.QwP";
    QFile(project).open(QIODevice::WriteOnly);
    DocState.Modified = true;
    int asked = 0;
    vx::SetMessageAnswerer([&](const vx::MessageRequest&) {
        ++asked;
        return vx::IDCANCEL;
    });
    // Taken at once (the sender does not wait for the question), then handled by the board.
    EXPECT_EQ(CopyData(1, project), 1);
    EXPECT_EQ(asked, 0);
    for (int i = 0; i < 10 && asked == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(DocState.Modified);
    EXPECT_NE(DocState.FileName, project);
}

TEST_F(ShellMessages, PointerProgramHandshakeAnswersWithTheMode) {
    std::vector<vx::msg::Message> got;
    int intelligentNotices = 0; // the intelligent desktop tool bar introduces itself too
    const vx::msg::HWND pointer =
        host->RegisterWindow("QWidget", "Lucetra 2", true, [&](const vx::msg::Message& m) {
            if (m.message == vx::msg::WM_INTELLIGENT_STYLE)
                ++intelligentNotices;
            else
                got.push_back(m);
            return vx::msg::LRESULT(0);
        });
    auto lParams = [&] {
        std::vector<intptr_t> l;
        for (const auto& m : got) {
            EXPECT_EQ(m.message, vx::msg::WM_POINTER_REGISTER);
            EXPECT_EQ(m.wParam, board->WindowHandle);
            l.push_back(m.lParam);
        }
        got.clear();
        return l;
    };
    board->SetDisplaySize({800, 600});
    board->show(); // the first showing introduces the board to the running pointer program
    EXPECT_EQ(board->DriverHandle(), uintptr_t(pointer));
    EXPECT_EQ(lParams(), std::vector<intptr_t>{0});

    board->WndProc(vx::msg::WM_POINTER_REGISTER, pointer, 0); // note drawing: answered with 0
    EXPECT_EQ(lParams(), std::vector<intptr_t>{0});
    board->btnSwapModeClick(); // desktop mode, window style: told with 0, then answered with 1
    board->WndProc(vx::msg::WM_POINTER_REGISTER, pointer, 0);
    EXPECT_EQ(lParams(), (std::vector<intptr_t>{0, 1}));
    board->btnSwapModeClick(); // back to the notes: told with 0
    EXPECT_EQ(board->ClassState(), csNoteDraw);
    EXPECT_EQ(lParams(), std::vector<intptr_t>{0});
    board->SetWindowMode(2); // the intelligent style: told with 1, and its tool bar keeps the talk
    EXPECT_EQ(board->ClassState(), csWinMode);
    EXPECT_EQ(board->btnSwapModeLR->Tag, 2);
    board->WndProc(vx::msg::WM_POINTER_REGISTER, pointer, 0);
    EXPECT_EQ(lParams(), std::vector<intptr_t>{1});
    EXPECT_EQ(intelligentNotices, 1);
}

TEST_F(ShellMessages, PrintJobWhileDrawingOverTheDesktopBringsTheBoardBack) {
    board->SetDisplaySize({800, 600});
    board->show();
    board->btnSwapModeClick();
    ASSERT_EQ(board->ClassState(), csWinMode);
    ASSERT_FALSE(board->isVisible());
    EXPECT_EQ(CopyData(3, "/tmp/printed"), 1);
    EXPECT_EQ(board->ClassState(), csNoteDraw);
    EXPECT_TRUE(board->isVisible()) << "the pages land on a board the teacher sees";
    QWidget* bar = FindToolWindow("frmWinMode");
    EXPECT_TRUE(!bar || !bar->isVisible()) << "the desktop tool bar is gone";
    TfrmTiffImport* import = board->TiffImportWindow();
    EXPECT_TRUE(import->isVisible());
    EXPECT_TRUE(import->Animate1->isVisible()) << "waiting for the printed pages";
    import->close();
}

TEST_F(ShellMessages, PlayerCloseNoticeOnlyWhenParked) {
    // The recording palette the lesson was stopped from.
    board->SetDisplaySize({800, 600});
    board->show();
    board->SetToolPosition(fpBottom);
    QWidget* rec = FindToolWindow("frmFloatRec");
    ASSERT_NE(rec, nullptr);
    rec->show();
    board->move(-5, 0);
    board->WndProc(vx::msg::WM_PLAYER_CLOSED, 0, 0);
    EXPECT_EQ(board->x(), -5);
    EXPECT_TRUE(rec->isVisible());
    // Parked for the player, wherever the window manager let the window stay.
    ParkedForPlayer = true;
    board->move(-1152, 0);
    board->WndProc(vx::msg::WM_PLAYER_CLOSED, 0, 0);
    EXPECT_EQ(board->x(), 0);
    EXPECT_FALSE(ParkedForPlayer);
    EXPECT_FALSE(rec->isVisible()) << "the recording palette is not left over the board";
}

TEST_F(ShellMessages, CloseRequestClosesTheBoard) {
    board->show();
    ASSERT_TRUE(board->isVisible());
    board->WndProc(vx::msg::WM_CLOSE_REQUEST, 0, 0);
    EXPECT_FALSE(board->isVisible());
}

TEST_F(ShellMessages, ClosingAModifiedDocumentAsksAndCancelKeepsTheBoard) {
    board->show();
    DocState.Modified = true;
    int asked = 0;
    vx::SetMessageAnswerer([&](const vx::MessageRequest&) {
        ++asked;
        return vx::IDCANCEL;
    });
    board->close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(board->isVisible());
}

TEST_F(ShellMessages, MenusCarryTheCatalogueCaptions) {
    board->ApplyMenuCaptions();
    EXPECT_EQ(board->mnuNew->text(), "New lecture");
    EXPECT_FALSE(board->mnuSaveas->text().isEmpty());
    EXPECT_FALSE(board->mnuCut->text().isEmpty());
}

namespace {
// Runs the whiteboard program with arguments and serves this process's windows meanwhile.
int RunScriboraProcess(const QStringList& args, int* elapsedMs) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(qEnvironmentVariable("VX_BIN_DIR") + "/Scribora", args);
    if (!p.waitForStarted(5000)) return -1;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    *elapsedMs = int(t.elapsed());
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return -2;
    }
    return p.exitCode();
}
} // namespace

TEST_F(ShellMessages, SecondStartHandsItsFileToTheRunningBoardAndEnds) {
    vx::msg::NamedMutex first("Scribora 4"); // this test process plays the running board
    ASSERT_TRUE(first.IsOwner());
    std::vector<QString> handed;
    host->UnregisterWindow(board->WindowHandle);
    host->RegisterWindow("TfrmCanvas", "", true, [&](const vx::msg::Message& m) {
        if (m.message == vx::msg::WM_COPYDATA && m.copyData && m.copyData->dwData == 1)
            handed.push_back(vx::msg::UnpackCopyDataString(m.copyData->data));
        return vx::msg::LRESULT(1);
    });
    int ms = 0;
    EXPECT_EQ(RunScriboraProcess({"/tmp/some lesson.qwp"}, &ms), 0);
    EXPECT_LT(ms, 3000);
    EXPECT_EQ(RunScriboraProcess({}, &ms), 0);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0], "/tmp/some lesson.qwp");
    EXPECT_EQ(handed[1], ""); // without a file the running board only comes to the front
}

TEST_F(ShellMessages, SecondStartWithoutABoardWindowEndsSilently) {
    vx::msg::NamedMutex first("Scribora 4");
    ASSERT_TRUE(first.IsOwner());
    host->UnregisterWindow(board->WindowHandle);
    int ms = 0;
    EXPECT_EQ(RunScriboraProcess({"/tmp/x.qwp"}, &ms), 0);
    EXPECT_LT(ms, 3000);
}

TEST_F(ShellMessages, SecondStartWaitsForAClosingBoardAndThenStartsItsOwn) {
    // This test process plays a board on its way out: its window is gone, its mutex goes soon.
    auto first = std::make_unique<vx::msg::NamedMutex>("Scribora 4");
    ASSERT_TRUE(first->IsOwner());
    host->UnregisterWindow(board->WindowHandle);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(qEnvironmentVariable("VX_BIN_DIR") + "/Scribora", QStringList{});
    ASSERT_TRUE(second.waitForStarted(5000));
    QThread::msleep(500);
    EXPECT_EQ(second.state(), QProcess::Running) << "the second start waits for the closing board";
    first.reset();
    // It starts a board of its own: its window appears and it runs on.
    QElapsedTimer t;
    t.start();
    while (!vx::msg::FindWindow("TfrmCanvas") && t.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(vx::msg::FindWindow("TfrmCanvas"), vx::msg::HWND(0));
    EXPECT_EQ(second.state(), QProcess::Running);
    second.kill();
    second.waitForFinished();
}

namespace {
// A Scribora started without XDG_RUNTIME_DIR, with its temporary and cache folders in `base`.
std::unique_ptr<QProcess> StartScriboraIn(const QString& base, const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", base + "/tmp");
    env.insert("XDG_CACHE_HOME", base + "/cache");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->start(qEnvironmentVariable("VX_BIN_DIR") + "/Scribora", args);
    return p;
}

// Makes `path` a folder another user made first (as root), or else one open to others.
bool MakeForeign(const QString& path) {
    if (!QDir().mkpath(path)) return false;
    const QByteArray p = path.toLocal8Bit();
    if (getuid() == 0) return chmod(p.constData(), 0700) == 0 && chown(p.constData(), 65534, 65534) == 0;
    return chmod(p.constData(), 0777) == 0;
}

void EndProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(5000);
}
} // namespace

// Another user who made the board's folder in the temporary folder first neither stops the
// board nor gets it to use that folder: it runs from a folder of its own, and a second start
// still hands its file over.
TEST_F(ShellMessages, AFolderAnotherUserMadeFirstIsPassedOver) {
    QTemporaryDir base;
    const QString uid = QString::number(getuid());
    const QString taken = base.path() + "/tmp/vantorix-msg-" + uid;
    ASSERT_TRUE(QDir().mkpath(base.path() + "/tmp") && QDir().mkpath(base.path() + "/cache"));
    ASSERT_TRUE(MakeForeign(taken));
    auto board = StartScriboraIn(base.path(), {});
    ASSERT_TRUE(board->waitForStarted(5000));
    const QString own = base.path() + "/cache/vantorix-msg-" + QSysInfo::machineHostName();
    QElapsedTimer t;
    t.start();
    while (QDir(own).entryList({"w-*.win"}, QDir::Files).isEmpty() && t.elapsed() < 15000 &&
           board->state() == QProcess::Running)
        QThread::msleep(50);
    EXPECT_EQ(board->state(), QProcess::Running) << board->readAllStandardError().constData();
    EXPECT_FALSE(QDir(own).entryList({"w-*.win"}, QDir::Files).isEmpty()) << "the board registered nowhere";
    EXPECT_TRUE(QDir(taken).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());

    auto second = StartScriboraIn(base.path(), {"/tmp/none.qwp"});
    EXPECT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(board->state(), QProcess::Running); // it took the hand-over and runs on
    EndProcess(*second);
    EndProcess(*board);
}

// With no fit folder anywhere the board says why it cannot start instead of ending silently.
TEST_F(ShellMessages, AStartWithoutAnyPrivateFolderSaysSo) {
    QTemporaryDir base;
    ASSERT_TRUE(QDir().mkpath(base.path() + "/tmp") && QDir().mkpath(base.path() + "/cache"));
    ASSERT_TRUE(MakeForeign(base.path() + "/tmp/vantorix-msg-" + QString::number(getuid())));
    ASSERT_TRUE(MakeForeign(base.path() + "/cache/vantorix-msg-" + QSysInfo::machineHostName()));
    auto board = StartScriboraIn(base.path(), {});
    ASSERT_TRUE(board->waitForStarted(5000));
    QByteArray err;
    QElapsedTimer t;
    t.start();
    while (!err.contains("cannot start") && t.elapsed() < 15000) {
        board->waitForReadyRead(100);
        err += board->readAllStandardError();
    }
    EXPECT_TRUE(err.contains("Scribora cannot start: it found no private folder")) << err.constData();
    // The message box waits for the teacher; the program has not ended with "success".
    EXPECT_FALSE(board->state() == QProcess::NotRunning && board->exitCode() == 0);
    EndProcess(*board);
}
