// The sending side of the message sockets: one connection per sending thread and receiving
// program, frames written without ever blocking past a deadline, replies matched by number.
#pragma once

#include "platform/winmsg/frame.h"

#include <QByteArray>

#include <chrono>
#include <optional>
#include <vector>

#include <poll.h>

namespace vx::msg::detail {

using Clock = std::chrono::steady_clock;

// What a waiting window thread keeps doing: it serves the messages sent to its own windows, so
// that two programs sending to each other never deadlock.
class WaitServer {
  public:
    virtual ~WaitServer() = default;
    // Appends the descriptors to watch; Serve gets the same entries back after poll().
    virtual void AddWaitFds(std::vector<pollfd>& fds) = 0;
    virtual void ServeWaitFds(const pollfd* fds, size_t count) = 0;
};

enum class Outcome {
    Ok,
    PeerGone, // nobody listens on the socket any more: the program ended
    TimedOut, // the peer did not take or answer the message in time
    Failed,   // anything else (refused peer, unusable socket, frame that cannot travel)
};

struct Result {
    Outcome outcome = Outcome::Failed;
    Frame reply; // for a send that came back
};

// Writes a post; waits at most `waitMs` when the peer's buffer is full (and not at all while the
// peer has not drained a buffer that was full before).
Result PostFrame(const QByteArray& socketPath, const Frame& frame, int waitMs, WaitServer* server);

// Writes a send and waits for its reply until `timeoutMs` has passed.
Result SendFrame(const QByteArray& socketPath, Frame frame, int timeoutMs, WaitServer* server);

// Drops the calling thread's connections (the window thread's host is going away).
void CloseThreadConnections();

// The socket helpers shared with the receiving side.
bool PeerIsSameUser(int fd);
// Receives one datagram into `buffer` (kMaxFrameBytes + 1 long). Returns its size, 0 for a closed
// connection, -1 when nothing waits (or on error, *closed set); *oversized for a cut datagram.
ssize_t ReceiveDatagram(int fd, uint8_t* buffer, size_t capacity, bool* oversized, bool* closed);
uint32_t NextRequestId();

} // namespace vx::msg::detail
