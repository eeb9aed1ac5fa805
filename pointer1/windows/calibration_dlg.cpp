/*
 * Shows the calibration targets over one monitor and holds their coordinates for the caller.
 * PlaceOverMonitor() stores the rectangle, lays out the targets and brings the window up with the
 * keyboard focus; DrawTarget() then selects the one paintEvent() draws. The model, and in the
 * vision edition the screen size, have to be set before PlaceOverMonitor(), because the layout
 * depends on both. Moving on to the next target is the caller's job; the window itself reacts only
 * to Escape.
 */
#include "pointer1/windows/calibration_dlg.h"

#include "pointer1/shell/language.h"
#include "pointer1/windows/pictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace vx::p1 {

CCalibrationDlg::CCalibrationDlg(const Edition& edition, int languageIndex, QString text,
                                 std::function<void()> escape)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), edition_(edition),
      escape_(std::move(escape)) {
    setWindowTitle(QStringLiteral("CCalibrationDlg"));
    // Qt no longer clears the window before painting, so paintEvent() must cover every pixel
    // itself; its white fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A plain QWidget takes no keyboard focus by default, and without focus Escape would not
    // arrive.
    setFocusPolicy(Qt::StrongFocus);
    int picture = pic::CalibBackground;
    if (languageIndex == kJapaneseIndex)
        picture = pic::CalibBackgroundJapanese;
    else if (languageIndex == kPolishIndex && !edition.visionShell)
        picture = pic::CalibBackgroundTessamir;
    background_ = p1Picture(picture);
    label_ = new QLabel(text, this);
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_->setWordWrap(true);
    QFont font(languageIndex == 5 || languageIndex == 14 ? QStringLiteral("Tahoma")
                                                         : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    label_->setFont(font);
    label_->setStyleSheet(QStringLiteral("color: rgb(32, 41, 51); background: transparent;"));
}

// The window may be larger or smaller than this in the vision edition; background, targets and
// label all use this size, so they stay aligned with each other.
QSize CCalibrationDlg::drawingSize() const {
    return edition_.visionShell && screen_.isValid() ? screen_ : rect_.size();
}

void CCalibrationDlg::LayoutTargets() {
    const QSize d = drawingSize();
    const int w = d.width(), h = d.height();
    if (model_ == 1) {
        const int mx = edition_.visionShell ? 100 : w * 100 / 1024;
        const int my = edition_.visionShell ? 100 : h * 100 / 768;
        const int xs[3] = {mx, w / 2, w - mx}, ys[3] = {my, h / 2, h - my};
        // Here i picks the column, so the nine targets run down each column in turn. In the plain
        // edition at 2048 x 1536 both margins are 200, and index 1 is (200, 768), the middle of
        // the left edge.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                targets_[static_cast<size_t>(3 * i + j)] = QPoint(xs[i], ys[j]);
        return;
    }
    // The vision edition takes its margins from the window's right and bottom coordinates.
    const int mx = edition_.visionShell ? (rect_.x() + rect_.width()) * 40 / 1024 : w * 40 / 1024;
    // A 1024 x 768 window placed at (1024, 0) thus gets a side margin of 80 in the vision edition
    // and 40 in the plain one.
    const int my = edition_.visionShell ? (rect_.y() + rect_.height()) * 40 / 768 : h * 40 / 768;
    // Here i picks the row, so the sixteen targets run along each row, unlike the 3 x 3 case. In
    // the plain edition at 2048 x 1536 the margins are 80 and index 1 is (709, 80).
    // targetPictureId() relies on both orders.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            targets_[static_cast<size_t>(4 * i + j)] =
                QPoint(mx + (w - 2 * mx) * j / 3, my + (h - 2 * my) * i / 3);
}

void CCalibrationDlg::PlaceOverMonitor(int left, int top, int right, int bottom) {
    rect_ = QRect(left, top, right - left, bottom - top);
    setGeometry(rect_);
    // Must follow the assignment of rect_, from which the layout takes its size and margins.
    LayoutTargets();
    show();
    raise();
    activateWindow();
    setFocus();
    update();
}

void CCalibrationDlg::DrawTarget(int index) {
    targetIndex_ = index;
    const QSize d = drawingSize();
    label_->setGeometry(d.width() / 2 - 225, d.height() / 2 + 80, 440, 100);
    update();
}

void CCalibrationDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawPixmap(QRect(QPoint(0, 0), drawingSize()), background_);
    // Guards the read of targets_; with an index out of range only the background is drawn.
    if (targetIndex_ >= 0 && targetIndex_ < targetCount()) {
        // The target is laid over the background as the darker of the two (its white is clear).
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        const QPoint t = target(targetIndex_);
        // The target pictures are 129 pixels square with the cross at (64, 64), so this offset
        // puts the cross exactly on the target point.
        p.drawPixmap(t.x() - 64, t.y() - 64, p1Picture(targetPictureId(model_, targetIndex_)));
    }
}

void CCalibrationDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // The window is hidden and back at the first target before the callback runs, so the
        // callback finds it ready for another calibration.
        hide();
        targetIndex_ = 0;
        if (escape_) escape_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vx::p1
