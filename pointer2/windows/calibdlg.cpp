/*
 * Paints whatever displayState_ selects and lets the caller wait until it is really on the screen.
 * prepare comes first, as it places the window and records its size; layoutTargets then computes
 * the positions that the painting uses. showState and showAndWait set paintPending_ and run the
 * event loop until paintEvent clears it. Hiding by Escape or by a close request also reports
 * calDlgWorkingDone, while hideWindow does not.
 */
#include "pointer2/windows/calibdlg.h"

#include "platform/numeric.h"
#include "pointer2/calib/target_layout.h"
#include "pointer2/lang/language_tables.h"
#include "pointer2/screen/screen_geometry.h"
#include "pointer2/windows/pictures.h"
#include "pointer2/windows/unit_screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace vx::p2 {

CalibDlg::CalibDlg(QWidget* parent, PointerConfig& config) : QDialog(parent), config_(config) {
    setObjectName(QStringLiteral("CalibDlg"));
    resize(400, 300);
    setFont(QFont(QStringLiteral("Tahoma")));
    setWindowTitle(QStringLiteral("CalibDlg"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
}

void CalibDlg::prepare(int unit, int displayState, bool imagePattern) {
    unit_ = unit;
    displayState_ = displayState;
    imagePattern_ = imagePattern;
    coverUnitScreen(*this, unit);
    setCursor(Qt::BlankCursor);
    // The size is read only after the window has been placed, because layoutTargets and
    // patternCircles compute from it.
    width_ = width();
    height_ = height();
}

void CalibDlg::layoutTargets(bool automatic) {
    // Before prepare the recorded size is still 0, so the window's present size is used.
    const int w = width_ > 0 ? width_ : width(), h = height_ > 0 ? height_ : height();
    const TargetLayout t = vx::p2::layoutTargets(w, h, config_.settings().LensSelect, automatic);
    for (size_t i = 0; i < targets_.size(); ++i)
        targets_[i] = QPointF(t.points[i].x, t.points[i].y);
}

// The flag is taken by reference, so a change made by paintEvent inside processEvents ends the
// loop. The limit on rounds keeps a window that never gets painted from blocking the calibration.
void CalibDlg::waitWhile(const bool& busy) {
    for (int round = 0; busy && round < 31; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void CalibDlg::repaintAndWait(int displayState, bool show) {
    // The event loop below can lead to a nested call, so a running update and an outstanding paint
    // get a bounded time to finish before the state changes.
    waitWhile(updateInProgress_);
    updateInProgress_ = true;
    waitWhile(paintPending_);
    // Repaint is a request rather than a state: displayState_ stays, and paintEvent draws the same
    // content again.
    if (displayState != calibdisplay::Repaint) displayState_ = displayState;
    paintPending_ = true;
    if (show) {
        this->show();
        // A window shown again over an unchanged one may not be painted by itself.
        update();
    } else {
        update();
    }
    waitWhile(paintPending_);
    updateInProgress_ = false;
}

void CalibDlg::showState(int displayState) {
    repaintAndWait(displayState, false);
}

void CalibDlg::showAndWait() {
    repaintAndWait(calibdisplay::Repaint, true);
}

void CalibDlg::hideWindow() {
    hide();
}

void CalibDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all(0, 0, width(), height());
    switch (displayState_) {
    case calibdisplay::Black:
        p.fillRect(all, Qt::black);
        break;
    case calibdisplay::White:
        p.fillRect(all, Qt::white);
        break;
    case calibdisplay::ManualTarget:
        paintManualTarget(p);
        break;
    case calibdisplay::Pattern:
        paintPattern(p);
        break;
    default:
        break;
    }
    // The painter is closed and the pending flag cleared before the signal, so its receivers find
    // the paint complete.
    p.end();
    paintPending_ = false;
    emit displayChanged();
}

void CalibDlg::paintManualTarget(QPainter& p) {
    const QRect all(0, 0, width(), height());
    if (imagePattern_) {
        p.fillRect(all, Qt::black);
        // Target indices start at 0 and the pictures at 1: index 0 loads pt1.
        const QPixmap pattern = lucetra2Picture(QStringLiteral(":/Lucetra2/pt%1").arg(targetIndex_ + 1));
        if (!pattern.isNull()) p.drawPixmap(all, pattern, QRect(0, 0, 1280, 800));
    } else {
        p.drawPixmap(all, lucetra2Picture(QStringLiteral(":/Lucetra2/irpen")), QRect(0, 0, 1024, 768));
        // With LensSelect 0 the targets are 0 to 8, otherwise 0 to 15. An index beyond the last,
        // as nextTarget can produce, leaves the background without a pen picture.
        const int last = config_.settings().LensSelect == 0 ? 8 : 15;
        if (targetIndex_ >= 0 && targetIndex_ <= last) {
            const QPointF t = targets_[static_cast<size_t>(targetIndex_)];
            // The picture is 113 pixels wide, so 56 lie on either side of the middle one: a target
            // at x = 500 is drawn from 444 to 556.
            const QPoint at(RoundHalfEven(t.x() - 56), RoundHalfEven(t.y() - 56));
            p.drawPixmap(at, lucetra2Picture(QStringLiteral(":/Lucetra2/pen1")), QRect(0, 0, 113, 113));
        }
    }
    p.setPen(Qt::white);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setLayoutDirection(LanguageTables::isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    const QRect box(width() / 2 - 450, height() / 2, 900, 100);
    p.drawText(box, Qt::AlignCenter,
               LanguageTables::calibText(0) + QStringLiteral("\n\n") + LanguageTables::calibText(1));
}

void CalibDlg::paintPattern(QPainter& p) {
    const QRect all(0, 0, width(), height());
    if (imagePattern_) {
        p.fillRect(all, Qt::black);
        const QPixmap pattern =
            lucetra2Picture(config_.settings().CheckCeiling ? QStringLiteral(":/Lucetra2/pattern1")
                                                            : QStringLiteral(":/Lucetra2/pattern"));
        if (!pattern.isNull()) p.drawPixmap(all, pattern, QRect(0, 0, 1280, 800));
        return;
    }
    p.fillRect(all, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const Circle& c : patternCircles())
        p.drawEllipse(c.centre, c.radius, c.radius);
}

// Needs layoutTargets to have run, since the centres come from targets_. Index 6 is row 1, column
// 2 and gets a small dot; index 4 is in column 0 and gets a large one.
std::array<CalibDlg::Circle, 16> CalibDlg::patternCircles() const {
    const TargetSizes sizes = targetSizes(width_ > 0 ? width_ : width(), height_ > 0 ? height_ : height());
    // Large dots mark the outer columns and the row nearest the camera's mounting.
    const int bigRow = config_.settings().CheckCeiling ? 3 : 0;
    std::array<Circle, 16> circles;
    for (int i = 0; i < 16; ++i) {
        const int row = i / 4, col = i % 4;
        const bool large = col == 0 || col == 3 || row == bigRow;
        const QPointF c = targets_[static_cast<size_t>(i)];
        circles[static_cast<size_t>(i)] = {QPointF(RoundHalfEven(c.x()), RoundHalfEven(c.y())),
                                           double(large ? sizes.large : sizes.small)};
    }
    return circles;
}

void CalibDlg::keyPressEvent(QKeyEvent* event) {
    // Escape is handled here instead of by QDialog, so that the end of the work is reported, and
    // only if the window was visible.
    if (event->key() == Qt::Key_Escape) {
        if (isVisible()) {
            hide();
            emit calDlgWorkingDone(unit_);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CalibDlg::closeEvent(QCloseEvent* event) {
    // The close request is refused and turned into hiding, so the window object can be used for
    // the next calibration.
    event->ignore();
    hide();
    emit calDlgWorkingDone(unit_);
}

void CalibDlg::hideEvent(QHideEvent* event) {
    // Undoes the blank cursor set by prepare, whichever way the window was hidden.
    unsetCursor();
    QDialog::hideEvent(event);
    emit displayChanged();
}

} // namespace vx::p2
