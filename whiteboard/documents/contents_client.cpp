/*
 * Runs the client side of the contents server conversation on one socket shared by two threads.
 * Execute reads packets on its own thread, answers them and reports to the listener, while other
 * threads send through SendPacket. An upload takes two steps: RequestTransfer records the path and
 * asks, then the server's cmdSendFile makes Execute call SendTheFile. FWriteLock keeps writes
 * whole and FRequestLock guards the recorded path. Connect has to succeed before Start, as Execute
 * ends at the first failed read.
 */
#include "whiteboard/documents/contents_client.h"

#include "whiteboard/documents/contents_protocol.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace contents {

bool TContentsConnection::Connect(const QString& Host, uint16_t Port) {
    return FSocket.Connect(Host.toStdString(), Port, kConnectTimeoutMs);
}

bool TContentsConnection::SendPacket(uint8_t Command, int32_t Value, const QString& Text) {
    const QByteArray p = EncodePacket(Command, Value, Text);
    std::lock_guard lock(FWriteLock);
    return FSocket.SendAll(p.constData(), size_t(p.size()));
}

TSendFile::TSendFile(TContentsConnection& Connection, TContentsListener& Listener)
    : FConnection(Connection), FListener(Listener) {}

TSendFile::~TSendFile() {
    // The disconnect comes first because it wakes a reader blocked in Receive; otherwise the join
    // could wait for as long as the server stays connected.
    FConnection.Disconnect();
    Wait();
}

void TSendFile::Start() {
    if (!FThread.joinable()) FThread = std::thread([this] { Execute(); });
}

void TSendFile::Wait() {
    // A call from the reader thread itself returns at once, since a thread cannot join itself.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

bool TSendFile::SendPacket(uint8_t Command, int32_t Value, const QString& Text) {
    return FConnection.SendPacket(Command, Value, Text);
}

bool TSendFile::RequestTransfer(const QString& FilePath, const QString& Text) {
    {
        // Recorded before the packet goes out, because the answer may reach the reader thread
        // before SendPacket returns.
        std::lock_guard lock(FRequestLock);
        FRequestPending = true;
        FRequestFile = FilePath;
    }
    return SendPacket(cmdTransferRequest, 0, Text);
}

void TSendFile::Execute() {
    TPacketBuffer buffer;
    char bytes[8192];
    bool refused = false;
    // Subjects since the server's last clear; beyond kMaxSubjects they are not passed on.
    int subjects = 0;
    while (!refused) {
        const ssize_t n = FConnection.FSocket.Receive(bytes, sizeof bytes, kReadTimeoutMs);
        if (n < 0) break; // closed by either side
        if (n == 0) continue;
        // A read may end in the middle of a packet; the buffer keeps the rest until later bytes
        // complete it.
        buffer.Append(bytes, n);
        while (auto p = buffer.Next()) {
            switch (p->Command) {
            case cmdWelcome:
                FListener.Welcome(p->Text);
                SendPacket(cmdWelcomeReceived, 0, QString());
                break;
            case cmdRefused:
                FConnection.Disconnect();
                refused = true;
                break;
            case cmdClearSubjects:
                subjects = 0;
                FListener.ClearSubjects();
                break;
            case cmdSubject: {
                QString id, name;
                if (!SplitSubject(p->Text, id, name)) break;
                // With a limit of 10000, subjects 1 to 10000 are passed on, number 10001 triggers
                // the one SubjectsRefused call, and the counter then rests at 10001, so later ones
                // are dropped silently.
                if (subjects < kMaxSubjects)
                    FListener.Subject(id, name);
                else if (subjects == kMaxSubjects)
                    FListener.SubjectsRefused(kMaxSubjects);
                if (subjects <= kMaxSubjects) ++subjects;
                break;
            }
            case cmdSendFile: {
                QString file;
                {
                    // The lock covers only taking the request, not the upload. Clearing the flag
                    // makes a second cmdSendFile find no file.
                    std::lock_guard lock(FRequestLock);
                    if (FRequestPending) file = FRequestFile;
                    FRequestPending = false;
                }
                if (!file.isEmpty()) SendTheFile(file);
                break;
            }
            case cmdTransferDone:
                // Only the confirmation of a file this client sent is taken as one.
                if (FAwaitingDone) {
                    FAwaitingDone = false;
                    FListener.SendFileDone();
                }
                break;
            default:
                break; // other kinds carry nothing for the client
            }
            // The break inside the switch leaves only the switch; this one drops packets still
            // buffered after a refusal.
            if (refused) break;
        }
    }
    FListener.ReaderEnded();
    if (refused) FListener.LoginFailure();
}

void TSendFile::SendTheFile(const QString& FilePath) {
    const int fd = open(QFile::encodeName(FilePath).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // The checks use the opened descriptor, so they apply to the very file that is streamed. The
    // size limit comes from the header packet, which carries the size as an int32_t.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > std::numeric_limits<int32_t>::max()) {
        if (fd >= 0) close(fd);
        FListener.FileNotSent(FilePath);
        return;
    }
    const int64_t size = st.st_size;
    {
        // Header, count and file go out as one piece: no packet of the window thread between.
        std::lock_guard lock(FConnection.FWriteLock);
        vx::TTcpSocket& s = FConnection.FSocket;
        const QByteArray header = EncodePacket(cmdFileHeader, int32_t(size), QFileInfo(FilePath).fileName());
        const QByteArray count = StreamCount(uint32_t(size));
        bool ok = s.SendAll(header.constData(), size_t(header.size()));
        if (ok) {
            FListener.WorkBegin(size);
            ok = s.SendAll(count.constData(), size_t(count.size()));
            int64_t written = 0;
            while (ok && written < size) {
                // A file of 150000 bytes goes out in steps of 65536, 65536 and 18928.
                const int64_t step = std::min(kSendChunk, size - written);
                ok = s.SendFileRange(fd, off_t(written), size_t(step));
                if (ok) {
                    written += step;
                    FListener.Work(written);
                }
            }
            // Also reached when a write failed, so each WorkBegin gets its WorkEnd.
            FListener.WorkEnd();
            if (ok) FAwaitingDone = true;
        }
    }
    close(fd);
}

} // namespace contents
