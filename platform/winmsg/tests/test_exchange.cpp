#include "platform/byteorder.h"
#include "platform/winmsg/frame.h"
#include "platform/winmsg/msgfolder.h"
#include "platform/winmsg/tests/peer_protocol.h"
#include "platform/winmsg/winmsg.h"
#include "winmsg_testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vx::msg;
using test::Peer;
using test::PumpUntil;

namespace {

using Posted = std::tuple<UINT, WPARAM, LPARAM>;

// The test program's own window: records what arrives and answers kEcho like the helper.
class Exchange : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApp();
        host_ = std::make_unique<MessageHost>();
        self_ = host_->RegisterWindow("TTestWindow", "test", true,
                                      [this](const Message& m) { return OnMessage(m); });
        ASSERT_TRUE(host_->IsListening());
    }

    LRESULT OnMessage(const Message& m) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        if (m.message == WM_COPYDATA) {
            copies_.push_back(*m.copyData);
            return 77;
        }
        if (m.message == peer::kEcho) return static_cast<LRESULT>(m.wParam * 2) + m.lParam;
        // A post must never run inside a send of this thread: it waits for the event loop.
        EXPECT_FALSE(insideSend_) << "post " << m.message << " ran inside a send";
        posted_.emplace_back(m.message, m.wParam, m.lParam);
        return 0;
    }

    std::optional<LRESULT> SendFromHere(HWND h, UINT msg, WPARAM w, LPARAM l,
                                        int timeoutMs = kDefaultSendTimeoutMs) {
        insideSend_ = true;
        const auto r = SendMessage(h, msg, w, l, timeoutMs);
        insideSend_ = false;
        return r;
    }

    QByteArray SocketOf(HWND h) {
        const auto e = ReadWindowEntry(host_->Folder(), h);
        return e ? (host_->Folder() + "/" + e->socketName).toLocal8Bit() : QByteArray();
    }

    std::unique_ptr<MessageHost> host_;
    HWND self_ = 0;
    std::vector<Posted> posted_;
    std::vector<CopyData> copies_;
    bool insideSend_ = false;
};

// A raw client of a window's socket, for frames the layer itself never writes.
int RawConnect(const QByteArray& path) {
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int64_t ElapsedMs(const QElapsedTimer& t) {
    return t.elapsed();
}

} // namespace

TEST_F(Exchange, PostsOfEveryKindKeepOrderAndValuesBothWays) {
    Peer peer({"--class", "TfrmCanvas", "--echo-to", QString::number(self_)});
    ASSERT_NE(peer.hwnd(), 0u);
    ASSERT_EQ(FindWindow("TfrmCanvas"), peer.hwnd());
    std::vector<Posted> sent;
    for (int contact = 0; contact < 10; ++contact)
        for (LPARAM action :
             {PEN_ACTION_DOWN, PEN_ACTION_MOVE, PEN_ACTION_UP, PEN_ACTION_CLICK, PEN_ACTION_RIGHT_CLICK})
            sent.emplace_back(PointerPenMessage(contact), PackScreenPoint(1919 - contact, 1079), action);
    for (UINT m :
         {WM_POINTER_PEN_ON, WM_POINTER_PEN_ON2, WM_POINTER_PEN_OFF, WM_POINTER_PEN_OFF2, WM_GESTURE_POINT,
          WM_PLAYER_CLOSED, WM_POINTER_REGISTER, WM_INTELLIGENT_STYLE, WM_CLOSE_REQUEST, WM_USER, WM_APP})
        sent.emplace_back(m, 0xFFFFFFFF00000001ull, -1);
    for (UINT k = KEY_ACTION_FIRST; k <= KEY_ACTION_LAST; ++k)
        sent.emplace_back(k, k, INT64_MIN);
    // A stroke far longer than the sockets hold, posted without pause.
    for (int i = 0; i < 5000; ++i)
        sent.emplace_back(WM_POINTER_PEN0, static_cast<WPARAM>(i), PEN_ACTION_MOVE);
    for (const auto& [m, w, l] : sent)
        ASSERT_TRUE(PostMessage(peer.hwnd(), m, w, l)) << m;
    ASSERT_TRUE(PumpUntil([&] { return posted_.size() >= sent.size(); }, 20000)) << posted_.size();
    EXPECT_EQ(posted_, sent);
    EXPECT_EQ(SendMessage(peer.hwnd(), peer::kQueryCount, 0, 0), static_cast<LRESULT>(sent.size()));
}

TEST_F(Exchange, SendReturnsTheHandlersResult) {
    Peer peer;
    const struct {
        WPARAM w;
        LPARAM l;
    } cases[] = {{21, -2}, {0, 0}, {0x7FFFFFFFFFFFFFFFull, 1}, {1, INT64_MIN + 2}};
    for (const auto& c : cases)
        EXPECT_EQ(SendMessage(peer.hwnd(), peer::kEcho, c.w, c.l), static_cast<LRESULT>(c.w * 2) + c.l)
            << c.w;
    EXPECT_EQ(SendMessage(peer.hwnd(), WM_COPYDATA, 0, 0), std::nullopt); // only through SendCopyData
    EXPECT_FALSE(PostMessage(peer.hwnd(), WM_COPYDATA, 0, 0));
}

TEST_F(Exchange, SendWhoseHandlerSendsBackCompletes) {
    Peer peer({"--echo-to", QString::number(self_)});
    // The helper's handler sends kEcho(10, 5) back to this window while this thread waits.
    EXPECT_EQ(SendFromHere(peer.hwnd(), peer::kCallBack, self_, 5), 1025);
    // A post the helper passes on while this thread waits in the next send is held until the
    // event loop runs again (checked in OnMessage), then arrives.
    ASSERT_TRUE(PostMessage(peer.hwnd(), WM_GESTURE_POINT, 7, 8));
    EXPECT_EQ(SendFromHere(peer.hwnd(), peer::kSleep, 0, 100), 7);
    EXPECT_TRUE(PumpUntil([&] { return posted_.size() == 1; }));
    EXPECT_EQ(posted_, std::vector<Posted>({{WM_GESTURE_POINT, 7, 8}}));
}

TEST_F(Exchange, CopyDataArrivesAsACopyBothWays) {
    Peer peer;
    const QString path = QStringLiteral("/home/teacher/Lessons/Ünterricht 1.qwp");
    const CopyData handOver{COPYDATA_OPEN_PROJECT, PackCopyDataString(path)};
    // The helper first sends the same bytes back (dwData + 1), then answers dwData * 1000 + length.
    EXPECT_EQ(SendCopyData(peer.hwnd(), self_, handOver), 1000 + path.size());
    ASSERT_EQ(copies_.size(), 1u);
    EXPECT_EQ(copies_[0].dwData, COPYDATA_PRINTED_FILE);
    EXPECT_EQ(copies_[0].data, handOver.data);
    EXPECT_EQ(UnpackCopyDataString(copies_[0].data), path);

    const CopyData largest{COPYDATA_PRINT_JOB_BEGUN, QByteArray(kMaxCopyDataBytes, 'z')};
    EXPECT_EQ(SendCopyData(peer.hwnd(), self_, largest), 3000 + 255); // as a string: its first 255 units
    ASSERT_EQ(copies_.size(), 2u);
    EXPECT_EQ(copies_[1].data, largest.data);
    EXPECT_EQ(SendCopyData(peer.hwnd(), 0, CopyData{1, QByteArray(kMaxCopyDataBytes + 1, 'z')}),
              std::nullopt);
}

TEST_F(Exchange, MessagesToOwnWindowsAreDirectOrQueuedOnTheWindowThread) {
    // Same thread: a plain call that has run when SendMessage returns.
    EXPECT_EQ(SendMessage(self_, peer::kEcho, 4, 1), 9);
    EXPECT_TRUE(PostMessage(self_, WM_REC_TICK, 0, 0));
    EXPECT_TRUE(posted_.empty()); // a post waits for the event loop
    EXPECT_TRUE(PumpUntil([&] { return posted_.size() == 1; }));

    // Another thread: its sends wait for the window thread, its posts arrive in order.
    std::atomic<int> sendResult{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            PostMessage(self_, WM_REC_TICK, 1, i);
        sendResult = static_cast<int>(SendMessage(self_, peer::kEcho, 50, 0).value_or(-1));
    });
    EXPECT_TRUE(PumpUntil([&] { return sendResult != 0; }));
    worker.join();
    EXPECT_EQ(sendResult, 100);
    ASSERT_EQ(posted_.size(), 101u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(posted_[static_cast<size_t>(i) + 1], Posted(WM_REC_TICK, 1, i));

    // While the window thread waits in a send to another program it still serves sends from its
    // own other threads.
    Peer peer;
    std::atomic<int64_t> servedAtMs{-1};
    QElapsedTimer clock;
    clock.start();
    std::thread sender([&] {
        QThread::msleep(50);
        if (SendMessage(self_, peer::kEcho, 1, 1, 2000) == 3) servedAtMs = clock.elapsed();
    });
    EXPECT_EQ(SendFromHere(peer.hwnd(), peer::kSleep, 0, 600), 7);
    const int64_t returnedAtMs = clock.elapsed();
    sender.join();
    EXPECT_GE(servedAtMs, 0);
    EXPECT_LT(servedAtMs, returnedAtMs);
}

TEST_F(Exchange, RemovedAndDeadWindowsAreNotFound) {
    Peer leaving({"--class", "TfrmPlayerMain"});
    ASSERT_EQ(FindWindow("TfrmPlayerMain"), leaving.hwnd());
    EXPECT_EQ(SendMessage(leaving.hwnd(), peer::kUnregister, 0, 0), 1);
    EXPECT_TRUE(PumpUntil([&] { return FindWindow("TfrmPlayerMain") == 0; }));
    EXPECT_FALSE(PostMessage(leaving.hwnd(), WM_PLAYER_CLOSED, 0, 0));
    EXPECT_EQ(SendMessage(leaving.hwnd(), peer::kEcho, 1, 1), std::nullopt);

    Peer crashing({"--class", "TfrmTiffImport"});
    const HWND h = crashing.hwnd();
    ASSERT_TRUE(PostMessage(h, WM_USER, 0, 0)); // a connection is open when it dies
    const QByteArray socket = SocketOf(h);
    ASSERT_FALSE(socket.isEmpty());
    crashing.process().kill();
    crashing.process().waitForFinished();
    EXPECT_EQ(FindWindow("TfrmTiffImport"), 0u);
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_EQ(SendCopyData(h, 0, {COPYDATA_PRINTED_FILE, PackCopyDataString("x.tif")}, 500), std::nullopt);
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(socket)));
    EXPECT_EQ(ListWindows().size(), 1); // only this test's own window is left
}

// The bounds on elapsed time sit between what the timeouts allow and what the faults would cost
// (the peer's 3 s sleep, kPostWaitMs per post, the default send timeout), so a loaded machine that
// stalls this thread for a second does not fail the test while each fault still does.
TEST_F(Exchange, ADeadlockedPeerCostsAtMostTheTimeout) {
    Peer peer;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(SendMessage(peer.hwnd(), peer::kSleep, 0, 3000, 300), std::nullopt);
    EXPECT_GE(ElapsedMs(t), 290);
    EXPECT_LT(ElapsedMs(t), 2500) << "not the peer's 3 s";

    // A stopped program: posts fill its queue and sockets; the first that finds no room waits
    // kPostWaitMs once, later ones fail at once; a send fails after its timeout.
    ASSERT_EQ(kill(static_cast<pid_t>(peer.process().processId()), SIGSTOP), 0);
    t.restart();
    int accepted = 0;
    while (PostMessage(peer.hwnd(), WM_POINTER_PEN0, 0, accepted) && accepted < 100000)
        ++accepted;
    EXPECT_LT(accepted, 100000);
    EXPECT_GE(ElapsedMs(t), kPostWaitMs - 10) << "the first post without room waits";
    EXPECT_LT(ElapsedMs(t), kPostWaitMs + 5000);
    t.restart();
    constexpr int kLaterPosts = 5;
    for (int i = 0; i < kLaterPosts; ++i)
        EXPECT_FALSE(PostMessage(peer.hwnd(), WM_POINTER_PEN0, 0, 0));
    EXPECT_LT(ElapsedMs(t), kPostWaitMs) << "far below one kPostWaitMs for all " << kLaterPosts;
    t.restart();
    EXPECT_EQ(SendMessage(peer.hwnd(), peer::kEcho, 1, 1, 200), std::nullopt);
    EXPECT_GE(ElapsedMs(t), 190);
    EXPECT_LT(ElapsedMs(t), 2500) << "not the default " << kDefaultSendTimeoutMs << " ms";
    EXPECT_NE(FindWindow("TPeer"), 0u); // stopped is not dead

    // Once it runs again, it works through the backlog and answers.
    ASSERT_EQ(kill(static_cast<pid_t>(peer.process().processId()), SIGCONT), 0);
    EXPECT_EQ(SendMessage(peer.hwnd(), peer::kEcho, 1, 1, 10000), 3);
    EXPECT_TRUE(PostMessage(peer.hwnd(), WM_POINTER_PEN0, 0, 0));
    EXPECT_EQ(SendMessage(peer.hwnd(), peer::kQueryCount, 0, 0), accepted + 1);
}

TEST_F(Exchange, MalformedAndOversizedFramesAreDroppedAndCounted) {
    Peer peer;
    const int fd = RawConnect(SocketOf(peer.hwnd()));
    ASSERT_GE(fd, 0);
    Frame post;
    post.kind = FrameKind::Post;
    post.target = peer.hwnd();
    post.message = WM_USER;
    const QByteArray good = EncodeFrame(post);
    Frame reply;
    reply.kind = FrameKind::Reply;
    QByteArray badCopy = good;
    vx::le::PutU32(reinterpret_cast<uint8_t*>(badCopy.data()) + 16, WM_COPYDATA); // without its data
    const QByteArray bad[] = {
        QByteArray("hello"),
        QByteArray(kFrameHeaderBytes, '\xFF'),
        good.left(kFrameHeaderBytes - 1),
        good + QByteArray(100, 'x'),
        badCopy,
        EncodeFrame(reply),     // replies never travel towards a window
        QByteArray(70000, 'A'), // larger than any frame
    };
    for (const QByteArray& b : bad)
        ASSERT_EQ(send(fd, b.constData(), static_cast<size_t>(b.size()), 0), b.size());
    // The connection stays usable: a good frame behind the bad ones still arrives.
    ASSERT_EQ(send(fd, good.constData(), static_cast<size_t>(good.size()), 0), good.size());
    EXPECT_TRUE(PumpUntil([&] { return SendMessage(peer.hwnd(), peer::kQueryCount, 0, 0) == 1; }));
    EXPECT_EQ(SendMessage(peer.hwnd(), peer::kQueryStats, 0, 0), static_cast<LRESULT>(std::size(bad)));
    close(fd);

    // The same on this program's own socket, read through its counters.
    const int own = RawConnect(host_->SocketPath().toLocal8Bit());
    ASSERT_GE(own, 0);
    for (const QByteArray& b : bad)
        ASSERT_EQ(send(own, b.constData(), static_cast<size_t>(b.size()), 0), b.size());
    EXPECT_TRUE(PumpUntil([&] { return host_->Stats().droppedFrames == std::size(bad); }));
    EXPECT_TRUE(posted_.empty());
    close(own);
}

TEST_F(Exchange, AnotherUsersProgramIsRefused) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
    // Simulates a folder and socket that another user could reach; the peer check still refuses.
    const QByteArray folder = host_->Folder().toLocal8Bit();
    const QByteArray runtime = QFileInfo(host_->Folder()).path().toLocal8Bit();
    const QByteArray path = host_->SocketPath().toLocal8Bit();
    struct stat runtimeStat {};
    ASSERT_EQ(stat(runtime.constData(), &runtimeStat), 0);
    ASSERT_EQ(chmod(runtime.constData(), 0711), 0);
    ASSERT_EQ(chmod(folder.constData(), 0711), 0);
    ASSERT_EQ(chmod(path.constData(), 0666), 0);
    Frame post;
    post.kind = FrameKind::Post;
    post.target = self_;
    post.message = WM_CLOSE_REQUEST;
    const QByteArray frame = EncodeFrame(post);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        const int fd = RawConnect(path);
        if (fd < 0) _exit(11);
        send(fd, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL);
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    chmod(folder.constData(), 0700);
    chmod(runtime.constData(), runtimeStat.st_mode & 07777);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0); // it did get through the file permissions
    EXPECT_TRUE(PumpUntil([&] { return host_->Stats().refusedPeers == 1; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(posted_.empty());
    // This user's programs are still served.
    Peer peer({"--echo-to", QString::number(self_)});
    EXPECT_EQ(SendFromHere(peer.hwnd(), peer::kCallBack, self_, 1), 1021);
}

TEST_F(Exchange, VxmsgFindsAndDelivers) {
    const auto run = [](const QStringList& args, QByteArray* out) {
        QProcess p;
        p.start(QStringLiteral(VX_VXMSG), args);
        // This window answers while the tool waits.
        PumpUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
        *out = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QByteArray out;
    EXPECT_EQ(run({"--list"}, &out), 0);
    EXPECT_TRUE(out.contains("class \"TTestWindow\" title \"test\"")) << out.constData();
    EXPECT_EQ(run({"--class", "TTestWindow", "--send", QString::number(peer::kEcho), "0x10", "-1"}, &out), 0);
    EXPECT_EQ(out.trimmed(), "31");
    EXPECT_EQ(run({"--title", "test", "--post", "1150", "0x00640032", "50"}, &out), 0);
    EXPECT_EQ(run({"--class", "TTestWindow", "--copydata", "1", "/tmp/a b.qwp"}, &out), 0);
    EXPECT_EQ(out.trimmed(), "77");
    EXPECT_EQ(run({"--class", "TNothing", "--post", "1150", "0", "0"}, &out), 1);
    EXPECT_EQ(run({"--post", "1150"}, &out), 64);
    EXPECT_TRUE(PumpUntil([&] { return !posted_.empty(); }));
    EXPECT_EQ(posted_, std::vector<Posted>({{WM_POINTER_PEN0, PackScreenPoint(100, 50), PEN_ACTION_DOWN}}));
    ASSERT_EQ(copies_.size(), 1u);
    EXPECT_EQ(copies_[0].dwData, 1u);
    EXPECT_EQ(UnpackCopyDataString(copies_[0].data), "/tmp/a b.qwp");
}
