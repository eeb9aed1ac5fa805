/*
 * Turns mouse events and setter calls into flags, picks one of four pictures from those flags, and
 * paints it. State changes go through Repaint, which counts the request and lets Qt schedule the
 * paint, so several changes can end in one paintEvent. In crop mode the widget's mask follows the
 * idle picture, and Qt then delivers mouse events only inside that shape. Two timers work beside
 * the mouse: one repeats clicks while the pointer holds the button, the other ends a press shown
 * by Down.
 */
#include "whiteboard/widgets/ezrgnbtn.h"

#include "whiteboard/render/bitmap_region.h"

#include <QMouseEvent>
#include <QPainter>

TEzRgnBtn::TEzRgnBtn(QWidget* AOwner) : QWidget(AOwner) {
    resize(15, 15);
    FRepeatTimer.setInterval(300);
    connect(&FRepeatTimer, &QTimer::timeout, this, &TEzRgnBtn::RepeatTick);
    FDownTimer.setSingleShot(false);
    connect(&FDownTimer, &QTimer::timeout, this, [this] {
        // The timer is a repeating one, so it is stopped on its first timeout and the shown press
        // ends just once.
        FDownTimer.stop();
        FDowned = false;
        Repaint();
    });
}

void TEzRgnBtn::Repaint() {
    ++FRepaints;
    update();
}

void TEzRgnBtn::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    Repaint();
}

void TEzRgnBtn::SetImageList(const TImageList* Value) {
    if (Value == FImageList) return;
    FImageList = Value;
    if (!Value || Value->isEmpty()) return;
    const TImageList& l = *Value;
    SetPicIdle(l[0]);
    if (l.size() > 1) FPicUp = l[1];
    if (l.size() > 2) FPicDown = l[2];
    if (l.size() > 3) FPicDsbld = l[3];
    Repaint();
}

void TEzRgnBtn::SetPicIdle(const QImage& Pic) {
    FPicIdle = Pic;
    Repaint();
    if (FCroped) {
        // CropCanvas returns at once while FCroped is set, so the old crop is dropped first or the
        // new picture's shape would not be taken.
        UncropCanvas();
        CropCanvas();
    }
}

void TEzRgnBtn::SetPaintMode(TPaintMode Value) {
    if (Value == FPaintMode) return;
    if (FPaintMode == pmCrop) UncropCanvas();
    // The new mode must be stored before CropCanvas runs, because that method checks FPaintMode
    // itself.
    FPaintMode = Value;
    if (FPaintMode == pmCrop) CropCanvas();
    Repaint();
}

void TEzRgnBtn::CropCanvas() {
    if (FPaintMode != pmCrop || FCroped || FPicIdle.isNull()) return;
    // The key is a colour, whatever the picture's format: compare opaque RGB values.
    resize(FPicIdle.size());
    setMask(BitmapToRegion(FPicIdle.convertToFormat(QImage::Format_RGB32)));
    FCroped = true;
}

void TEzRgnBtn::UncropCanvas() {
    setMask(QRegion(0, 0, FPicIdle.width(), FPicIdle.height()));
    FCroped = false;
}

void TEzRgnBtn::Down(int HowLong) {
    FDownTimer.setInterval(HowLong == 0 ? 100 : HowLong);
    // Starting a running timer restarts it, so a second call prolongs the shown press.
    FDownTimer.start();
    FDowned = true;
    Repaint();
}

void TEzRgnBtn::Click() {
    if (FEnabled) emit OnClick(this);
}

void TEzRgnBtn::RepeatTick() {
    Click();
}

const QImage& TEzRgnBtn::ChosenPicture() const {
    const QImage& idleOrDisabled = FEnabled || FPicDsbld.isNull() ? FPicIdle : FPicDsbld;
    // FDowned shows the pressed picture without any pointer, while a real press shows it only as
    // long as the pointer is inside.
    if (((FDown && FEnter) || FDowned) && FEnabled) return FPicDown.isNull() ? idleOrDisabled : FPicDown;
    if (FEnter && !FDown && FEnabled) return FPicUp.isNull() ? idleOrDisabled : FPicUp;
    return idleOrDisabled;
}

void TEzRgnBtn::paintEvent(QPaintEvent*) {
    const QImage& pic = ChosenPicture();
    if (pic.isNull()) return;
    if (size() != pic.size()) resize(pic.size());
    QPainter p(this);
    if (FPaintMode == pmTransparent) {
        // Every pixel of the top-left colour is left out.
        QImage keyed = pic.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = keyed.pixel(0, 0);
        for (int y = 0; y < keyed.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x)
                if (row[x] == key) row[x] = 0;
        }
        p.drawImage(0, 0, keyed);
    } else {
        p.drawImage(0, 0, pic);
    }
}

void TEzRgnBtn::UpdateRepeat() {
    if (FAutoRepeat && FEnter && FDown) {
        // A running timer is left alone, since starting it again would begin its interval anew.
        if (!FRepeatTimer.isActive()) FRepeatTimer.start();
    } else {
        FRepeatTimer.stop();
    }
}

void TEzRgnBtn::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    FDown = true;
    Repaint();
    emit OnMouseDown(this, e->button(), e->position().toPoint());
    UpdateRepeat();
}

void TEzRgnBtn::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // A release with no press recorded, such as the one ending a double click, must not click.
    const bool wasDown = FDown;
    FDown = false;
    Repaint();
    emit OnMouseUp(this, e->button(), e->position().toPoint());
    UpdateRepeat();
    if (wasDown && rect().contains(e->position().toPoint())) Click();
}

void TEzRgnBtn::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click is swallowed: no down state and no click.
    e->accept();
}

void TEzRgnBtn::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (FEnter) return;
    FEnter = true;
    Repaint();
    emit OnMouseEnter(this);
    UpdateRepeat();
}

void TEzRgnBtn::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    FEnter = false;
    Repaint();
    emit OnMouseLeave(this);
    UpdateRepeat();
}
