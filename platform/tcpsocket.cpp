/*
 * Opens an IPv4 TCP connection, sends memory or parts of files over it and receives with a time
 * limit. Shutdown ends the traffic but keeps the descriptor, and from then on sending and
 * receiving fail at once; Close also gives the descriptor back and clears the flag for the next
 * Connect.
 */
#include "platform/tcpsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vx {

namespace {

void SetError(std::string* Error, const std::string& Text) {
    if (Error) *Error = Text;
}

// Waits for the descriptor to become writable (connect finished) within TimeoutMs.
bool WaitConnected(int Fd, int TimeoutMs, std::string* Error) {
    pollfd p{Fd, POLLOUT, 0};
    int r;
    do {
        r = poll(&p, 1, TimeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r == 0) {
        SetError(Error, "no answer in time");
        return false;
    }
    // A failed connect makes the socket writable too, so only SO_ERROR tells success from failure.
    int err = 0;
    socklen_t len = sizeof err;
    if (r < 0 || getsockopt(Fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        SetError(Error, std::strerror(err != 0 ? err : errno));
        return false;
    }
    return true;
}

} // namespace

// TimeoutMs limits the wait for the connection, not the name lookup before it, which blocks for as
// long as the resolver takes.
bool TTcpSocket::Connect(const std::string& Host, uint16_t Port, int TimeoutMs, std::string* Error) {
    Close();
    addrinfo hints{};
    // Asking for IPv4 only is what makes the copy into a sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (Host.empty() || getaddrinfo(Host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        SetError(Error, "unknown host");
        return false;
    }
    sockaddr_in addr{};
    // Only the first address found is tried; it is copied because freeaddrinfo releases the list.
    std::memcpy(&addr, found->ai_addr, sizeof addr);
    freeaddrinfo(found);
    addr.sin_port = htons(Port);

    // Non-blocking, so that connect returns at once with EINPROGRESS and poll can apply the time
    // limit.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        SetError(Error, std::strerror(errno));
        return false;
    }
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ||
                    (errno == EINPROGRESS && WaitConnected(fd, TimeoutMs, Error));
    if (!ok) {
        if (Error && Error->empty()) *Error = std::strerror(errno);
        close(fd);
        return false;
    }
    // Blocking from here on: readers wait through poll, writers until the peer takes the bytes.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int one = 1;
    // Small writes go out at once instead of waiting to be merged with later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Cleared before the descriptor is published, so whoever sees the new descriptor does not see
    // an old shut flag.
    FShut = false;
    FFd = fd;
    return true;
}

// Repeats because send may take only part of the data. After false, some bytes may already have
// gone out.
bool TTcpSocket::SendAll(const void* Data, size_t Size) {
    const int fd = FFd.load();
    if (fd < 0 || FShut.load()) return false;
    const char* p = static_cast<const char*>(Data);
    while (Size > 0) {
        // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = send(fd, p, Size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        Size -= size_t(n);
    }
    return true;
}

bool TTcpSocket::SendFileRange(int Fd, off_t Offset, size_t Size) {
    const int fd = FFd.load();
    if (fd < 0 || FShut.load()) return false;
    while (Size > 0) {
        // sendfile advances the local Offset by what it sent and leaves the file's own position
        // alone.
        const ssize_t n = sendfile(fd, Fd, &Offset, Size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false; // the file is shorter than announced
        Size -= size_t(n);
    }
    return true;
}

// Returns the bytes read, 0 when nothing came in time or a signal interrupted the wait, and -1
// once the connection is over. The peer's orderly close, a 0 from recv, thus becomes -1.
ssize_t TTcpSocket::Receive(void* Buffer, size_t Size, int TimeoutMs) {
    const int fd = FFd.load();
    if (fd < 0 || FShut.load()) return -1;
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, TimeoutMs);
    if (r == 0 || (r < 0 && errno == EINTR)) return 0;
    if (r < 0) return -1;
    const ssize_t n = recv(fd, Buffer, Size, 0);
    if (n > 0) return n;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    Shutdown(); // closed by the peer or broken: no longer connected
    return -1;
}

void TTcpSocket::Shutdown() {
    const int fd = FFd.load();
    // The exchange lets only the first of several callers shut the socket down.
    if (fd >= 0 && !FShut.exchange(true)) shutdown(fd, SHUT_RDWR);
}

void TTcpSocket::Close() {
    Shutdown();
    // Taking the descriptor out in one step keeps two callers from closing the same number twice.
    const int fd = FFd.exchange(-1);
    if (fd >= 0) close(fd);
    FShut = false;
}

// Gives the kernel's figure, which on Linux is double the size asked for, or 0 when there is no
// socket.
int TTcpSocket::SendBufferSize() const {
    const int fd = FFd.load();
    if (fd < 0) return 0;
    int size = 0;
    socklen_t len = sizeof size;
    return getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, &len) == 0 ? size : 0;
}

} // namespace vx
