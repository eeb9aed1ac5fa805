/*
 * Gives the tests a private runtime folder, an event loop they can pump, and a helper process to
 * exchange messages with. EnsureApp must run before anything reads XDG_RUNTIME_DIR; Peer calls it
 * itself, so the helper inherits the same folder and both sides see the same windows. Peer then
 * waits for the helper's READY line and takes the handle and mutex state from it.
 */
#include "winmsg_testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vx::msg::test {

void EnsureApp() {
    static QTemporaryDir* runtime = [] {
        auto* dir = new QTemporaryDir();
        qputenv("XDG_RUNTIME_DIR", dir->path().toLocal8Bit());
        return dir;
    }();
    (void)runtime;
    if (!QCoreApplication::instance()) {
        // Static because QCoreApplication keeps references to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "test_winmsg";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

// The condition is evaluated again after the loop, even when it has just held, so it must bear
// repeated calls.
bool PumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

Peer::Peer(const QStringList& args, std::function<void()> childSetup)
    : process_(std::make_unique<QProcess>()) {
    EnsureApp();
    if (childSetup) process_->setChildProcessModifier(childSetup);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral(VX_WINMSG_PEER), args);
    if (!process_->waitForStarted(5000)) {
        ADD_FAILURE() << "helper program did not start";
        return;
    }
    QByteArray line;
    // Output may arrive in pieces, so they are joined up to the newline; each wait has its own 5 s
    // limit.
    while (!line.endsWith('\n') && process_->waitForReadyRead(5000))
        line += process_->readLine();
    if (!line.startsWith("READY ")) {
        ADD_FAILURE() << "helper program did not get ready: " << line.constData();
        return;
    }
    const QList<QByteArray> fields = line.trimmed().split(' ');
    hwnd_ = fields.value(1).toUInt();
    ownsMutex_ = fields.value(2) == "1";
}

Peer::~Peer() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

int64_t ProcessCpuMs(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = f.readAll();
    // Fields 14 and 15 (user and system ticks), counted from the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The list begins at field 3, so fields 14 and 15 sit at indexes 11 and 12.
    if (fields.size() < 13) return -1;
    const int64_t ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    // At 100 ticks a second, 250 ticks give 2500 ms.
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace vx::msg::test
