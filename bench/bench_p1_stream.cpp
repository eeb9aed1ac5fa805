// The first-generation pointer programs' hot path: bytes of the multi-spot stream through the
// tracking engine's parser, slot tracking and pen output, per second, beside a floor that only
// finds the packets of the same bytes in a plain loop, and beside the camera link's own rate.
#include "platform/msgbox.h"
#include "pointer1/engine/tracking_engine.h"
#include "pointer2/simunit/sim_unit1.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace vx::p1;
using Clock = std::chrono::steady_clock;

// 460800 baud, ten bits a byte on the wire.
constexpr double kLinkBytesPerSecond = 460800.0 / 10.0;

// Stands in for the system's input calls: it offers no touch, accepts pen messages and counts them
// together with the mouse calls. The count shows whether the bytes came out as pen output.
class NullSink : public vx::inject::InputSink {
  public:
    bool touchAvailable() const override { return false; }
    void injectTouch(std::span<const vx::inject::TouchContact>) override {}
    void sendMouse(int, int, uint32_t, uint64_t) override { ++events; }
    bool postPenMessage(uint32_t, uint32_t, uint64_t, int64_t) override {
        ++events;
        return true;
    }
    bool windowVisible(uint32_t) override { return true; }
    bool pressAndHoldDisabledAtCursor(uint32_t*) override { return false; }
    int64_t events = 0;
};

// The link's pauses return at once, so neither setting up a Stream nor feeding it sleeps through
// this clock.
class NoWait : public vx::p2::LinkClock {
  public:
    void sleepMs(int) override {}
};

// Reports one monitor of 1280 x 800, the size that Stream also gives to CPenOutput. The engine's
// notifications are dropped.
class Host : public EngineHost {
  public:
    std::vector<MonitorInfo> monitors() override { return {{{0, 0, 1280, 800}, true, "BENCH"}}; }
    void postToDialog(vx::msg::UINT) override {}
    void saveSettings() override {}
    void calibrationWindow(CalibrationWindowStep, int, int) override {}
    void pictureReady(const ImageAssembler&) override {}
};

// Only the class name TfrmCanvas finds a window. 7 is a made-up handle that merely has to differ
// from 0, which means no window.
class Canvas : public WindowLookup {
  public:
    vx::msg::HWND findVisible(const char* cls) override { return std::string(cls) == "TfrmCanvas" ? 7 : 0; }
};

// Two pens drawing strokes with pauses, as multi-spot frames: 2 000 frames.
std::vector<uint8_t> streamBytes() {
    std::vector<uint8_t> out;
    // Builds one 12-byte packet: '$', the type, three 24-bit values with the high byte first, then
    // '&'. 15000 is 0x003A98 and goes out as 00 3A 98.
    auto packet = [&](uint8_t type, uint32_t xs, uint32_t ys, uint32_t w) {
        out.push_back('$');
        out.push_back(type);
        for (uint32_t v : {xs, ys, w})
            for (int s : {16, 8, 0})
                out.push_back(static_cast<uint8_t>(v >> s));
        out.push_back('&');
    };
    // Of each 100 frames, 90 carry two pen packets and 10 a single empty one, so 2000 frames make
    // 3800 packets or 45 600 bytes. The last frame is a pause, so the bytes can be fed repeatedly
    // without joining two strokes.
    for (int f = 0; f < 2000; ++f) {
        if (f % 100 >= 90) {
            packet('6', 0, 0, 0);
            continue;
        }
        const uint32_t x = 100 + static_cast<uint32_t>(f % 100) * 4, y = 200 + static_cast<uint32_t>(f % 50);
        // The sums are coordinate times weight: x 100 with weight 150 goes out as 15000, and 15000
        // / 150 gives 100 back. The second pen runs 300 to the right of the first.
        packet('7', x * 150, y * 150, 150);
        packet('8', (x + 300) * 150, y * 150, 150);
    }
    return out;
}

// The floor: the same bytes, each packet found by its head and tail and its three sums read.
uint64_t plainPackets(const std::vector<uint8_t>& bytes) {
    uint64_t sum = 0;
    // The bound keeps i + 11, the index of the tail, inside the data, so a cut packet at the end
    // is left out.
    for (size_t i = 0; i + 12 <= bytes.size();) {
        if (bytes[i] == '$' && bytes[i + 11] == '&') {
            sum += (uint32_t{bytes[i + 2]} << 16 | uint32_t{bytes[i + 3]} << 8 | bytes[i + 4]) +
                   (uint32_t{bytes[i + 8]} << 16 | uint32_t{bytes[i + 9]} << 8 | bytes[i + 10]);
            i += 12;
        } else {
            ++i;
        }
    }
    return sum;
}

double floorBytesPerSecond(const std::vector<uint8_t>& bytes) {
    const auto t0 = Clock::now();
    uint64_t sink = 0;
    constexpr int kRounds = 200;
    for (int r = 0; r < kRounds; ++r) {
        // Each round reads the bytes afresh: nothing may carry a result over.
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
        sink += plainPackets(bytes);
        benchmark::DoNotOptimize(sink);
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return static_cast<double>(bytes.size()) * kRounds / s;
}

// One simulated camera of new firmware, tracked with an identity calibration into a null sink.
struct Stream {
    // Members are built in the order of their declaration, not of this list: engine stands after
    // the bus, pens, host, canvas and clock it is given.
    explicit Stream(const Edition& edition)
        : pens(sink, edition.penCount, 1280, 800), engine(edition, &bus, host, canvas, pens, &noWait) {
        // The unit must be on the bus before the cameras are opened. The chain below stops at the
        // first step that fails and leaves ok false, and callers check ok before they feed.
        bus.attach(&unit);
        ok = engine.OpenCameras() && engine.ReadFirmwareVersions() && engine.SetupMonitors();
        engine.settings().model = 0;
        engine.settings().ceiling = true;
        engine.lensModel(0).model().setParams(vx::p2::LensModel::identityStart());
        if (ok) info = engine.link().GetCameras()[0];
    }
    void feed(const std::vector<uint8_t>& bytes) {
        // The engine takes its input through info.lastByte, so each byte needs its own call.
        for (uint8_t b : bytes) {
            info.lastByte = b;
            engine.OnMultiSpotByte(info, 0);
        }
    }
    simunit::SimUnit1 unit;
    simunit::SimBus1 bus;
    NullSink sink;
    CPenOutput pens;
    Host host;
    Canvas canvas;
    NoWait noWait;
    CTrackingEngine engine;
    CameraInfo info;
    bool ok = false;
};

void run(benchmark::State& state, const Edition& edition) {
    vx::SetMessageAnswerer([](const vx::MessageRequest&) { return vx::IDOK; });
    Stream stream(edition);
    if (!stream.ok) {
        state.SkipWithError("simulated camera did not open");
        return;
    }
    const std::vector<uint8_t> bytes = streamBytes();
    int64_t total = 0;
    for (auto _ : state) {
        stream.feed(bytes);
        total += static_cast<int64_t>(bytes.size());
    }
    state.SetBytesProcessed(total);
    // This is the total over all iterations, so it grows with their number and is no rate.
    state.counters["events"] = static_cast<double>(stream.sink.events);
}

void BM_MultiSpotToPenOutput_Lucetra(benchmark::State& state) {
    run(state, Edition::lucetra());
}
void BM_MultiSpotToPenOutput_Orbelle(benchmark::State& state) {
    run(state, Edition::orbelle());
}
BENCHMARK(BM_MultiSpotToPenOutput_Lucetra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiSpotToPenOutput_Orbelle)->Unit(benchmark::kMillisecond);

// The engine path timed by hand for the printed summary.
double engineBytesPerSecond(const Edition& edition) {
    // Setup stays outside the timer. The result is 0 if the camera did not open.
    Stream stream(edition);
    if (!stream.ok) return 0.0;
    const std::vector<uint8_t> bytes = streamBytes();
    constexpr int kRounds = 20;
    const auto t0 = Clock::now();
    for (int r = 0; r < kRounds; ++r)
        stream.feed(bytes);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return static_cast<double>(bytes.size()) * kRounds / s;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Set again here because a filter on the command line can leave run() uncalled, and the
    // streams built below need the answerer too.
    vx::SetMessageAnswerer([](const vx::MessageRequest&) { return vx::IDOK; });
    const std::vector<uint8_t> bytes = streamBytes();
    const double floor = floorBytesPerSecond(bytes);
    for (const Edition* e : {&Edition::lucetra(), &Edition::orbelle()}) {
        const double rate = engineBytesPerSecond(*e);
        std::printf("%s: multi-spot stream to pen output %.1f MB/s; floor (packets found in a plain loop) "
                    "%.1f MB/s, ratio to floor %.3f; %.0f times the link rate (%.0f B/s)\n",
                    e->name, rate / 1e6, floor / 1e6, floor > 0 ? rate / floor : 0.0,
                    rate / kLinkBytesPerSecond, kLinkBytesPerSecond);
    }
    benchmark::Shutdown();
    return 0;
}
