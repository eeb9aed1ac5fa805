// Another program run to its end in a test while this thread keeps serving its windows and
// timers (the program may send to them).
#pragma once

#include "platform/testing/event_pump.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx::testing {

// The folder of the build's programs.
inline QString BinDir() {
    return qEnvironmentVariable("VX_BIN_DIR");
}

struct ProcessRun {
    int exitCode = -1;
    QString out;
    qint64 ms = 0;
};

// Runs Program (a path) with Args while serving this thread's windows; exitCode -1 on time-out.
inline ProcessRun RunServing(const QString& Program, const QStringList& Args, int Ms = 20000) {
    ProcessRun r;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(Program, Args);
    if (!p.waitForStarted(5000)) return r;
    PumpUntil([&] { return p.state() == QProcess::NotRunning; }, Ms);
    r.ms = t.elapsed();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return r;
}

} // namespace vx::testing
