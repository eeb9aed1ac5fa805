// A receiver under many connections: the limits per sender and in total, idle connections
// closed, running out of descriptors, and the window still answering at once throughout.
#include "platform/winmsg/msgfolder.h"
#include "platform/winmsg/openfiles.h"
#include "platform/winmsg/tests/peer_protocol.h"
#include "platform/winmsg/winmsg.h"
#include "winmsg_testutil.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vx::msg;
using test::Peer;
using test::PumpUntil;

namespace {

QByteArray SocketOf(HWND h) {
    const QString folder = MessageFolder();
    const auto e = ReadWindowEntry(folder, h);
    return e ? (folder + "/" + e->socketName).toLocal8Bit() : QByteArray();
}

// Opens `count` connections that never say anything; a full backlog is waited out a little.
std::vector<int> OpenIdleConnections(const QByteArray& path, int count) {
    std::vector<int> fds;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    QElapsedTimer t;
    t.start();
    while (static_cast<int>(fds.size()) < count && t.elapsed() < 10000) {
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
            fds.push_back(fd);
            continue;
        }
        close(fd);
        QThread::msleep(1); // backlog full: the receiver has not accepted yet
    }
    return fds;
}

int64_t MedianSendMs(HWND h, std::vector<int64_t>* all) {
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        const bool answered = SendMessage(h, peer::kEcho, 1, i, 2000) == 2 + i;
        all->push_back(answered ? t.elapsed() : 100000);
    }
    std::vector<int64_t> sorted = *all;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

// What a second start does: another program finds the window and hands it a path.
int HandOverFromAnotherProgram(QByteArray* out) {
    QProcess p;
    p.start(QStringLiteral(VX_VXMSG), {"--class", "TPeer", "--copydata", "1", "/tmp/lesson.qwp"});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *out = p.readAllStandardOutput().trimmed();
    return p.exitCode();
}

} // namespace

TEST(Connections, TwoThousandIdleConnectionsLeaveTheWindowAnswering) {
    test::EnsureApp();
    MessageHost host; // raises this program's own limit, so it can open the connections
    ASSERT_GE(RaiseOpenFileLimit(), 2100u) << "the test needs 2 100 descriptors";
    const struct {
        const char* what;
        rlim_t receiverFiles; // 0: as inherited
    } cases[] = {{"plenty of descriptors", 0}, {"receiver runs out of descriptors", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rlim_t files = c.receiverFiles;
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' runtime opens pipes of its own to check memory; a receiver held at a
        // handful of descriptors makes those checks fail, not our code. The normal build runs it.
        if (files != 0) {
            std::printf("[ SKIPPED  ] %s: not under the sanitizers\n", c.what);
            continue;
        }
#endif
        Peer peer({}, [files] {
            if (files == 0) return;
            const rlimit lim{files, files};
            setrlimit(RLIMIT_NOFILE, &lim);
        });
        ASSERT_NE(peer.hwnd(), 0u);
        const QByteArray path = SocketOf(peer.hwnd());
        const qint64 pid = peer.process().processId();

        std::vector<int> idle = OpenIdleConnections(path, 2000);
        ASSERT_EQ(idle.size(), 2000u);
        QThread::msleep(200); // the receiver has taken them all in by now

        // It neither spins nor keeps them all: the limits hold and it answers at once.
        const int64_t cpu0 = test::ProcessCpuMs(pid);
        QThread::msleep(500);
        EXPECT_LT(test::ProcessCpuMs(pid) - cpu0, 100) << "the receiver spins";
        std::vector<int64_t> times;
        EXPECT_LT(MedianSendMs(peer.hwnd(), &times), 50);
        EXPECT_LT(*std::max_element(times.begin(), times.end()), 2000);
        const auto open = SendMessage(peer.hwnd(), peer::kQueryConnections, 0, 0);
        ASSERT_TRUE(open.has_value());
        EXPECT_LE(*open, static_cast<LRESULT>(ConnectionLimits{}.total));
        QByteArray out;
        EXPECT_EQ(HandOverFromAnotherProgram(&out), 0);
        EXPECT_EQ(out, QByteArray::number(1000 + 15));
        if (files != 0) {
            EXPECT_GT(SendMessage(peer.hwnd(), peer::kQueryStats, 3, 0).value_or(0), 0) << "no accept failed";
        }

        // Once they are gone it works as before.
        for (int fd : idle)
            close(fd);
        QThread::msleep(100);
        times.clear();
        EXPECT_LT(MedianSendMs(peer.hwnd(), &times), 50);
        EXPECT_EQ(HandOverFromAnotherProgram(&out), 0);
        const int64_t cpu1 = test::ProcessCpuMs(pid);
        QThread::msleep(300);
        EXPECT_LT(test::ProcessCpuMs(pid) - cpu1, 60) << "the receiver spins";
    }
}

TEST(Connections, IdleConnectionsCloseAndSendersConnectAgain) {
    test::EnsureApp();
    MessageHost host;
    // Idle after 300 ms.
    Peer peer({"--limits", "32", "256", "300"});
    ASSERT_NE(peer.hwnd(), 0u);
    ASSERT_TRUE(PostMessage(peer.hwnd(), WM_USER, 0, 1));
    const std::vector<int> raw = OpenIdleConnections(SocketOf(peer.hwnd()), 1);
    ASSERT_EQ(raw.size(), 1u);

    // A send outlasting the time-out keeps its connection: its answer comes back.
    EXPECT_EQ(SendMessage(peer.hwnd(), peer::kSleep, 0, 700, 3000), 7);
    // The raw connection said nothing and was closed: it reads the end.
    char byte = 0;
    EXPECT_EQ(recv(raw[0], &byte, 1, MSG_DONTWAIT), 0);
    close(raw[0]);

    // This thread's kept connection went quiet after the send and is closed too; the next post
    // connects again without a message lost and the window is still known.
    QThread::msleep(700);
    EXPECT_GE(SendMessage(peer.hwnd(), peer::kQueryStats, 2, 0).value_or(0), 2);
    QThread::msleep(700);
    for (LPARAM i = 2; i <= 4; ++i)
        EXPECT_TRUE(PostMessage(peer.hwnd(), WM_USER, 0, i));
    EXPECT_EQ(SendMessage(peer.hwnd(), peer::kQueryCount, 0, 0), 4);
    EXPECT_EQ(FindWindow("TPeer"), peer.hwnd());
}
