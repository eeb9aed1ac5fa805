#include "messagehost.h"

#include "platform/winmsg/msgfolder.h"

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
#include <sys/eventfd.h>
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
// Frames the reader takes from one connection per round, so that one flood cannot starve the rest.
constexpr int kReadBudget = 64;

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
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

// Closed when the last queued send from it has been answered and the reader has let it go.
struct MessageHost::Incoming {
    int fd = -1;
    ~Incoming() {
        if (fd >= 0) close(fd);
    }
};

MessageHost::MessageHost(QObject* parent) : QObject(parent) {
    MessageHost* none = nullptr;
    gInstance.compare_exchange_strong(none, this);
    folder_ = MessageFolder();
    queueFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (queueFd_ >= 0) {
        queueNotifier_ = new QSocketNotifier(queueFd_, QSocketNotifier::Read, this);
        connect(queueNotifier_, &QSocketNotifier::activated, this, [this] { Drain(false); });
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
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.constData());
    }
    if (stopFd_ >= 0) close(stopFd_);
    if (queueFd_ >= 0) {
        delete queueNotifier_; // before its descriptor, so no event loop watches a closed one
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
    return {droppedFrames_.load(), refusedPeers_.load(), droppedReplies_.load()};
}

bool MessageHost::StartListening() {
    if (listenFd_ >= 0) return true;
    if (folder_.isEmpty() || queueFd_ < 0) return false;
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
    stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stopFd_ < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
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

void MessageHost::ReaderLoop() {
    std::vector<std::shared_ptr<Incoming>> connections;
    std::vector<pollfd> fds;
    uint8_t buffer[kMaxFrameBytes + 1];
    for (;;) {
        const bool full = QueueSize() >= kMaxQueuedMessages;
        fds.clear();
        fds.push_back({stopFd_, POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        // With a full queue the messages stay in the sockets and their senders feel it.
        for (const auto& c : connections)
            fds.push_back({full ? -1 : c->fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), full ? 20 : -1) < 0 && errno != EINTR) return;
        if (fds[0].revents != 0) return;
        if (fds[1].revents != 0) {
            for (;;) {
                const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                // Only programs of this user may talk to its windows.
                if (!detail::PeerIsSameUser(fd)) {
                    ++refusedPeers_;
                    close(fd);
                    continue;
                }
                auto c = std::make_shared<Incoming>();
                c->fd = fd;
                connections.push_back(std::move(c));
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            std::shared_ptr<Incoming>& c = connections[i - 2];
            for (int n = 0; n < kReadBudget; ++n) {
                bool oversized = false, closed = false;
                const ssize_t got =
                    detail::ReceiveDatagram(c->fd, buffer, sizeof buffer, &oversized, &closed);
                if (got == 0 || closed) {
                    c.reset(); // the sender went away; queued sends keep the socket for their replies
                    break;
                }
                if (got < 0) break;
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
                }
                if (!Enqueue(std::move(item))) break;
            }
        }
        std::erase(connections, nullptr);
    }
}

size_t MessageHost::QueueSize() {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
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

void MessageHost::AddWaitFds(std::vector<pollfd>& fds) {
    if (queueFd_ >= 0) fds.push_back({queueFd_, POLLIN, 0});
}

void MessageHost::ServeWaitFds(const pollfd* fds, size_t count) {
    if (count > 0 && fds[0].revents != 0) Drain(true);
}

} // namespace vx::msg
