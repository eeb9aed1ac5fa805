// A virtual X server of the test's own on a free display number, and a way to run X tools against it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vx::testing {

class TXvfbServer {
  public:
    TXvfbServer() = default;
    TXvfbServer(const TXvfbServer&) = delete;
    TXvfbServer& operator=(const TXvfbServer&) = delete;
    ~TXvfbServer() { Stop(); }

    // Starts Xvfb with one screen of the given size at 24 bits; the server picks a free display
    // number itself, so several tests can run side by side.
    bool Start(int width, int height, std::string* error);
    void Stop();

    const std::string& Display() const { return display_; }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs a program with its arguments (no shell) and waits for it. Its exit code, or -1 when it could
// not be started; what it writes to standard output goes to `output` when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Starts a program in the background (no shell); its process id, or -1.
pid_t SpawnProgram(const std::vector<std::string>& argv);

} // namespace vx::testing
