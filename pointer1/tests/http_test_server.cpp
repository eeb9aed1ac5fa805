/*
 * Answers one connection at a time on a worker thread that starts in the constructor and ends in
 * the destructor. The path of a request is recorded whether or not a body is served for it. The
 * test's thread and the worker share the bodies and the recorded paths, so mu_ guards both.
 */
#include "pointer1/tests/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace p1test {

HttpTestServer::HttpTestServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the system pick a free one; getsockname below reads back which.
    a.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 8);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, because run() uses listen_ at once.
    thread_ = std::thread([this] { run(); });
}

HttpTestServer::~HttpTestServer() {
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    // Shutting the socket down ends a waiting accept, which lets run() return and this join
    // finish.
    thread_.join();
}

QString HttpTestServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port_);
}

void HttpTestServer::serve(const std::string& path, const QByteArray& body) {
    std::lock_guard lock(mu_);
    files_[path] = body;
}

std::vector<std::string> HttpTestServer::requests() const {
    std::lock_guard lock(mu_);
    return requests_;
}

void HttpTestServer::run() {
    for (;;) {
        const int c = ::accept(listen_, nullptr, nullptr);
        if (c < 0) return;
        std::string request;
        char buf[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // For "GET /a HTTP/1.1" start is 4 and the path is "/a". Without a space, find gives npos,
        // start wraps to 0 and the whole text is taken.
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        std::string reply;
        {
            std::lock_guard lock(mu_);
            requests_.push_back(path);
            const auto it = files_.find(path);
            if (it == files_.end()) {
                reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else {
                reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
                        "\r\nConnection: close\r\n\r\n" + it->second.toStdString();
            }
        }
        size_t sent = 0;
        // One write may take only part of a large reply.
        while (sent < reply.size()) {
            const ssize_t n = ::write(c, reply.data() + sent, reply.size() - sent);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(c);
    }
}

} // namespace p1test
