// Seeking in a 4.1.18x lesson of 20 000 main records (each with its recorded state and its
// header; every tenth a stroke of ten points) over 10 notes and ten minutes. The jump rebuilds
// the note at the position; its floor loads the same note image and draws the same due objects
// in their latest states as plain rectangles and polylines; "x_floor" is the ratio.
#include "player/readers/lesson41.h"
#include "player/readers/playback41.h"
#include "player/readers/player_surface.h"
#include "player/readers/tests/fake_media.h"
#include "player/readers/tests/lesson41_bytes.h"

#include "bench/seek_timing.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace lesson41_bytes;

// The record count must divide evenly by kNotes: the note changes are placed at every 2,000th
// record, and that has to agree with the note number computed from the record index. One record in
// ten is a stroke, which gives 2,000 strokes and 20,000 points.
constexpr int kRecords = 20000, kNotes = 10, kStrokeEvery = 10, kPoints = 10;
constexpr double kSeconds = 600.0;
constexpr int kNoteW = 1280, kNoteH = 800;

QByteArray NoteName(int n) {
    return QByteArray("Note") + QByteArray::number(n) + ".png";
}

// Holds the generated lesson on disk and the playback opened on it. pb is built from L, S and
// media, so it is declared last: members are destroyed in reverse order, and it goes before the
// objects it was given.
struct SeekLesson41 {
    QTemporaryDir dir;
    TLesson41 L;
    TPlayerSurface S;
    TFakeMedia media;
    std::unique_ptr<TPlayback41> pb;

    SeekLesson41() {
        const QString folder = dir.path() + "/";
        QByteArray main, details, headers, recPts, notes;
        for (int n = 0; n < kNotes; ++n) {
            QImage img(kNoteW, kNoteH, QImage::Format_RGB32);
            img.fill(Qt::white);
            img.save(folder + NoteName(n), "PNG");
            notes += NoteName(n) + "\r\n";
        }
        int id = 1;
        // id runs ahead of i because each note change takes an id of its own. Record 0 is preceded
        // by background id 1 and gets id 2; record 2,000 is preceded by note change id 2002 and
        // gets id 2003.
        for (int i = 0; i < kRecords; ++i, ++id) {
            // Dividing by kRecords + 1 keeps the times strictly inside the lesson, from about 0.03
            // s to about 599.97 s, one record roughly every 30 ms.
            const double t = kSeconds * (i + 1) / (kRecords + 1);
            // Integer division: record 1,999 gives 19,990 / 20,000 = 0 and record 2,000 gives 1.
            // The file names count from 0, while the records carry note + 1.
            const int note = i * kNotes / kRecords;
            const QByteArray bg = NoteName(note);
            // A note change lies 1 ms before the first object of its note, which is still after
            // the last object of the previous note, so the times keep rising. The opening
            // background sits at 0.0.
            if (i % (kRecords / kNotes) == 0) {
                main += Main(i == 0 ? ntBackground : ntNoteChange, id, i == 0 ? 0.0 : t - 0.001, note + 1,
                             bg.constData());
                headers += Header(id, id, i == 0 ? 0.0 : t - 0.001);
                ++id;
            }
            Shape g;
            g.noteW = kNoteW;
            g.noteH = kNoteH;
            // The multipliers scatter the shapes repeatably. The largest start is 1119, 719, and a
            // stroke adds at most 72 and 27, so everything stays inside the 1280 x 800 note.
            g.bx = float(20 + (i * 37) % 1100);
            g.by = float(20 + (i * 53) % 700);
            g.bw = g.bh = 40;
            g.msx = int(g.bx);
            g.msy = int(g.by);
            g.mex = g.msx + 60;
            g.mey = g.msy + 30;
            g.width = 3;
            const bool stroke = i % kStrokeEvery == 0;
            // Strokes take the multiples of ten, so each ten records hold one stroke, five
            // rectangles (the odd ones) and four lines.
            const uint8_t kind = stroke ? ntFree : (i % 2 ? ntRect : ntLine);
            main += Main(kind, id, t, note + 1, bg.constData(), g);
            details += Detail(kind, kind, id, id, t, note + 1, bg.constData(), g);
            headers += Header(id, id, t);
            // Points are appended in the order of their strokes' ids, which PlainRedraw needs to
            // read them with a single cursor. Ten points span 9 ms, so a stroke ends before the
            // next record begins.
            if (stroke)
                for (int k = 0; k < kPoints; ++k)
                    recPts +=
                        RecPt(id, t + 0.001 * k, k == 0 ? makDown : (k == kPoints - 1 ? makUp : makMove),
                              g.msx + 8 * k, g.msy + 3 * k);
        }
        lesson_bytes::WriteFile(folder + "MainEvt.evt", main);
        lesson_bytes::WriteFile(folder + "RecDetail.evt", details);
        lesson_bytes::WriteFile(folder + "RecHeader.evt", headers);
        lesson_bytes::WriteFile(folder + "Pts.evt", {});
        lesson_bytes::WriteFile(folder + "RecPts.evt", recPts);
        lesson_bytes::WriteFile(folder + "Notes.inx", notes);
        // Loading has to follow the writes above, since it reads the lesson from that folder. The
        // playback is then given its canvas and box sizes before OpenLesson; 960 x 600 is the note
        // at three quarters, with the same proportions.
        L.Load(folder, TFormat41::f41181);
        pb = std::make_unique<TPlayback41>(L, S, media);
        pb->Header.CanvasWidth = kNoteW;
        pb->Header.CanvasHeight = kNoteH;
        pb->Header.NoteColor = 0xFFFFFF;
        pb->BoxWidth = 960;
        pb->BoxHeight = 600;
        S.ViewMode = vmNormal;
        pb->OpenLesson();
    }
    void Jump(double t) {
        // The fake media is moved first, so that its position already agrees with t when the
        // contents are rebuilt.
        media.Pos = t;
        pb->JumpContents(t, false);
    }
};

SeekLesson41& TheLesson() {
    // Built on the first call and shared by both benchmarks, which fetch it before their timed
    // loops so that generating the files is not counted.
    static SeekLesson41 l;
    return l;
}

std::vector<double> JumpTargets() {
    return vx::bench::NoteTargets(kNotes, kSeconds);
}

// The floor: the note image of the position loaded, its due objects drawn once each as plain
// lines, rectangles and polylines.
void PlainRedraw(const SeekLesson41& l, double t) {
    const auto& objs = l.L.Main().DrawObjList;
    QString note;
    // There is no early exit: the last object in list order that has started by t decides the
    // note.
    for (const auto& o : objs)
        if (o.MediaPos <= t) note = o.BGName;
    // The picture is read from disk on each call, so decoding it is part of the floor.
    QImage w(l.L.WorkFolder + note);
    w = w.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter g(&w);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const auto& pts = l.L.Main().RecPointsList;
    size_t p = 0;
    std::vector<QPoint> line;
    for (const auto& o : l.L.Main().RecDetailObjList) {
        const bool due = o.MediaPos <= t && o.BGName == note;
        if (o.Kind == ntFree) {
            line.clear();
            // The cursor moves past a stroke's points even when the stroke is not due. If they
            // were left behind, the next stroke's id would not match at p and it would come out
            // empty.
            for (; p < pts.size() && pts[p].DetailParentNum == o.DetailID; ++p)
                line.push_back(QPoint(pts[p].mPX, pts[p].mPY));
            if (due) g.drawPolyline(line.data(), int(line.size()));
        } else if (due && o.Kind == ntRect) {
            g.drawRect(QRectF(o.BoundRF.X, o.BoundRF.Y, o.BoundRF.Width, o.BoundRF.Height));
        } else if (due) {
            g.drawLine(o.msP, o.meP);
        }
    }
}

using vx::bench::Median;

template <class F> double MedianMs(F&& f) {
    return vx::bench::MedianOverTargetsMs(JumpTargets(), f);
}

void BM_Jump41_20kRecords(benchmark::State& state) {
    SeekLesson41& l = TheLesson();
    std::vector<double> medians;
    for (auto _ : state)
        medians.push_back(MedianMs([&](double t) { l.Jump(t); }));
    // Measured after the timed loop, over the same targets as the jumps, so the ratio compares
    // like with like.
    const double floor = MedianMs([&](double t) { PlainRedraw(l, t); });
    state.counters["records"] = double(l.L.Main().DrawObjList.size());
    state.counters["median_jump_ms"] = Median(medians);
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = Median(medians) / floor;
}
BENCHMARK(BM_Jump41_20kRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainRedrawFloor41(benchmark::State& state) {
    SeekLesson41& l = TheLesson();
    for (auto _ : state)
        benchmark::DoNotOptimize(MedianMs([&](double t) { PlainRedraw(l, t); }));
}
BENCHMARK(BM_PlainRedrawFloor41)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
