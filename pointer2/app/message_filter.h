// The messages other programs send to the window titled "Lucetra 2", turned into signals: the
// whiteboard's registration (2024), its desktop toolbar's notice (2025), and the keyboard hook's
// key actions, each passed on once when the following release (3049) arrives.
#pragma once

#include "platform/winmsg/winmsg.h"

#include <QObject>

namespace vx::p2 {

class Lucetra2MessageFilter : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Looks at one message of the window; always false, the message goes on to its window.
    bool winEventFilter(vx::msg::UINT message, vx::msg::WPARAM wParam, vx::msg::LPARAM lParam);

  signals:
    void eventData(quint64 target, bool bIntel);
    void keyActionSend(uint nKeyActionNo);

  private:
    uint remembered_ = 0;
    bool released_ = true;
};

} // namespace vx::p2
