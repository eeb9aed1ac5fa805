// Seeking and stepping through a format 4.3 lesson of 50 000 stroke points (1 000 strokes of 50
// points over 10 notes and ten minutes, slot 0). The jump rebuilds the note at the position;
// its floor draws the same strokes of that note as plain polylines onto the note image loaded
// the same way; "x_floor" is the ratio. The step benchmarks play 500 steps at the start, the
// middle and the end of the lesson: their cost per step should not grow along it.
#include "player/readers/lesson43.h"
#include "player/readers/playback43.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/fake_media.h"

#include "bench/seek_timing.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kNotes = 10, kStrokes = 1000, kPoints = 50;
constexpr double kSeconds = 600.0;
constexpr int kNoteW = 1280, kNoteH = 800;

struct SeekLesson {
    QTemporaryDir dir;
    TLesson43 L;
    TPlayerSurface S;
    TFakeMedia media;
    std::unique_ptr<TPlayback43> pb;

    SeekLesson() {
        L.WorkFolder = dir.path() + "/";
        for (int n = 0; n < kNotes; ++n) {
            QImage img(kNoteW, kNoteH, QImage::Format_RGB32);
            img.fill(Qt::white);
            img.save(L.WorkFolder + QStringLiteral("Note%1.jpg").arg(n), "JPG", 90);
            L.NoteList << QStringLiteral("Note%1.jpg").arg(n);
        }
        Add(ekStartRec, 0.0f, 0, "Note0");
        for (int s = 0; s < kStrokes; ++s) {
            const float t = float(kSeconds * (s + 1) / (kStrokes + 1));
            const int note = s * kNotes / kStrokes;
            if (s > 0 && note != (s - 1) * kNotes / kStrokes)
                Add(ekNoteChange, t - 0.05f, 0, QStringLiteral("Note%1").arg(note));
            const uint16_t id = uint16_t(s + 1);
            Add(ekFree, t, id, QStringLiteral("Note%1").arg(note));
            TEventDetail d;
            d.EventID = id;
            d.PenColor = 0xFF;
            d.PenWidth = 3;
            d.Transparent = 255;
            d.NoteWidth = kNoteW;
            d.NoteHeight = kNoteH;
            d.OriginRF = d.BoundRF = TMyRect{100, 100, 1000, 600};
            L.Events.EDLists[0].Add(d);
            for (int i = 0; i < kPoints; ++i) {
                TFreePenPoints p;
                p.EventID = id;
                p.MediaPos = t + 0.01f * float(i);
                p.MouseAction = i == 0 ? mobDown : (i == kPoints - 1 ? mobUp : mobMove);
                p.oP = p.mP = TMyPoint{100 + i * 20, 100 + (s * 7) % 600};
                L.Events.FreePtsLists[0].Add(p);
            }
        }
        pb = std::make_unique<TPlayback43>(L, S, media);
        pb->Header.CanvasWidth = kNoteW;
        pb->Header.CanvasHeight = kNoteH;
        pb->Header.NoteColor = 0xFFFFFF;
        QDir().mkpath(dir.path() + "/cache2");
        pb->Cache2Folder = dir.path() + "/cache2/";
        pb->BoxWidth = 960;
        pb->BoxHeight = 600;
        S.ViewMode = vmNormal;
        pb->RewindLesson43();
    }
    void Add(TEventKind k, float t, uint16_t id, const QString& note) {
        TEventMaster m;
        m.Kind = k;
        m.MediaPos = t;
        m.EventID = id;
        m.StrData = 0xFFFF;
        m.NoteName = note;
        L.Events.EMLists[0].Add(m);
    }
    void Jump(double t) {
        media.Pos = t;
        pb->JumpContents43(false, t);
    }
};

SeekLesson& TheLesson() {
    static SeekLesson l;
    return l;
}

// The positions the jumps go to: spread over the lesson, each in the middle of a note.
std::vector<double> JumpTargets() {
    return vx::bench::NoteTargets(kNotes, kSeconds);
}

// The floor: the note image loaded and the note's due strokes drawn as plain polylines.
void PlainRedraw(const SeekLesson& l, double t) {
    QString note;
    for (const auto& em : l.L.Events.EMLists[0])
        if (em->MediaPos <= t) note = em->NoteName;
    QImage w(l.L.WorkFolder + note + ".jpg");
    w = w.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter g(&w);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    std::vector<QPoint> line;
    const auto& pts = l.L.Events.FreePtsLists[0];
    int p = 0;
    for (const auto& em : l.L.Events.EMLists[0]) {
        if (em->Kind != ekFree) continue;
        line.clear();
        for (; p < pts.Count() && pts[p]->EventID == em->EventID; ++p)
            line.push_back(QPoint(pts[p]->oP.X, pts[p]->oP.Y));
        if (em->MediaPos <= t && em->NoteName == note) g.drawPolyline(line.data(), int(line.size()));
    }
}

using vx::bench::Median;

template <class F> double MedianMs(F&& f) {
    return vx::bench::MedianOverTargetsMs(JumpTargets(), f);
}

void BM_Jump43_50kPoints(benchmark::State& state) {
    SeekLesson& l = TheLesson();
    std::vector<double> medians;
    for (auto _ : state)
        medians.push_back(MedianMs([&](double t) { l.Jump(t); }));
    const double floor = MedianMs([&](double t) { PlainRedraw(l, t); });
    state.counters["points"] = double(l.L.Events.FreePtsLists[0].Count());
    state.counters["median_jump_ms"] = Median(medians);
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = Median(medians) / floor;
}
BENCHMARK(BM_Jump43_50kPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainRedrawFloor(benchmark::State& state) {
    SeekLesson& l = TheLesson();
    for (auto _ : state)
        benchmark::DoNotOptimize(MedianMs([&](double t) { PlainRedraw(l, t); }));
}
BENCHMARK(BM_PlainRedrawFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// 500 play steps from a seek to Arg percent of the lesson, the clock 10 ms on per step; the
// starts lie inside notes, so no note change (a snapshot written, an image read) is counted.
void BM_Step43(benchmark::State& state) {
    SeekLesson& l = TheLesson();
    const double start = kSeconds * double(state.range(0)) / 100.0;
    double perStep = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        l.Jump(start);
        l.media.State = mpsPlaying;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 500; ++k) {
            l.media.Pos += 0.01;
            l.pb->PlayStep43(0);
        }
        perStep =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 500.0;
    }
    state.counters["us_per_step"] = perStep;
}
BENCHMARK(BM_Step43)->Arg(5)->Arg(45)->Arg(85)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
