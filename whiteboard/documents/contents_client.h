// The contents server client without a window: the connection that the window thread and the
// reader thread both write to, and the reader thread TSendFile that answers the server's
// packets and streams the lesson file when the server asks for it.
#pragma once

#include "platform/tcpsocket.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <thread>

namespace contents {

// Bytes handed to the connection per write of the file stream (one progress step each).
inline constexpr int64_t kSendChunk = 64 * 1024;
// How long the reader waits for the server before it simply waits again.
inline constexpr int kReadTimeoutMs = 5000;
// The most subjects one list holds; the server's further subjects are refused (and said so once).
inline constexpr int kMaxSubjects = 10000;
// How long connecting may take before the server counts as not found.
inline constexpr int kConnectTimeoutMs = 5000;

// What the reader thread reports. Every call comes on the reader thread, in the order of the
// server's packets; the window hands them over to its own thread.
class TContentsListener {
  public:
    virtual ~TContentsListener() = default;
    virtual void Welcome(const QString& Name) = 0;
    virtual void ClearSubjects() = 0;
    virtual void Subject(const QString& ID, const QString& Name) = 0;
    // The server sent more than kMaxSubjects subjects since its last clear: the rest are left
    // out. Told once per list.
    virtual void SubjectsRefused(int Kept) = 0;
    // The file stream: its byte count, the bytes written so far after each step, its end.
    virtual void WorkBegin(int64_t Count) = 0;
    virtual void Work(int64_t Written) = 0;
    virtual void WorkEnd() = 0;
    // The server asked for a file that could not be opened or is too large for the protocol.
    virtual void FileNotSent(const QString& FilePath) = 0;
    virtual void SendFileDone() = 0; // the server confirmed an upload this client made
    virtual void LoginFailure() = 0; // the server refused the login (after the disconnect)
    virtual void ReaderEnded() = 0;  // the connection is closed; the thread ends now
};

// The window's TCP connection. Packets from either thread are written whole, one at a time.
class TContentsConnection {
  public:
    // Connects within kConnectTimeoutMs; false when the server cannot be reached.
    bool Connect(const QString& Host, uint16_t Port);
    bool Connected() const { return FSocket.Connected(); }
    // Ends the connection; a reader waiting for packets stops at once.
    void Disconnect() { FSocket.Shutdown(); }
    // Frees the socket; only once the reader thread has ended.
    void Close() { FSocket.Close(); }
    bool SendPacket(uint8_t Command, int32_t Value, const QString& Text);
    // Bytes per second the system takes at most into its send buffer.
    int SendBufferSize() const { return FSocket.SendBufferSize(); }

  private:
    friend class TSendFile;
    vx::TTcpSocket FSocket;
    std::mutex FWriteLock;
};

// The reader thread of the remote transmission window.
class TSendFile {
  public:
    TSendFile(TContentsConnection& Connection, TContentsListener& Listener);
    TSendFile(const TSendFile&) = delete;
    TSendFile& operator=(const TSendFile&) = delete;
    // Ends the connection and waits for the thread.
    ~TSendFile();

    void Start();
    // Waits until the thread has ended (the connection must be closing).
    void Wait();
    bool Running() const { return FThread.joinable(); }

    // Sends one packet on the window's connection.
    bool SendPacket(uint8_t Command, int32_t Value, const QString& Text);
    // Sends the transfer request (packet 8 with Text) and remembers FilePath: the server's
    // next "send the file" sends that file, once. A "send the file" without a request of ours
    // pending is ignored, so the server can never make the client send a file unasked.
    bool RequestTransfer(const QString& FilePath, const QString& Text);

  private:
    void Execute();
    // Packet 10, the byte count and the file; false when the connection failed meanwhile.
    void SendTheFile(const QString& FilePath);

    TContentsConnection& FConnection;
    TContentsListener& FListener;
    std::thread FThread;
    std::mutex FRequestLock;
    bool FRequestPending = false;
    QString FRequestFile;
    // A file went out whole and its confirmation is awaited (reader thread only).
    bool FAwaitingDone = false;
};

} // namespace contents
