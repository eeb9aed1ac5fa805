// Cost of the board's settings file at start and close, and of loading a language file.
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/settings_file.h"

#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A product folder holding a complete settings file, as after a normal close.
struct ConfigFolder {
    // Must stay declared before program, whose initialiser calls dir.filePath; members are
    // initialised in declaration order.
    QTemporaryDir dir;
    QString program;
    ConfigFolder() : program(dir.filePath("Scribora 4")) {
        TInfo info;
        QStringList gallery;
        int32_t width = 0;
        // The folder is new and holds no settings file yet. Whatever this read leaves in info,
        // gallery and width is written back below, with two gallery entries added, to give the
        // benchmarks a file to read.
        ReadConfigFrom(program, 1920, info, gallery, width);
        gallery << "Maps|/home/teacher/Pictures/maps"
                << "Music|/home/teacher/Pictures/music";
        WriteConfigTo(program, info, gallery, width, ConfigBoardStateOf(info));
    }
};

void BM_ReadConfig(benchmark::State& state) {
    ConfigFolder folder;
    TInfo info;
    QStringList gallery;
    int32_t width = 0;
    for (auto _ : state) {
        ReadConfigFrom(folder.program, 1920, info, gallery, width);
        benchmark::DoNotOptimize(info.FloatingX);
    }
}
BENCHMARK(BM_ReadConfig)->Unit(benchmark::kMicrosecond);

void BM_WriteConfig(benchmark::State& state) {
    ConfigFolder folder;
    TInfo info;
    QStringList gallery;
    int32_t width = 0;
    // Fills the values once from the prepared file, and the board state is derived from them
    // before the loop, so that the loop times the write alone.
    ReadConfigFrom(folder.program, 1920, info, gallery, width);
    const TConfigBoardState board = ConfigBoardStateOf(info);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteConfigTo(folder.program, info, gallery, width, board));
}
BENCHMARK(BM_WriteConfig)->Unit(benchmark::kMicrosecond);

void BM_LoadLanguageFile(benchmark::State& state) {
    // Fetched once outside the loop; each round then parses the bytes into a fresh TIniFile and
    // loads the texts, without reading a file from disk here.
    const QByteArray bytes = EnglishLanguageFileBytes();
    for (auto _ : state) {
        vx::TIniFile file;
        file.LoadFromBytes(bytes);
        LoadLangTexts(file);
    }
}
BENCHMARK(BM_LoadLanguageFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
