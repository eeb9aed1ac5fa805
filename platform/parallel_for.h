// Runs independent jobs on a few threads of their own and waits for all of them.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vx {

// Job(0) .. Job(Count - 1) on up to MaxThreads threads (the caller's among them), each index
// once; the first exception a job throws is thrown again here once every job has ended.
inline void ParallelFor(int Count, const std::function<void(int)>& Job, int MaxThreads) {
    if (Count <= 0) return;
    const int threads =
        std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, std::min(MaxThreads, Count)));
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    auto worker = [&] {
        for (int i = next++; i < Count; i = next++) {
            try {
                Job(i);
            } catch (...) {
                std::lock_guard<std::mutex> g(lock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace vx
