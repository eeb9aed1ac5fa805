// Full redraw (DrawBS) of a varied note: a note picture, two inserted pictures (one large, one
// rotated), forty figures, long and short free strokes, highlighter, both brushes and partial
// erases, at the note's own size (1920 x 1080) and zoomed to twice that; the threads a redraw
// uses are VANTORIX_REDRAW_THREADS (all cores when unset). Also the cost of decoding a note
// picture against taking it from the picture cache.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/render/picture_cache.h"
#include "whiteboard/render/tests/varied_note.h"

#include "platform/testing/qt_app.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/floors.h"

#include <chrono>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

void BM_DrawBS_VariedNote(benchmark::State& state) {
    vx::testing::TestApp();
    ConfigInfo = TInfo{};
    ConfigInfo.NoteColor = 16;
    WorkFolder = Folder().path() + "/";
    NoteList = QStringList{"1.bmp", "2.bmp"};
    const int zoom = int(state.range(0));
    auto board = std::make_unique<TfrmCanvas>();
    board->resize(1920 * zoom, 1080 * zoom);
    board->CreateMemBmp();
    vx::testing::TVariedNote(board->Events(), WorkFolder, 1920, 1080).Build(int(state.range(1)));
    vx::bench::RedrawsBesideTheFloor(state, board->Events(), board->MemBMP.size(), [&] { board->DrawBS(); });
    state.counters["objects"] = board->Events().EMLists[0].Count() + board->Events().EMLists[1].Count() +
                                board->Events().EMLists[2].Count() + board->Events().EMLists[3].Count();
}
BENCHMARK(BM_DrawBS_VariedNote)->Args({1, 500})->Args({2, 500})->Unit(benchmark::kMillisecond)->MinTime(2.0);

QString NotePicture() {
    const QString path = Folder().path() + "/paper.bmp";
    if (!QFile::exists(path)) {
        QImage img(1920, 1080, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
        img.save(path, "BMP");
    }
    return path;
}

void BM_NotePicture_Decode(benchmark::State& state) {
    vx::testing::TestApp();
    const QString path = NotePicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPictureArgb(path));
}
BENCHMARK(BM_NotePicture_Decode)->Unit(benchmark::kMillisecond);

void BM_NotePicture_Cached(benchmark::State& state) {
    vx::testing::TestApp();
    const QString path = NotePicture();
    TPictureCache cache;
    cache.Get(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.Get(path));
}
BENCHMARK(BM_NotePicture_Cached)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
