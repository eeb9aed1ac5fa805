// The program's icon in the notification area: its ten-item menu, the tooltip that says
// whether a camera unit is connected, and a balloon when that changes.
#pragma once

#include "pointer2/config/pointer_config.h"

#include <QSystemTrayIcon>

#include <array>

class QAction;
class QMenu;
class QWidget;

namespace vx::p2 {

class Lucetra2Tray : public QSystemTrayIcon {
    Q_OBJECT
  public:
    // `parent` is the main dialog; it also owns the menu.
    Lucetra2Tray(QWidget* parent, PointerConfig& config);
    ~Lucetra2Tray() override;

    QAction* action(int index) const { return actions_[static_cast<size_t>(index)]; }
    QMenu* menu() const { return menu_; }
    void setDeviceState(bool connected, bool notify);
    void refreshModeChecks();
    void checkDrawingProgram();
    // The balloon last asked for (title and text), for the program's log and tests.
    QString lastBalloon() const { return lastBalloon_; }

  private:
    void initialise();
    void balloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon);

    PointerConfig& config_;
    QMenu* menu_;
    std::array<QAction*, 10> actions_{};
    QString lastBalloon_;
};

// Where the whiteboard program lies: "Scribora" beside this program.
QString drawingProgramPath();

} // namespace vx::p2
