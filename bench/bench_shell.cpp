// The board's start and close as the program runs them: from the window's creation to the first
// painted note (creation, settings, the first showing's steps, the paint of the note), and the
// close (the close question, the release of everything and the settings file). Beside them the
// floor: a note bitmap of the same size made, filled and painted once onto a window-sized image.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/printers.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct NoPrinters : TPrinterSystem {
    QString DefaultPrinter() override { return kVirtualPrinterName; }
    QString FindPrinter(const QString& Name) override { return Name; }
    bool SetDefaultPrinter(const QString&) override { return true; }
    bool SetPrinterDefaults(const QString&, bool) override { return true; }
};

// Paints of the paint box, to find the first one.
struct PaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->objectName() == "pb") painted = true;
        return false;
    }
};

void Setup(QTemporaryDir& home) {
    vx::testing::TestApp();
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    static NoPrinters printers;
    SetPrinterSystem(&printers);
    vx::SetMessageAnswerer([](const vx::MessageRequest&) { return vx::IDOK; });
}

void BM_StartToFirstPaintedNote(benchmark::State& state) {
    QTemporaryDir home;
    Setup(home);
    for (auto _ : state) {
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        QElapsedTimer t;
        t.start();
        auto board = std::make_unique<TfrmCanvas>();
        board->FormCreate();
        board->SetDisplaySize({1920, 1080});
        board->show();
        while (!watch.painted)
            QCoreApplication::processEvents();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        qApp->removeEventFilter(&watch);
        board->close();
    }
}
BENCHMARK(BM_StartToFirstPaintedNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Close(benchmark::State& state) {
    QTemporaryDir home;
    Setup(home);
    for (auto _ : state) {
        auto board = std::make_unique<TfrmCanvas>();
        board->FormCreate();
        board->SetDisplaySize({1920, 1080});
        board->show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        board->close();
        board.reset();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_Close)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Floor_MakeAndPaintANote(benchmark::State& state) {
    for (auto _ : state) {
        QImage note(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        note.fill(QColor(30, 91, 73));
        QImage window(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&window);
        p.drawImage(0, 0, note);
        p.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_Floor_MakeAndPaintANote)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
