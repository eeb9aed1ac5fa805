// A blocking IPv4 TCP client socket on POSIX sockets: connect with a time limit, write all
// bytes, read with a time limit, and a shutdown that wakes a reader blocked in another thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace vx {

class TTcpSocket {
  public:
    TTcpSocket() = default;
    TTcpSocket(const TTcpSocket&) = delete;
    TTcpSocket& operator=(const TTcpSocket&) = delete;
    ~TTcpSocket() { Close(); }

    // Connects to Host (a dotted address or a name, IPv4) and Port within TimeoutMs. False
    // with a reason in Error when the address is unknown or nobody answers in time.
    bool Connect(const std::string& Host, uint16_t Port, int TimeoutMs, std::string* Error = nullptr);
    // Connected and not shut down.
    bool Connected() const { return FFd.load() >= 0 && !FShut.load(); }

    // Writes every byte (several writes when needed); false when the connection failed.
    bool SendAll(const void* Data, size_t Size);
    // Writes Size bytes of the open file Fd from Offset onwards without copying them through
    // the program; false when the connection failed or the file ended early.
    bool SendFileRange(int Fd, off_t Offset, size_t Size);
    // Waits at most TimeoutMs for bytes: the count read (> 0), 0 when the time ran out, -1 when
    // the connection was closed by either side or failed.
    ssize_t Receive(void* Buffer, size_t Size, int TimeoutMs);

    // Ends the connection in both directions; a reader waiting in Receive returns -1 at once.
    // The descriptor stays open until Close, so another thread never uses a reused number.
    void Shutdown();
    // Shuts down and frees the descriptor; only once no other thread uses the socket.
    void Close();

    // The system's send buffer of the connection in bytes (0 when not connected).
    int SendBufferSize() const;

  private:
    std::atomic<int> FFd{-1};
    std::atomic<bool> FShut{false};
};

} // namespace vx
