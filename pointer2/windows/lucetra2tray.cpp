/*
 * Builds the tray icon with its menu and keeps it in step with the unit's connection and the pen
 * or touch mode. The constructor creates the actions and ends in initialise, which starts in the
 * disconnected state; setDeviceState and refreshModeChecks update it afterwards.
 */
#include "pointer2/windows/lucetra2tray.h"

#include "platform/programfolder.h"
#include "pointer2/lang/language_tables.h"
#include "pointer2/windows/pictures.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace vx::p2 {

QString drawingProgramPath() {
    return QStringLiteral("%1%2").arg(vx::ProgramFolder(), QStringLiteral("/Scribora"));
}

Lucetra2Tray::Lucetra2Tray(QWidget* parent, PointerConfig& config)
    : QSystemTrayIcon(parent), config_(config), menu_(new QMenu(parent)) {
    // The action index is also the index of its text, so the menu's order is set separately below;
    // 7 stands before 6 there.
    for (int i = 0; i < 10; ++i)
        actions_[static_cast<size_t>(i)] = new QAction(LanguageTables::trayText(i), this);
    actions_[4]->setCheckable(true);
    actions_[5]->setCheckable(true);
    for (int i : {0, 1, 2, 3})
        menu_->addAction(actions_[static_cast<size_t>(i)]);
    menu_->addSeparator();
    menu_->addAction(actions_[4]);
    menu_->addAction(actions_[5]);
    menu_->addSeparator();
    menu_->addAction(actions_[7]);
    menu_->addAction(actions_[6]);
    menu_->addSeparator();
    menu_->addAction(actions_[8]);
    menu_->addAction(actions_[9]);
    menu_->setDefaultAction(actions_[0]);
    setContextMenu(menu_);
    setIcon(QIcon(lucetra2Picture(QStringLiteral(":/Lucetra2/icon"))));
    initialise();
}

Lucetra2Tray::~Lucetra2Tray() {
    // The tray icon does not own its context menu, so it is detached first and then deleted here.
    setContextMenu(nullptr);
    delete menu_;
}

void Lucetra2Tray::initialise() {
    checkDrawingProgram();
    refreshModeChecks();
    // Actions 0 to 5 need a connected unit and wait for setDeviceState; the later ones do not
    // depend on it.
    for (int i = 0; i < 6; ++i)
        actions_[static_cast<size_t>(i)]->setEnabled(false);
    setToolTip(LanguageTables::messageText(16));
    setVisible(true);
}

void Lucetra2Tray::balloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon) {
    lastBalloon_ = title + QLatin1Char('|') + text;
    // The display time is in milliseconds, so 10 seconds are asked for.
    showMessage(title, text, icon, 10000);
}

void Lucetra2Tray::setDeviceState(bool connected, bool notify) {
    for (int i = 0; i < 6; ++i)
        actions_[static_cast<size_t>(i)]->setEnabled(connected);
    if (connected) {
        setToolTip(LanguageTables::messageText(15));
        setVisible(true);
        if (notify)
            balloon(LanguageTables::messageText(14), QStringLiteral("\r\n") + LanguageTables::messageText(17),
                    QSystemTrayIcon::Information);
    } else {
        setToolTip(LanguageTables::messageText(16));
        setVisible(true);
        if (notify)
            balloon(LanguageTables::messageText(14), QStringLiteral("\r\n") + LanguageTables::messageText(18),
                    QSystemTrayIcon::Critical);
    }
}

void Lucetra2Tray::refreshModeChecks() {
    const int mode = config_.settings().Pen_Touch_Mode;
    // With another mode value the check marks and fonts stay as they are.
    if (mode != 0 && mode != 1) return;
    QFont bold = actions_[4]->font(), plain = bold;
    bold.setBold(true);
    plain.setBold(false);
    // The current mode is marked twice, by check and by bold type, and the other one is reset in
    // the same pass.
    actions_[4]->setChecked(mode == 0);
    actions_[4]->setFont(mode == 0 ? bold : plain);
    actions_[5]->setChecked(mode == 1);
    actions_[5]->setFont(mode == 1 ? bold : plain);
}

void Lucetra2Tray::checkDrawingProgram() {
    const QFileInfo program(drawingProgramPath());
    // A folder can count as executable too, so the path must also be a regular file.
    actions_[6]->setEnabled(program.exists() && program.isFile() && program.isExecutable());
}

} // namespace vx::p2
