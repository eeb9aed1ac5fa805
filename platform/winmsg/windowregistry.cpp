/*
 * Keeps window entries as JSON files named by handle; the folder itself is the state shared
 * between programs, and no lock guards it. Writers prepare a temporary file and publish it in one
 * step by link or rename. Readers list the names, read a file under strict checks, parse it and
 * then ask whether the owning process still lives. A lookup can therefore change the folder,
 * because it deletes what ended programs left behind.
 */
#include "windowregistry.h"

#include "platform/winmsg/msgfolder.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::msg {

namespace {

constexpr qint64 kMaxEntryBytes = 8192;

// The handle is padded to eight lower-case hex digits, e.g. 0x1a2b gives "w-00001a2b.win".
// EntryHandles accepts just this form, so the two must change together.
QByteArray EntryPath(const QString& folder, HWND handle) {
    return (folder + QStringLiteral("/w-%1.win").arg(handle, 8, 16, QLatin1Char('0'))).toLocal8Bit();
}

QByteArray Serialize(const WindowEntry& e) {
    QJsonObject o;
    o["handle"] = static_cast<qint64>(e.handle);
    o["class"] = e.className;
    o["title"] = e.title;
    o["visible"] = e.visible;
    o["pid"] = static_cast<qint64>(e.pid);
    // The two 64-bit values travel as strings, since a JSON number held as a double is exact only
    // up to 2^53 and nanoseconds since the epoch are far beyond that.
    o["start"] = QString::number(e.startTime);
    o["socket"] = e.socketName;
    o["registered"] = QString::number(e.registered);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The handle inside the file must equal the one in its name, so a copied or renamed entry is
// rejected. The socket name is checked here because callers append it to the folder path to
// connect or delete.
std::optional<WindowEntry> Parse(const QByteArray& bytes, HWND expected) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    WindowEntry e;
    e.handle = static_cast<HWND>(o["handle"].toInteger());
    e.className = o["class"].toString();
    e.title = o["title"].toString();
    // An entry without the field counts as visible.
    e.visible = o["visible"].toBool(true);
    e.pid = static_cast<pid_t>(o["pid"].toInteger());
    bool ok1 = false, ok2 = false;
    e.startTime = o["start"].toString().toULongLong(&ok1);
    e.registered = o["registered"].toString().toLongLong(&ok2);
    e.socketName = o["socket"].toString();
    if (!ok1 || !ok2 || e.handle != expected || e.pid <= 0 || !IsSocketName(e.socketName))
        return std::nullopt;
    return e;
}

// Reads an entry file only when it is a plain file of this user (never through a link).
std::optional<QByteArray> ReadOwnFile(const QByteArray& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO with that name; O_NOFOLLOW makes it fail on
    // a symbolic link.
    const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> out;
    // The checks use the open descriptor, so they hold for the very file that is read even if the
    // name is replaced meanwhile. The size limit bounds the buffer allocated next.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && st.st_size <= kMaxEntryBytes) {
        QByteArray buf(static_cast<qsizetype>(st.st_size), '\0');
        qsizetype got = 0;
        while (got < buf.size()) {
            const ssize_t n = read(fd, buf.data() + got, static_cast<size_t>(buf.size() - got));
            if (n <= 0) break;
            got += n;
        }
        // A file that shrank or failed during reading yields nothing rather than a partial entry.
        if (got == buf.size()) out = buf;
    }
    close(fd);
    return out;
}

// Writes a temporary file beside the entry, then links it in (exclusive) or renames it over the
// old entry, so that a reader never sees half an entry.
bool WriteEntry(const QString& folder, const WindowEntry& e, bool exclusive) {
    if (folder.isEmpty()) return false;
    const QByteArray tmp =
        (folder + QStringLiteral("/t-%1-%2.tmp")
                      .arg(getpid())
                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
            .toLocal8Bit();
    const int fd = open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray bytes = Serialize(e);
    const bool written = write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    close(fd);
    const QByteArray path = EntryPath(folder, e.handle);
    bool ok = false;
    // link() fails when the name exists, which lets just one of two programs claim a handle;
    // rename() replaces whatever entry is there.
    if (written)
        ok = exclusive ? link(tmp.constData(), path.constData()) == 0
                       : rename(tmp.constData(), path.constData()) == 0;
    // Needed after link(), which leaves the temporary name as a second one, and after a failure.
    // After a successful rename the name is already gone and the call has no effect.
    unlink(tmp.constData());
    return ok;
}

// The dash in the prefix matters: for pid 12, "p12-" does not match a socket of process 123,
// "p123-...".
void RemoveDeadEntry(const QString& folder, const WindowEntry& e) {
    unlink(EntryPath(folder, e.handle).constData());
    // The socket is named after its process, so only the dead owner's own socket goes.
    if (e.socketName.startsWith(QStringLiteral("p%1-").arg(e.pid)))
        unlink((folder + '/' + e.socketName).toLocal8Bit().constData());
}

// The handles of every entry file in the folder.
QList<HWND> EntryHandles(const QString& folder) {
    static const QRegularExpression re(QStringLiteral("^w-([0-9a-f]{8})\\.win$"));
    QList<HWND> handles;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("w-*.win")}, QDir::Files)) {
        const auto m = re.match(name);
        if (m.hasMatch()) handles.append(static_cast<HWND>(m.captured(1).toUInt(nullptr, 16)));
    }
    return handles;
}

// Compares the whole text, not a part of it: "main" matches "Main" but not "Main window".
bool Matches(const QString& wanted, const QString& actual) {
    return wanted.isEmpty() || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

} // namespace

// The pattern admits no slash, so a name read from an entry cannot lead out of the folder when it
// is joined to a path and unlinked.
bool IsSocketName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^p[0-9]{1,10}-[0-9a-f]{1,16}\\.sock$"));
    return re.match(name).hasMatch();
}

bool CreateWindowEntry(const QString& folder, const WindowEntry& entry) {
    return WriteEntry(folder, entry, true);
}

// Also creates the entry when none exists, because rename needs no old file.
bool ReplaceWindowEntry(const QString& folder, const WindowEntry& entry) {
    return WriteEntry(folder, entry, false);
}

// Tells only that the name exists; the owner may have ended and the content may be unreadable.
bool WindowEntryExists(const QString& folder, HWND handle) {
    struct stat st {};
    return !folder.isEmpty() && lstat(EntryPath(folder, handle).constData(), &st) == 0;
}

void RemoveWindowEntry(const QString& folder, HWND handle) {
    if (!folder.isEmpty()) unlink(EntryPath(folder, handle).constData());
}

std::optional<WindowEntry> ReadWindowEntry(const QString& folder, HWND handle) {
    if (folder.isEmpty() || handle == 0) return std::nullopt;
    const auto bytes = ReadOwnFile(EntryPath(folder, handle));
    if (!bytes) return std::nullopt;
    auto e = Parse(*bytes, handle);
    if (!e) return std::nullopt;
    // The start time is compared along with the pid, because the system reuses pids and a new
    // process could otherwise pass for the owner. An entry that does not parse is left in place
    // above, as its owner is unknown.
    if (!ProcessIsAlive(e->pid, e->startTime)) {
        RemoveDeadEntry(folder, *e);
        return std::nullopt;
    }
    return e;
}

QList<WindowEntry> LiveWindows(const QString& folder) {
    QList<WindowEntry> out;
    if (folder.isEmpty()) return out;
    for (HWND h : EntryHandles(folder)) {
        if (const auto e = ReadWindowEntry(folder, h)) out.append(*e);
    }
    // FindWindow takes the first match, so this order is what makes the newest window win.
    std::sort(out.begin(), out.end(),
              [](const WindowEntry& a, const WindowEntry& b) { return a.registered > b.registered; });
    return out;
}

void ForgetPeer(const QString& folder, const QString& socketName) {
    if (folder.isEmpty() || !IsSocketName(socketName)) return;
    for (HWND h : EntryHandles(folder)) {
        // Reads the files directly instead of through ReadWindowEntry, so entries go by socket
        // name whether or not the process still runs. All readable entries naming this socket are
        // removed, not just the window that was addressed.
        const auto bytes = ReadOwnFile(EntryPath(folder, h));
        if (!bytes) continue;
        const auto e = Parse(*bytes, h);
        if (e && e->socketName == socketName) unlink(EntryPath(folder, h).constData());
    }
    unlink((folder + '/' + socketName).toLocal8Bit().constData());
}

HWND FindWindow(const QString& className, const QString& title, bool visibleOnly) {
    for (const WindowEntry& e : LiveWindows(MessageFolder())) {
        if (visibleOnly && !e.visible) continue;
        if (Matches(className, e.className) && Matches(title, e.title)) return e.handle;
    }
    return 0;
}

QList<WindowEntry> ListWindows() {
    return LiveWindows(MessageFolder());
}

} // namespace vx::msg
