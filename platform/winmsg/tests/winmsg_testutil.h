// Shared pieces of the message-layer tests: an application object, a private message folder per
// test program, event pumping and the helper program as the second process.
#pragma once

#include "platform/winmsg/messages.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vx::msg::test {

// Creates the application object once and points XDG_RUNTIME_DIR at a temporary folder of this
// test program, so that parallel test programs never see each other's windows.
void EnsureApp();

// Runs the event loop until `done` holds or `ms` passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000);

// The helper program with one window; ended (killed) when the object goes.
class Peer {
  public:
    // `childSetup` runs in the helper's process before it starts (e.g. to lower its limits).
    explicit Peer(const QStringList& args = {}, std::function<void()> childSetup = {});
    ~Peer();
    HWND hwnd() const { return hwnd_; }
    bool ownsMutex() const { return ownsMutex_; } // with --mutex NAME
    QProcess& process() { return *process_; }

  private:
    std::unique_ptr<QProcess> process_;
    HWND hwnd_ = 0;
    bool ownsMutex_ = false;
};

// CPU time (user and system) a process has used so far, in milliseconds.
int64_t ProcessCpuMs(qint64 pid);

} // namespace vx::msg::test
