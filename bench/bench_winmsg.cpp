// Messages between two programs: the round trip of a sent message and the rate of posted pen
// messages, both measured against the message tests' helper program as the receiver. Beside
// them, floors made with plain means on the same frames: a bare sequenced-packet socket between
// two threads of this program, ping-pong for the round trip and a one-way stream for the posts.
// The project's figures carry their ratio to the floor ("x_floor").
#include "platform/winmsg/frame.h"
#include "platform/winmsg/tests/peer_protocol.h"
#include "platform/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using namespace vx::msg;

namespace {

using Clock = std::chrono::steady_clock;

HWND gPeer = 0;

// Two threads joined by a bare socket pair; the far thread answers every frame with one frame
// (ping-pong) or counts the frames and answers only the last of each stream.
class BareSocketPeer {
  public:
    explicit BareSocketPeer(bool answerEvery) {
        socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_);
        thread_ = std::thread([this, answerEvery] {
            uint8_t buffer[kMaxFrameBytes];
            for (;;) {
                const ssize_t n = recv(fds_[1], buffer, sizeof buffer, 0);
                if (n <= 0) return;
                // The same decoding the receiver does, so the floor carries the frame's cost.
                const auto f = DecodeFrame(buffer, static_cast<size_t>(n));
                benchmark::DoNotOptimize(f);
                if (answerEvery || (f && f->lParam < 0)) send(fds_[1], buffer, static_cast<size_t>(n), 0);
            }
        });
    }
    ~BareSocketPeer() {
        shutdown(fds_[0], SHUT_RDWR);
        thread_.join();
        close(fds_[0]);
        close(fds_[1]);
    }
    int fd() const { return fds_[0]; }

  private:
    int fds_[2] = {-1, -1};
    std::thread thread_;
};

QByteArray PenFrame(int i, bool last) {
    Frame f;
    f.kind = FrameKind::Post;
    f.target = 1;
    f.message = WM_POINTER_PEN0;
    f.wParam = PackScreenPoint(i % 1920, i % 1080);
    f.lParam = last ? -1 : PEN_ACTION_MOVE;
    return EncodeFrame(f);
}

bool PingPong(int fd, const QByteArray& frame) {
    uint8_t buffer[kMaxFrameBytes];
    return send(fd, frame.constData(), static_cast<size_t>(frame.size()), 0) == frame.size() &&
           recv(fd, buffer, sizeof buffer, 0) == frame.size();
}

bool Stream(int fd, int count) {
    for (int i = 0; i < count; ++i) {
        const QByteArray frame = PenFrame(i, i == count - 1);
        if (send(fd, frame.constData(), static_cast<size_t>(frame.size()), 0) != frame.size()) return false;
    }
    uint8_t buffer[kMaxFrameBytes];
    return recv(fd, buffer, sizeof buffer, 0) > 0;
}

// Mean seconds of one of `count` runs of `run`, after a few untimed ones.
template <typename Run> double MeanSeconds(int count, Run run) {
    for (int i = 0; i < count / 20 + 1; ++i)
        run();
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i)
        run();
    return std::chrono::duration<double>(Clock::now() - t0).count() / count;
}

// The floors once per run: one bare round trip, one bare pen frame of a 1 000-frame stream.
double FloorRoundTripSeconds() {
    static const double seconds = [] {
        BareSocketPeer peer(true);
        const QByteArray frame = PenFrame(1, false);
        return MeanSeconds(20000, [&] { PingPong(peer.fd(), frame); });
    }();
    return seconds;
}

double FloorPostSeconds() {
    static const double seconds = [] {
        BareSocketPeer peer(false);
        return MeanSeconds(200, [&] { Stream(peer.fd(), 1000); }) / 1000;
    }();
    return seconds;
}

void BM_Floor_BareSocketPingPong(benchmark::State& state) {
    BareSocketPeer peer(true);
    const QByteArray frame = PenFrame(1, false);
    for (auto _ : state) {
        if (!PingPong(peer.fd(), frame)) {
            state.SkipWithError("socket failed");
            break;
        }
    }
}
BENCHMARK(BM_Floor_BareSocketPingPong)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SendRoundTrip(benchmark::State& state) {
    LPARAM i = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        ++i;
        if (SendMessage(gPeer, peer::kEcho, 1, i) != 2 + i) {
            state.SkipWithError("send failed");
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // The round trip against the bare one, both as means.
    state.counters["x_floor"] = seconds / static_cast<double>(state.iterations()) / FloorRoundTripSeconds();
}
// Time per iteration is the round trip.
BENCHMARK(BM_SendRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Floor_BareSocketPenStream(benchmark::State& state) {
    const int stroke = static_cast<int>(state.range(0));
    BareSocketPeer peer(false);
    for (auto _ : state) {
        if (!Stream(peer.fd(), stroke)) {
            state.SkipWithError("socket failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * stroke);
}
BENCHMARK(BM_Floor_BareSocketPenStream)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Posts a stroke of pen moves, then a send that the receiver handles after all of them, so the
// time covers delivery and handling of every post; the receiver checks they came in order.
void BM_PostPenMessages(benchmark::State& state) {
    const int stroke = static_cast<int>(state.range(0));
    const auto t0 = Clock::now();
    for (auto _ : state) {
        const auto before = SendMessage(gPeer, peer::kStartPenSequence, 0, 0);
        for (int i = 0; i < stroke; ++i) {
            if (!PostMessage(gPeer, WM_POINTER_PEN0, PackScreenPoint(i % 1920, i % 1080), PEN_ACTION_MOVE)) {
                state.SkipWithError("post failed");
                return;
            }
        }
        const auto after = SendMessage(gPeer, peer::kQueryCount, 0, 0, 30000);
        if (!before || !after || *after - *before != stroke) {
            state.SkipWithError("posts lost");
            return;
        }
    }
    if (SendMessage(gPeer, peer::kQueryOrderErrors, 0, 0) != 0) state.SkipWithError("posts out of order");
    state.SetItemsProcessed(state.iterations() * stroke); // items_per_second: posts per second
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["x_floor"] =
        seconds / static_cast<double>(state.iterations() * stroke) / FloorPostSeconds();
}
BENCHMARK(BM_PostPenMessages)->Arg(1000)->Arg(20000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    int qargc = 1;
    QCoreApplication app(qargc, argv);
    MessageHost host; // this thread's connections, as in a program with windows
    QProcess peerProcess;
    peerProcess.start(QStringLiteral(VX_WINMSG_PEER), {});
    if (!peerProcess.waitForReadyRead(10000)) {
        std::fprintf(stderr, "helper program did not start\n");
        return 1;
    }
    gPeer = peerProcess.readLine().split(' ').value(1).toUInt();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("floor: bare round trip %.1f us, bare pen frame %.3f us (means)\n",
                FloorRoundTripSeconds() * 1e6, FloorPostSeconds() * 1e6);
    SendMessage(gPeer, peer::kQuit, 0, 0);
    peerProcess.waitForFinished(5000);
    return 0;
}
