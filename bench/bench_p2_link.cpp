// Command packets through the camera link into the simulated unit, which decodes them:
// packets encoded and decoded per second, without any of the link's waits.
#include "platform/msgbox.h"
#include "pointer2/config/pointer_config.h"
#include "pointer2/link/device_link.h"
#include "pointer2/simunit/sim_unit.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// Drives a simulated unit on a simulated bus through the link code and measures how fast packets
// get across. Rig attaches the unit, then counts, opens and adopts the devices in that order, and
// the benchmarks send to index 0 afterwards. The link's sleeps return at once, so waiting does not
// enter the figures. The unit logs its packets, and the loops clear that log with the timer
// paused.
class NoWait : public vx::p2::LinkClock {
  public:
    void sleepMs(int) override {}
};

struct Rig {
    // Construction follows declaration order: dir before config, which takes its path, and clock
    // before unit. link is declared last and so is destroyed before the objects it was given.
    Rig() : config(dir.path()), unit(&clock) {
        bus.attach(&unit);
        link = std::make_unique<vx::p2::DeviceLink>(config, &bus, &noWait);
        const int n = link->countDevices();
        link->openDevices(n);
        link->adoptIdentifiedUnits(n);
    }
    QTemporaryDir dir;
    vx::p2::PointerConfig config;
    simunit::SimClock clock;
    simunit::SimUnit unit;
    simunit::SimBus bus;
    NoWait noWait;
    std::unique_ptr<vx::p2::DeviceLink> link;
};

// Keeps the unit's packet log from growing without bound between measurements.
void trimLog(benchmark::State& state, Rig& rig) {
    state.PauseTiming();
    rig.unit.clearLog();
    state.ResumeTiming();
}

void BM_SendCommand(benchmark::State& state) {
    Rig rig;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.link->sendCommand(0, 3, 0, i & 0xFF, (i * 7) & 0xFF, 0));
        // Pausing the timer has a cost of its own, so the log is cleared only once in 65 536
        // commands.
        if ((++i & 0xFFFF) == 0) trimLog(state, rig);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["decoded"] = static_cast<double>(rig.unit.packetCount());
}
BENCHMARK(BM_SendCommand);

void BM_ThresholdMapUpload(benchmark::State& state) {
    Rig rig;
    std::vector<uint8_t> map(160 * 120);
    for (size_t k = 0; k < map.size(); ++k)
        map[k] = static_cast<uint8_t>(k * 31);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.link->uploadThresholdMap(0, map.data(), 160));
        trimLog(state, rig);
    }
    state.SetItemsProcessed(state.iterations() * 80 * 122); // packets
    state.SetBytesProcessed(state.iterations() * vx::p2::kThresholdUploadSize);
}
BENCHMARK(BM_ThresholdMapUpload);

void BM_ModeSequenceTracking(benchmark::State& state) {
    Rig rig;
    rig.link->runModeSequence(0, 3);
    const uint64_t before = rig.unit.packetCount();
    int kinds = 0;
    for (auto _ : state) {
        rig.link->runModeSequence(0, (kinds++ & 1) ? 7 : 4); // alternate so registers change
        if ((kinds & 0x3FF) == 0) trimLog(state, rig);
    }
    // Counts the packets that reached the unit instead of assuming a fixed number per mode change.
    // This needs packetCount to run on when the log is cleared.
    state.SetItemsProcessed(static_cast<int64_t>(rig.unit.packetCount() - before));
}
BENCHMARK(BM_ModeSequenceTracking);

} // namespace

int main(int argc, char** argv) {
    // Set before the first Rig is built, so that a message raised during setup is answered with
    // OK.
    vx::SetMessageAnswerer([](const vx::MessageRequest&) { return vx::IDOK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
