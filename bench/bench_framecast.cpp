// Screen recording at 1920 x 1080 under a virtual X server, one run per preset: frames per second
// reached, frames dropped, CPU time per second of recording, and file size per minute.
#include "platform/testing/xvfb_server.h"
#include "screenrec/encoding_run.h"
#include "screenrec/presets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Records a moving test picture on a virtual X server, once per preset, and turns the totals of
// that run into rates. All presets share one server and one player, started on the first call of
// Screen() and stopped at process exit. CPU time is the difference of two readings, taken
// separately for this process and for the server. The rates divide by the recorder's own
// RecordedSeconds, not by the nominal sleep.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr auto kRecording = std::chrono::seconds(8);

// User plus system time of all threads of this process. Children are left out, so the X server and
// the player do not count here.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds a child process (the X server) has used so far, from /proc.
double ChildCpuSeconds(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char buffer[1024] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    std::string stat(buffer, n);
    // The command name stands in parentheses and may itself hold spaces or a ')', so the last one
    // marks where the numbered fields begin.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    unsigned long utime = 0, stime = 0;
    // Fields after the command: state(3) ... utime(14) stime(15).
    std::sscanf(stat.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                &stime);
    // The counters are in clock ticks: at 100 ticks a second, utime 180 and stime 70 give 2.5
    // seconds.
    return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

// The screen the runs record: a virtual X server with a full-screen moving test picture on it, so
// the encoder has real work every frame.
struct TMovingScreen {
    vx::testing::TXvfbServer Xvfb;
    pid_t Player = -1;
    std::string Error;

    bool Start() {
        if (!Xvfb.Start(kWidth, kHeight, &Error)) return false;
        // Both variables must be set before the player is spawned, because it gets them through
        // its environment.
        setenv("DISPLAY", Xvfb.Display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Player = vx::testing::SpawnProgram(
            {"ffplay", "-loglevel", "quiet", "-an", "-noborder", "-left", "0", "-top", "0", "-x",
             std::to_string(kWidth), "-y", std::to_string(kHeight), "-f", "lavfi",
             "testsrc2=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=30"});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return true;
    }
    // The player is stopped and reaped first. Xvfb, a member, is destroyed only after this body,
    // so the display outlives its client.
    ~TMovingScreen() {
        if (Player > 0) {
            kill(Player, SIGTERM);
            waitpid(Player, nullptr, 0);
        }
    }
};

TMovingScreen& Screen() {
    static TMovingScreen screen;
    static const bool started = screen.Start();
    (void)started;
    return screen;
}

void BM_RecordScreen(benchmark::State& state) {
    const auto* preset = framecast::PresetForIndex(static_cast<int32_t>(state.range(0)));
    TMovingScreen& screen = Screen();
    if (!screen.Error.empty()) {
        state.SkipWithError(screen.Error.c_str());
        return;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_framecast_" + std::to_string(getpid()) + ".wmv"))
            .string();
    framecast::TRunStats stats;
    double cpu = 0, serverCpu = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        const double cpuBefore = ProcessCpuSeconds();
        const double serverBefore = ChildCpuSeconds(screen.Xvfb.Pid());
        auto run = framecast::TEncodingRun::Start(path, *preset, {screen.Xvfb.Display(), "none"}, &error);
        if (!run) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::this_thread::sleep_for(kRecording);
        // The run is ended before its totals and the file size are read. The CPU readings include
        // starting and ending it.
        run->End();
        stats = run->Stats();
        cpu = ProcessCpuSeconds() - cpuBefore;
        serverCpu = ChildCpuSeconds(screen.Xvfb.Pid()) - serverBefore;
        bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    }
    std::filesystem::remove(path);
    state.SetLabel(std::string(preset->Name) + " " + std::to_string(stats.FrameSize.Width) + "x" +
                   std::to_string(stats.FrameSize.Height) + "@" + std::to_string(preset->FrameRate));
    const double seconds = stats.RecordedSeconds;
    state.counters["fps"] = stats.FramesWritten / seconds;
    state.counters["dropped"] = static_cast<double>(stats.FramesDropped);
    state.counters["frames"] = static_cast<double>(stats.FramesWritten);
    state.counters["cpu_s_per_s"] = cpu / seconds;
    state.counters["xserver_cpu_s_per_s"] = serverCpu / seconds;
    // 4 000 000 bytes in 8 seconds give 30 MB a minute, with a megabyte of 1 000 000 bytes.
    state.counters["MB_per_min"] = bytes / seconds * 60 / 1e6;
}

BENCHMARK(BM_RecordScreen)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
