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
    // not be created; a caller that cannot tell them apart treats both as "another instance runs".
    bool IsOwner() const { return fd_ >= 0; }
    bool AlreadyExists() const { return fd_ < 0; }
    // True when the mutex could not be created at all (no private message folder, no descriptor
    // left): nobody holds it, and a caller had better say so than take it for another instance.
    bool Failed() const { return failed_; }

  private:
    int fd_ = -1;
    bool failed_ = false;
};

} // namespace vx::msg
