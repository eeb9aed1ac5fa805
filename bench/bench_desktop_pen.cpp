// One pointer event of desktop drawing on the desktop tool bar (1920 x 1080): the press decision,
// the recorded sample, the smoothed segment drawn onto the tool bar's picture and the pixels it
// adds to the window's shape (sent once per 16 events, as the frame timer does). The data are
// long mouse strokes of 2000 moves, 3 to 5 pixels apart. The floor draws the same raw segments
// with a plain antialiased QPainter line and keeps the points in a vector.
#include "whiteboard/widgets/drawn_faces.h"
#include "whiteboard/widgets/tests/fake_desktop_board.h"
#include "whiteboard/widgets/win_mode.h"

#include "bench/floors.h"
#include "platform/testing/qt_app.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kMoves = 2000;

std::vector<QPoint> StrokePoints() {
    std::vector<QPoint> pts;
    for (int i = 0; i <= kMoves; ++i) {
        const double t = i * 0.004;
        pts.emplace_back(int(960 + (200 + 150 * t) * std::cos(t * 6.0)),
                         int(540 + (200 + 150 * t) * std::sin(t * 6.0)));
    }
    return pts;
}

void BM_DesktopPenEvent(benchmark::State& State) {
    vx::testing::TestApp();
    static bool faces = false;
    if (!faces) RegisterDrawnResources();
    faces = true;
    FakeBoard board;
    TfrmWinMode bar(&board);
    bar.SetTag(2);
    bar.setGeometry(0, 0, 1920, 1080);
    bar.FormSetting();
    bar.SetPenColor(0x0000FF);
    bar.SetPenWidth(State.range(0));
    const std::vector<QPoint> pts = StrokePoints();

    auto stroke = [&] {
        TDesktopPenMachine& m = bar.Machine();
        m.MouseDown(pts[0], 0);
        for (int i = 1; i <= kMoves; ++i) {
            m.MouseMove(pts[size_t(i)], 0);
            if (i % 16 == 0) bar.ApplyShape();
        }
        m.MouseUp(pts.back(), 0);
        bar.ApplyShape();
    };
    auto reset = [&] {
        bar.EraseAllClick();
        bar.Drawing().Clear();
    };
    for (auto _ : State) {
        stroke();
        State.PauseTiming();
        reset();
        State.ResumeTiming();
    }

    QImage canvas(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    std::vector<QPoint> kept;
    kept.reserve(pts.size());
    auto plain = [&] {
        canvas.fill(Qt::transparent);
        kept.clear();
        QPainter g(&canvas);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(Qt::red, double(State.range(0)), Qt::SolidLine, Qt::RoundCap));
        for (size_t i = 1; i < pts.size(); ++i) {
            g.drawLine(pts[i - 1], pts[i]);
            kept.push_back(pts[i]);
        }
    };
    const double floorMs = vx::bench::MedianMs(9, plain);
    const double oursMs = vx::bench::MedianMs(9, [&] {
        stroke();
        reset();
    });
    State.counters["us_per_event"] = oursMs * 1000.0 / (kMoves + 2);
    State.counters["floor_us_per_event"] = floorMs * 1000.0 / kMoves;
    State.counters["ratio"] = floorMs > 0 ? (oursMs / (kMoves + 2)) / (floorMs / kMoves) : 0;
    State.SetLabel("pen width " + std::to_string(State.range(0)));
}
BENCHMARK(BM_DesktopPenEvent)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
