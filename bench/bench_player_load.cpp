// Loading a one-hour lesson of 500 000 stroke points (5 000 strokes over 50 notes, slot 0, and
// a second pen in slot 1) into the player's format 4.3 reader. The floor reads the same record
// files into memory and decodes every record with plain means; "x_floor" is the ratio of their
// medians over the runs.
#include "player/readers/lesson43.h"
#include "whiteboard/model/record_streams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/byteorder.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kNotes = 50, kStrokes = 5000, kPointsPerStroke = 100;
constexpr double kSeconds = 3600.0;

struct Lesson {
    QTemporaryDir dir;
    QString work;
    Lesson() {
        work = dir.path() + "/";
        for (int slot = 0; slot < 2; ++slot) {
            TEMStorage em;
            TEDStorage ed;
            TFreePenStorage pts;
            const int strokes = slot == 0 ? kStrokes * 9 / 10 : kStrokes / 10;
            for (int s = 0; s < strokes; ++s) {
                const float t = float(kSeconds * s / strokes);
                TEMInfo m;
                m.MediaPos = t;
                m.Kind = ekFree;
                m.EventID = uint16_t(s);
                m.StrData = 0xFFFF;
                m.Scale = 1.0f;
                m.TouchIndex = uint8_t(slot);
                m.NoteName = QStringLiteral("Note%1").arg(s * kNotes / strokes);
                em.SaveRec(m);
                TEDInfo d;
                d.EventID = uint16_t(s);
                d.OriginRF = d.BoundRF = TMyRect{100, 100, 200, 200};
                d.PenColor = 0xFF;
                d.PenWidth = 3;
                d.Transparent = 255;
                d.NoteWidth = 1280;
                d.NoteHeight = 800;
                ed.SaveRec(d);
                for (int i = 0; i < kPointsPerStroke; ++i) {
                    TFreePenInfo p;
                    p.EventID = uint16_t(s);
                    p.MediaPos = t + 0.01f * float(i);
                    p.MouseAction = i == 0 ? mobDown : (i == kPointsPerStroke - 1 ? mobUp : mobMove);
                    p.oP = p.mP = TMyPoint{100 + i * 2, 100 + (s % 200)};
                    pts.SaveRec(p);
                }
            }
            em.SaveRecToFile(work + QStringLiteral("EM_%1.dat").arg(slot));
            ed.SaveRecToFile(work + QStringLiteral("ED_%1.dat").arg(slot));
            pts.SaveRecToFile(work + QStringLiteral("FreePts_%1.dat").arg(slot));
        }
        QFile notes(work + "Notes.inx");
        notes.open(QIODevice::WriteOnly);
        for (int n = 0; n < kNotes; ++n)
            notes.write(QStringLiteral("Note%1.jpg\r\n").arg(n).toLatin1());
        QFile str(work + "StrData.dat");
        str.open(QIODevice::WriteOnly);
    }
};

Lesson& TheLesson() {
    static Lesson l;
    return l;
}

// The floor: the same files read whole and every record's fields decoded into plain vectors.
int64_t PlainRead(const QString& work) {
    int64_t sum = 0;
    for (int slot = 0; slot < 2; ++slot) {
        for (const char* prefix : {"EM_", "ED_", "FreePts_"}) {
            QFile f(work + prefix + QString::number(slot) + ".dat");
            f.open(QIODevice::ReadOnly);
            const QByteArray b = f.readAll();
            const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
            const int size = prefix[0] == 'F' ? 27 : (prefix[1] == 'M' ? 40 : 75);
            std::vector<std::array<int32_t, 4>> recs;
            recs.reserve(size_t(b.size() / size));
            for (qsizetype at = 0; at + size <= b.size(); at += size)
                recs.push_back({vx::le::GetU16(p + at), vx::le::GetI32(p + at + 2),
                                vx::le::GetI32(p + at + 11), vx::le::GetI32(p + at + 15)});
            sum += int64_t(recs.size());
            benchmark::DoNotOptimize(recs.data());
        }
    }
    return sum;
}

constexpr int kRuns = 21;

// The median of the times, in seconds: a shared machine's stray pauses fall outside it, for the
// floor and the load alike.
double MedianSeconds(std::vector<double> Times) {
    std::sort(Times.begin(), Times.end());
    return Times[Times.size() / 2];
}

double FloorSeconds() {
    static const double seconds = [] {
        std::vector<double> times;
        for (int i = 0; i < kRuns; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(PlainRead(TheLesson().work));
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return MedianSeconds(times);
    }();
    return seconds;
}

void BM_LoadLesson43_500kPoints(benchmark::State& state) {
    Lesson& l = TheLesson();
    TLesson43 lesson;
    lesson.WorkFolder = l.work;
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        lesson.LoadLesson43();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(lesson.Events.FreePtsLists[0].Count());
    }
    const double per = MedianSeconds(times);
    state.counters["points"] =
        double(lesson.Events.FreePtsLists[0].Count() + lesson.Events.FreePtsLists[1].Count());
    state.counters["floor_ms"] = FloorSeconds() * 1000.0;
    state.counters["x_floor"] = per / FloorSeconds();
}
BENCHMARK(BM_LoadLesson43_500kPoints)->Unit(benchmark::kMillisecond)->Iterations(kRuns);

void BM_PlainReadFloor(benchmark::State& state) {
    Lesson& l = TheLesson();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainRead(l.work));
}
BENCHMARK(BM_PlainReadFloor)->Unit(benchmark::kMillisecond)->Iterations(kRuns);

} // namespace

BENCHMARK_MAIN();
