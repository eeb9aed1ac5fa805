// Full redraw of a note (DrawBS) on a 1920 x 1080 note bitmap: 500 free strokes of 300 points,
// and 2 000 small figures.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"

#include "platform/testing/qt_app.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/floors.h"

#include <chrono>

#include <cmath>
#include <random>

namespace {

// Prepares the application and the global settings and note list before the board is created, then
// sizes the board before its note bitmap is made. The caller owns the board.
std::unique_ptr<TfrmCanvas> MakeBoard() {
    vx::testing::TestApp();
    ConfigInfo = TInfo{};
    ConfigInfo.NoteColor = 16;
    NoteList = QStringList{"1.bmp"};
    auto board = std::make_unique<TfrmCanvas>();
    board->resize(1920, 1080);
    board->CreateMemBmp();
    return board;
}

TEventMaster* AddMaster(TEventModel& m, TEventKind kind) {
    auto em = std::make_unique<TEventMaster>();
    em->Kind = kind;
    em->NoteName = "1";
    // The id is the list's count before the insertion, so ids run 0, 1, 2 and so on. It is 16 bits
    // wide, which limits a note to 65,536 masters before ids repeat.
    em->EventID = uint16_t(m.EMLists[0].Count());
    em->Scale = 1.0f;
    em->StrData = 0xFFFF;
    // The list takes ownership; the returned pointer lets the caller read the id and give it to
    // the points and the detail.
    return m.EMLists[0].Add(std::move(em));
}

TEventDetail* AddDetail(TEventModel& m, uint16_t id, QRect r, uint32_t colour, int width) {
    auto ed = std::make_unique<TEventDetail>();
    ed->EventID = id;
    ed->BoundRF = ed->OriginRF = TMyRect{r.x(), r.y(), uint16_t(r.width()), uint16_t(r.height())};
    ed->msP = ed->osP = TMyPoint{r.left(), r.top()};
    // Uses x + width because QRect::right() is one less: for x = 100 and width 30 it returns 129,
    // while the end point here is 130.
    ed->meP = ed->oeP = TMyPoint{r.x() + r.width(), r.y() + r.height()};
    ed->PenColor = int32_t(colour);
    ed->PenWidth = int16_t(width);
    ed->Transparent = 255;
    ed->NoteWidth = 1920;
    ed->NoteHeight = 1080;
    return m.EDLists[0].Add(std::move(ed));
}

void FillStrokes(TfrmCanvas& board, int strokes, int points) {
    // A fixed seed draws the same strokes on each run, which keeps timings comparable.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(100, 1800), py(100, 950);
    TEventModel& m = board.Events();
    for (int s = 0; s < strokes; ++s) {
        TEventMaster* em = AddMaster(m, ekFree);
        const int x0 = px(rng), y0 = py(rng);
        int minx = x0, maxx = x0, miny = y0, maxy = y0;
        for (int i = 0; i < points; ++i) {
            TFreePenPoints p;
            p.EventID = em->EventID;
            p.MouseAction = i == 0 ? mobDown : i == points - 1 ? mobUp : mobMove;
            // A sine wave advancing 0.4 pixels a point: 300 points cover 119 pixels across and at
            // most 40 up or down. From the allowed starts, x reaches at most 1919 and y stays
            // within 60 to 990, inside the note.
            const int x = x0 + int(i * 0.4), y = y0 + int(40 * std::sin(i / 15.0));
            p.oP = p.mP = TMyPoint{x, y};
            minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y),
            maxy = std::max(maxy, y);
            m.FreePtsLists[0].Add(p);
        }
        // The detail comes after the points because its rectangle is their extent, known once the
        // last point is placed.
        AddDetail(m, em->EventID, QRect(minx, miny, maxx - minx, maxy - miny), 0xFFFFFF, 3);
    }
}

void FillFigures(TfrmCanvas& board, int count) {
    std::mt19937 rng(11);
    // Kinds are drawn from the enum range ekLine to ekEArrow, both ends included. The position
    // limits leave room for the 30 x 25 figure inside 1920 x 1080.
    std::uniform_int_distribution<int> px(0, 1880), py(0, 1040), kind(ekLine, ekEArrow);
    TEventModel& m = board.Events();
    for (int i = 0; i < count; ++i) {
        TEventMaster* em = AddMaster(m, TEventKind(kind(rng)));
        AddDetail(m, em->EventID, QRect(px(rng), py(rng), 30, 25), 0x00FFFF, 2);
    }
}

void BM_DrawBS_500Strokes(benchmark::State& state) {
    auto board = MakeBoard();
    FillStrokes(*board, 500, 300);
    vx::bench::RedrawsBesideTheFloor(state, board->Events(), board->MemBMP.size(), [&] { board->DrawBS(); });
    state.counters["strokes"] = 500;
}
BENCHMARK(BM_DrawBS_500Strokes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DrawBS_2000Figures(benchmark::State& state) {
    auto board = MakeBoard();
    // Filled before the loop, so the time is that of the redraw alone.
    FillFigures(*board, 2000);
    for (auto _ : state)
        board->DrawBS();
}
BENCHMARK(BM_DrawBS_2000Figures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
