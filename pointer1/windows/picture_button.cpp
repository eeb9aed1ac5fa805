/*
 * Paints one of two pictures according to isDown() and takes its size from the first, so both
 * should be equally large.
 */
#include "pointer1/windows/picture_button.h"

#include <QPainter>

namespace vx::p1 {

PictureButton::PictureButton(QWidget* parent, QPixmap up, QPixmap down)
    : QAbstractButton(parent), up_(std::move(up)), down_(std::move(down)) {
    resize(up_.size());
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, isDown() ? down_ : up_);
}

} // namespace vx::p1
