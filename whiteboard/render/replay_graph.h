// Ordering and running of a parallel redraw. Each piece of work reads the pixels of its region
// of the note bitmap and writes them back, so a piece must follow every earlier piece whose
// region it overlaps, and need wait for nothing else; pieces that wait for nothing run side
// by side on a fixed set of threads.
#pragma once

#include <QRect>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Which pieces each piece must wait for, as successor lists.
struct TReplayGraph {
    std::vector<int> First; // successors of piece i: Next[First[i]] .. Next[First[i + 1] - 1]
    std::vector<int> Next;
    std::vector<int> Waits; // the number of earlier pieces piece i waits for
    int Count() const { return int(Waits.size()); }
};

// Builds the graph of pieces in list order. Regions are in page pixels inside Page; the page is
// divided into cells, and a piece waits for the last earlier piece that wrote each cell it
// covers (so two pieces close together may wait for each other though they do not overlap,
// never the other way round). An empty region waits for nothing and holds nothing up.
TReplayGraph BuildReplayGraph(const std::vector<QRect>& Regions, const QRect& Page);
// The side of the graph's cells for a page (cells start at the page's top-left corner); pieces
// that split one object along cell lines do not wait for each other.
int ReplayCellSize(QSize Page);

// A fixed set of threads running one graph at a time; the calling thread takes part.
class TReplayPool {
  public:
    // Threads: how many threads run pieces, the caller included (at least 1).
    explicit TReplayPool(int Threads);
    ~TReplayPool();
    TReplayPool(const TReplayPool&) = delete;
    TReplayPool& operator=(const TReplayPool&) = delete;

    int Threads() const { return int(FWorkers.size()) + 1; }

    // Runs Task(piece) for every piece of Graph, each only after the pieces it waits for, ready
    // pieces in list order; returns when all have run. An exception leaving a task is rethrown
    // here once every piece has been dealt with (the pieces after it still run).
    void Run(const TReplayGraph& Graph, const std::function<void(int)>& Task);

  private:
    void WorkerLoop();
    void Drain(std::unique_lock<std::mutex>& Lock);

    std::vector<std::thread> FWorkers;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    bool FActive = false;
    uint64_t FGeneration = 0;
    const TReplayGraph* FGraph = nullptr;
    const std::function<void(int)>* FTask = nullptr;
    std::vector<int> FWaits;
    std::vector<int> FReady; // a min-heap of piece numbers
    int FRemaining = 0;
    // Mirrors of the ready and remaining counts, read without the lock while looking for work.
    std::atomic<int> FReadyCount{0};
    std::atomic<int> FRemainingCount{0};
    std::exception_ptr FError;
};

// The threads a full redraw uses: the machine's cores, or VANTORIX_REDRAW_THREADS when it is
// set to a smaller positive number (1: the redraw runs on the calling thread alone).
int RedrawThreadCount();
