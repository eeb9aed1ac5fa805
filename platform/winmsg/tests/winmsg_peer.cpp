// The second program of the message tests and benchmark: one window that answers peer_protocol.h.
#include "platform/winmsg/tests/peer_protocol.h"
#include "platform/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <iterator>
#include <memory>

using namespace vx::msg;

// Options are read first, then the mutex is taken, the window registered and the READY line
// printed, and from there the event loop serves messages until kQuit or a kill. An option without
// its values is skipped silently; --limits needs all three.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString className = "TPeer", title;
    bool visible = true;
    HWND echoTo = 0;
    QString mutexName;
    ConnectionLimits limits;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--class" && i + 1 < args.size())
            className = args[++i];
        else if (args[i] == "--title" && i + 1 < args.size())
            title = args[++i];
        else if (args[i] == "--hidden")
            visible = false;
        else if (args[i] == "--echo-to" && i + 1 < args.size())
            echoTo = args[++i].toUInt();
        else if (args[i] == "--mutex" && i + 1 < args.size())
            mutexName = args[++i];
        else if (args[i] == "--limits" && i + 3 < args.size()) {
            limits.perPeer = args[++i].toULong();
            limits.total = args[++i].toULong();
            limits.idleTimeoutMs = args[++i].toInt();
        }
    }
    // Holds the named mutex for the program's life when asked to; READY tells whether it got it.
    std::unique_ptr<NamedMutex> mutex;
    if (!mutexName.isEmpty()) mutex = std::make_unique<NamedMutex>(mutexName);
    MessageHost host(limits);
    HWND self = 0;
    int64_t received = 0;
    bool checkingPen = false;
    int64_t penIndex = 0, orderErrors = 0;
    // The handler captures self by reference because the handle is only known once RegisterWindow
    // has returned.
    self = host.RegisterWindow(className, title, visible, [&](const Message& m) -> LRESULT {
        switch (m.message) {
        case peer::kEcho:
            return static_cast<LRESULT>(m.wParam * 2) + m.lParam;
        case peer::kCallBack: {
            // With lParam 5 the caller's kEcho answers 10 * 2 + 5 = 25, so this returns 1025; a
            // send that gets no result gives -1.
            const auto r = SendMessage(static_cast<HWND>(m.wParam), peer::kEcho, 10, m.lParam);
            return r ? *r + 1000 : -1;
        }
        case peer::kSleep:
            // Blocks the thread that runs the handler, so this window answers nothing else
            // meanwhile.
            QThread::msleep(static_cast<unsigned long>(m.lParam));
            return 7;
        case peer::kQueryStats: {
            const MessageStats s = host.Stats();
            const uint64_t values[] = {s.droppedFrames, s.refusedPeers, s.closedIdle, s.acceptErrors};
            // wParam is an index into values: 0 reads droppedFrames, 3 acceptErrors, and 4 or more
            // gives -1.
            return m.wParam < std::size(values) ? static_cast<LRESULT>(values[m.wParam]) : -1;
        }
        case peer::kSetVisible:
            return host.SetWindowVisible(self, m.wParam != 0) ? 1 : 0;
        case peer::kUnregister:
            // Queued, so the window is removed from the event loop after this handler has returned
            // its 1, not while it is still running.
            QMetaObject::invokeMethod(
                &app, [&] { host.UnregisterWindow(self); }, Qt::QueuedConnection);
            return 1;
        case peer::kQuit:
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
            return 1;
        case peer::kQueryCount:
            return received;
        case peer::kStartPenSequence:
            // Only the index restarts; orderErrors keeps adding up over several sequences. The
            // returned count is the caller's baseline for kQueryCount.
            checkingPen = true;
            penIndex = 0;
            return received;
        case peer::kQueryOrderErrors:
            return orderErrors;
        case peer::kQueryConnections:
            return static_cast<LRESULT>(host.Stats().openConnections);
        case WM_COPYDATA: {
            if (!m.copyData) return -1;
            // The send back finishes or fails before the answer below is formed, and its result
            // does not change that answer.
            if (m.wParam != 0)
                SendCopyData(static_cast<HWND>(m.wParam), self, {m.copyData->dwData + 1, m.copyData->data});
            return static_cast<LRESULT>(m.copyData->dwData * 1000) +
                   UnpackCopyDataString(m.copyData->data).size();
        }
        default:
            // Only messages without a case of their own count, so queries and echoes leave the
            // number untouched.
            ++received;
            if (checkingPen && m.message == WM_POINTER_PEN0) {
                // The index advances per arrival, so post 1920 must carry the point (0, 840), and
                // one lost post makes the following ones mismatch too.
                const int64_t n = penIndex++;
                if (m.wParam !=
                    PackScreenPoint(static_cast<uint16_t>(n % 1920), static_cast<uint16_t>(n % 1080)))
                    ++orderErrors;
            }
            if (echoTo != 0) PostMessage(echoTo, m.message, m.wParam, m.lParam);
            return 0;
        }
    });
    if (self == 0 || !host.IsListening()) return 3;
    // Printed only after registration, so whoever reads the handle can use it at once. Without the
    // flush the line would stay in the buffer of a piped stdout.
    std::printf("READY %u %d\n", self, mutex && mutex->IsOwner() ? 1 : 0);
    std::fflush(stdout);
    return app.exec();
}
