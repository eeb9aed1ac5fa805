/*
 * Keeps the tray icon, balloon and popup menu in step with the camera count. Notify stores the
 * count and shows the icon; buildMenu reads it afresh for each opening, so an open menu does not
 * follow a later Notify. A chosen entry passes its number through OnCommand to the callback given
 * at construction. The edition is held by reference and must outlive the icon.
 */
#include "pointer1/windows/tray_icon.h"

#include "pointer1/windows/pictures.h"

#include <QCursor>

namespace vx::p1 {

// The vision edition uses 11029 for CameraView, so its keyboard command needs another number.
int command::keyboard(const Edition& e) {
    return e.visionShell ? 11030 : 11029;
}

int command::whiteboard(const Edition& e) {
    return e.visionShell ? 11032 : 11031;
}

CTrayIcon::CTrayIcon(const Edition& edition, Texts texts, bool farsi, std::function<void(int)> command)
    : edition_(edition), texts_(std::move(texts)), farsi_(farsi), command_(std::move(command)) {
    // A left click, a double click and the context click all open the same menu.
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick ||
            reason == QSystemTrayIcon::Context)
            ShowPopupMenu();
    });
}

void CTrayIcon::Notify(bool add, int cameras) {
    if (!add) {
        icon_.hide();
        shown_ = false;
        return;
    }
    cameras_ = cameras;
    const bool present = cameras > 0;
    const int noCamera = edition_.visionShell ? pic::NoCameraIconVision : pic::NoCameraIcon;
    icon_.setIcon(QIcon(p1Picture(present ? pic::Icon : noCamera)));
    icon_.setToolTip((present ? texts_.tipWith : texts_.tipWithout).left(127));
    const QString balloon = (QStringLiteral("\r\n ") +
                             (present ? texts_.balloonWith : texts_.balloonWithout) + QStringLiteral(" "))
                                .left(255);
    const QString title = texts_.balloonTitle.left(63);
    // Kept untrimmed, as title, bar and framed text, and set even where the desktop cannot show
    // balloons.
    lastBalloon_ = title + QLatin1Char('|') + balloon;
    icon_.show();
    shown_ = true;
    if (QSystemTrayIcon::supportsMessages())
        icon_.showMessage(title, balloon.trimmed(),
                          present ? QSystemTrayIcon::Information : QSystemTrayIcon::Critical);
}

std::unique_ptr<QMenu> CTrayIcon::buildMenu() {
    auto menu = std::make_unique<QMenu>();
    if (farsi_) menu->setLayoutDirection(Qt::RightToLeft);
    const bool noCamera = cameras_ == 0;
    // Text indexes follow the edition's key order, not the menu order: the vision menu shows text
    // 3 before text 2. A missing text gives an empty entry, as value() does not fail. id is
    // captured by value because the handler runs after buildMenu has returned.
    auto item = [&](int id, int textIndex, bool needsCamera) {
        QAction* a = menu->addAction(texts_.menu.value(textIndex));
        a->setData(id);
        a->setEnabled(!(needsCamera && noCamera));
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return a;
    };
    using namespace command;
    QAction* first = item(Configuration, 0, true);
    item(StartWizard, 1, true);
    if (edition_.visionShell) {
        item(CameraView, 3, true);
        item(Calibration, 2, true);
        menu->addSeparator();
        item(whiteboard(edition_), 4, false);
        item(keyboard(edition_), 5, false);
        menu->addSeparator();
        item(About, 6, false);
        item(Exit, 7, false);
    } else {
        item(Calibration, 2, true);
        menu->addSeparator();
        item(whiteboard(edition_), 3, false);
        item(keyboard(edition_), 4, false);
        menu->addSeparator();
        item(About, 5, false);
        item(Exit, 6, false);
    }
    menu->setDefaultAction(first);
    return menu;
}

void CTrayIcon::ShowPopupMenu() {
    if (open_) return;
    std::unique_ptr<QMenu> menu = buildMenu();
    // popup() returns at once, so the menu must outlive this call: it is released here and deletes
    // itself on closing. open_ is a QPointer and then becomes null, which lets the next click open
    // a menu again.
    QMenu* m = menu.release();
    m->setAttribute(Qt::WA_DeleteOnClose);
    open_ = m;
    const QPoint at = QCursor::pos();
    const QSize size = m->sizeHint();
    // The menu opens above the cursor, and with Farsi to its left.
    m->popup(QPoint(farsi_ ? at.x() - size.width() : at.x(), at.y() - size.height()));
}

void CTrayIcon::OnCommand(int id) {
    if (id == command::Exit) Notify(false, cameras_);
    command_(id);
}

} // namespace vx::p1
