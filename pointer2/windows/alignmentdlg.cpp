/*
 * Covers one unit's screen with a framed picture area and an OK button. showForUnit opens or hides
 * the window and remembers the unit, showAlignImage then replaces the picture, and OK or Escape
 * ends the view through clickOK. The signals carry the remembered unit number.
 */
#include "pointer2/windows/alignmentdlg.h"

#include "pointer2/windows/unit_screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace vx::p2 {

AlignmentDlg::AlignmentDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AlignmentDlg"));
    resize(532, 461);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("label"));
    label_->setGeometry(60, 50, 411, 281);
    label_->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    label_->setFrameShape(QFrame::Panel);
    label_->setAlignment(Qt::AlignCenter);
    button_ = new QPushButton(QStringLiteral("OK"), this);
    button_->setObjectName(QStringLiteral("pushButton"));
    button_->setGeometry(210, 380, 91, 31);
    setWindowTitle(QStringLiteral("AlignmentDlg"));
    connect(button_, &QPushButton::clicked, this, &AlignmentDlg::clickOK);
}

void AlignmentDlg::showForUnit(bool shown, int unit) {
    shown_ = shown;
    if (!shown) {
        hide();
        return;
    }
    unit_ = unit;
    coverUnitScreen(*this, unit);
    width_ = width();
    height_ = height();
    // The picture area is 640 x 480 about the middle: on a 1920 x 1080 window its corner is at
    // (640, 300).
    label_->setGeometry(width_ / 2 - 320, height_ / 2 - 240, 640, 480);
    button_->setGeometry(width_ / 2 - 50, height_ - 120, 100, 30);
}

void AlignmentDlg::showAlignImage(const QImage& picture) {
    // Pictures that arrive after the view was closed are dropped.
    if (!shown_ || !isVisible() || isHidden()) return;
    label_->setPixmap(QPixmap::fromImage(picture));
}

void AlignmentDlg::clickOK() {
    // A second click or Escape on a hidden window must not report the end again.
    if (!isVisible() || isHidden()) return;
    hide();
    emit alignmentDisplayDone(unit_);
}

void AlignmentDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The pen straddles its line, so the frame covers 25 to 75 pixels from each edge.
    p.setPen(QPen(Qt::black, 50, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(50, 50, width() - 100, height() - 100);
}

void AlignmentDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        clickOK();
        return;
    }
    if (event->key() == kEngineerKey) {
        if (isVisible()) emit startEnginnerMode(unit_);
        return;
    }
}

} // namespace vx::p2
