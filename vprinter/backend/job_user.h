// The user a print job belongs to, and the switch of the printer backend to that user: the
// backend does everything but reading its spooled input with that user's rights only.
#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

namespace vx::vprinter {

struct TJobUser {
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;
    QString home;
};

// The local account of Name; empty when there is none (a name sent from elsewhere, a typo).
std::optional<TJobUser> LookUpJobUser(const QString& Name);

// The first uid of the system's regular accounts: UID_MIN of the login definitions LoginDefs,
// 1000 when the file or the key is missing or unreadable.
uid_t FirstRegularUid(const QString& LoginDefs = QStringLiteral("/etc/login.defs"));

// Whether jobs may run as User: never as root or as a system account (uid below FirstRegular),
// whose rights reach far beyond one teacher's board. False with Why otherwise.
bool MayPrintAs(const TJobUser& User, uid_t FirstRegular, QString* Why);

// Makes the process run as User for good (groups, gid, uid), so no file it creates or program it
// starts has more rights than the user, and no program it starts can gain rights (set-user-id
// files included). A process that is not root may only go on as itself; root is never taken on.
// False (with Error) when the switch did not take.
bool DropToUser(const TJobUser& User, QString* Error);

// The environment of the user's own programs: HOME, USER and LOGNAME of the account, and the
// runtime folder of the user's session (the kept XDG_RUNTIME_DIR when it is the user's own,
// else /run/user/<uid> when that is, else none) so that the helpers reach the user's board.
void SetUserEnvironment(const TJobUser& User);

// A new folder of the job, readable by the user only ("scribora-job-XXXXXX" in /tmp), made the
// programs' TMPDIR so that no job sees another job's or the print server's temporary files. Its
// path; empty with Error when it cannot be made.
QString MakePrivateTempFolder(QString* Error);

} // namespace vx::vprinter
