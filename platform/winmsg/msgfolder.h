// The per-user folder that holds the message sockets, the window registry and the lock files.
#pragma once

#include <QString>

#include <cstdint>
#include <sys/types.h>

namespace vx::msg {

// "$XDG_RUNTIME_DIR/vantorix-msg" when that folder exists, else "/tmp/vantorix-msg-<uid>";
// created with mode 0700 and accepted only when it is a real folder (not a link) owned by this
// user, its mode narrowed to 0700 when someone widened it. Empty when no safe folder can be had.
QString MessageFolder();

// The start time of a process in clock ticks since boot (0 when it does not run or has ended and
// waits to be reaped), so that a registry entry of a dead program is not mistaken for a new
// program that got the same pid.
uint64_t ProcessStartTime(pid_t pid);

// True when `pid` runs and is the process that started at `startTime`.
bool ProcessIsAlive(pid_t pid, uint64_t startTime);

} // namespace vx::msg
