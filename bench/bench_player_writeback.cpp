// Writing bookmarks and the view position back into a lesson of 100 MB (a stored sound file of
// 96 MB, 40 note pictures, record files). The floor copies the same archive with plain means
// (read whole, write beside, rename over), which any rewrite of the file costs; "x_floor" is the
// ratio.
#include "platform/zipfile.h"
#include "player/files/lesson_open.h"
#include "player/files/lesson_writeback.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/floors.h"

#include <cstdio>

namespace {

// The constructor writes the parts into a source folder, zips them into lesson.qwt, deletes the
// source and opens the archive, so that a save works on a lesson opened in the ordinary way. The
// destructor removes the work folders, which the temporary directory does not own.
struct Lesson {
    QTemporaryDir dir;
    QString file;
    TPlayerFolders folders;
    TOpenLesson open;
    Lesson() {
        const QString src = dir.path() + "/src";
        QDir().mkpath(src);
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(src + "/" + name);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        };
        QByteArray header(528, '\0');
        header[160] = 9;
        header.replace(161, 9, "4.1.17.10");
        write("QWT.dat", header);
        // Random bytes hardly compress, so the archive stays near its full size; the fixed seed
        // gives the same content on each run. The size is a multiple of four, so filling by 32-bit
        // words leaves no tail.
        QByteArray noise(96 << 20, '\0');
        QRandomGenerator rng(7);
        rng.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        write("$Audio.wma", noise);
        // Each picture is a different 100,000-byte slice of the noise, 4 MB in total.
        for (int n = 0; n < 40; ++n)
            write(QStringLiteral("Note%1.jpg").arg(n), noise.mid(n * 100000, 100000));
        write("EM0.dat", QByteArray(400000, '\x11'));
        write("Notes.inx", "Note0.jpg\r\n");
        file = dir.path() + "/lesson.qwt";
        vx::ZipFolderFiles(src, file);
        QDir(src).removeRecursively();
        folders = InitPlayerFolders();
        OpenLessonFile(open, folders, file);
        // Added after opening, so these are bookmarks the archive does not yet hold: fifty of
        // them, at 0 to 490 s.
        for (int i = 0; i < 50; ++i)
            open.Bookmarks.push_back(TBookmark{NewBookmarkName(i), i * 10.0, "0:00", "Note0.jpg"});
    }
    ~Lesson() { DeleteWorkFolders(folders); }
};

Lesson& TheLesson() {
    static Lesson l;
    return l;
}

void PlainCopy(const QString& file) {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QFile out(file + ".copy");
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    // Closing flushes the buffered bytes; renaming before that could put an incomplete file in
    // place. The rename swaps in identical content, so the lesson is unchanged for the saves that
    // follow.
    out.close();
    std::rename(QFile::encodeName(file + ".copy").constData(), QFile::encodeName(file).constData());
}

void BM_SaveLessonState_100MB(benchmark::State& state) {
    Lesson& l = TheLesson();
    // Taken before the first save, on the archive as it was built.
    const double floor = vx::bench::MedianMs(5, [&] { PlainCopy(l.file); });
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (SaveLessonState(l.open, l.folders.WorkFolder, 12.5, true) != TWriteBackOutcome::Written)
            state.SkipWithError("write-back failed");
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    // Mean milliseconds per save, set against a floor that is a median, also in milliseconds.
    const double per = ms / double(state.iterations());
    state.counters["floor_ms"] = floor;
    state.counters["x_floor"] = per / floor;
}
BENCHMARK(BM_SaveLessonState_100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
