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

// What the receiver refused, for tests and support.
struct MessageStats {
    uint64_t droppedFrames = 0;  // malformed or oversized
    uint64_t refusedPeers = 0;   // connections of another user
    uint64_t droppedReplies = 0; // a sender that does not read its replies
};

namespace detail {
struct HostAccess;
}

// Create one on the GUI thread after the application object; it serves there until destroyed.
// A reader thread takes every message off the sockets at once, so that a busy window thread
// does not hold up the programs that post to it; the window thread handles them from a queue.
// Windows are registered, changed and removed on the host's thread; posts and sends (winmsg.h)
// work from any thread.
class MessageHost : public QObject, private detail::WaitServer {
    Q_OBJECT
  public:
    // Messages held for the window thread before the reader stops taking more off the sockets.
    static constexpr size_t kMaxQueuedMessages = 10000;

    explicit MessageHost(QObject* parent = nullptr);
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
    bool Enqueue(Queued item);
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

    QString folder_;
    QString socketName_;
    QByteArray socketPath_;
    int listenFd_ = -1;
    int stopFd_ = -1; // wakes the reader thread to end
    std::thread reader_;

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
};

} // namespace vx::msg
