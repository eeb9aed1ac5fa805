#include "tempfolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

bool EnsurePrivateDir(const QByteArray& path) {
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
    if ((st.st_mode & 0077) != 0 && chmod(path.constData(), 0700) != 0) return false;
    return true;
}

} // namespace

QString PrivateTempFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isDir()) {
        QByteArray p = runtime + "/vantorix";
        if (EnsurePrivateDir(p)) return QString::fromLocal8Bit(p) + "/";
    }
    QByteArray p = QDir::tempPath().toLocal8Bit() + "/vantorix-" + QByteArray::number(getuid());
    if (EnsurePrivateDir(p)) return QString::fromLocal8Bit(p) + "/";
    return {};
}

bool IsInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty()) return false;
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (p == f) return true;
    if (!f.endsWith('/')) f += '/';
    return p.startsWith(f);
}

} // namespace vx
