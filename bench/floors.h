// Floors for the board's benchmarks, made with plain means on the same data: the strokes of a
// note as plain antialiased QPainter polylines on all cores, and a figure's median over runs.
#pragma once

#include "whiteboard/model/event_model.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vx::bench {

// Median milliseconds of Runs calls of Work.
inline double MedianMs(int Runs, const std::function<void()>& Work) {
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        Work();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The free and brush strokes of every slot as polylines in page pixels, with their pen widths.
struct TPlainStrokes {
    std::vector<std::vector<QPointF>> Lines;
    std::vector<int> Widths;

    TPlainStrokes(const TEventModel& M, QSize Page) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            struct TLine {
                size_t Index;
                double Sx, Sy;
            };
            std::unordered_map<uint16_t, TLine> lineOf;
            for (const auto& ed : M.EDLists[slot]) {
                if (ed->Deleted || !ed->NoteWidth || !ed->NoteHeight) continue;
                lineOf.emplace(ed->EventID, TLine{Lines.size(), double(Page.width()) / ed->NoteWidth,
                                                  double(Page.height()) / ed->NoteHeight});
                Lines.emplace_back();
                Widths.push_back(std::max<int>(1, ed->PenWidth * Page.width() / ed->NoteWidth));
            }
            for (const auto& fp : M.FreePtsLists[slot]) {
                const auto it = lineOf.find(fp->EventID);
                if (it != lineOf.end())
                    Lines[it->second.Index].emplace_back(fp->mP.X * it->second.Sx, fp->mP.Y * it->second.Sy);
            }
        }
    }

    // Every line drawn once with a plain antialiased round pen, the lines shared out over all
    // cores, each core drawing onto a page of its own.
    void Draw(QSize Page) const {
        const int threads = std::max(1u, std::thread::hardware_concurrency());
        std::vector<QImage> pages(size_t(threads), QImage(Page, QImage::Format_ARGB32_Premultiplied));
        std::atomic<size_t> next{0};
        auto worker = [&](int t) {
            QImage& page = pages[size_t(t)];
            page.fill(Qt::white);
            QPainter g(&page);
            g.setRenderHint(QPainter::Antialiasing, true);
            for (size_t i = next++; i < Lines.size(); i = next++) {
                g.setPen(QPen(Qt::black, Widths[i], Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                g.drawPolyline(Lines[i].data(), int(Lines[i].size()));
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(worker, t);
        worker(0);
        for (std::thread& t : pool)
            t.join();
    }
};

// Times Redraw over the benchmark's iterations and prints it beside the floor (the note's
// strokes as plain polylines on all cores), their ratio, and the first redraw, which has
// nothing kept from an earlier one.
inline void RedrawsBesideTheFloor(benchmark::State& State, const TEventModel& M, QSize Page,
                                  const std::function<void()>& Redraw) {
    const TPlainStrokes plain(M, Page);
    const double floorMs = MedianMs(5, [&] { plain.Draw(Page); });
    const double firstMs = MedianMs(1, Redraw);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : State)
        Redraw();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        double(State.iterations());
    State.counters["redraw_ms"] = ms;
    State.counters["first_redraw_ms"] = firstMs;
    State.counters["floor_ms"] = floorMs;
    State.counters["ratio"] = ms / floorMs;
}

} // namespace vx::bench
