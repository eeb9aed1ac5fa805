/*
 * Paints the newest camera picture and lets the window around it be dragged. ShowFrame stores a
 * picture and requests a repaint; paintEvent draws whichever picture is stored by then, so quick
 * frames may be skipped on screen. Mouse events pass through the view to the window, whose
 * handlers share gx, gy and bDown.
 */
#include "preview_video.h"

#include "whiteboard/media/video_cap.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QMouseEvent>
#include <QPainter>

TVideoView::TVideoView(QWidget* Parent) : QWidget(Parent) {
    // Qt does not clear the background now, so paintEvent must fill the whole view, picture or
    // not.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse presses go to the window around it (dragging the preview).
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TVideoView::ShowFrame(const QImage& Picture) {
    FPicture = Picture;
    ++FShown;
    update();
}

void TVideoView::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), Qt::black);
    if (FPicture.isNull()) return;
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(VideoPlacement(size(), FPicture.size(), LockRatio), FPicture);
}

TfrmPreviewVideo::TfrmPreviewVideo(QWidget* Parent)
    : QWidget(Parent, kFloatingToolWindowFlags), FView(new TVideoView(this)) {
    setObjectName(QStringLiteral("frmPreviewVideo"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    SetClientSize(328, 274);
}

void TfrmPreviewVideo::SetClientSize(int Width, int Height) {
    resize(Width, Height);
    FView->setGeometry(rect());
}

void TfrmPreviewVideo::resizeEvent(QResizeEvent*) {
    FView->setGeometry(rect());
}

void TfrmPreviewVideo::FormMouseDown(int X, int Y) {
    bDown = true;
    gx = X;
    gy = Y;
}

void TfrmPreviewVideo::FormMouseMove(int X, int Y) {
    // X and Y are relative to the moving window, so gx and gy stay fixed: pressed at (50, 20) and
    // now at (58, 25), the window shifts by (8, 5) and the pointer is over (50, 20) again.
    if (bDown) move(x() + X - gx, y() + Y - gy);
}

void TfrmPreviewVideo::FormMouseUp() {
    bDown = false;
}

void TfrmPreviewVideo::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        FormMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
}

void TfrmPreviewVideo::mouseMoveEvent(QMouseEvent* e) {
    FormMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void TfrmPreviewVideo::mouseReleaseEvent(QMouseEvent*) {
    FormMouseUp();
}
