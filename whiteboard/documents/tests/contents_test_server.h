// A contents server of the test's own on 127.0.0.1 (a free port): accepts one client and lets
// the test read exactly what the client wrote and write packets back, byte by byte if it likes.
#pragma once

#include "whiteboard/documents/contents_protocol.h"
#include "whiteboard/documents/tests/loopback_listener.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace contents::testing {

class TTestContentsServer {
  public:
    TTestContentsServer() { FListen = vx::testing::ListenOnLoopback(FPort, 4); }
    TTestContentsServer(const TTestContentsServer&) = delete;
    TTestContentsServer& operator=(const TTestContentsServer&) = delete;
    ~TTestContentsServer() {
        CloseClient();
        if (FListen >= 0) close(FListen);
    }

    uint16_t Port() const { return FPort; }

    // Waits for the client to connect; false when none came within TimeoutMs.
    bool Accept(int TimeoutMs = 5000) {
        pollfd p{FListen, POLLIN, 0};
        if (poll(&p, 1, TimeoutMs) <= 0) return false;
        FClient = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        return FClient >= 0;
    }
    // True when a client is waiting to be accepted (without accepting it).
    bool ConnectionWaiting(int TimeoutMs) const {
        pollfd p{FListen, POLLIN, 0};
        return poll(&p, 1, TimeoutMs) > 0;
    }

    // Exactly Count bytes from the client, or fewer when it closed or went quiet for TimeoutMs.
    QByteArray Read(qsizetype Count, int TimeoutMs = 5000) {
        QByteArray r;
        char buf[65536];
        while (r.size() < Count) {
            pollfd p{FClient, POLLIN, 0};
            if (poll(&p, 1, TimeoutMs) <= 0) break;
            const ssize_t n =
                recv(FClient, buf, size_t(std::min<qsizetype>(Count - r.size(), sizeof buf)), 0);
            if (n <= 0) break;
            r.append(buf, n);
        }
        return r;
    }
    // One whole packet from the client; Command 0 when none came.
    TContentsPacket ReadPacket(int TimeoutMs = 5000) {
        const QByteArray b = Read(kPacketSize, TimeoutMs);
        return b.size() == kPacketSize ? DecodePacket(b.constData()) : TContentsPacket{};
    }
    // True when the client closed its end (no more bytes within TimeoutMs counts as open).
    bool ClientClosed(int TimeoutMs = 5000) {
        pollfd p{FClient, POLLIN, 0};
        if (poll(&p, 1, TimeoutMs) <= 0) return false;
        char c;
        return recv(FClient, &c, 1, MSG_PEEK) == 0;
    }

    void Write(const QByteArray& Bytes) {
        qsizetype done = 0;
        while (done < Bytes.size()) {
            const ssize_t n =
                send(FClient, Bytes.constData() + done, size_t(Bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0 && errno != EINTR) return;
            if (n > 0) done += n;
        }
    }
    void WritePacket(uint8_t Command, const QString& Text = {}, int32_t Value = 0) {
        Write(EncodePacket(Command, Value, Text));
    }
    void CloseClient() {
        if (FClient >= 0) close(FClient);
        FClient = -1;
    }
    int ClientFd() const { return FClient; }

  private:
    int FListen = -1;
    int FClient = -1;
    uint16_t FPort = 0;
};

// Count subject packets "<i>;Subject <i>", back to back, as a flooding server sends them.
inline QByteArray SubjectPackets(int Count) {
    QByteArray block;
    for (int i = 0; i < Count; ++i)
        block += EncodePacket(cmdSubject, 0, QStringLiteral("%1;Subject %1").arg(i));
    return block;
}

} // namespace contents::testing
