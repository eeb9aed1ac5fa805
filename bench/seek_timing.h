// Timing of the player's seek benchmarks: the median over a run of seek targets.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace vx::bench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seek targets spread over a lesson of Notes notes and Seconds seconds, each near the end of a
// note (90 % of its share of the lesson).
inline std::vector<double> NoteTargets(int Notes, double Seconds) {
    std::vector<double> t;
    for (int n = 0; n < Notes; ++n)
        t.push_back(Seconds * (n + 0.9) / Notes);
    return t;
}

// The median milliseconds of F(t) over the targets.
template <class F> double MedianOverTargetsMs(const std::vector<double>& Targets, F&& f) {
    std::vector<double> ms;
    for (double t : Targets) {
        const auto t0 = std::chrono::steady_clock::now();
        f(t);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return Median(ms);
}

} // namespace vx::bench
