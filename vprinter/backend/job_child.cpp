#include "vprinter/backend/job_child.h"

#include "vprinter/backend/print_job.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vx::vprinter {

namespace {

// Longest piece of one line passed on; a longer line goes on in several pieces.
constexpr int kMaxLineBytes = 1024;

// Set by the SIGTERM handler; the only thing a signal handler may safely do.
volatile sig_atomic_t gTerminated = 0;

void OnTerminate(int) {
    gTerminated = 1;
}

void PassOn(const QString& Program, QByteArray* Pending, bool Flush) {
    for (;;) {
        qsizetype end = Pending->indexOf('\n');
        if (end < 0) {
            if (Pending->size() >= kMaxLineBytes)
                end = kMaxLineBytes;
            else if (Flush && !Pending->isEmpty())
                end = Pending->size();
            else
                return;
        }
        const QByteArray line = DebugLine(Program, Pending->left(end));
        Pending->remove(0, std::min<qsizetype>(end + 1, Pending->size()));
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
}

} // namespace

int RunJobChild(const QString& Program, const QStringList& Args, int OutputFd, int WaitMs) {
    const QString name = QFileInfo(Program).fileName();
    // Everything the child needs is made before the fork: after it only plain system calls run.
    std::vector<QByteArray> argStore{QFile::encodeName(Program)};
    for (const QString& a : Args)
        argStore.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    int pipeFds[2];
    if (devNull < 0 || pipe2(pipeFds, O_CLOEXEC) != 0) {
        if (devNull >= 0) close(devNull);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (OutputFd >= 0 && OutputFd != kOutputFd) {
            if (dup2(OutputFd, kOutputFd) < 0) _exit(127);
        } else if (OutputFd == kOutputFd) {
            fcntl(kOutputFd, F_SETFD, 0);
        }
        if (dup2(devNull, STDIN_FILENO) < 0 || dup2(devNull, STDOUT_FILENO) < 0 ||
            dup2(pipeFds[1], STDERR_FILENO) < 0)
            _exit(127);
        // Nothing of the print server's or of this process reaches the program.
        close_range(OutputFd >= 0 ? kOutputFd + 1 : kOutputFd, ~0U, 0);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    close(pipeFds[1]);
    close(devNull);
    if (pid < 0) {
        close(pipeFds[0]);
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray pending;
    bool timedOut = false;
    for (;;) {
        const qint64 left = WaitMs - clock.elapsed();
        if (left <= 0 || gTerminated) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buf[4096];
        const ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the program closed its standard error: it has ended, or soon will
        pending.append(buf, n);
        PassOn(name, &pending, false);
    }
    PassOn(name, &pending, true);
    close(pipeFds[0]);
    int status = 0;
    if (timedOut) kill(pid, SIGKILL);
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (!timedOut && (clock.elapsed() >= WaitMs || gTerminated)) {
            timedOut = true;
            kill(pid, SIGKILL);
        }
        usleep(20000);
    }
    if (timedOut) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CancelOnTerminate() {
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: a waiting poll() returns at once
    sigaction(SIGTERM, &sa, nullptr);
}

bool JobCancelled() {
    return gTerminated != 0;
}

} // namespace vx::vprinter
