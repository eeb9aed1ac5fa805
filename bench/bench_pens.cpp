// A live pen segment: one raw input point handed to the smoothing pen, which smooths it and
// draws the new piece of the stroke into a full-HD note image. At 100 input events a second
// each segment must cost well under a millisecond for the stroke to follow the pen.
#include "whiteboard/render/dab_raster.h"
#include "whiteboard/render/note_replay.h"
#include "whiteboard/render/smooth_pen.h"
#include "whiteboard/render/tests/varied_note.h"

#include "bench/floors.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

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

// One brush dab's coverage, as the pressure brush plots it: every size up to the largest at a
// quarter-pixel spread of places, untransformed (arg 0) or turned (arg 1). Beside it the floor:
// the painter's own antialiased fill of the same ellipse into a small image.
std::vector<QRectF> DabBoxes() {
    std::vector<QRectF> boxes;
    for (int q = 0; q <= 30; ++q) {
        const double s = TSmoothPen::TabletDabSize(float(q));
        for (int f = 0; f < 16; ++f)
            boxes.emplace_back(200.0 + f * 0.26, 100.0 + f * 0.37, s, s);
    }
    return boxes;
}
QTransform DabTransform(bool Turned) {
    QTransform t;
    if (Turned) {
        t.translate(220, 120);
        t.rotate(40);
        t.translate(-220, -120);
    }
    return t;
}

void BM_DabRaster(benchmark::State& state) {
    const auto boxes = DabBoxes();
    const QTransform t = DabTransform(state.range(0) != 0);
    TDabRaster raster;
    size_t i = 0;
    for (auto _ : state) {
        const QRectF dev = t.mapRect(boxes[i]);
        const int ox = int(std::floor(dev.left())) - 1, oy = int(std::floor(dev.top())) - 1;
        const int side = int(std::ceil(std::max(dev.right() - ox, dev.bottom() - oy))) + 2;
        benchmark::DoNotOptimize(
            raster.Render(boxes[i].x(), boxes[i].y(), boxes[i].width(), boxes[i].height(), t, ox, oy, side));
        i = i + 1 < boxes.size() ? i + 1 : 0;
    }
}
BENCHMARK(BM_DabRaster)->ArgNames({"turned"})->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_DabRasterFloor(benchmark::State& state) {
    const auto boxes = DabBoxes();
    QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(DabTransform(state.range(0) != 0));
    size_t i = 0;
    for (auto _ : state) {
        QPainterPath path;
        path.addEllipse(boxes[i]);
        painter.fillPath(path, Qt::white);
        i = i + 1 < boxes.size() ? i + 1 : 0;
    }
}
BENCHMARK(BM_DabRasterFloor)->ArgNames({"turned"})->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// The first redraw of the pressure-brush strokes of the varied note (one plain, one turned and
// both tall enough to be replayed in bands, one partly erased) at 1920 x 1080 on Threads
// threads, with nothing kept from an earlier redraw: the kept layers are made, then blended.
// Beside it the floor: the same strokes as plain polylines on all cores.
void BM_TabletStrokesFirstRedraw(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    TEventModel model;
    vx::testing::TVariedNote note(model, folder, kWidth, kHeight);
    note.Stroke(ekBrush, 80, kHeight / 4, 150, kWidth / 170.0, kHeight / 6.0, 0xFF00FF, 6, 0, 255, true);
    note.Stroke(ekBrush, kWidth / 8, kHeight / 2, 160, kWidth / 200.0, kHeight / 2.6, 0x2288FF, 7, 1, 255,
                true)
        ->Angle = 40.0f;
    note.Stroke(ekBrush, kWidth / 2, kHeight / 3, 200, 3.0, 120.0, 0x22FF88, 9, 2, 255, true);
    const QString entry = "1.bmp";
    TPageLook look;
    look.Folder = folder;
    look.KeepLayers = true;
    QImage page(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const int threads = int(state.range(0));
    const vx::bench::TPlainStrokes plain(model, page.size());
    const double floorMs = vx::bench::MedianMs(5, [&] { plain.Draw(page.size()); });
    for (auto _ : state) {
        TNoteRenderer renderer; // nothing kept
        page.fill(Qt::white);
        renderer.DrawNote(model, &entry, page, look, threads);
    }
    state.counters["floor_ms"] = floorMs;
}
BENCHMARK(BM_TabletStrokesFirstRedraw)->ArgNames({"threads"})->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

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
