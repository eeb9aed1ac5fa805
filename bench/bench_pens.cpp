// A live pen segment: one raw input point handed to the smoothing pen, which smooths it and
// draws the new piece of the stroke into a full-HD note image. At 100 input events a second
// each segment must cost well under a millisecond for the stroke to follow the pen.
#include "whiteboard/render/smooth_pen.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Raw points on a wavy loop over the note, `step` pixels apart.
std::vector<QPoint> PenPath(double step) {
    std::vector<QPoint> points;
    const double radius = 400.0;
    const int count = static_cast<int>(2 * M_PI * radius / step);
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        const double wobble = 30.0 * std::sin(7 * a);
        points.emplace_back(static_cast<int>(kWidth / 2 + (radius + wobble) * std::cos(a)),
                            static_cast<int>(kHeight / 2 + (radius + wobble) * std::sin(a)));
    }
    return points;
}

// Arguments: pen width, pixels between raw points, tablet brush (0/1).
void BM_LivePenSegment(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const auto path = PenPath(static_cast<double>(state.range(1)));
    const bool tablet = state.range(2) != 0;

    QImage note(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    note.fill(Qt::white);
    QPainter painter(&note);
    painter.setRenderHint(QPainter::Antialiasing);

    TSmoothPen pen;
    pen.PenKind = tablet ? TPenKind::pkBrushPen : TPenKind::pkNormalPen;
    pen.isTablet = tablet;
    pen.PenColor = 0x00C06020;
    pen.PenWidth = width;
    pen.fLive = true;
    pen.NewPressLineSize = 0;
    pen.Down_Pen(&painter, path[0].x(), path[0].y());

    size_t i = 1;
    int64_t segments = 0;
    for (auto _ : state) {
        // Pressure swings between a third and all of the brush's full width.
        pen.NewPressLineSize = width * 2.1 * (0.66 + 0.33 * std::sin(i * 0.05));
        pen.Move_Pen(path[i].x(), path[i].y(), false, false);
        pen.OldPressLineSize = pen.NewPressLineSize;
        i = i + 1 < path.size() ? i + 1 : 0;
        ++segments;
    }
    pen.Up_Pen(path[i].x(), path[i].y(), true);
    state.counters["segments/s"] =
        benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LivePenSegment)
    ->ArgNames({"width", "step", "tablet"})
    ->Args({1, 10, 0})
    ->Args({10, 10, 0})
    ->Args({1, 40, 0})
    ->Args({10, 40, 0})
    ->Args({1, 10, 1})
    ->Args({10, 10, 1})
    ->Unit(benchmark::kMicrosecond);

// The floor of the plain pen: the painter draws each input event's line once, straight from the
// last raw point to the new one with the same round pen, without smoothing or steps.
void BM_LivePenFloor(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const auto path = PenPath(static_cast<double>(state.range(1)));
    QImage note(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    note.fill(Qt::white);
    QPainter painter(&note);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x60, 0xC0), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    size_t i = 1;
    for (auto _ : state) {
        painter.drawLine(path[i - 1], path[i]);
        i = i + 1 < path.size() ? i + 1 : 1;
    }
}
BENCHMARK(BM_LivePenFloor)
    ->ArgNames({"width", "step"})
    ->Args({1, 10})
    ->Args({10, 10})
    ->Args({1, 40})
    ->Args({10, 40})
    ->Unit(benchmark::kMicrosecond);

// Replay of a whole stroke of 200 points: the path is collected and drawn once at the end.
void BM_ReplayStroke(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const auto path = PenPath(10.0);
    QImage note(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    note.fill(Qt::white);
    QPainter painter(&note);
    painter.setRenderHint(QPainter::Antialiasing);
    TSmoothPen pen;
    for (auto _ : state) {
        pen.PenKind = TPenKind::pkNormalPen;
        pen.isTablet = false;
        pen.PenColor = 0x00C06020;
        pen.PenWidth = width;
        pen.fLive = false;
        pen.Down_Pen(&painter, path[0].x(), path[0].y());
        for (size_t i = 1; i < 200; ++i)
            pen.Move_Pen(path[i].x(), path[i].y(), true, false);
        pen.Up_Pen(path[200].x(), path[200].y(), false);
    }
}
BENCHMARK(BM_ReplayStroke)->ArgNames({"width"})->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
