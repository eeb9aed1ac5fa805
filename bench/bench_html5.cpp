// Writing a lesson's HTML5 replay page: 2 000 strokes of 100 points each in 20 chunks, beside a
// floor that writes the same number of bytes of text into the same folder ("x_floor").
#include "whiteboard/documents/html5_page.h"
#include "whiteboard/documents/tests/html5_lesson.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// 2 000 masters of 100 points, a note change before every 100 strokes, points 12 ms apart.
struct BigLesson {
    html5_test::Lesson L;
    BigLesson() {
        float t = 0.0f;
        for (int s = 0; s < 2000; ++s) {
            if (s % 100 == 0) L.NoteChange(t, QString("note%1").arg(s / 100));
            std::vector<html5_test::TimedPoint> pts;
            for (int i = 0; i < 100; ++i)
                pts.push_back({t + float(i) * 0.012f, 100 + i * 3, 100 + (s % 500) + (i % 7)});
            L.Stroke(QString("note%1").arg(s / 100), pts, 255, 3);
            t += 1.5f;
        }
    }
};

qint64 FolderBytes(const QString& folder) {
    qint64 n = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        n += f.size();
    return n;
}

// The same number of bytes of text written as plain lines into one file, best of five.
double FloorSeconds(const QString& folder, qint64 bytes) {
    const QByteArray line = QByteArray(78, 'x') + "\r\n";
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = Clock::now();
        QByteArray text;
        text.reserve(bytes + line.size());
        while (text.size() < bytes)
            text += line;
        QFile f(folder + "floor.txt");
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

void BM_MakeHtml5Lesson(benchmark::State& state) {
    const BigLesson lesson;
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    THtml5Options o;
    o.Width = 1920;
    o.Height = 1080;
    o.Random = [] { return 1u; };
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        MakeHtml5(lesson.L.M, o, folder);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const qint64 bytes = FolderBytes(folder);
    const double perIteration = seconds / double(state.iterations());
    const double floor = FloorSeconds(folder, bytes);
    state.counters["MB_written"] = double(bytes) / 1e6;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["x_floor"] = perIteration / floor;
}
BENCHMARK(BM_MakeHtml5Lesson)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
