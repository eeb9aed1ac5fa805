/*
 * Runs child programs for tests: an Xvfb server that chooses its own display number, programs run
 * to their end, and programs left running. Each is forked, has its standard streams redirected by
 * SilenceOutput and is replaced through ExecOrDie. Start reads the display number from a pipe and
 * Stop ends and reaps the server, so one object holds one server at a time. SpawnProgram returns a
 * process that its caller must reap.
 */
#include "platform/testing/xvfb_server.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::testing {

namespace {

// Needs at least the program name in argv. A failed exec ends the child with 127, which RunProgram
// returns as the exit code; _exit keeps the child from running the parent's exit handlers.
[[noreturn]] void ExecOrDie(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

void SilenceOutput(bool keepStdout) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) return;
    if (!keepStdout) dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    dup2(null, STDIN_FILENO);
    close(null);
}

} // namespace

bool TXvfbServer::Start(int width, int height, std::string* error) {
    Stop();
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "pipe failed";
        return false;
    }
    const std::vector<std::string> argv = {
        "Xvfb",      "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // Test programs leave through _exit, so no destructor stops a server held in a static:
        // the server goes with the test process instead of living on unowned.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, its death signal would never arrive; a
        // changed parent number reveals that.
        if (getppid() != parent) _exit(0);
        setpgid(0, 0);
        SilenceOutput(false);
        ExecOrDie(argv);
    }
    // With the parent's write end closed, a server that dies early ends the read at once instead
    // of using up the 15 seconds.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        *error = "fork failed";
        return false;
    }
    // The server writes its display number and a newline once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 15000) <= 0) break;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Digits without the newline are refused, as "9" may be the start of "99". A complete "99" and
    // newline becomes ":99".
    if (number.empty() || number.find('\n') == std::string::npos) {
        *error = "Xvfb did not start (is it installed?)";
        Stop();
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

void TXvfbServer::Stop() {
    // The guard matters because kill with -1 would signal every process this user may reach.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    display_.clear();
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    int fds[2] = {-1, -1};
    if (output && pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (output) {
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[1]);
        }
        SilenceOutput(output != nullptr);
        ExecOrDie(argv);
    }
    if (output) {
        close(fds[1]);
        char buffer[4096];
        ssize_t n;
        // The pipe is drained before waiting: a child with more output than the pipe holds would
        // otherwise block and never exit.
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, static_cast<size_t>(n));
        close(fds[0]);
    }
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A program ended by a signal gives -1, the same as a failed fork.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t SpawnProgram(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        SilenceOutput(false);
        ExecOrDie(argv);
    }
    return pid;
}

} // namespace vx::testing
