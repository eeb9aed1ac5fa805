// Record streams: writing and reading a million stroke points (27 MB), each figure also
// given as a ratio to a plain memory copy of the same bytes ("x_memcpy").
#include "whiteboard/model/record_streams.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kRecords = 1000000;
constexpr size_t kBytes = size_t(kRecords) * TFreePenInfo::RecSize;

using Clock = std::chrono::steady_clock;

TFreePenInfo PointNo(int i) {
    TFreePenInfo p;
    p.EventID = static_cast<uint16_t>(i / 500);
    p.MediaPos = static_cast<float>(i) * 0.01f;
    p.MouseAction = i % 500 == 0 ? mobDown : (i % 500 == 499 ? mobUp : mobMove);
    p.Press = 1.5f;
    p.oP = {i % 1920, i % 1080};
    p.mP = p.oP;
    return p;
}

// Seconds for one plain copy of the 27 MB (best of several).
double PlainCopySeconds() {
    static const double seconds = [] {
        std::vector<uint8_t> src(kBytes, 7), dst(kBytes);
        double best = 1e9;
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Clock::now();
            std::memcpy(dst.data(), src.data(), kBytes);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
            best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        return best;
    }();
    return seconds;
}

// Walks a loaded stream the way the loader does: RecCount times take the record, GoNext.
int64_t Walk(TFreePenStorage& s) {
    int64_t sum = 0;
    for (int i = 0, n = s.RecCount(); i < n; ++i) {
        sum += s.FreePenInfo.mP.X + s.FreePenInfo.EventID;
        s.GoNext();
    }
    return sum;
}

void Report(benchmark::State& state, double seconds) {
    const double perIteration = seconds / static_cast<double>(state.iterations());
    state.counters["records_per_s"] = kRecords / perIteration;
    state.counters["x_memcpy"] = perIteration / PlainCopySeconds();
}

void BM_FreePenWrite(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TFreePenStorage s;
        for (int i = 0; i < kRecords; ++i)
            s.SaveRec(PointNo(i));
        benchmark::DoNotOptimize(s.Memory());
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    Report(state, seconds);
}
BENCHMARK(BM_FreePenWrite)->Unit(benchmark::kMillisecond);

// Bytes already in memory (an archive entry) loaded into a stream and walked.
void BM_FreePenRead(benchmark::State& state) {
    TFreePenStorage w;
    for (int i = 0; i < kRecords; ++i)
        w.SaveRec(PointNo(i));
    const QByteArray bytes = w.Bytes();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TFreePenStorage s;
        s.LoadRecFromBytes(bytes);
        benchmark::DoNotOptimize(Walk(s));
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    Report(state, seconds);
}
BENCHMARK(BM_FreePenRead)->Unit(benchmark::kMillisecond);

// The whole load of a lesson's point file: the 27 MB file read from disk, then walked.
void BM_FreePenLoadFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("FreePts_0.dat");
    {
        TFreePenStorage w;
        for (int i = 0; i < kRecords; ++i)
            w.SaveRec(PointNo(i));
        w.SaveRecToFile(path);
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TFreePenStorage s;
        s.LoadRecFromFile(path);
        benchmark::DoNotOptimize(Walk(s));
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    Report(state, seconds);
}
BENCHMARK(BM_FreePenLoadFile)->Unit(benchmark::kMillisecond);

// Saving the written stream to a file.
void BM_FreePenSaveFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("FreePts_0.dat");
    TFreePenStorage w;
    for (int i = 0; i < kRecords; ++i)
        w.SaveRec(PointNo(i));
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.SaveRecToFile(path);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    Report(state, seconds);
}
BENCHMARK(BM_FreePenSaveFile)->Unit(benchmark::kMillisecond);

// The baseline itself, for reference.
void BM_PlainCopy(benchmark::State& state) {
    std::vector<uint8_t> src(kBytes, 7), dst(kBytes);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    Report(state, seconds);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
