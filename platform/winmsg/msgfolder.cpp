#include "msgfolder.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::msg {

namespace {

bool EnsurePrivateFolder(const QByteArray& path) {
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    // Checked through the opened folder itself, so a link swapped in between cannot fool the check.
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
    if (ok && (st.st_mode & 0077) != 0) ok = fchmod(fd, 0700) == 0;
    close(fd);
    return ok;
}

} // namespace

QString MessageFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        const QByteArray p = runtime + "/vantorix-msg";
        if (EnsurePrivateFolder(p)) return QString::fromLocal8Bit(p);
    }
    const QByteArray p = "/tmp/vantorix-msg-" + QByteArray::number(getuid());
    if (EnsurePrivateFolder(p)) return QString::fromLocal8Bit(p);
    return {};
}

uint64_t ProcessStartTime(pid_t pid) {
    if (pid <= 0) return 0;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = f.read(4096);
    // The command name in brackets may hold spaces; the fields count from the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 of the line is the start time; fields[0] here is field 3 (the state).
    if (fields.size() < 20) return 0;
    if (fields.at(0) == "Z" || fields.at(0) == "X") return 0; // ended, only not yet reaped
    bool ok = false;
    const uint64_t start = fields.at(19).toULongLong(&ok);
    return ok ? start : 0;
}

bool ProcessIsAlive(pid_t pid, uint64_t startTime) {
    return startTime != 0 && ProcessStartTime(pid) == startTime;
}

} // namespace vx::msg
