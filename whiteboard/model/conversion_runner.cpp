/*
 * Runs a child program with its output on a pipe, turns the printed lines into a page count and
 * progress messages, and collects the exit code. RunConversionProcess spawns the child, hands it
 * to ChildGuard, feeds the pipe to LineParser until the output ends, and then polls for the exit.
 * The guard has to exist before parsing starts, because a line without its number throws and the
 * guard's destructor is then what ends the child.
 */
#include "conversion_runner.h"

#include "whiteboard/model/process_helpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int ChunkSize = 1025;

void ProcessPendingMessages() {
    // Events are handled only on the application's own thread; on a worker thread, or without an
    // application object, this does nothing.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) QCoreApplication::processEvents();
}

int ParseNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return n;
}

// Owns the running child: ends and reaps it unless it was reaped already.
class ChildGuard {
  public:
    ChildGuard(pid_t pid, int readFd) : pid_(pid), fd_(readFd) {}
    ~ChildGuard() {
        if (fd_ >= 0) close(fd_);
        if (pid_ > 0) {
            // The negative number addresses the process group, which has the child's number
            // because the child was spawned as its leader. The wait afterwards removes the zombie
            // and is repeated when a signal interrupts it.
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            UnregisterChildProcess(pid_);
        }
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;

    int Fd() const { return fd_; }
    pid_t Pid() const { return pid_; }
    void CloseFd() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // The child was reaped: nothing left to end.
    void Reaped() {
        UnregisterChildProcess(pid_);
        // Once reaped, the number may be given to another process, so the destructor must not
        // signal it.
        pid_ = -1;
    }

  private:
    pid_t pid_;
    int fd_;
};

class LineParser {
  public:
    // The handler and the page count are held by reference and must outlive the parser.
    LineParser(const vx::msg::TWindowMessageHandler& wnd, int& pageCount, int mode)
        : wnd_(wnd), pageCount_(pageCount), mode_(mode) {}

    void Feed(const char* data, size_t size) {
        // A read can end in the middle of a line, so bytes wait here for their newline: "Pa"
        // followed by "ge 3\n" is handled as the one line "Page 3".
        pending_.append(data, static_cast<qsizetype>(size));
        qsizetype nl;
        while ((nl = pending_.indexOf('\n')) >= 0) {
            const QByteArray line = pending_.left(nl);
            pending_.remove(0, nl + 1);
            Line(line);
        }
    }
    void Finish() {
        // The last line may come without a newline.
        if (!pending_.isEmpty()) Line(pending_);
        pending_.clear();
    }

  private:
    void Line(QByteArray raw) {
        if (raw.endsWith('\r')) raw.chop(1);
        const QString line = QString::fromLocal8Bit(raw);
        if (mode_ == 0) {
            bool ok = false;
            const int n = line.trimmed().toInt(&ok);
            if (ok) pageCount_ = n;
            return;
        }
        if (mode_ != 1) return;
        static const QString processing = QStringLiteral("Processing pages 1 through");
        const qsizetype p = line.indexOf(processing);
        if (p >= 0) {
            // For "Processing pages 1 through 12." the rest is "12.", and without its full stop it
            // parses as 12.
            QString rest = line.mid(p + processing.size()).trimmed();
            if (rest.endsWith('.')) rest.chop(1); // the full stop that ends the sentence
            pageCount_ = ParseNumber(rest.trimmed());
            ProcessPendingMessages();
        }
        const qsizetype q = line.indexOf(QStringLiteral("Page"), 0, Qt::CaseSensitive);
        // The match has to respect case: the lower-case "pages" of the line above would otherwise
        // match, and "s 1 through 12." would throw as a number.
        if (q >= 0) {
            const int page = ParseNumber(line.mid(q + 4).trimmed());
            if (wnd_) wnd_(vx::msg::WM_STEP_PROGRESS, 0, page);
            ProcessPendingMessages();
        }
    }

    const vx::msg::TWindowMessageHandler& wnd_;
    int& pageCount_;
    int mode_;
    QByteArray pending_;
};

} // namespace

int RunConversionProcess(const vx::msg::TWindowMessageHandler& Wnd, const QString& Program,
                         const QStringList& Arguments, int& PageCount, int Mode, int ExitWaitMs) {
    int fds[2];
    // With close-on-exec, other programs started meanwhile do not inherit the write end and hold
    // the output open. The copies made by dup2 below lack that flag, so this child keeps them as
    // its output.
    if (pipe2(fds, O_CLOEXEC) != 0) return 1;

    std::vector<QByteArray> args;
    args.push_back(QFile::encodeName(Program));
    for (const QString& a : Arguments)
        args.push_back(a.toLocal8Bit());
    // These pointers lead into the arrays of args, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so that ending it at the time-out ends what it started too.
    posix_spawnattr_setpgroup(&attr, 0);
    // The child would otherwise inherit this thread's blocked signals and an ignored SIGPIPE.
    sigset_t none, pipeDefault;
    sigemptyset(&none);
    sigemptyset(&pipeDefault);
    sigaddset(&pipeDefault, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipeDefault);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // While this process held a write end, the read loop would never see the end of the output.
    close(fds[1]);
    // The spawn call returns its error number directly and does not report it through errno.
    if (err != 0) {
        close(fds[0]);
        throw std::system_error(err, std::generic_category(), Program.toStdString());
    }
    RegisterChildProcess(pid, Program);
    ChildGuard child(pid, fds[0]);
    ProcessPendingMessages();

    LineParser parser(Wnd, PageCount, Mode);
    char buffer[ChunkSize];
    for (;;) {
        const ssize_t n = read(child.Fd(), buffer, sizeof buffer);
        if (n > 0) {
            parser.Feed(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // end of output (or a read error): the program has closed its side
    }
    parser.Finish();
    child.CloseFd();

    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(ExitWaitMs);
    for (;;) {
        int status = 0;
        // WNOHANG gives 0 while the child runs, so the loop sleeps 5 ms and asks again until the
        // deadline.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            child.Reaped();
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // A child ended by a signal reports 128 plus its number, as shells do: SIGKILL (9)
            // gives 137.
            return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        if (r < 0 && errno != EINTR) {
            child.Reaped(); // not ours to wait for any more
            return STILL_ACTIVE;
        }
        if (steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return STILL_ACTIVE; // the guard ends and reaps it
}
