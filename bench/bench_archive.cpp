// Saving and opening a large project on the real board: 50 notes with 200 free-pen strokes of
// 30 points each. Prints the save time, the open time and the archive size.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/file_version.h"
#include "whiteboard/model/note_list.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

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
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> px(50, 1200), py(50, 720), step(-6, 6);
        TEventModel& m = board->Events();
        for (int n = 0; n < kNotes; ++n) {
            const QString note = NoteNameOf(NoteList[n]);
            for (int s = 0; s < kStrokes; ++s) {
                auto em = std::make_unique<TEventMaster>();
                em->Kind = ekFree;
                em->NoteName = note;
                em->EventID = uint16_t(m.EMLists[0].Count());
                em->Scale = 1.0f;
                em->StrData = 0xFFFF;
                auto ed = std::make_unique<TEventDetail>();
                ed->EventID = em->EventID;
                ed->PenColor = 0x0000FF;
                ed->PenWidth = 3;
                ed->Transparent = 255;
                ed->NoteWidth = 1280;
                ed->NoteHeight = 800;
                int x = px(rng), y = py(rng), minx = x, maxx = x, miny = y, maxy = y;
                for (int i = 0; i < kPoints; ++i) {
                    TFreePenPoints p;
                    p.EventID = em->EventID;
                    p.MouseAction = i == 0 ? mobDown : (i == kPoints - 1 ? mobUp : mobMove);
                    p.oP = p.mP = TMyPoint{x, y};
                    m.FreePtsLists[0].Add(p);
                    minx = std::min(minx, x), maxx = std::max(maxx, x);
                    miny = std::min(miny, y), maxy = std::max(maxy, y);
                    x += 4 + step(rng);
                    y += step(rng);
                }
                ed->osP = ed->msP = TMyPoint{minx, miny};
                ed->oeP = ed->meP = TMyPoint{maxx, maxy};
                ed->OriginRF = ed->BoundRF = TMyRect{minx, miny, uint16_t(std::max(1, maxx - minx)),
                                                     uint16_t(std::max(1, maxy - miny))};
                m.EMLists[0].Add(std::move(em));
                m.EDLists[0].Add(std::move(ed));
            }
        }
        file = dir.path() + "/large.qwp";
    }
};

std::unique_ptr<Project> gProject;

Project& TheProject() {
    if (!gProject) gProject = std::make_unique<Project>();
    return *gProject;
}

void BM_SaveProject(benchmark::State& state) {
    Project& p = TheProject();
    for (auto _ : state) {
        if (!p.board->SaveDoc(p.file, 0)) state.SkipWithError("save failed");
    }
    state.counters["archive_MB"] = double(QFileInfo(p.file).size()) / (1024.0 * 1024.0);
    state.counters["notes"] = double(NoteList.size());
    state.counters["strokes"] = double(kNotes * kStrokes);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenProject(benchmark::State& state) {
    Project& p = TheProject();
    if (!QFileInfo::exists(p.file)) p.board->SaveDoc(p.file, 0);
    for (auto _ : state) {
        if (!p.board->LoadDoc(p.file)) state.SkipWithError("open failed");
    }
    state.counters["masters"] = double(p.board->Events().EMLists[0].Count());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The board goes while the application still exists.
    gProject.reset();
    return 0;
}
