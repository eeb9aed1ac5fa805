// A named mutex across the programs of one user, for single-instance checks: a lock file in the
// message folder, locked for as long as the object lives (and released by the system when the
// process ends in any other way).
#pragma once

#include <QString>

namespace vx::msg {

class NamedMutex {
  public:
    // Tries to take the mutex at once; never waits.
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when this object holds the mutex. False when another holder has it or when it could
    // not be created; a caller treats both alike, as "another instance runs".
    bool IsOwner() const { return fd_ >= 0; }
    bool AlreadyExists() const { return fd_ < 0; }

  private:
    int fd_ = -1;
};

} // namespace vx::msg
