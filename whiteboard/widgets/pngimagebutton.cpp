#include "pngimagebutton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TPngImageButton::TPngImageButton(QWidget* parent) : QWidget(parent) {
    resize(75, 25);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
}

void TPngImageButton::SetPngNormal(const QImage& png) {
    FPngNormal = png;
    setFixedSize(png.width(), png.height());
    EtatBtn = TBtnState::pbsNormal;
    // A face changed under a resting mouse (play becoming pause) shows at once.
    update();
}

void TPngImageButton::SetDown(bool value) {
    FDown = value;
    if (!value) EtatBtn = TBtnState::pbsNormal;
    update();
}

void TPngImageButton::SetEnabled(bool value) {
    setEnabled(value);
}

void TPngImageButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        EtatBtn = isEnabled() ? TBtnState::pbsNormal : TBtnState::pbsDisable;
        update();
    }
    QWidget::changeEvent(e);
}

const QImage& TPngImageButton::CurrentFace() {
    if (FDown) EtatBtn = TBtnState::pbsMousePress;
    if (!isEnabled()) EtatBtn = TBtnState::pbsDisable;
    switch (EtatBtn) {
    case TBtnState::pbsMouseEntered:
        return FPngEnter;
    case TBtnState::pbsMousePress:
        return FPngPress;
    case TBtnState::pbsDisable:
        return FPngDisable;
    case TBtnState::pbsNormal:
    default:
        return FPngNormal;
    }
}

void TPngImageButton::paintEvent(QPaintEvent*) {
    const QImage& face = CurrentFace();
    if (face.isNull()) return; // an empty face lets the parent's background show
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, width(), height()), face);
}

void TPngImageButton::Press(QMouseEvent* e, bool ArmsClick) {
    emit OnMouseDown(this, e->button(), e->position().toPoint());
    if (e->button() == Qt::LeftButton && isEnabled()) {
        EtatBtn = TBtnState::pbsMousePress;
        FPressedInside = ArmsClick;
        update();
    }
}

void TPngImageButton::mousePressEvent(QMouseEvent* e) {
    Press(e, true);
}

void TPngImageButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click shows the pressed face and reports the press, but it
    // never becomes a second click: a quick double tap on a tool acts once.
    Press(e, false);
}

void TPngImageButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Both edges count as inside, as the control's own hit rule does.
    const bool inside = p.x() >= 0 && p.y() >= 0 && p.x() <= width() && p.y() <= height();
    emit OnMouseUp(this, e->button(), p);
    if (e->button() == Qt::LeftButton && isEnabled()) {
        EtatBtn = inside ? TBtnState::pbsMouseEntered : TBtnState::pbsNormal;
        update();
        if (inside && FPressedInside) {
            FPressedInside = false;
            emit OnClick(this);
        }
    }
    FPressedInside = false;
}

void TPngImageButton::enterEvent(QEnterEvent*) {
    if (isEnabled()) {
        EtatBtn = TBtnState::pbsMouseEntered;
        update();
    }
    emit OnMouseEnter(this);
}

void TPngImageButton::leaveEvent(QEvent*) {
    if (isEnabled()) {
        EtatBtn = TBtnState::pbsNormal;
        update();
    }
    emit OnMouseLeave(this);
}
