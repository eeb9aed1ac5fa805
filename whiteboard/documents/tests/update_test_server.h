// An update server of the test's own on 127.0.0.1 (a free port): answers HEAD and GET for the
// files it was given (404 for others), one connection at a time per thread, and can stall.
#pragma once

#include "whiteboard/documents/tests/loopback_listener.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace update_test {

// One thread runs Run() and accepts; a further thread per connection runs Handle(), which reads
// one request, logs it, looks the path up and answers. The test's own thread may add files
// meanwhile, so the tables and the log are shared under FMutex, while the two flags are atomics.
class TUpdateTestServer {
  public:
    TUpdateTestServer() {
        FListen = vx::testing::ListenOnLoopback(FPort, 16);
        if (FListen < 0) return;
        // Started in the constructor's body, when the members declared after FThread, such as the
        // mutex and the maps, already exist for Run() to use.
        FThread = std::thread([this] { Run(); });
    }
    ~TUpdateTestServer() {
        FStop = true;
        // Run() appends to FClients, so it has to end before that vector is walked; the listening
        // socket closes last because Run() polls it.
        if (FThread.joinable()) FThread.join();
        for (auto& t : FClients)
            t.join();
        if (FListen >= 0) close(FListen);
    }

    // "http://127.0.0.1:<port>/" followed by Folder.
    QString Base(const QString& Folder = QString()) const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(FPort) + Folder;
    }
    // Path is compared with the request's target as sent, so it needs the leading slash: "/a.inf".
    // A second call for the same path replaces the body.
    void Serve(const std::string& Path, const QByteArray& Body) {
        std::lock_guard<std::mutex> lock(FMutex);
        FFiles[Path] = Body;
    }
    // A server that lies: HEAD announces Announced bytes (< 0: no length), GET sends Sent bytes
    // of 'x' with no length at all (Sent < 0: without end) until the client goes.
    void ServeLying(const std::string& Path, qint64 Announced, qint64 Sent) {
        std::lock_guard<std::mutex> lock(FMutex);
        FLies[Path] = {Announced, Sent};
    }
    // While set, requests are read and never answered.
    void SetStall(bool Stall) { FStall = Stall; }
    // "HEAD /x" and "GET /x" in the order they came.
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FRequests;
    }

  private:
    void Run() {
        while (!FStop) {
            pollfd p{FListen, POLLIN, 0};
            // The 50 ms limit lets the loop look at FStop again even when nobody connects.
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            FClients.emplace_back([this, c] { Handle(c); });
        }
    }
    void Handle(int Client) {
        std::string request;
        char buffer[2048];
        // A request may arrive in pieces, so reading goes on up to the blank line that ends the
        // headers; a client that hangs up earlier ends it too.
        while (request.find("\r\n\r\n") == std::string::npos && !FStop) {
            pollfd p{Client, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = read(Client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        const std::string method = line.substr(0, line.find(' '));
        const size_t pathStart = line.find(' ') + 1;
        // For "GET /a.inf HTTP/1.1" pathStart is 4 and the next blank is at 10, so six characters
        // are taken: "/a.inf".
        const std::string path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);
        QByteArray body;
        bool found = false;
        std::pair<qint64, qint64> lie{0, 0};
        bool lying = false;
        {
            // Logged before the answer goes out, so a client that has its reply finds its request
            // in Requests(). The body is taken out under the lock and sent after it.
            std::lock_guard<std::mutex> lock(FMutex);
            FRequests.push_back(method + " " + path);
            const auto it = FFiles.find(path);
            found = it != FFiles.end();
            if (found) body = it->second;
            const auto it2 = FLies.find(path);
            lying = it2 != FLies.end();
            if (lying) lie = it2->second;
        }
        // A lie wins over a file of the same path and over the stall.
        if (lying) {
            Lie(Client, method, lie.first, lie.second);
            return;
        }
        if (FStall) {
            // The connection stays open and silent until the destructor sets FStop; clearing the
            // stall later does not release it.
            while (!FStop)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            QByteArray answer = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
            answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
            if (method == "GET") answer += body;
            (void)!write(Client, answer.constData(), static_cast<size_t>(answer.size()));
        }
        close(Client);
    }

    void Lie(int Client, const std::string& Method, qint64 Announced, qint64 Sent) {
        if (Method != "GET") {
            const QByteArray length =
                Announced >= 0 ? "Content-Length: " + QByteArray::number(Announced) + "\r\n" : QByteArray();
            const QByteArray head = "HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n";
            (void)!write(Client, head.constData(), static_cast<size_t>(head.size()));
            close(Client);
            return;
        }
        const QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        (void)!write(Client, head.constData(), static_cast<size_t>(head.size()));
        const QByteArray chunk(65536, 'x');
        // Sent = 100000 goes out as 65536 and then 34464 bytes when send() takes whole chunks;
        // after a partial send, left falls by what was taken. With Sent < 0, left is not
        // consulted.
        for (qint64 left = Sent; (Sent < 0 || left > 0) && !FStop;) {
            const qsizetype n = Sent < 0 ? chunk.size() : qsizetype(std::min<qint64>(left, chunk.size()));
            // MSG_NOSIGNAL turns a client that has gone into an error return instead of a SIGPIPE
            // that would end the test program.
            const ssize_t w = send(Client, chunk.constData(), static_cast<size_t>(n), MSG_NOSIGNAL);
            if (w <= 0) break;
            left -= w;
        }
        close(Client);
    }

    int FListen = -1;
    uint16_t FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FStall{false};
    std::thread FThread;
    std::vector<std::thread> FClients;
    mutable std::mutex FMutex;
    std::map<std::string, QByteArray> FFiles;
    std::map<std::string, std::pair<qint64, qint64>> FLies;
    std::vector<std::string> FRequests;
};

} // namespace update_test
