#include "namedmutex.h"

#include "platform/winmsg/msgfolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::msg {

NamedMutex::NamedMutex(const QString& name) {
    const QString folder = MessageFolder();
    failed_ = true;
    if (folder.isEmpty() || name.isEmpty()) return;
    // Any name becomes one plain file name: "/" and other special characters are escaped.
    const QByteArray path = folder.toLocal8Bit() + "/mutex-" + name.toUtf8().toPercentEncoding() + ".lock";
    // Close-on-exec: programs started from here must not keep the instance alive.
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        close(fd);
        return;
    }
    failed_ = false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        failed_ = errno != EWOULDBLOCK;
        close(fd);
        return;
    }
    fd_ = fd;
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0) close(fd_);
}

} // namespace vx::msg
