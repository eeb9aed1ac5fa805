#include "messagehost.h"

#include "platform/winmsg/msgfolder.h"
#include "platform/winmsg/openfiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace vx::msg {

namespace {

std::atomic<MessageHost*> gInstance{nullptr};

// Messages the window thread handles per wake-up before it lets its event loop run again.
constexpr int kDrainBudget = 256;
// Frames taken from one connection per round, so that one flood cannot starve the rest.
constexpr int kReadBudget = 64;
// Ready connections taken per round.
constexpr int kReadyBatch = 64;
// How long the reader leaves waiting messages to the window thread before it takes them itself.
constexpr int kReaderGraceMs = 2;
// How long accepting pauses when no descriptor can be had and no idle connection can be closed.
constexpr int kAcceptPauseMs = 100;

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool PidRuns(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

void Signal(int fd) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}

void ClearSignal(int fd) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(fd, &count, sizeof count);
}

} // namespace

// Closed when the last queued send from it has been answered and the host has let it go.
struct MessageHost::Incoming {
    int fd = -1;
    uint64_t id = 0;
    pid_t pid = 0;
    std::mutex readMutex; // one reader at a time keeps the connection's messages in order
    std::atomic<int64_t> lastActiveMs{0};
    std::atomic<int> openSends{0}; // sends taken off it and not answered yet
    ~Incoming() {
        if (fd >= 0) close(fd);
    }
};

MessageHost::MessageHost(QObject* parent) : MessageHost(ConnectionLimits{}, parent) {}

MessageHost::MessageHost(const ConnectionLimits& limits, QObject* parent) : QObject(parent), limits_(limits) {
    MessageHost* none = nullptr;
    gInstance.compare_exchange_strong(none, this);
    RaiseOpenFileLimit();
    folder_ = MessageFolder();
    queueFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (queueFd_ >= 0) {
        queueNotifier_ = new QSocketNotifier(queueFd_, QSocketNotifier::Read, this);
        connect(queueNotifier_, &QSocketNotifier::activated, this, [this] { Drain(false); });
    }
    connEpoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (connEpoll_ >= 0) {
        connNotifier_ = new QSocketNotifier(connEpoll_, QSocketNotifier::Read, this);
        connect(connNotifier_, &QSocketNotifier::activated, this, [this] { ServeSockets(); });
    }
}

MessageHost::~MessageHost() {
    MessageHost* self = this;
    gInstance.compare_exchange_strong(self, nullptr);
    if (reader_.joinable()) {
        Signal(stopFd_);
        reader_.join();
    }
    {
        std::lock_guard lock(windowsMutex_);
        for (const auto& [hwnd, rec] : windows_)
            RemoveWindowEntry(folder_, hwnd);
        windows_.clear();
    }
    {
        // Threads still waiting for a local send get their failure now.
        std::lock_guard lock(queueMutex_);
        for (Queued& item : queue_) {
            if (!item.local) continue;
            std::lock_guard l2(item.local->mutex);
            item.local->finished = true;
            item.local->done.notify_all();
        }
        queue_.clear();
    }
    {
        std::lock_guard lock(connsMutex_);
        conns_.clear();
    }
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.constData());
    }
    if (stopFd_ >= 0) close(stopFd_);
    if (spaceFd_ >= 0) close(spaceFd_);
    // The notifiers go before their descriptors, so no event loop watches a closed one.
    if (connEpoll_ >= 0) {
        delete connNotifier_;
        close(connEpoll_);
    }
    if (queueFd_ >= 0) {
        delete queueNotifier_;
        close(queueFd_);
    }
    if (OnHostThread()) detail::CloseThreadConnections();
}

MessageHost* MessageHost::Instance() {
    return gInstance.load();
}

bool MessageHost::OnHostThread() const {
    return QThread::currentThread() == thread();
}

MessageStats MessageHost::Stats() const {
    MessageStats s{droppedFrames_.load(), refusedPeers_.load(),       droppedReplies_.load(),
                   closedIdle_.load(),    refusedConnections_.load(), acceptErrors_.load()};
    std::lock_guard lock(connsMutex_);
    s.openConnections = conns_.size();
    return s;
}

bool MessageHost::StartListening() {
    if (listenFd_ >= 0) return true;
    if (folder_.isEmpty() || queueFd_ < 0 || connEpoll_ < 0) return false;
    SweepStaleFiles();
    socketName_ = QStringLiteral("p%1-%2.sock")
                      .arg(getpid())
                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    socketPath_ = (folder_ + '/' + socketName_).toLocal8Bit();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (static_cast<size_t>(socketPath_.size()) >= sizeof(addr.sun_path)) {
        qWarning("vx::msg: message folder path too long for a socket: %s", socketPath_.constData());
        return false;
    }
    std::memcpy(addr.sun_path, socketPath_.constData(), static_cast<size_t>(socketPath_.size()));
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (stopFd_ < 0) stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (spaceFd_ < 0) spaceFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stopFd_ < 0 || spaceFd_ < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        chmod(socketPath_.constData(), 0600) != 0 || listen(fd, 128) != 0) {
        close(fd);
        unlink(socketPath_.constData());
        return false;
    }
    listenFd_ = fd;
    reader_ = std::thread([this] { ReaderLoop(); });
    return true;
}

// Sockets and half-written entries of programs that ended without tidying up.
void MessageHost::SweepStaleFiles() {
    static const QRegularExpression re(QStringLiteral("^[pt]([0-9]{1,10})-[0-9a-f]+\\.(sock|tmp)$"));
    // QDir::System lists the sockets as well.
    const QStringList names = QDir(folder_).entryList(QDir::Files | QDir::System);
    for (const QString& name : names) {
        const auto m = re.match(name);
        if (m.hasMatch() && !PidRuns(static_cast<pid_t>(m.captured(1).toLong())))
            unlink((folder_ + '/' + name).toLocal8Bit().constData());
    }
    LiveWindows(folder_); // drops the entries of ended programs
}

HWND MessageHost::RegisterWindow(const QString& className, const QString& title, bool visible,
                                 WindowProc proc) {
    const bool listening = StartListening();
    if (!listening) qWarning("vx::msg: other programs cannot reach window %s", qPrintable(className));
    WindowEntry e;
    e.className = className;
    e.title = title;
    e.visible = visible;
    e.pid = getpid();
    e.startTime = ProcessStartTime(e.pid);
    e.socketName = socketName_;
    for (int attempt = 0; attempt < 64; ++attempt) {
        e.handle = QRandomGenerator::global()->bounded(1u, 0x80000000u);
        e.registered = NowNs();
        {
            std::lock_guard lock(windowsMutex_);
            if (windows_.count(e.handle)) continue;
        }
        // The exclusive file creation is what keeps a handle unique across programs.
        if (listening && !CreateWindowEntry(folder_, e)) continue;
        std::lock_guard lock(windowsMutex_);
        windows_[e.handle] = {e, std::make_shared<WindowProc>(std::move(proc))};
        return e.handle;
    }
    return 0;
}

void MessageHost::UnregisterWindow(HWND hwnd) {
    std::lock_guard lock(windowsMutex_);
    if (windows_.erase(hwnd) && listenFd_ >= 0) RemoveWindowEntry(folder_, hwnd);
}

bool MessageHost::UpdateWindow(HWND hwnd, const std::function<void(WindowEntry&)>& change) {
    std::lock_guard lock(windowsMutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return false;
    change(it->second.first);
    return listenFd_ < 0 || ReplaceWindowEntry(folder_, it->second.first);
}

bool MessageHost::SetWindowTitle(HWND hwnd, const QString& title) {
    return UpdateWindow(hwnd, [&](WindowEntry& e) { e.title = title; });
}

bool MessageHost::SetWindowVisible(HWND hwnd, bool visible) {
    return UpdateWindow(hwnd, [&](WindowEntry& e) { e.visible = visible; });
}

bool MessageHost::IsLocalWindow(HWND hwnd) const {
    std::lock_guard lock(windowsMutex_);
    return windows_.count(hwnd) != 0;
}

std::optional<LRESULT> MessageHost::Dispatch(const Message& message) {
    std::shared_ptr<WindowProc> proc;
    {
        std::lock_guard lock(windowsMutex_);
        auto it = windows_.find(message.hwnd);
        if (it == windows_.end()) return std::nullopt;
        proc = it->second.second;
    }
    if (!proc || !*proc) return LRESULT{0};
    return (*proc)(message);
}

// The reader: accepts and limits the connections, closes idle ones, and takes the messages the
// window thread leaves waiting (it is busy elsewhere) into the queue, so their senders go on.
void MessageHost::ReaderLoop() {
    std::vector<uint8_t> buffer(kMaxFrameBytes + 1);
    int64_t acceptPausedUntil = 0;
    int64_t nextIdleCheck = MonotonicMs() + limits_.idleTimeoutMs;
    for (;;) {
        // With a full queue the messages stay in the sockets and their senders feel it; the
        // reader sleeps until the window thread has made room.
        readerWaitsForSpace_ = true;
        const bool full = QueueSize() >= kMaxQueuedMessages;
        if (!full) readerWaitsForSpace_ = false;
        const int64_t now = MonotonicMs();
        const bool accepting = now >= acceptPausedUntil;
        pollfd fds[3] = {{stopFd_, POLLIN, 0},
                         {accepting ? listenFd_ : -1, POLLIN, 0},
                         {full ? spaceFd_ : connEpoll_, POLLIN, 0}};
        int64_t wake = nextIdleCheck;
        if (!accepting) wake = std::min(wake, acceptPausedUntil);
        const int timeout = static_cast<int>(std::clamp<int64_t>(wake - now, 0, 60000));
        if (poll(fds, 3, timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents != 0) return;
        if (fds[2].revents != 0) {
            if (full) {
                ClearSignal(spaceFd_);
            } else {
                // The window thread normally has them by now; only what it left is taken here.
                pollfd stop{stopFd_, POLLIN, 0};
                if (poll(&stop, 1, kReaderGraceMs) > 0) return;
                if (ReadReady(buffer.data())) Signal(queueFd_);
            }
        }
        // Accepting that failed for want of descriptors or memory rests for a moment instead of
        // spinning on a listening socket that stays readable.
        if (fds[1].revents != 0 && !AcceptNew()) acceptPausedUntil = MonotonicMs() + kAcceptPauseMs;
        if (MonotonicMs() >= nextIdleCheck) nextIdleCheck = CloseTimedOut();
    }
}

bool MessageHost::AcceptNew() {
    for (int n = 0; n < kReadyBatch; ++n) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            ++acceptErrors_;
            // Out of descriptors: an idle connection makes room for the newcomer.
            if ((errno == EMFILE || errno == ENFILE) && CloseIdle(std::nullopt, MonotonicMs())) continue;
            return false;
        }
        // Only programs of this user may talk to its windows.
        ucred cred{};
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred ||
            cred.uid != getuid()) {
            ++refusedPeers_;
            close(fd);
            continue;
        }
        if (!AddConnection(fd, cred.pid)) {
            ++refusedConnections_;
            close(fd);
        }
    }
    return true;
}

// Keeps the limits by closing the least recently used idle connection of the same sender, or of
// any when all together are at the limit; a newcomer is refused only when none is idle.
bool MessageHost::AddConnection(int fd, pid_t pid) {
    size_t ofPeer = 0;
    {
        std::lock_guard lock(connsMutex_);
        for (const auto& [id, c] : conns_)
            ofPeer += c->pid == pid ? 1 : 0;
    }
    const int64_t now = MonotonicMs();
    if (ofPeer >= limits_.perPeer && !CloseIdle(pid, now)) return false;
    size_t total = 0;
    {
        std::lock_guard lock(connsMutex_);
        total = conns_.size();
    }
    if (total >= limits_.total && !CloseIdle(std::nullopt, now)) return false;
    auto c = std::make_shared<Incoming>();
    c->fd = fd;
    c->pid = pid;
    c->lastActiveMs = now;
    std::lock_guard lock(connsMutex_);
    c->id = nextConnId_++;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = c->id;
    if (epoll_ctl(connEpoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
        c->fd = -1; // the caller closes it
        return false;
    }
    conns_[c->id] = std::move(c);
    return true;
}

// Closes the least recently used connection (of `of`, or of any sender) that has been quiet
// since `idleSinceMs`: nothing unread, no send waiting for its answer, nobody reading it.
bool MessageHost::CloseIdle(std::optional<pid_t> of, int64_t idleSinceMs) {
    std::shared_ptr<Incoming> victim;
    {
        std::lock_guard lock(connsMutex_);
        std::vector<Incoming*> candidates;
        for (const auto& [id, c] : conns_) {
            if ((!of || c->pid == *of) && c->lastActiveMs.load() <= idleSinceMs && c->openSends.load() == 0)
                candidates.push_back(c.get());
        }
        std::sort(candidates.begin(), candidates.end(), [](const Incoming* a, const Incoming* b) {
            return a->lastActiveMs.load() < b->lastActiveMs.load();
        });
        for (Incoming* c : candidates) {
            std::unique_lock reading(c->readMutex, std::try_to_lock);
            int unread = 0;
            if (!reading || ioctl(c->fd, FIONREAD, &unread) != 0 || unread != 0) continue;
            victim = conns_[c->id];
            epoll_ctl(connEpoll_, EPOLL_CTL_DEL, c->fd, nullptr);
            conns_.erase(c->id);
            break;
        }
    }
    if (!victim) return false;
    ++closedIdle_;
    // The descriptor is freed now unless a reader holds it for the moment.
    shutdown(victim->fd, SHUT_RDWR);
    return true;
}

// Closes the connections idle for the time-out; returns when to look next.
int64_t MessageHost::CloseTimedOut() {
    const int64_t now = MonotonicMs();
    while (CloseIdle(std::nullopt, now - limits_.idleTimeoutMs)) {
    }
    int64_t oldest = now;
    {
        std::lock_guard lock(connsMutex_);
        for (const auto& [id, c] : conns_)
            oldest = std::min(oldest, c->lastActiveMs.load());
    }
    // A connection kept busy by an unanswered send is looked at again a time-out later.
    return std::max(oldest + limits_.idleTimeoutMs, now + 10);
}

std::shared_ptr<MessageHost::Incoming> MessageHost::ConnectionById(uint64_t id) {
    std::lock_guard lock(connsMutex_);
    auto it = conns_.find(id);
    return it == conns_.end() ? nullptr : it->second;
}

void MessageHost::CloseConnection(const std::shared_ptr<Incoming>& c) {
    std::lock_guard lock(connsMutex_);
    auto it = conns_.find(c->id);
    if (it == conns_.end() || it->second != c) return;
    epoll_ctl(connEpoll_, EPOLL_CTL_DEL, c->fd, nullptr);
    conns_.erase(it); // queued sends keep the socket open for their replies
}

// Takes what waits on the ready connections into the queue; true when it took anything.
bool MessageHost::ReadReady(uint8_t* buffer) {
    epoll_event events[kReadyBatch];
    const int n = epoll_wait(connEpoll_, events, kReadyBatch, 0);
    bool took = false;
    for (int i = 0; i < n; ++i) {
        const auto c = ConnectionById(events[i].data.u64);
        if (c && ReadConnection(c, buffer, &took) == ReadOutcome::Closed) CloseConnection(c);
    }
    return took;
}

MessageHost::ReadOutcome MessageHost::ReadConnection(const std::shared_ptr<Incoming>& c, uint8_t* buffer,
                                                     bool* took) {
    // Whoever reads a connection takes its frames into the queue before letting it go, so they
    // keep their order; the other one passes it by instead of waiting.
    std::unique_lock reading(c->readMutex, std::try_to_lock);
    if (!reading) return ReadOutcome::Open;
    for (int n = 0; n < kReadBudget && QueueSize() < kMaxQueuedMessages; ++n) {
        bool oversized = false, closed = false;
        const ssize_t got = detail::ReceiveDatagram(c->fd, buffer, kMaxFrameBytes + 1, &oversized, &closed);
        if (got == 0 || closed) return ReadOutcome::Closed; // the sender went away
        if (got < 0) break;
        c->lastActiveMs = MonotonicMs();
        const auto frame = oversized ? std::nullopt : DecodeFrame(buffer, static_cast<size_t>(got));
        // Only requests travel towards a window; anything else is a broken or hostile sender.
        if (!frame || frame->kind == FrameKind::Reply) {
            ++droppedFrames_;
            continue;
        }
        Queued item;
        item.message = {frame->target, frame->message, frame->wParam, frame->lParam, nullptr};
        item.copyData = frame->copyData;
        if (frame->kind == FrameKind::Send) {
            item.replyTo = c;
            item.id = frame->id;
            ++c->openSends;
        }
        Push(std::move(item));
        *took = true;
    }
    return ReadOutcome::Open;
}

// The window thread's own turn, woken by a sender's message.
void MessageHost::ServeSockets() {
    uint8_t buffer[kMaxFrameBytes + 1];
    ReadReady(buffer);
    Drain(false);
}

size_t MessageHost::QueueSize() {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void MessageHost::Push(Queued item) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(item));
}

bool MessageHost::Enqueue(Queued item) {
    size_t size = 0;
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(item));
        size = queue_.size();
    }
    Signal(queueFd_);
    return size < kMaxQueuedMessages;
}

// In the event loop every message runs in order of arrival. While the thread waits in a send
// (sendsOnly), only sends are served; posts keep their places until it is back in its loop.
void MessageHost::Drain(bool sendsOnly) {
    ClearSignal(queueFd_);
    for (int done = 0; sendsOnly || done < kDrainBudget; ++done) {
        Queued item;
        {
            std::lock_guard lock(queueMutex_);
            auto it = sendsOnly ? std::find_if(queue_.begin(), queue_.end(),
                                               [](const Queued& q) { return q.IsSend(); })
                                : queue_.begin();
            if (it == queue_.end()) break;
            item = std::move(*it);
            queue_.erase(it);
        }
        if (readerWaitsForSpace_.exchange(false)) Signal(spaceFd_);
        Run(item);
    }
    std::lock_guard lock(queueMutex_);
    if (queue_.empty()) return;
    if (!sendsOnly) {
        Signal(queueFd_);
    } else if (!drainScheduled_) {
        drainScheduled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                drainScheduled_ = false;
                Drain(false);
            },
            Qt::QueuedConnection);
    }
}

void MessageHost::Run(Queued& item) {
    if (item.copyData) item.message.copyData = &*item.copyData;
    const auto result = Dispatch(item.message);
    if (item.local) {
        std::lock_guard lock(item.local->mutex);
        item.local->result = result;
        item.local->finished = true;
        item.local->done.notify_all();
    } else if (item.replyTo) {
        Frame reply;
        reply.kind = FrameKind::Reply;
        reply.id = item.id;
        reply.status = result ? ReplyStatus::Handled : ReplyStatus::NoWindow;
        reply.lParam = result.value_or(0);
        const QByteArray bytes = EncodeFrame(reply);
        // Never waits: a sender that does not read its replies loses them, the window thread goes on.
        if (send(item.replyTo->fd, bytes.constData(), static_cast<size_t>(bytes.size()),
                 MSG_DONTWAIT | MSG_NOSIGNAL) != bytes.size())
            ++droppedReplies_;
        item.replyTo->lastActiveMs = MonotonicMs();
        --item.replyTo->openSends;
    }
}

bool MessageHost::PostLocal(const Message& message) {
    if (!IsLocalWindow(message.hwnd) || queueFd_ < 0 || QueueSize() >= kMaxQueuedMessages) return false;
    Queued item;
    item.message = message;
    Enqueue(std::move(item));
    return true;
}

std::optional<LRESULT> MessageHost::SendLocal(const Message& message, int timeoutMs) {
    // On its own thread a message to its own window is a plain call.
    if (OnHostThread()) return Dispatch(message);
    if (!IsLocalWindow(message.hwnd) || queueFd_ < 0) return std::nullopt;
    auto state = std::make_shared<LocalSend>();
    Queued item;
    item.message = message;
    item.message.copyData = nullptr;
    if (message.copyData) item.copyData = *message.copyData;
    item.local = state;
    Enqueue(std::move(item));
    std::unique_lock lock(state->mutex);
    if (!state->done.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                              [&] { return state->finished; }))
        return std::nullopt;
    return state->result;
}

detail::WaitServer* MessageHost::ServerForThisThread() {
    return OnHostThread() ? this : nullptr;
}

// A window thread waiting in a send takes its messages off the sockets as well, unless the queue
// is full (then only the sends already in it are served).
void MessageHost::AddWaitFds(std::vector<pollfd>& fds) {
    if (queueFd_ < 0) return;
    fds.push_back({queueFd_, POLLIN, 0});
    fds.push_back({QueueSize() < kMaxQueuedMessages ? connEpoll_ : -1, POLLIN, 0});
}

void MessageHost::ServeWaitFds(const pollfd* fds, size_t count) {
    if (count < 2) return;
    bool took = false;
    if (fds[1].revents != 0) {
        uint8_t buffer[kMaxFrameBytes + 1];
        took = ReadReady(buffer);
    }
    if (took || fds[0].revents != 0) Drain(true);
}

} // namespace vx::msg
