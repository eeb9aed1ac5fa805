// A 1 000-point free-pen stroke fed through the board's own mouse handlers on a 1920 x 1080
// note, at pen widths 1 and 10: the cost of one input event.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"

#include "platform/testing/qt_app.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_FreePenStroke(benchmark::State& state) {
    vx::testing::TestApp();
    ConfigInfo = TInfo{};
    ConfigInfo.NoteColor = 16;
    NoteList = QStringList{"1.bmp"};
    TfrmCanvas board;
    board.resize(1920, 1080);
    board.CreateMemBmp();
    board.pb->resize(board.MemBMP.size());
    board.SetEventKind(state.range(1) ? ekBrush : ekFree);
    board.SetPenColor(0xFFFFFF);
    CurrPenWidth = int(state.range(0));
    constexpr int kPoints = 1000;
    for (auto _ : state) {
        board.pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 100, 500);
        for (int i = 1; i < kPoints - 1; ++i) {
            const int x = 100 + int(i * 1.6), y = 500 + int(200 * std::sin(i / 60.0));
            board.pbMouseMove(Qt::LeftButton, Qt::NoModifier, x, y);
        }
        board.pbMouseUp(Qt::LeftButton, Qt::NoModifier, 100 + int(kPoints * 1.6), 500);
        state.PauseTiming();
        board.Events().ClearAllLists();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    // Seconds per input event, printed with its unit.
    state.counters["per_event"] = benchmark::Counter(
        double(state.iterations() * kPoints), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Arguments: pen width, brush (0 free pen, 1 simulated brush).
BENCHMARK(BM_FreePenStroke)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
