// The application object of the pointer program: one instance per user, and the messages of
// its window "Lucetra 2" turned into signals for the main dialog.
#pragma once

#include "platform/winmsg/namedmutex.h"
#include "pointer2/app/message_filter.h"

#include <QApplication>

#include <memory>

namespace vx::p2 {

class SingleApplication : public QApplication {
    Q_OBJECT
  public:
    // The name of the instance lock, the edition's title.
    static constexpr const char* kTitle = "Lucetra2";

    SingleApplication(int& argc, char** argv);
    ~SingleApplication() override;

    // Takes the instance lock: false when another instance holds it or it cannot be made. The
    // lock is released by the system when a process ends in any way, so a crashed instance
    // never blocks the next start.
    bool lock();
    Lucetra2MessageFilter& filter() { return filter_; }

  signals:
    void eventData(quint64 target, bool bIntel);
    void keyActionSend(uint nKeyActionNo);

  private:
    Lucetra2MessageFilter filter_;
    std::unique_ptr<vx::msg::NamedMutex> instance_;
};

} // namespace vx::p2
