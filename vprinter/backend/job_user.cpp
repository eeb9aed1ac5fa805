/*
 * Turns a user name into an account, decides whether jobs may run for it, and changes the process
 * over to it for good. LookUpJobUser supplies the TJobUser that MayPrintAs, DropToUser and
 * SetUserEnvironment take. MakePrivateTempFolder creates its folder as the current user, so the
 * folder belongs to the job's user only if DropToUser has succeeded before. It and
 * SetUserEnvironment change the process environment, which programs started later with that
 * environment inherit.
 */
#include "vprinter/backend/job_user.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vx::vprinter {

namespace {

bool OwnedFolder(const QByteArray& path, uid_t uid) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder is refused even if the user
    // owns it.
    return !path.isEmpty() && lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
}

} // namespace

std::optional<TJobUser> LookUpJobUser(const QString& Name) {
    if (Name.isEmpty()) return std::nullopt;
    const QByteArray name = Name.toLocal8Bit();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit. The fields of pw point into this buffer, so
    // they are copied into the TJobUser before it goes.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (getpwnam_r(name.constData(), &pw, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return TJobUser{QString::fromLocal8Bit(found->pw_name), found->pw_uid, found->pw_gid,
                    QString::fromLocal8Bit(found->pw_dir)};
}

uid_t FirstRegularUid(const QString& LoginDefs) {
    constexpr uid_t kDefault = 1000;
    QFile f(LoginDefs);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return kDefault;
    QTextStream in(&f);
    while (!in.atEnd()) {
        // simplified() turns tabs and runs of spaces into one space, so the name and its number
        // become two words. The first UID_MIN line decides; 0 or a non-number gives the default.
        const QStringList words = in.readLine().simplified().split(QLatin1Char(' '));
        if (words.size() >= 2 && words[0] == QLatin1String("UID_MIN")) {
            bool ok = false;
            const uint value = words[1].toUInt(&ok);
            return ok && value > 0 ? uid_t(value) : kDefault;
        }
    }
    return kDefault;
}

bool MayPrintAs(const TJobUser& User, uid_t FirstRegular, QString* Why) {
    if (User.uid != 0 && User.uid >= FirstRegular) return true;
    if (Why)
        *Why = QStringLiteral("\"%1\" is %2; jobs run only as ordinary users, the job is not printed")
                   .arg(User.name, User.uid == 0 ? QStringLiteral("the administrator")
                                                 : QStringLiteral("a system account (uid %1)").arg(User.uid));
    return false;
}

bool DropToUser(const TJobUser& User, QString* Error) {
    // fail reads errno, so it must directly follow the failed call; checks without a failed call
    // set EPERM first.
    const auto fail = [&](const char* what) {
        if (Error)
            *Error =
                QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        return false;
    };
    if (User.uid == 0) {
        errno = EPERM;
        return fail("jobs are never run as root");
    }
    if (geteuid() != 0) {
        // Without root rights the backend can only print for the account it runs as.
        if (getuid() != User.uid || geteuid() != User.uid) {
            errno = EPERM;
            return fail("the printer runs without the rights to act for this user");
        }
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return fail("PR_SET_NO_NEW_PRIVS");
        return true;
    }
    const QByteArray name = User.name.toLocal8Bit();
    // Order matters: supplementary groups first, then the group id, then the user id, because
    // after setresuid the process has no right left to change its groups. After a failure part of
    // the switch may already be done, so the process must not go on with the job.
    if (initgroups(name.constData(), User.gid) != 0) return fail("initgroups");
    if (setresgid(User.gid, User.gid, User.gid) != 0) return fail("setresgid");
    if (setresuid(User.uid, User.uid, User.uid) != 0) return fail("setresuid");
    // A switch that can be undone did not take.
    if (setuid(0) == 0 || geteuid() == 0 || getegid() != User.gid) {
        errno = EPERM;
        return fail("the rights of root could not be given up");
    }
    // No program of the job (Ghostscript, the helpers, anything they start) gains rights again.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return fail("PR_SET_NO_NEW_PRIVS");
    return true;
}

void SetUserEnvironment(const TJobUser& User) {
    const QByteArray home = QFile::encodeName(User.home);
    const QByteArray name = User.name.toLocal8Bit();
    setenv("HOME", home.constData(), 1);
    setenv("USER", name.constData(), 1);
    setenv("LOGNAME", name.constData(), 1);
    // Folders of another user's programs are never taken over.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    const QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
    // A value that already names a folder of this user is kept; otherwise the folder named by the
    // uid is tried, such as /run/user/1000, and without that the variable is removed.
    if (OwnedFolder(kept, User.uid)) return;
    const QByteArray session = "/run/user/" + QByteArray::number(User.uid);
    if (OwnedFolder(session, User.uid))
        setenv("XDG_RUNTIME_DIR", session.constData(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

QString MakePrivateTempFolder(QString* Error) {
    QByteArray pattern = "/tmp/scribora-job-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name from here on.
    if (!mkdtemp(pattern.data())) {
        if (Error)
            *Error = QStringLiteral("no private temporary folder: %1")
                         .arg(QString::fromLocal8Bit(strerror(errno)));
        return {};
    }
    chmod(pattern.constData(), 0700);
    setenv("TMPDIR", pattern.constData(), 1);
    // Other names programs take their temporary folder from.
    setenv("TEMP", pattern.constData(), 1);
    setenv("TMP", pattern.constData(), 1);
    return QFile::decodeName(pattern);
}

} // namespace vx::vprinter
