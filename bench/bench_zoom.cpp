// Zooming a 1920 x 1080 note with 500 free strokes of 300 points to 2x (SetZoom with the fixed
// 200 % scale) and back to the normal size: each step resizes the note bitmap and redraws
// every stroke into it. The two steps are timed separately.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace {

std::unique_ptr<TfrmCanvas> MakeBoard() {
    vx::testing::TestApp();
    vx::SetMessageAnswerer([](const vx::MessageRequest&) { return vx::IDOK; });
    ConfigInfo = TInfo{};
    ConfigInfo.NoteColor = 16;
    ConfigInfo.ToolPos = fpBottom;
    NoteList = QStringList{"1.bmp"};
    auto board = std::make_unique<TfrmCanvas>();
    board->resize(1920, 1080);
    board->CreateMemBmp();
    board->ApplyToolStart();
    return board;
}

void FillStrokes(TfrmCanvas& board, int strokes, int points) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(100, 1800), py(100, 950);
    TEventModel& m = board.Events();
    for (int s = 0; s < strokes; ++s) {
        auto em = std::make_unique<TEventMaster>();
        em->Kind = ekFree;
        em->NoteName = "1";
        em->EventID = uint16_t(m.EMLists[0].Count());
        em->Scale = 1.0f;
        em->StrData = 0xFFFF;
        const int x0 = px(rng), y0 = py(rng);
        int minx = x0, maxx = x0, miny = y0, maxy = y0;
        for (int i = 0; i < points; ++i) {
            TFreePenPoints p;
            p.EventID = em->EventID;
            p.MouseAction = i == 0 ? mobDown : i == points - 1 ? mobUp : mobMove;
            const int x = x0 + int(i * 0.4), y = y0 + int(40 * std::sin(i / 15.0));
            p.oP = p.mP = TMyPoint{x, y};
            minx = std::min(minx, x), maxx = std::max(maxx, x);
            miny = std::min(miny, y), maxy = std::max(maxy, y);
            m.FreePtsLists[0].Add(p);
        }
        auto ed = std::make_unique<TEventDetail>();
        ed->EventID = em->EventID;
        ed->BoundRF = ed->OriginRF = TMyRect{minx, miny, uint16_t(maxx - minx), uint16_t(maxy - miny)};
        ed->PenColor = 0xFFFFFF;
        ed->PenWidth = 3;
        ed->Transparent = 255;
        ed->NoteWidth = 1920;
        ed->NoteHeight = 1080;
        m.EMLists[0].Add(std::move(em));
        m.EDLists[0].Add(std::move(ed));
    }
}

// One iteration is one step; the other step runs untimed so that each iteration starts from
// the same scale.
void BM_Zoom(benchmark::State& state, int Step, int Back) {
    auto board = MakeBoard();
    FillStrokes(*board, 500, 300);
    for (auto _ : state) {
        if (Step == 4) {
            state.PauseTiming();
            board->SetZoom(Back);
            state.ResumeTiming();
        }
        board->SetZoom(Step);
        if (Step != 4) {
            state.PauseTiming();
            board->SetZoom(Back);
            state.ResumeTiming();
        }
    }
    state.counters["strokes"] = 500;
}

void BM_ZoomTo2x(benchmark::State& state) {
    BM_Zoom(state, 5, 4);
}
void BM_ZoomBackTo1x(benchmark::State& state) {
    BM_Zoom(state, 4, 5);
}
BENCHMARK(BM_ZoomTo2x)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ZoomBackTo1x)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
