// The process's limit of open files, raised so that many connections or open files elsewhere do
// not leave the program without descriptors for its own work.
#pragma once

#include <cstdint>

namespace vx::msg {

// The most the soft limit is raised to: plenty for the program, and small enough for libraries
// that walk every possible descriptor when they start a child process.
inline constexpr uint64_t kOpenFileLimitCeiling = 65536;

// Raises the soft limit of open files to the hard limit (at most kOpenFileLimitCeiling); never
// lowers it. Returns the soft limit in force afterwards.
uint64_t RaiseOpenFileLimit();

} // namespace vx::msg
