#include "work_folders.h"

#include "platform/tempfolder.h"
#include "whiteboard/model/settings_record.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

void InitTempFolder() {
    TempFolder = vx::PrivateTempFolder().trimmed();
}

QString RecordingsFolder() {
    const QString folder = vx::PrivateStateFolder(QStringLiteral("vantorix/recordings"));
    return folder.isEmpty() ? QString() : folder + '/';
}

QString MakeRecordingFolder() {
    const QString base = RecordingsFolder();
    if (base.isEmpty()) return {};
    QByteArray name = QFile::encodeName(base) + "rec-XXXXXX";
    if (!mkdtemp(name.data())) return {}; // mode 0700, this user's
    return QFile::decodeName(name) + '/';
}

namespace {
// The file a recording board holds locked in its recording's folder.
QByteArray RecordingLockPath(const QString& Folder) {
    return QFile::encodeName(Folder) + (Folder.endsWith('/') ? "" : "/") + "$Lock";
}
} // namespace

int LockRecordingFolder(const QString& Folder) {
    const QByteArray path = RecordingLockPath(Folder);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool RecordingFolderInUse(const QString& Folder) {
    const QByteArray path = RecordingLockPath(Folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false; // no lock file: nobody records there
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // lets go of the lock taken just now, if any
    return busy;
}

namespace {

QString WithoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// The folder against which deletions are checked, resolved through links: always the user's
// private temporary folder, whatever TempFolder has been set to.
QString TemporaryRoot() {
    const QString root = vx::PrivateTempFolder();
    if (root.isEmpty()) return {};
    return QFileInfo(root).canonicalFilePath();
}

bool MayDelete(const QString& folder) {
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder)) return false;
    const QString clean = QDir::cleanPath(folder);
    if (clean == "/" || clean == QDir::cleanPath(QDir::homePath())) return false;
    // The parent is resolved through links; the folder itself may be a link, which is then
    // removed as a link.
    const QFileInfo info(clean);
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    if (parent.isEmpty()) return false;
    const QString real = parent == "/" ? "/" + info.fileName() : parent + "/" + info.fileName();
    for (const QString& root : {TemporaryRoot(), QFileInfo(RecordingsFolder()).canonicalFilePath()})
        if (!root.isEmpty() && real != root && vx::IsInsideFolder(real, root)) return true;
    return false;
}

} // namespace

bool DeleteFolder(const QString& Folder) {
    try {
        const QString folder = WithoutTrailingSlash(Folder);
        if (!MayDelete(folder)) return false;
        const QFileInfo info(folder);
        if (info.isSymLink()) return QFile::remove(folder);
        if (!info.exists()) return false;
        if (!info.isDir()) return QFile::remove(folder); // a stale file in the folder's place
        return QDir(folder).removeRecursively();
    } catch (...) {
        return false;
    }
}

void DeleteFolderFiles(const QString& Folder) {
    if (Folder.trimmed().isEmpty()) return;
    QDirIterator it(Folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        QFile::remove(it.filePath()); // a link to a folder is a file here and goes as a link
    }
    // Links to folders are not listed as files above; remove them as links too.
    QDirIterator links(Folder, QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (links.hasNext()) {
        links.next();
        if (links.fileInfo().isSymLink()) QFile::remove(links.filePath());
    }
}

// A staging folder left by a board that ended while it recorded a lesson holds the lesson's
// media and journal: it is renamed aside for the recovery question instead of being deleted.
bool KeepInterruptedRecording(const QString& SaveFolderPath) {
    const QFileInfo info(SaveFolderPath);
    if (info.isSymLink() || !info.isDir()) return false;
    const QFileInfo journal(SaveFolderPath + "/" + kRecordingJournalFolder);
    if (journal.isSymLink() || !journal.isDir()) return false;
    for (int n = 1; n < 100; ++n) {
        const QString aside = TempFolder + kInterruptedRecordingPrefix + QString::number(n);
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) continue;
        if (::rename(QFile::encodeName(SaveFolderPath).constData(), QFile::encodeName(aside).constData()) ==
            0)
            return true;
    }
    return false;
}

void RemoveWorkFolders() {
    for (const char* name : {"tmp_Scribora4", "tmp_Scribora4_save", "tmp_CacheNote", "tmp_OpenStage"})
        if (!TempFolder.isEmpty()) DeleteFolder(TempFolder + "$" + name);
}

void CreateWorkFolders() {
    struct Item {
        const char* name;
        QString* variable;
        const char* error;
    };
    const Item items[] = {
        {"tmp_Scribora4", &WorkFolder, "Cannot Create Work Area!"},
        {"tmp_Scribora4_save", &SaveFolder, "Cannot Create Work Area!"},
        {"tmp_CacheNote", &CacheFolder, "Cannot Create Cache Area!"},
    };
    for (const Item& item : items) {
        if (TempFolder.isEmpty() || !QDir::isAbsolutePath(TempFolder)) throw std::runtime_error(item.error);
        const QString path = TempFolder + "$" + item.name;
        if (item.variable == &SaveFolder) KeepInterruptedRecording(path);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) DeleteFolder(path);
        const QByteArray local = QFile::encodeName(path);
        if (mkdir(local.constData(), 0700) != 0) throw std::runtime_error(item.error);
        *item.variable = path + "/";
    }
}
