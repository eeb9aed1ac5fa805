/*
 * Picks and creates folders that belong to the current user alone, and tests whether one path lies
 * inside another. PrivateFolder tries its candidates in a fixed order, while PrivateStateFolder
 * goes down from one base level by level; both pass each folder to EnsurePrivateFolder, which
 * makes or checks it. Failure comes back as an empty string, so a caller must test for that before
 * appending to the result.
 */
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// A folder whose contents only this user controls: its own, nobody else may write in it.
bool IsClosedBase(const QByteArray& path) {
    struct stat st {};
    // The mask 0022 holds the write bits of group and others: mode 0755 passes, 0775 does not.
    return stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 0022) == 0;
}

// Creates `path` (mode 0700) or finds it, and says whether it is fit to use. Checked through
// the opened folder itself, so a link swapped in between cannot fool the check.
bool EnsurePrivateFolder(const QByteArray& path) {
    // EEXIST also covers a link or a plain file of that name; the open below refuses both through
    // O_NOFOLLOW and O_DIRECTORY.
    const bool created = mkdir(path.constData(), 0700) == 0;
    if (!created && errno != EEXIST) return false;
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
    // One made just now may have come out narrower under an unusual umask.
    if (ok && (st.st_mode & 0777) != 0700) ok = created && fchmod(fd, 0700) == 0;
    close(fd);
    return ok;
}

} // namespace

QString PrivateFolder(const QString& name) {
    if (name.isEmpty() || name.contains('/')) return {};
    const QByteArray n = QFile::encodeName(name);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsClosedBase(runtime) && EnsurePrivateFolder(runtime + '/' + n))
        return QFile::decodeName(runtime + '/' + n);
    // The temporary folder is shared between users, so the user number keeps their names apart.
    const QByteArray temp =
        QFile::encodeName(QDir::tempPath()) + '/' + n + '-' + QByteArray::number(getuid());
    if (EnsurePrivateFolder(temp)) return QFile::decodeName(temp);
    const QString cacheBase = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cacheBase.isEmpty() && QDir().mkpath(cacheBase)) {
        const QByteArray cache = QFile::encodeName(cacheBase) + '/' + n + '-' +
                                 QFile::encodeName(QSysInfo::machineHostName()).replace('/', '_');
        if (EnsurePrivateFolder(cache)) return QFile::decodeName(cache);
    }
    return {};
}

QString PrivateStateFolder(const QString& path) {
    const QStringList parts = path.split('/');
    if (parts.isEmpty()) return {};
    QByteArray base = qgetenv("XDG_STATE_HOME");
    // A relative value is ignored like an empty one, as it would depend on the working directory.
    if (base.isEmpty() || base.front() != '/') {
        const QByteArray home = QFile::encodeName(QDir::homePath());
        if (home.isEmpty() || home == "/") return {};
        base = home + "/.local/state";
    }
    if (!QDir().mkpath(QFile::decodeName(base)) || !IsClosedBase(base)) return {};
    QByteArray folder = base;
    for (const QString& part : parts) {
        // Refuses "a//b" and "a/../b"; levels already made before the bad part stay on disk.
        if (part.isEmpty() || part == "." || part == "..") return {};
        folder += '/' + QFile::encodeName(part);
        if (!EnsurePrivateFolder(folder)) return {};
    }
    return QFile::decodeName(folder);
}

QString PrivateTempFolder() {
    const QString folder = PrivateFolder(QStringLiteral("vantorix"));
    return folder.isEmpty() ? QString() : folder + '/';
}

bool IsInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty()) return false;
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (p == f) return true;
    // Without the closing "/", "/tmp/ab" would count as inside "/tmp/a". The root folder already
    // ends in one.
    if (!f.endsWith('/')) f += '/';
    return p.startsWith(f);
}

} // namespace vx
