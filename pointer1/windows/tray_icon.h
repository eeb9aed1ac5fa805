// CTrayIcon: the program's icon in the notification area, the balloon that says whether a camera
// was found, and the popup menu whose commands go to the main dialog.
#pragma once

#include "pointer1/edition/edition.h"

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

namespace vx::p1 {

// The tray's command numbers (the vision edition numbers some of them apart).
namespace command {
constexpr int Configuration = 11026, Exit = 11027, Calibration = 11028, StartWizard = 11036, About = 11037;
int keyboard(const Edition& e);
int whiteboard(const Edition& e);
constexpr int CameraView = 11029; // vision edition only
} // namespace command

class CTrayIcon : public QObject {
  public:
    struct Texts {
        QStringList menu; // T1.. in the edition's key order
        QString balloonTitle, tipWith, tipWithout, balloonWith, balloonWithout;
    };
    // `command` runs a chosen menu command on the main dialog.
    CTrayIcon(const Edition& edition, Texts texts, bool farsi, std::function<void(int)> command);

    // Adds the icon for `cameras` cameras (icon, tip and balloon say whether one was found), or
    // removes it.
    void Notify(bool add, int cameras);
    // Builds the popup menu as it would open now.
    std::unique_ptr<QMenu> buildMenu();
    void ShowPopupMenu();
    // Exit: the icon goes, then the main dialog is told.
    void OnCommand(int id);

    QSystemTrayIcon& icon() { return icon_; }
    bool shown() const { return shown_; }
    QString lastBalloon() const { return lastBalloon_; }

  private:
    const Edition& edition_;
    Texts texts_;
    bool farsi_;
    std::function<void(int)> command_;
    QSystemTrayIcon icon_;
    int cameras_ = 0;
    bool shown_ = false;
    QString lastBalloon_;
    QPointer<QMenu> open_;
};

} // namespace vx::p1
