// Runs the thread's event loop for a while in tests, so queued signals and timers arrive.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace vx::testing {

inline void RunEventsFor(int Ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// Runs the event loop until Done holds or Ms passed; returns Done().
inline bool PumpUntil(const std::function<bool()>& Done, int Ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return Done();
}

} // namespace vx::testing
