// The per-user folder that holds the message sockets, the window registry and the lock files.
#pragma once

#include <QString>

#include <cstdint>
#include <sys/types.h>

namespace vx::msg {

// The private folder "vantorix-msg" (vx::PrivateFolder): "$XDG_RUNTIME_DIR/vantorix-msg", else
// "/tmp/vantorix-msg-<uid>", else one in the user's cache folder. Empty when no safe folder can
// be had; then no window can be found and no named mutex taken.
QString MessageFolder();

// The start time of a process in clock ticks since boot (0 when it does not run or has ended and
// waits to be reaped), so that a registry entry of a dead program is not mistaken for a new
// program that got the same pid.
uint64_t ProcessStartTime(pid_t pid);

// True when `pid` runs and is the process that started at `startTime`.
bool ProcessIsAlive(pid_t pid, uint64_t startTime);

} // namespace vx::msg
