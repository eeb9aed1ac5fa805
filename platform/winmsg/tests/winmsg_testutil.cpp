#include "winmsg_testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::msg::test {

void EnsureApp() {
    static QTemporaryDir* runtime = [] {
        auto* dir = new QTemporaryDir();
        qputenv("XDG_RUNTIME_DIR", dir->path().toLocal8Bit());
        return dir;
    }();
    (void)runtime;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_winmsg";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

Peer::Peer(const QStringList& args) : process_(std::make_unique<QProcess>()) {
    EnsureApp();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral(VX_WINMSG_PEER), args);
    if (!process_->waitForStarted(5000)) {
        ADD_FAILURE() << "helper program did not start";
        return;
    }
    QByteArray line;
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

} // namespace vx::msg::test
