// Import of a 20-page PDF document at 300 dpi on the real board (page count, conversion and the
// pages as notes), beside its floor: Ghostscript alone converting the same pages with the same
// arguments. Prints the time per page of each and their ratio.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/ghostscript.h"
#include "whiteboard/documents/scratch_folder.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/widgets/import_dialogs.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <QDir>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kPages = 20;
double GsSecondsPerPage = 0, ImportSecondsPerPage = 0;

struct Setup {
    QTemporaryDir dir;
    QString pdf;
    std::unique_ptr<TfrmCanvas> board;
    Setup() {
        QDir().mkpath(dir.path() + "/runtime");
        setenv("XDG_RUNTIME_DIR", (dir.path() + "/runtime").toLocal8Bit().constData(), 1);
        vx::testing::TestApp();
        vx::SetMessageAnswerer([](const vx::MessageRequest& r) {
            fprintf(stderr, "message: %s\n", qPrintable(r.text));
            return vx::IDNO;
        });
        ConfigInfo = TInfo{};
        ConfigInfo.ShowImportMsg = false;
        pdf = dir.path() + "/lesson.pdf";
        // A4 pages with a heading, lines of text and a filled figure each.
        QProcess::execute(
            "gs",
            {"-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sPAPERSIZE=a4", "-sOutputFile=" + pdf, "-c",
             QString("1 1 %1 { /n exch def /Helvetica findfont 36 scalefont setfont 72 760 moveto "
                     "(Page ) show n 3 string cvs show /Times-Roman findfont 12 scalefont setfont "
                     "0 1 40 { /i exch def 72 700 i 14 mul sub moveto (The quick brown fox jumps "
                     "over the lazy dog, line ) show i 3 string cvs show } for "
                     "0.2 0.5 0.8 setrgbcolor 300 80 150 120 rectfill 0 setgray showpage } for")
                 .arg(kPages)});
        board = std::make_unique<TfrmCanvas>();
        board->setGeometry(0, 0, 1280, 800);
        board->show();
        TfrmCanvas::FileDialogAnswerer = [this](QFileDialog*) { return QStringList{pdf}; };
        TfrmImportDlg::ModalRunner = [](TfrmImportDlg& d) {
            d.btnOkClick();
            return d.result();
        };
    }
};

// Made by the first benchmark that runs; it goes (with its folder) at the end of main, while Qt
// is still up.
std::unique_ptr<Setup> TheSetup;

Setup& S() {
    if (!TheSetup) TheSetup = std::make_unique<Setup>();
    return *TheSetup;
}

void BM_GhostscriptAlone(benchmark::State& state) {
    Setup& s = S();
    for (auto _ : state) {
        TScratchFolder out(QStringLiteral("bench_"));
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = RunGhostscript(PdfToBitmapArgs(s.pdf, 1, kPages, out.Path()));
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rc != 0) state.SkipWithError("Ghostscript failed");
        state.SetIterationTime(secs);
        GsSecondsPerPage = secs / kPages;
    }
    state.counters["ms_per_page"] = GsSecondsPerPage * 1000;
}

void BM_ImportIntoNotes(benchmark::State& state) {
    Setup& s = S();
    for (auto _ : state) {
        s.board->PrepareNew();
        const auto t0 = std::chrono::steady_clock::now();
        s.board->DocumentPrint();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (NoteList.size() != kPages + 1) state.SkipWithError("the pages did not become notes");
        state.SetIterationTime(secs);
        ImportSecondsPerPage = secs / kPages;
    }
    state.counters["ms_per_page"] = ImportSecondsPerPage * 1000;
}

BENCHMARK(BM_GhostscriptAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportIntoNotes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (GsSecondsPerPage > 0 && ImportSecondsPerPage > 0)
        printf("PDF import at 300 dpi: %.1f ms per page; Ghostscript alone (floor): %.1f ms per page; ratio "
               "%.2f\n",
               ImportSecondsPerPage * 1000, GsSecondsPerPage * 1000, ImportSecondsPerPage / GsSecondsPerPage);
    TheSetup.reset();
    benchmark::Shutdown();
    // As the test programs do: the static destructors would tear Qt's devices down after the
    // application they belong to.
    fflush(stdout);
    fflush(stderr);
    _exit(0);
}
