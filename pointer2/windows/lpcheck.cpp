/*
 * Steps a target through 25 grid points, one per left click. start must run before the window is
 * shown, since it sets the screen area and the targets that paintEvent draws; count_ is the index
 * of the current target.
 */
#include "pointer2/windows/lpcheck.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace vx::p2 {

LPCheck::LPCheck(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LPCheck"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
}

std::array<QPointF, 25> LPCheck::layout(const QRect& screen) {
    const int left = screen.left(), top = screen.top();
    const int right = left + screen.width() - 1, bottom = top + screen.height() - 1;
    std::array<QPointF, 25> t;
    // Targets keep 70 pixels from the edges in window coordinates, with whole-number division. For
    // a width of 1920 the columns lie at 70, 514, 959, 1404 and 1849.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            t[static_cast<size_t>(5 * c + r)] =
                QPointF((right - left - 140) * c / 4 + 70, (bottom - top - 140) * r / 4 + 70);
    return t;
}

void LPCheck::start() {
    count_ = 0;
    const QScreen* s = QGuiApplication::primaryScreen();
    const QSize size = s ? s->geometry().size() : QSize(1280, 800);
    screen_ = QRect(0, 0, size.width(), size.height());
    setGeometry(screen_);
    targets_ = layout(screen_);
}

void LPCheck::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(QPoint(0, 0), QPoint(screen_.width() - 1, screen_.height() - 1)), Qt::black);
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    for (size_t k = 0; k < 5; ++k) {
        // Indices k and k + 20 share row k and give a horizontal line; 5k to 5k + 4 is column k.
        p.drawLine(targets_[k], targets_[k + 20]);
        p.drawLine(targets_[5 * k], targets_[5 * k + 4]);
    }
    if (count_ < 25) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(targets_[static_cast<size_t>(count_)], 10, 10);
    }
}

void LPCheck::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    ++count_;
    emit startTracking();
    // The 25th click leaves the bare grid, and the next one closes the window; both still emit
    // startTracking.
    if (count_ >= 26) {
        count_ = 0;
        hide();
        destroy();
    } else {
        update();
    }
}

} // namespace vx::p2
