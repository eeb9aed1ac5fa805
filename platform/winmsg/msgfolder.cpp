#include "msgfolder.h"

#include "platform/tempfolder.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::msg {

QString MessageFolder() {
    return PrivateFolder(QStringLiteral("vantorix-msg"));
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
