// Saving and opening a large project on the real board: 50 notes with 200 free-pen strokes of
// 30 points each. Prints the save time, the open times (the first note painted on the board,
// the open done, and every note's cache picture in place) and the archive size.
#include "whiteboard/board/canvas.h"
#include "whiteboard/board/tests/plain_strokes.h"
#include "whiteboard/documents/lesson_journal.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/file_version.h"
#include "whiteboard/model/note_list.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "bench/floors.h"
#include "platform/zipfile.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <cstdio>
#include <cstdlib>

VX_DECLARE_FILE_VERSION(4, 3, 0, 55)

namespace {

constexpr int kNotes = 50, kStrokes = 200, kPoints = 30;

struct Project {
    QTemporaryDir dir;
    std::unique_ptr<TfrmCanvas> board;
    QString file;

    Project() {
        // A private temporary folder of its own: the benchmark must not share work folders.
        QDir().mkpath(dir.path() + "/runtime");
        setenv("XDG_RUNTIME_DIR", (dir.path() + "/runtime").toLocal8Bit().constData(), 1);
        vx::testing::TestApp();
        vx::SetMessageAnswerer([](const vx::MessageRequest& r) {
            fprintf(stderr, "message: %s\n", qPrintable(r.text));
            return vx::IDNO;
        });
        ConfigInfo = TInfo{};
        ConfigInfo.NoteColor = 15;
        board = std::make_unique<TfrmCanvas>();
        board->setGeometry(0, 0, 1280, 800);
        board->show();
        for (int n = 1; n < kNotes; ++n)
            board->LoadNote(1);
        vx::testing::AddPlainStrokes(board->Events(), NoteList, kStrokes, kPoints, QSize(1280, 800),
                                     QRect(QPoint(50, 50), QPoint(1200, 720)), 11);
        file = dir.path() + "/large.qwp";
    }
};

std::unique_ptr<Project> gProject;

Project& TheProject() {
    if (!gProject) gProject = std::make_unique<Project>();
    return *gProject;
}

// The entries of the saved archive that are deflated, as bytes.
std::vector<QByteArray> DeflatedEntries(const QString& Archive) {
    std::vector<QByteArray> out;
    for (const QString& name : vx::ZipEntryNames(Archive))
        if (!vx::IsStoredEntryName(name)) out.push_back(vx::ZipReadEntry(Archive, name, int64_t(1) << 30));
    return out;
}

// The save's floor: the same bytes deflated by zlib at the same level, in pieces of 1 MiB each
// compressed on its own, on all cores.
double DeflateFloorMs(const std::vector<QByteArray>& Entries) {
    std::vector<std::pair<const char*, size_t>> pieces;
    for (const QByteArray& e : Entries)
        for (qsizetype at = 0; at < e.size(); at += 1 << 20)
            pieces.emplace_back(e.constData() + at, size_t(std::min<qsizetype>(1 << 20, e.size() - at)));
    return vx::bench::MedianMs(5, [&] {
        std::atomic<size_t> next{0};
        auto worker = [&] {
            std::vector<Bytef> out;
            for (size_t k = next++; k < pieces.size(); k = next++) {
                uLongf n = compressBound(uLong(pieces[k].second));
                out.resize(n);
                compress2(out.data(), &n, reinterpret_cast<const Bytef*>(pieces[k].first),
                          uLong(pieces[k].second), 6);
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < std::thread::hardware_concurrency(); ++t)
            pool.emplace_back(worker);
        worker();
        for (std::thread& t : pool)
            t.join();
    });
}

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SaveProject(benchmark::State& state) {
    Project& p = TheProject();
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!p.board->SaveDoc(p.file, 0)) state.SkipWithError("save failed");
        ms += MsSince(t0);
    }
    ms /= double(state.iterations());
    const double floorMs = DeflateFloorMs(DeflatedEntries(p.file));
    state.counters["save_ms"] = ms;
    state.counters["floor_deflate_ms"] = floorMs;
    state.counters["ratio"] = ms / floorMs;
    state.counters["archive_MB"] = double(QFileInfo(p.file).size()) / (1024.0 * 1024.0);
    state.counters["notes"] = double(NoteList.size());
    state.counters["strokes"] = double(kNotes * kStrokes);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);

// Notes the time of the first paint of a widget after Arm.
class TFirstPaint : public QObject {
  public:
    void Arm() {
        FArmed = true;
        FAt.reset();
    }
    std::optional<std::chrono::steady_clock::time_point> At() const { return FAt; }

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (FArmed && Event->type() == QEvent::Paint) {
            FAt = std::chrono::steady_clock::now();
            FArmed = false;
        }
        return QObject::eventFilter(Watched, Event);
    }

  private:
    bool FArmed = false;
    std::optional<std::chrono::steady_clock::time_point> FAt;
};

void BM_OpenProject(benchmark::State& state) {
    Project& p = TheProject();
    if (!QFileInfo::exists(p.file)) p.board->SaveDoc(p.file, 0);
    TFirstPaint painted;
    p.board->pb->installEventFilter(&painted);
    double ms = 0, doneMs = 0, filledMs = 0;
    for (auto _ : state) {
        // Nothing of the board is left to paint from before: its first paint is the open's.
        QCoreApplication::processEvents();
        painted.Arm();
        const auto t0 = std::chrono::steady_clock::now();
        if (!p.board->LoadDoc(p.file)) state.SkipWithError("open failed");
        doneMs += MsSince(t0);
        // The first note is on screen when the board is first painted.
        ms += painted.At() ? std::chrono::duration<double, std::milli>(*painted.At() - t0).count()
                           : MsSince(t0);
        // The open is complete when every note's cache picture is in place.
        auto present = [] {
            for (const QString& c : CacheNoteList)
                if (!QFileInfo::exists(CacheFolder + c)) return false;
            return true;
        };
        while (p.board->NoteCacheFilling() || !present())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        filledMs += MsSince(t0);
    }
    p.board->pb->removeEventFilter(&painted);
    ms /= double(state.iterations());
    doneMs /= double(state.iterations());
    filledMs /= double(state.iterations());
    // The open's floor: the record files alone taken out of the archive and read.
    QStringList records;
    for (const QString& name : vx::ZipEntryNames(p.file))
        if (name.endsWith(".dat")) records << name;
    const double floorMs = vx::bench::MedianMs(5, [&] {
        QTemporaryDir out;
        vx::ZipExtract(p.file, out.path(), records);
        for (const QString& name : records) {
            QFile f(out.path() + "/" + name);
            if (f.open(QIODevice::ReadOnly)) benchmark::DoNotOptimize(f.readAll());
        }
    });
    state.counters["first_note_ms"] = ms;
    state.counters["opened_ms"] = doneMs;
    state.counters["open_ms"] = filledMs;
    state.counters["floor_records_ms"] = floorMs;
    state.counters["first_note_ratio"] = ms / floorMs;
    state.counters["ratio"] = filledMs / floorMs;
    state.counters["masters"] = double(p.board->Events().EMLists[0].Count());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(3);

// The journal of a lesson recorded on this project (10 000 strokes of 30 points): one flush
// after a stroke is added, as the board makes one every second while it records. Floor: the
// project's record bytes copied once in memory, which any journal that looks at every record
// must at least match.
void BM_JournalFlushAfterAStroke(benchmark::State& state) {
    Project& p = TheProject();
    TEventModel& m = p.board->Events();
    TLessonJournal journal(SaveFolder + QStringLiteral("$BenchJournal"));
    TJournalHeader header;
    header.LessonFileName = p.dir.path() + QStringLiteral("/lesson.qwt");
    if (!journal.Begin(header) || !journal.Flush(m, NoteList, WorkFolder)) {
        state.SkipWithError("the journal cannot be written");
        return;
    }
    uint32_t seed = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        vx::testing::AddPlainStrokes(m, QStringList{NoteList.last()}, 1, kPoints, QSize(1280, 800),
                                     QRect(QPoint(50, 50), QPoint(1200, 720)), seed++);
        state.ResumeTiming();
        journal.Flush(m, NoteList, WorkFolder);
    }
    size_t bytes = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
        bytes += size_t(m.FreePtsLists[slot].Count()) * 27 + size_t(m.EMLists[slot].Count()) * 40 +
                 size_t(m.EDLists[slot].Count()) * 75;
    std::vector<char> from(bytes, 1), to(bytes);
    const double floor = vx::bench::MedianMs(5, [&] {
        memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    });
    const double flush = vx::bench::MedianMs(5, [&] {
        vx::testing::AddPlainStrokes(m, QStringList{NoteList.last()}, 1, kPoints, QSize(1280, 800),
                                     QRect(QPoint(50, 50), QPoint(1200, 720)), seed++);
        journal.Flush(m, NoteList, WorkFolder);
    });
    state.counters["flush_ms"] = flush;
    state.counters["floor_copy_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? flush / floor : 0;
    state.counters["record_MB"] = double(bytes) / 1e6;
    journal.Discard();
}
BENCHMARK(BM_JournalFlushAfterAStroke)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The board goes while the application still exists.
    gProject.reset();
    return 0;
}
