// BitmapToRegion on the window shapes the board builds: the round menu (185 x 185, 8 bits), the
// palette ring (272 x 272, 24 bits) and a desktop tool bar (84 x 1080). The floor is a plain scan
// of the same pixels that only counts the runs, without building any region.
#include "whiteboard/model/resources.h"
#include "whiteboard/render/bitmap_region.h"
#include "whiteboard/widgets/drawn_faces.h"

#include "bench/floors.h"
#include "platform/testing/qt_app.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

const char* const kPictures[] = {"floatmenu_bg", "subfloat_bg", "winmodetoolbarL_B"};

QImage Picture(int Index) {
    static bool registered = false;
    if (!registered) {
        vx::testing::TestApp();
        RegisterDrawnResources();
        registered = true;
    }
    return FindPngResource(QLatin1String(kPictures[Index]));
}

// Counts runs of pixels that differ from the top-left one, byte by byte.
int PlainRunCount(const QImage& Img) {
    const int bpp = Img.depth() / 8;
    const uchar* key = Img.constScanLine(0);
    int runs = 0;
    for (int y = 0; y < Img.height(); ++y) {
        const uchar* row = Img.constScanLine(y);
        bool in = false;
        for (int x = 0; x < Img.width(); ++x) {
            const bool diff = std::memcmp(row + x * bpp, key, size_t(bpp)) != 0;
            runs += diff && !in;
            in = diff;
        }
    }
    return runs;
}

void BM_BitmapToRegion(benchmark::State& State) {
    const QImage img = Picture(int(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(BitmapToRegion(img));
    const double floor = vx::bench::MedianMs(50, [&] { benchmark::DoNotOptimize(PlainRunCount(img)); });
    const double ours = vx::bench::MedianMs(50, [&] { benchmark::DoNotOptimize(BitmapToRegion(img)); });
    State.counters["ms"] = ours;
    State.counters["floor_ms"] = floor;
    State.counters["ratio"] = floor > 0 ? ours / floor : 0;
    State.SetLabel(QStringLiteral("%1 %2x%3 %4 bits")
                       .arg(QLatin1String(kPictures[State.range(0)]))
                       .arg(img.width())
                       .arg(img.height())
                       .arg(img.depth())
                       .toStdString());
}
BENCHMARK(BM_BitmapToRegion)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
