/*
 * Runs numbered drawing pieces on several threads while pieces that share page cells keep their
 * order. BuildReplayGraph turns the pieces' rectangles into edges from earlier to later pieces;
 * Run loads that graph into the pool, and the caller and the workers take ready pieces in Drain,
 * each finished piece releasing those that waited only for it. FMutex guards the run's state and
 * is let go while a piece is drawn. The pool holds one run at a time, so calls to Run must not
 * overlap.
 */
#include "whiteboard/render/replay_graph.h"

#include <QThread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

int ReplayCellSize(QSize Page) {
    // At least 16 pixels, at most about 64k cells whatever the page size.
    const double area = double(std::max(0, Page.width())) * std::max(0, Page.height());
    // A 10000 x 10000 page gives a root of about 39.06, so the cells are 40 pixels wide and there
    // are 250 x 250 of them.
    return std::max(16, int(std::ceil(std::sqrt(area / 65536.0))));
}

TReplayGraph BuildReplayGraph(const std::vector<QRect>& Regions, const QRect& Page) {
    const int n = int(Regions.size());
    TReplayGraph g;
    g.Waits.assign(size_t(n), 0);
    g.First.assign(size_t(n) + 1, 0);
    if (n == 0 || Page.isEmpty()) return g;

    const int cell = ReplayCellSize(Page.size());
    const int cols = (Page.width() + cell - 1) / cell, rows = (Page.height() + cell - 1) / cell;
    std::vector<int> lastWriter(size_t(cols) * rows, -1);
    std::vector<int> seenBy(size_t(n), -1);
    std::vector<std::pair<int, int>> edges; // (earlier, later)
    for (int i = 0; i < n; ++i) {
        const QRect r = Regions[size_t(i)].intersected(Page);
        if (r.isEmpty()) continue;
        const int c0 = (r.left() - Page.left()) / cell, c1 = (r.right() - Page.left()) / cell;
        const int r0 = (r.top() - Page.top()) / cell, r1 = (r.bottom() - Page.top()) / cell;
        for (int y = r0; y <= r1; ++y) {
            int* line = lastWriter.data() + size_t(y) * cols;
            for (int x = c0; x <= c1; ++x) {
                // The last writer is enough: it already waits, directly or through others, for the
                // earlier pieces of this cell. Sharing a cell without sharing a pixel also makes
                // an edge, which costs only parallelism.
                const int w = line[x];
                if (w >= 0 && seenBy[size_t(w)] != i) {
                    seenBy[size_t(w)] = i;
                    edges.emplace_back(w, i);
                }
                line[x] = i;
            }
        }
    }
    for (const auto& e : edges) {
        ++g.First[size_t(e.first) + 1];
        ++g.Waits[size_t(e.second)];
    }
    // Running sums turn the counts into offsets: if piece 2 overlaps the separate pieces 0 and 1,
    // First becomes 0, 1, 2, 2 and Next 2, 2.
    for (int i = 0; i < n; ++i)
        g.First[size_t(i) + 1] += g.First[size_t(i)];
    g.Next.resize(edges.size());
    std::vector<int> fill(g.First.begin(), g.First.end() - 1);
    for (const auto& e : edges)
        g.Next[size_t(fill[size_t(e.first)]++)] = e.second;
    return g;
}

TReplayPool::TReplayPool(int Threads) {
    // The thread calling Run works too: for 4 threads, 3 workers start; for 1, none.
    const int workers = std::max(0, Threads - 1);
    FWorkers.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        FWorkers.emplace_back([this] { WorkerLoop(); });
}

TReplayPool::~TReplayPool() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    for (std::thread& t : FWorkers)
        t.join();
}

void TReplayPool::WorkerLoop() {
    std::unique_lock<std::mutex> lock(FMutex);
    uint64_t seen = 0;
    for (;;) {
        // The generation keeps a worker from re-entering a run it has already joined and left.
        FWake.wait(lock, [&] { return FStop || (FActive && FGeneration != seen); });
        if (FStop) return;
        seen = FGeneration;
        Drain(lock);
    }
}

// Lock is held on entry and on return. FRemaining counts unfinished pieces, not unstarted ones, so
// a thread stays while running pieces may still release others.
void TReplayPool::Drain(std::unique_lock<std::mutex>& Lock) {
    const auto later = std::greater<int>();
    while (FRemaining > 0) {
        if (FReady.empty()) {
            // Another piece is usually released within a fraction of a millisecond; waking a
            // sleeping thread takes about as long, so look again for a little while first.
            Lock.unlock();
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
            // These relaxed reads are only a hint; the heap is checked again under the mutex.
            while (FReadyCount.load(std::memory_order_relaxed) == 0 &&
                   FRemainingCount.load(std::memory_order_relaxed) > 0 &&
                   std::chrono::steady_clock::now() < until)
                CpuRelax();
            Lock.lock();
            if (FReady.empty()) FWake.wait(Lock, [&] { return !FReady.empty() || FRemaining == 0 || FStop; });
            if (FStop) return;
            continue;
        }
        std::pop_heap(FReady.begin(), FReady.end(), later);
        const int piece = FReady.back();
        FReady.pop_back();
        FReadyCount.store(int(FReady.size()), std::memory_order_relaxed);
        Lock.unlock();
        try {
            (*FTask)(piece);
        } catch (...) {
            // The first error is kept for Run to rethrow. A failed piece still releases its
            // successors below, as otherwise FRemaining would not reach zero and Run would not
            // return.
            std::lock_guard<std::mutex> guard(FMutex);
            if (!FError) FError = std::current_exception();
        }
        Lock.lock();
        int released = 0;
        // This piece is still counted in FRemaining, so Run has not returned and FGraph is still
        // set.
        const TReplayGraph& g = *FGraph;
        for (int k = g.First[size_t(piece)]; k < g.First[size_t(piece) + 1]; ++k) {
            const int s = g.Next[size_t(k)];
            if (--FWaits[size_t(s)] == 0) {
                FReady.push_back(s);
                std::push_heap(FReady.begin(), FReady.end(), later);
                ++released;
            }
        }
        FReadyCount.store(int(FReady.size()), std::memory_order_relaxed);
        --FRemaining;
        FRemainingCount.store(FRemaining, std::memory_order_relaxed);
        if (FRemaining == 0 || released > 1)
            FWake.notify_all();
        else if (released == 1)
            FWake.notify_one();
    }
}

void TReplayPool::Run(const TReplayGraph& Graph, const std::function<void(int)>& Task) {
    std::unique_lock<std::mutex> lock(FMutex);
    FGraph = &Graph;
    FTask = &Task;
    // A copy is counted down, leaving the caller's graph usable for another run.
    FWaits = Graph.Waits;
    FReady.clear();
    for (int i = 0; i < Graph.Count(); ++i)
        if (FWaits[size_t(i)] == 0) FReady.push_back(i); // ascending: already a min-heap
    FRemaining = Graph.Count();
    FRemainingCount.store(FRemaining, std::memory_order_relaxed);
    FReadyCount.store(int(FReady.size()), std::memory_order_relaxed);
    FError = nullptr;
    FActive = true;
    ++FGeneration;
    FWake.notify_all();
    Drain(lock);
    FActive = false;
    FGraph = nullptr;
    FTask = nullptr;
    std::exception_ptr error = FError;
    FError = nullptr;
    lock.unlock();
    if (error) std::rethrow_exception(error);
}

int RedrawThreadCount() {
    const int cores = std::max(1, QThread::idealThreadCount());
    if (const char* v = std::getenv("VANTORIX_REDRAW_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        // The variable can only lower the count: on 8 cores, 4 gives 4 and 16 gives 8, while 0 or
        // 4x is ignored.
        if (end != v && *end == '\0' && n >= 1) return int(std::min<long>(n, cores));
    }
    return cores;
}
