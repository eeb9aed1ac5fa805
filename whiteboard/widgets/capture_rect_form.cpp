// The region capture window: frozen screen, marching ants, the copied rectangle.
#include "whiteboard/widgets/capture_rect_form.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <vector>

namespace {

// Gives the whole virtual desktop only when Dual is set and there are at least two screens, else
// the primary screen. Without a screen the rectangle is empty, and GrabArea then returns a null
// image.
QRect FrozenArea(bool Dual) {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    return Dual && QGuiApplication::screens().size() > 1 ? s->virtualGeometry() : s->geometry();
}

QImage GrabArea(QRect Area) {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s || Area.isEmpty()) return {};
    QImage shot = s->grabWindow(0, Area.x(), Area.y(), Area.width(), Area.height()).toImage();
    // Drops the screen's scale factor, so that one picture pixel counts as one unit when fBmp is
    // measured and drawn.
    shot.setDevicePixelRatio(1.0);
    return shot.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The grab is an argument of the other constructor, so it happens before this window exists and
// the window cannot be in its own picture.
TCaptureRectForm::TCaptureRectForm(bool Dual, QWidget* Parent)
    : TCaptureRectForm(GrabArea(FrozenArea(Dual)), FrozenArea(Dual).topLeft(), Parent) {}

TCaptureRectForm::TCaptureRectForm(const QImage& Frozen, QPoint Origin, QWidget* Parent)
    : QDialog(Parent, kFloatingToolWindowFlags), fOrigin(Origin) {
    setObjectName(QStringLiteral("CaptureRectForm"));
    fBmp = Frozen.convertToFormat(QImage::Format_ARGB32);
    Init();
}

void TCaptureRectForm::Init() {
    setCursor(Qt::CrossCursor);
    // Qt need not clear the background first, since paintEvent covers the exposed area with the
    // frozen picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(QRect(fOrigin, fBmp.size()));
    X1 = Y1 = X2 = Y2 = 0;
    fAntPhase = 128;
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TCaptureRectForm::Timer1Timer);
    Timer1.start();
}

void TCaptureRectForm::showEvent(QShowEvent* E) {
    QDialog::showEvent(E);
    // Puts the window back on the frozen area's corner after the base class has run; at another
    // place the picture would not lie over the screen it shows.
    move(fOrigin);
}

std::vector<bool> TCaptureRectForm::AntPattern(uint8_t Phase, int Points) {
    // Each point shifts the pattern one bit to the left; runs of 3 red and 5 white pixels.
    std::vector<bool> red(size_t(std::max(0, Points)));
    // The shift comes before the test. Phase 128 shifts out to 0 and restarts at 1, so the points
    // see 1, 2, 4, 8, 16 (white), then 32, 64, 128 (red), then 1 again: a period of 8.
    uint8_t pattern = Phase;
    for (auto&& r : red) {
        pattern = uint8_t(pattern << 1);
        if (pattern == 0) pattern = 1;
        r = (pattern & 0xE0) != 0;
    }
    return red;
}

void TCaptureRectForm::paintEvent(QPaintEvent* E) {
    QPainter g(this);
    g.drawImage(E->rect().topLeft(), fBmp, E->rect());
    if (!fDragging) return;
    // The frame: the four sides walked corner to corner, each point red or white by the ants.
    const QPoint corners[5] = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, {X1, Y1}};
    std::vector<QPoint> points;
    for (int side = 0; side < 4; ++side) {
        const QPoint a = corners[side], b = corners[side + 1];
        // Sides are horizontal or vertical, so the longer distance is the number of points. The
        // end corner is left to the next side: from 10 to 14 gives 10, 11, 12 and 13. A side of
        // length 0 adds none.
        const int n = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        for (int i = 0; i < n; ++i)
            points.push_back(a + (b - a) * i / std::max(1, n));
    }
    const std::vector<bool> red = AntPattern(fAntPhase, int(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        g.setPen(red[i] ? QColor(Qt::red) : QColor(Qt::white));
        g.drawPoint(points[i]);
    }
}

QRect TCaptureRectForm::NormalizeRect() const {
    // A QRect made from two points includes both, so 10 and 50 give a width of 41.
    return QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2), std::max(Y1, Y2)));
}

void TCaptureRectForm::InvalidateFrame() {
    // Only a band about the outline is painted again from the frozen picture.
    const QRect r = NormalizeRect();
    QRegion band = QRegion(r.adjusted(-1, -1, 2, 2)) - QRegion(r.adjusted(2, 2, -1, -1));
    repaint(band);
}

void TCaptureRectForm::ShowHint(const QString& Text, QPoint At) {
    fHint = Text;
    QToolTip::showText(At, Text, this);
}

void TCaptureRectForm::mousePressEvent(QMouseEvent* E) {
    if (E->button() == Qt::RightButton) {
        // A right click cancels, also in the middle of a drag.
        reject();
        return;
    }
    if (E->button() != Qt::LeftButton) return;
    const QPoint p = E->position().toPoint();
    ShowHint(QStringLiteral("%1 x %2 pixels").arg(p.x()).arg(p.y()), E->globalPosition().toPoint());
    InvalidateFrame();
    X1 = X2 = p.x();
    Y1 = Y2 = p.y();
    // Left and top stay at the pressed point while right and bottom follow the pointer, so until
    // release the rectangle may be reversed.
    fRect = QRect(QPoint(p.x(), p.y()), QPoint(p.x(), p.y()));
    fDragging = true;
}

void TCaptureRectForm::mouseMoveEvent(QMouseEvent* E) {
    if (!(E->buttons() & Qt::LeftButton) || !fDragging) return;
    const QPoint p = E->position().toPoint();
    InvalidateFrame();
    X2 = p.x();
    Y2 = p.y();
    fRect.setRight(p.x());
    fRect.setBottom(p.y());
    update(NormalizeRect().adjusted(-1, -1, 2, 2));
    // Plain differences without the inclusive extra pixel: dragging from 10 to 50 tells 40, the
    // size that is copied at release.
    const int h = std::abs(p.y() - fRect.top()), w = std::abs(fRect.right() - fRect.left());
    const QString text = QStringLiteral("%1 x %2 pixels").arg(h).arg(w);
    const QFontMetrics fm(QToolTip::font());
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : size();
    fHint = text;
    // Near the right or bottom edge the tip would not fit, so it is hidden; fHint keeps the text.
    // With a 1920 wide screen and a text of 100, it goes once x is above 1812.
    if (screen.width() - fm.horizontalAdvance(text) - 8 < std::abs(p.x()) ||
        screen.height() - 2 * fm.height() < std::abs(p.y())) {
        QToolTip::hideText();
    } else if (fRect.left() < fRect.right() && fRect.top() < fRect.bottom()) {
        // Dragging down and to the right puts the tip below the pointer. In other directions it
        // goes below the selection's lower right corner.
        ShowHint(text, E->globalPosition().toPoint() + QPoint(0, fm.height() + 2));
    } else {
        const QPoint at(std::max(fRect.left(), fRect.right()),
                        std::max(fRect.top(), fRect.bottom()) + fm.height() + 2);
        ShowHint(text, mapToGlobal(at));
    }
}

void TCaptureRectForm::mouseReleaseEvent(QMouseEvent* E) {
    if (E->button() != Qt::LeftButton) return;
    fRect = NormalizeRect();
    fDragging = false;
    Timer1.stop();
    QToolTip::hideText();
    if (fRect.left() < fRect.right() && fRect.top() < fRect.bottom()) {
        // The frozen picture holds the screen without the frame, so the copy never shows it.
        RectBitmap = fBmp.copy(fRect.left(), fRect.top(), fRect.width() - 1, fRect.height() - 1);
    }
    // Accepted also after a mere click; RectBitmap is then still null, which the caller has to
    // check.
    accept();
}

void TCaptureRectForm::Timer1Timer() {
    // Runs 128, 32, 8, 2 and back to 128. Two bits fewer move the red runs two points along the
    // frame, so four ticks complete the period of 8.
    fAntPhase = uint8_t(fAntPhase >> 2);
    if (fAntPhase == 0) fAntPhase = 128;
    if (fDragging) update(NormalizeRect().adjusted(-1, -1, 2, 2));
}
