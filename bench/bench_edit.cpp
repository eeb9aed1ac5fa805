// One applied edit on a busy note: 100 moves of one object, driven through the select tool, on
// a note of 500 objects (free strokes, figures and lines). Every move redraws the note and
// records a snapshot of all 500 objects, so the run writes 50 000 modify records. Prints the
// time per edit and the memory the records added.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"

#include "platform/testing/qt_app.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Resident memory of the process in bytes.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct Scene {
    QTemporaryDir dir;
    std::unique_ptr<TfrmCanvas> board;

    Scene() {
        vx::testing::TestApp();
        ConfigInfo = TInfo{};
        ConfigInfo.NoteColor = 16;
        CurrPenWidth = 3;
        NoteList = QStringList{"1.bmp"};
        WorkFolder = dir.path() + "/";
        QImage paper(1920, 1080, QImage::Format_RGB32);
        paper.fill(Qt::white);
        paper.save(WorkFolder + "1.bmp", "BMP");
        board = std::make_unique<TfrmCanvas>();
        board->setGeometry(0, 0, 1920, 1080);
        board->show();
        board->CreateMemBmp();
        board->pb->resize(board->MemBMP.size());
        board->SetCurrNote(1);
        board->SetPenColor(0x0000FF);

        std::mt19937 rng(11);
        std::uniform_int_distribution<int> x(100, 1700), y(100, 900), d(20, 150);
        auto drag = [&](TEventKind tool, QPoint a, QPoint b, int steps) {
            board->SetEventKind(tool);
            board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, a.x(), a.y());
            for (int i = 1; i <= steps; ++i) {
                const QPoint p = a + (b - a) * i / steps + QPoint(0, (i % 7) - 3);
                board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
            }
            board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, b.x(), b.y());
        };
        // The object that gets moved, drawn first so it lies under the others' draw order.
        drag(ekFillRect, {20, 20}, {80, 80}, 4);
        for (int i = 1; i < 500; ++i) {
            const QPoint a(x(rng), y(rng)), b = a + QPoint(d(rng), d(rng) / 2);
            switch (i % 4) {
            case 0:
            case 1:
                drag(ekFree, a, b, 40);
                break;
            case 2:
                drag(i % 8 == 2 ? ekRect : ekEllipse, a, b, 5);
                break;
            default:
                drag(ekLine, a, b, 5);
                break;
            }
        }
    }
};

void BM_MoveOnAFullNote(benchmark::State& state) {
    Scene scene;
    TfrmCanvas& b = *scene.board;
    TEventModel& m = b.Events();
    b.SetEventKind(ekSelect);
    const int recordsBefore = m.ModifyEventLists[0].Count();
    malloc_trim(0);
    const size_t heapBefore = mallinfo2().uordblks;
    const long residentBefore = ResidentBytes();
    int k = 0;
    double pressMs = 0, dragMs = 0, releaseMs = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        // Back and forth by 20 pixels, pressed inside the object wherever it is.
        const QPoint from = k % 2 == 0 ? QPoint(50, 50) : QPoint(70, 70);
        const QPoint to = k % 2 == 0 ? QPoint(70, 70) : QPoint(50, 50);
        const auto t0 = Clock::now();
        b.pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, from.x(), from.y());
        const auto t1 = Clock::now();
        b.pbMouseMove(Qt::LeftButton, Qt::NoModifier, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        b.pbMouseMove(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        const auto t2 = Clock::now();
        b.pbMouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        const auto t3 = Clock::now();
        pressMs += ms(t0, t1);
        dragMs += ms(t1, t2);
        releaseMs += ms(t2, t3);
        ++k;
    }
    const size_t heapAfter = mallinfo2().uordblks;
    const int records = m.ModifyEventLists[0].Count() - recordsBefore;
    state.counters["modify_records"] = records;
    state.counters["press_ms"] = pressMs / k;
    state.counters["drag_ms"] = dragMs / k;
    state.counters["release_ms"] = releaseMs / k;
    state.counters["heap_KiB_added"] = double(heapAfter - heapBefore) / 1024.0;
    state.counters["resident_KiB_added"] = double(ResidentBytes() - residentBefore) / 1024.0;
    state.counters["bytes_per_record"] = records ? double(heapAfter - heapBefore) / records : 0.0;
    if (records != 100 * 500)
        state.SkipWithError("the edits did not record one snapshot of 500 objects each");
}
BENCHMARK(BM_MoveOnAFullNote)->Iterations(100)->Unit(benchmark::kMillisecond);

// The two parts of an edit on the same note: the full redraw, and the snapshot alone.
void BM_RedrawOfTheNote(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        scene.board->UpdateCanvas(true, true);
}
BENCHMARK(BM_RedrawOfTheNote)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_SnapshotOfTheNote(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        scene.board->AddModifyEvents(ekDel);
}
BENCHMARK(BM_SnapshotOfTheNote)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
