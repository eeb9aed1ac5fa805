/*
 * Builds a frameless 554 by 270 window centred on the primary screen and loads its picture only
 * when the window is being shown.
 */
#include "whiteboard/widgets/splash_window.h"

#include "whiteboard/widgets/tool_windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(554, 270);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        // Adding the screen's own origin keeps the window on the primary screen when that screen
        // does not start at (0, 0).
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

void TfrmSplash::showEvent(QShowEvent* e) {
    LoadPngResource(Image1, QStringLiteral("splash"));
    QWidget::showEvent(e);
}
