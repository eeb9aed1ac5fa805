/*
 * Walks through the cameras one at a time, covering each one's monitor with a frame pattern and
 * the live picture. showCamera() moves the window and starts the engine's view of that camera
 * together; pictures arrive through takePicture(), which copies them and queues them to the
 * window's own thread for paintEvent() to draw. The OK button runs OnNextCamera(), which ends the
 * dialog with accept() after the last camera, while Escape ends it with reject(). The view is
 * started here but not stopped here, so that is left to whoever runs the dialog.
 */
#include "pointer1/windows/alignment_dlg.h"

#include "pointer1/windows/picture_button.h"
#include "pointer1/windows/pictures.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>

namespace vx::p1 {

namespace {

// Right and bottom count as exclusive edges: left 1024 and right 2048 give a width of 1024.
QRect toQRect(const Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

CAlignmentDlg::CAlignmentDlg(const Edition& edition, CTrackingEngine& engine, int lastCamera, QSize screen,
                             QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), edition_(edition), engine_(engine),
      last_(lastCamera), screen_(screen),
      picture_(ImageAssembler::kShownWidth, ImageAssembler::kShownHeight, QImage::Format_RGB32) {
    setWindowTitle(QStringLiteral("CAlignmentDlg"));
    setWindowIcon(p1Picture(pic::Icon));
    picture_.fill(Qt::black);
    ok_ = new PictureButton(this, p1Picture(pic::OkNormal), p1Picture(pic::OkPressed));
    connect(ok_, &QAbstractButton::clicked, this, [this] { OnNextCamera(); });
    // The vision edition always shows its first camera over the whole primary screen.
    const QRect first =
        edition_.visionShell ? QRect(QPoint(0, 0), screen_) : toQRect(engine_.monitorList().cameraRect(0));
    showCamera(0, first);
}

void CAlignmentDlg::showCamera(int camera, QRect rect) {
    camera_ = camera;
    // An empty monitor rectangle falls back to the primary screen's size at the origin, so the
    // window always has a place to show.
    view_ = rect.isValid() ? rect : QRect(QPoint(0, 0), screen_);
    setGeometry(view_);
    // 45 is half the width of the 90-pixel OK picture; in a 1024 x 768 window the button lands at
    // (467, 484).
    ok_->move(view_.width() / 2 - 45, view_.height() / 2 + 100);
    // Without this the previous camera's picture would stay up until the new camera delivers one.
    picture_.fill(Qt::black);
    engine_.StartAlignmentView(camera);
    update();
}

void CAlignmentDlg::takePicture(const ImageAssembler& picture) {
    const std::vector<uint32_t> px = picture.shownPicture();
    QImage image(ImageAssembler::kShownWidth, ImageAssembler::kShownHeight, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(px.data() + static_cast<size_t>(y * image.width()), image.width(),
                    reinterpret_cast<uint32_t*>(image.scanLine(y)));
    // The lambda holds its own copy of the image, and the queued call runs in the dialog's thread,
    // so picture_ is not written while paintEvent() reads it. Having the dialog as context also
    // drops calls still pending when it is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, image] {
            picture_ = image;
            update();
        },
        Qt::QueuedConnection);
}

void CAlignmentDlg::OnNextCamera() {
    if (camera_ >= last_) {
        accept();
        return;
    }
    // The next camera's monitor as the monitor list holds it; a list without a record of its own
    // for that camera gives the first camera's screen rather than a read past the list.
    showCamera(camera_ + 1, toQRect(engine_.monitorList().cameraRect(camera_ + 1)));
}

void CAlignmentDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int w = view_.width(), h = view_.height();
    p.setPen(QPen(Qt::black, 50, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The 50-pixel pen is centred on this rectangle, so the frame covers the band from 25 to 75
    // pixels inside each edge.
    p.drawRect(QRect(50, 50, w - 100, h - 100));
    p.drawImage(QPoint(w / 2 - 80, h / 2 - 60), picture_);
}

void CAlignmentDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx::p1
