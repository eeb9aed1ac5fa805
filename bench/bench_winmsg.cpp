// Messages between two programs: the round trip of a sent message and the rate of posted pen
// messages, both measured against the message tests' helper program as the receiver.
#include "platform/winmsg/tests/peer_protocol.h"
#include "platform/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vx::msg;

namespace {

HWND gPeer = 0;

void BM_SendRoundTrip(benchmark::State& state) {
    LPARAM i = 0;
    for (auto _ : state) {
        ++i;
        if (SendMessage(gPeer, peer::kEcho, 1, i) != 2 + i) {
            state.SkipWithError("send failed");
            break;
        }
    }
}
// Time per iteration is the round trip.
BENCHMARK(BM_SendRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Posts a stroke of pen moves, then a send that the receiver handles after all of them, so the
// time covers delivery and handling of every post.
void BM_PostPenMessages(benchmark::State& state) {
    const int stroke = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto before = SendMessage(gPeer, peer::kQueryCount, 0, 0);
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
    state.SetItemsProcessed(state.iterations() * stroke); // items_per_second: posts per second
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
    SendMessage(gPeer, peer::kQuit, 0, 0);
    peerProcess.waitForFinished(5000);
    return 0;
}
