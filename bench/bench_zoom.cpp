// Zooming a 1920 x 1080 note with 500 free strokes of 300 points to 2x (SetZoom with the fixed
// 200 % scale) and back to the normal size: each step resizes the note bitmap and redraws
// every stroke into it. The two steps are timed separately. Then the navigator's thumbnail of
// the zoomed note (rebuilt after every change of the note): scaled, greyed and framed, beside a
// floor that averages the same pixels into the same thumbnail with plain loops and greys it.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/widgets/navi.h"

#include "bench/floors.h"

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

// Each thumbnail pixel the mean of its block of note pixels, then the grey of each.
QImage PlainThumbnail(const QImage& Note, QSize Size) {
    QImage out(Size, QImage::Format_RGB32);
    for (int ty = 0; ty < Size.height(); ++ty) {
        const int y0 = ty * Note.height() / Size.height(), y1 = (ty + 1) * Note.height() / Size.height();
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(ty));
        for (int tx = 0; tx < Size.width(); ++tx) {
            const int x0 = tx * Note.width() / Size.width(), x1 = (tx + 1) * Note.width() / Size.width();
            uint64_t r = 0, g = 0, b = 0, n = 0;
            for (int y = y0; y < y1; ++y) {
                const auto* src = reinterpret_cast<const QRgb*>(Note.constScanLine(y));
                for (int x = x0; x < x1; ++x, ++n)
                    r += qRed(src[x]), g += qGreen(src[x]), b += qBlue(src[x]);
            }
            const int grey = n ? int((r + 3 * g + b) / n) >> 3 : 0;
            dst[tx] = qRgb(grey, grey, grey);
        }
    }
    return out;
}

void BM_NavigatorThumbnail(benchmark::State& state) {
    auto board = MakeBoard();
    FillStrokes(*board, 500, 300);
    board->SetZoom(int(state.range(0))); // 5: 200 %, 7: 400 %
    TfrmNavi* n = board->Navigator();
    if (!n) {
        state.SkipWithError("no navigator");
        return;
    }
    auto ours = [&] {
        n->SetSourRect(board->MemBMP.rect());
        n->DrawNaviAtScrollPos();
    };
    for (auto _ : state)
        ours();
    const QSize thumb = n->imgNavigator->size();
    const double floor =
        vx::bench::MedianMs(20, [&] { benchmark::DoNotOptimize(PlainThumbnail(board->MemBMP, thumb)); });
    const double mine = vx::bench::MedianMs(20, ours);
    state.counters["ms"] = mine;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? mine / floor : 0;
    state.SetLabel(QStringLiteral("note %1x%2 -> %3x%4")
                       .arg(board->MemBMP.width())
                       .arg(board->MemBMP.height())
                       .arg(thumb.width())
                       .arg(thumb.height())
                       .toStdString());
}
BENCHMARK(BM_NavigatorThumbnail)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
