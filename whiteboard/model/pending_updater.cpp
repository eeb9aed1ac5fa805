/*
 * Installs an updater waiting in the program folder's temp subfolder over the current one. The
 * pending file must first pass checks on type, owner and mode; it is then copied, given its
 * permissions and renamed into place. False means nothing was replaced; a failed lstat, as when
 * nothing is pending, leaves no trace line.
 */
#include "whiteboard/model/pending_updater.h"

#include "whiteboard/model/trace.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kUpdaterName = QStringLiteral("Upkeeper");
} // namespace

bool ReplacePendingUpdater(const QString& ProgramFolder) {
    const QDir folder(ProgramFolder);
    const QString pending = folder.filePath(QStringLiteral("temp/") + kUpdaterName);
    const QString target = folder.filePath(kUpdaterName);
    struct stat st {};
    // lstat: a link is not followed to whatever it points at.
    if (lstat(QFile::encodeName(pending).constData(), &st) != 0) return false;
    const bool regular = S_ISREG(st.st_mode);
    const bool ownedByUser = st.st_uid == geteuid();
    const bool executable = (st.st_mode & S_IXUSR) != 0;
    const bool othersMayWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (!regular || !ownedByUser || !executable || othersMayWrite) {
        TraceLine(
            QStringLiteral("The pending updater %1 is not installed: it must be an executable file of this "
                           "user that others cannot change")
                .arg(pending));
        return false;
    }
    // Copied beside the old one first and renamed over it, so a failed copy keeps the old updater.
    const QString fresh = target + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a leftover from an interrupted run would make every later
    // copy fail.
    QFile::remove(fresh);
    if (!QFile::copy(pending, fresh)) {
        TraceLine(QStringLiteral("The pending updater could not be copied to %1").arg(fresh));
        return false;
    }
    QFile::setPermissions(fresh, QFile::permissions(pending));
    // POSIX rename replaces an existing target in one step, whereas QFile::rename would refuse it.
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(fresh);
        TraceLine(QStringLiteral("The pending updater could not replace %1").arg(target));
        return false;
    }
    QFile::remove(pending);
    return true;
}
