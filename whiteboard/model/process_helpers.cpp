#include "process_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <csignal>

namespace {

QByteArray ReadSmallFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(4096);
}

// Start time of a process in clock ticks since boot (field 22 of /proc/<pid>/stat), 0 when gone.
// Together with the id it tells our child apart from a later process that reuses the id.
unsigned long long StartTicks(pid_t pid) {
    const QByteArray stat = ReadSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')'); // the name may hold blanks and brackets
    if (close < 0) return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state); the start time is field 22.
    if (fields.size() < 20) return 0;
    return fields[19].toULongLong();
}

char ProcessState(pid_t pid) {
    const QByteArray stat = ReadSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size()) return 0;
    return stat.at(close + 2);
}

bool IsGone(pid_t pid) {
    const char state = ProcessState(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

struct Child {
    pid_t pid;
    unsigned long long start;
    QString name; // the name it was started under
};

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::vector<Child>& Registry() {
    static std::vector<Child> children;
    return children;
}

} // namespace

QString ProcessExeName(pid_t Pid) {
    const QString dir = QStringLiteral("/proc/%1/").arg(Pid);
    QString comm = QString::fromLocal8Bit(ReadSmallFile(dir + "comm")).trimmed();
    const QString exe = QFileInfo(QFile::symLinkTarget(dir + "exe")).fileName();
    if (comm.isEmpty()) return exe;
    // The kernel keeps at most 15 characters of the name; the link gives the full one when we
    // may read it. A script keeps its own name in comm while the link names the interpreter.
    if (comm.size() == 15 && exe.startsWith(comm)) return exe;
    return comm;
}

void ListProcesses(QList<TProcessEntry>& List) {
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const pid_t pid = static_cast<pid_t>(e.toInt(&ok));
        if (!ok || pid <= 0) continue;
        const QString name = ProcessExeName(pid);
        if (!name.isEmpty()) List.append(TProcessEntry{name, pid});
    }
}

bool IsProcessRunning(const QString& ExeName) {
    QList<TProcessEntry> list;
    ListProcesses(list);
    for (const TProcessEntry& p : list)
        if (p.ExeName.compare(ExeName, Qt::CaseInsensitive) == 0 && !IsGone(p.Pid)) return true;
    return false;
}

void RegisterChildProcess(pid_t Pid, const QString& ExeName) {
    if (Pid <= 0) return;
    const unsigned long long start = StartTicks(Pid);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& reg = Registry();
    std::erase_if(reg, [&](const Child& c) { return c.pid == Pid; });
    reg.push_back(Child{Pid, start, QFileInfo(ExeName).fileName()});
}

void UnregisterChildProcess(pid_t Pid) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    std::erase_if(Registry(), [&](const Child& c) { return c.pid == Pid; });
}

pid_t StartChildProgram(const QString& Program, const QStringList& Arguments) {
    qint64 pid = 0;
    if (!QProcess::startDetached(Program, Arguments, QString(), &pid) || pid <= 0) return 0;
    RegisterChildProcess(static_cast<pid_t>(pid), Program);
    return static_cast<pid_t>(pid);
}

bool KillProcessByName(const QString& ExeName) {
    const QString wanted = ExeName.trimmed();
    if (wanted.isEmpty()) return false;

    std::vector<Child> candidates;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto& reg = Registry();
        // Forget children that ended or whose id now belongs to another process.
        std::erase_if(reg, [](const Child& c) { return IsGone(c.pid) || StartTicks(c.pid) != c.start; });
        for (const Child& c : reg)
            if (c.name.compare(wanted, Qt::CaseInsensitive) == 0 ||
                ProcessExeName(c.pid).compare(wanted, Qt::CaseInsensitive) == 0)
                candidates.push_back(c);
    }
    if (candidates.empty()) return false;

    const Child c = candidates.front();
    if (c.pid <= 0 || kill(c.pid, SIGTERM) != 0) return false;
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(1000);
    while (!IsGone(c.pid) && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    if (!IsGone(c.pid)) {
        kill(c.pid, SIGKILL);
        const auto hard = steady_clock::now() + milliseconds(1000);
        while (!IsGone(c.pid) && steady_clock::now() < hard) {
            std::this_thread::sleep_for(milliseconds(10));
        }
    }
    // A child of the conversion runner stays a zombie until the runner reaps it; it counts as ended.
    const bool ended = IsGone(c.pid);
    if (ended) UnregisterChildProcess(c.pid);
    return ended;
}
