// The receiving side of the message layer: the windows of this program that other programs (and
// this one) can find and send to, served on the thread the host lives on (the GUI thread).
#pragma once

#include "platform/winmsg/copydata.h"
#include "platform/winmsg/messages.h"
#include "platform/winmsg/transport.h"
#include "platform/winmsg/windowregistry.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QSocketNotifier;

namespace vx::msg {

// One message as its window procedure sees it.
struct Message {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    const CopyData* copyData = nullptr; // WM_COPYDATA only; valid for the duration of the call
};

using WindowProc = std::function<LRESULT(const Message&)>;

// What the receiver refused or closed, for tests and support.
struct MessageStats {
    uint64_t droppedFrames = 0;      // malformed or oversized
    uint64_t refusedPeers = 0;       // connections of another user
    uint64_t droppedReplies = 0;     // a sender that does not read its replies
    uint64_t closedIdle = 0;         // connections closed after the idle time-out or to make room
    uint64_t refusedConnections = 0; // connections over the limits with nothing idle to close
    uint64_t acceptErrors = 0;       // accepts that failed for want of descriptors (or memory)
    size_t openConnections = 0;      // connections from senders open now
};

// How many connections the senders may hold open. A sender keeps one per sending thread and
// simply connects again when one was closed, so closing idle ones costs it nothing.
struct ConnectionLimits {
    size_t perPeer = 32;       // of one sending process
    size_t total = 256;        // of all senders together
    int idleTimeoutMs = 30000; // a connection without traffic for this long is closed
};

namespace detail {
struct HostAccess;
}

// Create one on the GUI thread after the application object; it serves there until destroyed.
// The window thread is woken by the sockets themselves and takes its messages off them at once;
// a reader thread steps in for what it leaves waiting (a busy window thread), so that programs
// posting to it are not held up, and accepts and limits the connections. Both put the messages
// into one queue, which the window thread handles in order of arrival; it never waits for the
// reader. Windows are registered, changed and removed on the host's thread; posts and sends
// (winmsg.h) work from any thread. Creating a host raises the process's soft limit of open files
// (see RaiseOpenFileLimit).
class MessageHost : public QObject, private detail::WaitServer {
    Q_OBJECT
  public:
    // Messages held for the window thread before the reader stops taking more off the sockets.
    static constexpr size_t kMaxQueuedMessages = 10000;

    explicit MessageHost(QObject* parent = nullptr);
    explicit MessageHost(const ConnectionLimits& limits, QObject* parent = nullptr);
    ~MessageHost() override;

    // The host of this process (the first one created), or null.
    static MessageHost* Instance();

    // Makes a window findable; its procedure runs on the host's thread, one message at a time,
    // in order of arrival. Returns its handle (0 only when no handle could be had at all).
    HWND RegisterWindow(const QString& className, const QString& title, bool visible, WindowProc proc);
    void UnregisterWindow(HWND hwnd);
    bool SetWindowTitle(HWND hwnd, const QString& title);
    bool SetWindowVisible(HWND hwnd, bool visible);
    bool IsLocalWindow(HWND hwnd) const;

    // Whether other programs can reach this one's windows (the folder and socket are usable).
    bool IsListening() const { return listenFd_ >= 0; }
    QString Folder() const { return folder_; }
    QString SocketPath() const { return QString::fromLocal8Bit(socketPath_); }
    MessageStats Stats() const;

  private:
    friend struct detail::HostAccess;

    struct Incoming; // a connection from a sending program
    enum class ReadOutcome { Open, Closed };
    struct LocalSend {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<LRESULT> result;
    };
    struct Queued {
        Message message;
        std::optional<CopyData> copyData;
        std::shared_ptr<Incoming> replyTo; // a send from another program
        uint32_t id = 0;
        std::shared_ptr<LocalSend> local; // a send from another thread of this program
        bool IsSend() const { return replyTo || local; }
    };

    bool StartListening();
    bool UpdateWindow(HWND hwnd, const std::function<void(WindowEntry&)>& change);
    void SweepStaleFiles();
    void ReaderLoop();
    bool AcceptNew();
    bool AddConnection(int fd, pid_t pid);
    bool CloseIdle(std::optional<pid_t> of, int64_t idleSinceMs);
    int64_t CloseTimedOut();
    std::shared_ptr<Incoming> ConnectionById(uint64_t id);
    void CloseConnection(const std::shared_ptr<Incoming>& c);
    bool ReadReady(uint8_t* buffer);
    ReadOutcome ReadConnection(const std::shared_ptr<Incoming>& c, uint8_t* buffer, bool* took);
    void ServeSockets();
    bool Enqueue(Queued item);
    void Push(Queued item);
    size_t QueueSize();
    void Drain(bool sendsOnly);
    void Run(Queued& item);
    std::optional<LRESULT> Dispatch(const Message& message);
    bool OnHostThread() const;

    bool PostLocal(const Message& message);
    std::optional<LRESULT> SendLocal(const Message& message, int timeoutMs);
    detail::WaitServer* ServerForThisThread();

    void AddWaitFds(std::vector<pollfd>& fds) override;
    void ServeWaitFds(const pollfd* fds, size_t count) override;

    const ConnectionLimits limits_;
    QString folder_;
    QString socketName_;
    QByteArray socketPath_;
    int listenFd_ = -1;
    int stopFd_ = -1;  // wakes the reader thread to end
    int spaceFd_ = -1; // wakes a reader that waits for room in the queue
    std::atomic<bool> readerWaitsForSpace_{false};
    std::thread reader_;

    // Every connection from a sender, watched by one epoll set that the window thread and the
    // reader both wait on.
    int connEpoll_ = -1;
    QSocketNotifier* connNotifier_ = nullptr;
    mutable std::mutex connsMutex_;
    std::map<uint64_t, std::shared_ptr<Incoming>> conns_;
    uint64_t nextConnId_ = 1;

    mutable std::mutex windowsMutex_;
    std::map<HWND, std::pair<WindowEntry, std::shared_ptr<WindowProc>>> windows_;

    std::mutex queueMutex_;
    std::deque<Queued> queue_;
    int queueFd_ = -1; // signalled for every message queued
    QSocketNotifier* queueNotifier_ = nullptr;
    bool drainScheduled_ = false;

    std::atomic<uint64_t> droppedFrames_{0};
    std::atomic<uint64_t> refusedPeers_{0};
    std::atomic<uint64_t> droppedReplies_{0};
    std::atomic<uint64_t> closedIdle_{0};
    std::atomic<uint64_t> refusedConnections_{0};
    std::atomic<uint64_t> acceptErrors_{0};
};

} // namespace vx::msg
