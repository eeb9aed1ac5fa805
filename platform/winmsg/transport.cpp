#include "transport.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vx::msg::detail {

namespace {

// One connection of this thread to one receiving program. The same thread may use it again
// while it waits (a handler it serves sends to the same program), hence the pending set and
// the replies put aside for an outer wait.
struct OutConn {
    int fd = -1;
    bool stalled = false; // a post found the buffer full and gave up; later posts do not wait
    std::set<uint32_t> pending;
    std::map<uint32_t, Frame> stash;
    ~OutConn() {
        if (fd >= 0) close(fd);
    }
};

thread_local std::map<QByteArray, std::shared_ptr<OutConn>> tConnections;

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

void DropConnection(const QByteArray& path, const std::shared_ptr<OutConn>& c) {
    auto it = tConnections.find(path);
    if (it != tConnections.end() && it->second == c) tConnections.erase(it);
    if (c->fd >= 0) close(c->fd);
    c->fd = -1;
}

// One round of waiting for `events` on `fd`; the window thread serves its own windows meanwhile.
// Returns the events that arrived on `fd` (0 when the round ended for another reason).
short WaitRound(int fd, short events, Clock::time_point deadline, WaitServer* server) {
    std::vector<pollfd> fds;
    fds.push_back({fd, events, 0});
    if (server) server->AddWaitFds(fds);
    const int n = poll(fds.data(), fds.size(), RemainingMs(deadline));
    if (n <= 0) return 0;
    if (server && fds.size() > 1) server->ServeWaitFds(fds.data() + 1, fds.size() - 1);
    return fds[0].revents;
}

std::shared_ptr<OutConn> Connect(const QByteArray& path, Clock::time_point deadline, Outcome* why) {
    if (auto it = tConnections.find(path); it != tConnections.end()) return it->second;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(addr.sun_path)) {
        *why = Outcome::Failed;
        return nullptr;
    }
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = Outcome::Failed;
        return nullptr;
    }
    // A receiver whose backlog is full makes connect() wait; never past the deadline.
    const int ms = std::max(1, RemainingMs(deadline));
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int err = errno;
        close(fd);
        if (err == ECONNREFUSED || err == ENOENT)
            *why = Outcome::PeerGone;
        else if (err == EAGAIN || err == EINPROGRESS || err == ETIMEDOUT)
            *why = Outcome::TimedOut;
        else
            *why = Outcome::Failed;
        return nullptr;
    }
    // The folder is private, but a socket of another user is never spoken to.
    if (!PeerIsSameUser(fd)) {
        close(fd);
        *why = Outcome::Failed;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto c = std::make_shared<OutConn>();
    c->fd = fd;
    tConnections[path] = c;
    return c;
}

enum class WriteOutcome { Ok, Broken, TimedOut, Failed };

WriteOutcome Write(OutConn& c, const QByteArray& bytes, Clock::time_point deadline, WaitServer* server) {
    for (;;) {
        if (c.fd < 0) return WriteOutcome::Broken;
        const ssize_t n =
            send(c.fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n == bytes.size()) {
            c.stalled = false;
            return WriteOutcome::Ok;
        }
        if (n >= 0) return WriteOutcome::Failed; // a sequenced packet is never written in part
        if (errno == EINTR) continue;
        if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN) return WriteOutcome::Broken;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return WriteOutcome::Failed;
        if (Clock::now() >= deadline) {
            c.stalled = true;
            return WriteOutcome::TimedOut;
        }
        WaitRound(c.fd, POLLOUT, deadline, server);
    }
}

// Connects (again, once, when a kept connection broke) and writes the frame.
std::shared_ptr<OutConn> ConnectAndWrite(const QByteArray& path, const QByteArray& bytes,
                                         Clock::time_point deadline, bool noWaitWhenStalled,
                                         WaitServer* server, Outcome* why) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto c = Connect(path, deadline, why);
        if (!c) return nullptr;
        const auto until = noWaitWhenStalled && c->stalled ? Clock::now() : deadline;
        switch (Write(*c, bytes, until, server)) {
        case WriteOutcome::Ok:
            return c;
        case WriteOutcome::Broken:
            // A receiver closes connections that were idle or over its limits; one that is
            // broken again at once says nothing about the program having ended.
            DropConnection(path, c);
            continue;
        case WriteOutcome::TimedOut:
            *why = Outcome::TimedOut;
            return nullptr;
        case WriteOutcome::Failed:
            *why = Outcome::Failed;
            return nullptr;
        }
    }
    *why = Outcome::Failed;
    return nullptr;
}

// Reads every waiting reply; false when the connection closed.
bool DrainReplies(OutConn& c) {
    uint8_t buffer[kMaxFrameBytes + 1];
    for (;;) {
        bool oversized = false, closed = false;
        const ssize_t n = ReceiveDatagram(c.fd, buffer, sizeof buffer, &oversized, &closed);
        if (n < 0) return !closed;
        if (n == 0) return false;
        if (oversized) continue;
        const auto f = DecodeFrame(buffer, static_cast<size_t>(n));
        // Replies to sends that timed out earlier arrive late and are let go.
        if (f && f->kind == FrameKind::Reply && c.pending.count(f->id)) c.stash[f->id] = *f;
    }
}

} // namespace

uint32_t NextRequestId() {
    static std::atomic<uint32_t> next{1};
    uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
    return id != 0 ? id : next.fetch_add(1, std::memory_order_relaxed);
}

bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == getuid();
}

ssize_t ReceiveDatagram(int fd, uint8_t* buffer, size_t capacity, bool* oversized, bool* closed) {
    iovec iov{buffer, capacity};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    for (;;) {
        const ssize_t n = recvmsg(fd, &msg, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) *closed = errno != EAGAIN && errno != EWOULDBLOCK;
        *oversized = n > 0 && (msg.msg_flags & MSG_TRUNC) != 0;
        return n;
    }
}

Result PostFrame(const QByteArray& socketPath, const Frame& frame, int waitMs, WaitServer* server) {
    Result r;
    const QByteArray bytes = EncodeFrame(frame);
    if (bytes.isEmpty()) return r;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    Outcome why = Outcome::Failed;
    r.outcome = ConnectAndWrite(socketPath, bytes, deadline, true, server, &why) ? Outcome::Ok : why;
    return r;
}

Result SendFrame(const QByteArray& socketPath, Frame frame, int timeoutMs, WaitServer* server) {
    Result r;
    frame.kind = FrameKind::Send;
    frame.id = NextRequestId();
    const QByteArray bytes = EncodeFrame(frame);
    if (bytes.isEmpty()) return r;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    Outcome why = Outcome::Failed;
    const auto c = ConnectAndWrite(socketPath, bytes, deadline, false, server, &why);
    if (!c) {
        r.outcome = why;
        return r;
    }
    c->pending.insert(frame.id);
    for (;;) {
        if (auto it = c->stash.find(frame.id); it != c->stash.end()) {
            r.outcome = Outcome::Ok;
            r.reply = it->second;
            break;
        }
        if (c->fd < 0) {
            r.outcome = Outcome::Failed;
            break;
        }
        if (Clock::now() >= deadline) {
            r.outcome = Outcome::TimedOut;
            break;
        }
        const short ev = WaitRound(c->fd, POLLIN, deadline, server);
        if (ev != 0 && c->fd >= 0 && !DrainReplies(*c) && !c->stash.count(frame.id)) {
            // Only a refused connect proves the program gone; the next message finds out.
            DropConnection(socketPath, c);
            r.outcome = Outcome::Failed;
            break;
        }
    }
    c->pending.erase(frame.id);
    c->stash.erase(frame.id);
    return r;
}

void CloseThreadConnections() {
    tConnections.clear();
}

} // namespace vx::msg::detail
