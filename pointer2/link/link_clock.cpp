/*
 * Blocks the calling thread for a positive wait and returns at once otherwise.
 */
#include "pointer2/link/link_clock.h"

#include <chrono>
#include <thread>

namespace vx::p2 {

void RealLinkClock::sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace vx::p2
