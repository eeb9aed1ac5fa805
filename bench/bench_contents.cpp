// Upload of a 50 MB lesson through the contents server client (transfer request, "send the
// file", header, count and file stream, done) to a test server on 127.0.0.1, beside a floor:
// a bare socket copy of the same number of bytes from memory over loopback ("x_floor" is the
// upload's time over the floor's).
#include "whiteboard/documents/contents_client.h"
#include "whiteboard/documents/contents_protocol.h"
#include "whiteboard/documents/tests/contents_test_server.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace contents;
using contents::testing::TTestContentsServer;
using Clock = std::chrono::steady_clock;

namespace {

constexpr qint64 kLessonBytes = 50 * 1000 * 1000;

// Waits for the server's "done".
class TDoneWaiter : public TContentsListener {
  public:
    void Welcome(const QString&) override {}
    void ClearSubjects() override {}
    void Subject(const QString&, const QString&) override {}
    void SubjectsRefused(int) override {}
    void WorkBegin(int64_t) override {}
    void Work(int64_t) override {}
    void WorkEnd() override {}
    // A refused file and the end of the reader also count as done; otherwise Wait would block for
    // ever when no "done" arrives.
    void FileNotSent(const QString&) override { Signal(); }
    void SendFileDone() override { Signal(); }
    void LoginFailure() override {}
    void ReaderEnded() override { Signal(); }
    void Wait() {
        std::unique_lock l(fLock);
        // The flag keeps a signal that comes before Wait is entered, and the condition ignores
        // false wake-ups. Clearing it afterwards readies the waiter for the next upload.
        fChanged.wait(l, [&] { return fDone; });
        fDone = false;
    }

  private:
    void Signal() {
        std::lock_guard l(fLock);
        fDone = true;
        fChanged.notify_all();
    }
    std::mutex fLock;
    std::condition_variable fChanged;
    bool fDone = false;
};

// Reads Count bytes from the client and drops them.
bool Drain(TTestContentsServer& Server, qint64 Count) {
    // One static buffer serves all calls, so two drains must not run at once; each draining thread
    // here is joined before the next starts.
    static char buf[1 << 20];
    while (Count > 0) {
        // Asking for no more than Count leaves bytes of a following packet in the socket. Zero
        // means the peer closed and a negative value an error; both end the drain early.
        const ssize_t n = recv(Server.ClientFd(), buf, size_t(std::min<qint64>(Count, sizeof buf)), 0);
        if (n <= 0) return false;
        Count -= n;
    }
    return true;
}

// Returns the best of three rounds, or 0 if no connection could be made, which the caller takes as
// "no floor".
double FloorSeconds() {
    const QByteArray bytes(kLessonBytes, 'q');
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        TTestContentsServer server;
        vx::TTcpSocket client;
        if (!client.Connect("127.0.0.1", server.Port(), 5000) || !server.Accept()) return 0;
        const auto t0 = Clock::now();
        // The reader must run beside the sender: 50 MB do not fit into the socket buffers, so
        // SendAll would block with nobody reading. Joining it before the clock is read times the
        // copy up to the last byte received.
        std::thread sink([&] { Drain(server, kLessonBytes); });
        client.SendAll(bytes.constData(), size_t(bytes.size()));
        sink.join();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

void BM_UploadLesson(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/lesson.qwt";
    {
        // The inner block closes the file, so all its bytes are written out before the upload
        // reads it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(kLessonBytes, 'q'));
    }
    TTestContentsServer server;
    TContentsConnection connection;
    TDoneWaiter waiter;
    if (!connection.Connect("127.0.0.1", server.Port()) || !server.Accept()) {
        state.SkipWithError("no connection");
        return;
    }
    // Declared after the connection and the waiter it uses, so it is destroyed before them.
    TSendFile reader(connection, waiter);
    reader.Start();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Plays the server's half of one upload in the order the client expects. It needs its own
        // thread because this one blocks in Wait until the final packet has been handled.
        std::thread serverSide([&] {
            server.ReadPacket();
            server.WritePacket(cmdSendFile);
            server.ReadPacket();
            // The 4 extra bytes are the count sent ahead of the file; a wrong total would leave
            // bytes for the next round's ReadPacket or wait for bytes that never come.
            Drain(server, 4 + kLessonBytes);
            server.WritePacket(cmdTransferDone);
        });
        reader.RequestTransfer(file, TransferRequestText(file, "1", "Bench", ""));
        waiter.Wait();
        serverSide.join();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double perIteration = seconds / double(state.iterations());
    const double floor = FloorSeconds();
    // Megabytes are decimal here: 0.05 s per upload gives 50e6 / 0.05 / 1e6 = 1000 MB/s. The
    // upload figure is a mean over the iterations, the floor a best round.
    state.counters["MB_s"] = kLessonBytes / perIteration / 1e6;
    state.counters["floor_MB_s"] = floor > 0 ? kLessonBytes / floor / 1e6 : 0;
    state.counters["x_floor"] = floor > 0 ? perIteration / floor : 0;
}
BENCHMARK(BM_UploadLesson)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
