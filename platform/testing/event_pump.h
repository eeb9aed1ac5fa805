// Runs the thread's event loop for a while in tests, so queued signals and timers arrive.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vx::testing {

inline void RunEventsFor(int Ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

} // namespace vx::testing
