#include "vprinter/backend/job_user.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vx::vprinter {

namespace {

bool OwnedFolder(const QByteArray& path, uid_t uid) {
    struct stat st {};
    return !path.isEmpty() && lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
}

} // namespace

std::optional<TJobUser> LookUpJobUser(const QString& Name) {
    if (Name.isEmpty()) return std::nullopt;
    const QByteArray name = Name.toLocal8Bit();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (getpwnam_r(name.constData(), &pw, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return TJobUser{QString::fromLocal8Bit(found->pw_name), found->pw_uid, found->pw_gid,
                    QString::fromLocal8Bit(found->pw_dir)};
}

bool DropToUser(const TJobUser& User, QString* Error) {
    const auto fail = [&](const char* what) {
        if (Error)
            *Error =
                QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        return false;
    };
    if (geteuid() != 0) {
        // Without root rights the backend can only print for the account it runs as.
        if (getuid() != User.uid || geteuid() != User.uid) {
            errno = EPERM;
            return fail("the printer runs without the rights to act for this user");
        }
        return true;
    }
    const QByteArray name = User.name.toLocal8Bit();
    if (initgroups(name.constData(), User.gid) != 0) return fail("initgroups");
    if (setresgid(User.gid, User.gid, User.gid) != 0) return fail("setresgid");
    if (setresuid(User.uid, User.uid, User.uid) != 0) return fail("setresuid");
    // A switch that can be undone did not take.
    if (User.uid != 0 && (setuid(0) == 0 || geteuid() == 0)) {
        errno = EPERM;
        return fail("the rights of root could not be given up");
    }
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
    if (OwnedFolder(kept, User.uid)) return;
    const QByteArray session = "/run/user/" + QByteArray::number(User.uid);
    if (OwnedFolder(session, User.uid))
        setenv("XDG_RUNTIME_DIR", session.constData(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace vx::vprinter
