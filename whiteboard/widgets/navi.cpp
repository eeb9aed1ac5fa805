/*
 * Shows a grey thumbnail of the note with the visible part cut out in colour, and turns drags on
 * it into scrolling. SetSourRect builds the colour and grey pictures, which ShowFrameAt combines
 * for each frame position. Invalidate only marks the thumbnail stale; the timer tick rebuilds it
 * and redraws the frame at the board's scroll position. Mouse events on the thumbnail arrive
 * through eventFilter. ComputeFrameSize has to run before ClampFrame or ShowFrameAt, because both
 * use the frame size it stores.
 */
#include "whiteboard/widgets/navi.h"

#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QScrollArea>

#include "platform/numeric.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

TfrmNavi::TfrmNavi(TBoardLink* Board)
    : QWidget(Board ? Board->BoardWindow() : nullptr,
              kFloatingToolWindowFlags | Qt::WindowDoesNotAcceptFocus),
      fBoard(Board) {
    setObjectName(QStringLiteral("frmNavi"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(211, 139);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(87, 87, 87));
    setPalette(pal);
    setAutoFillBackground(true);
    setCursor(Qt::SizeAllCursor);
    imgNavigator = new QLabel(this);
    imgNavigator->setObjectName(QStringLiteral("imgNavigator"));
    // This starting size matters beyond the first display: SetSourRect takes the label's current
    // width or height as the extent of the longer side.
    imgNavigator->setGeometry(25, 11, 160, 120);
    imgNavigator->setCursor(Qt::PointingHandCursor);
    imgNavigator->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

QImage TfrmNavi::MakeGrayBitmap(const QImage& Src) {
    QImage dst = Src.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < dst.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int x = 0; x < dst.width(); ++x) {
            // The weights add up to 5 but the sum is divided by 8, so the result is darkened as
            // well as grey: white gives 1275 >> 3 = 159. That sets the framed colour part off even
            // on blank paper.
            const int g = (qRed(line[x]) + 3 * qGreen(line[x]) + qBlue(line[x])) >> 3;
            line[x] = qRgb(g, g, g);
        }
    }
    return dst;
}

void TfrmNavi::SetSourRect(const QRect& R) {
    FSourRect = R;
    // An empty rectangle is remembered, but the old thumbnail and the stale mark stay as they are.
    if (R.width() <= 0 || R.height() <= 0) return;
    int w = imgNavigator->width(), h = imgNavigator->height();
    // The longer side keeps the image's current extent; the other follows the note's shape.
    if (R.height() < R.width())
        h = std::max(1, vx::RoundHalfEven(double(R.height()) * w / R.width()));
    else
        w = std::max(1, vx::RoundHalfEven(double(R.width()) * h / R.height()));
    imgNavigator->resize(w, h);
    const QImage& note = fBoard->NoteBitmap();
    if (note.isNull()) {
        fSourBmp = QImage(w, h, QImage::Format_RGB32);
        fSourBmp.fill(Qt::white);
    } else {
        // The thumbnail averages the pixels it stands for, so that thin strokes stay visible (a
        // nearest-pixel scale drops most of a one-pixel line). The whole note is scaled straight
        // from the bitmap, without a full-size copy.
        const QImage thumb = R == note.rect()
                                 ? note.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 : note.copy(R).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        fSourBmp = thumb.convertToFormat(QImage::Format_RGB32);
    }
    fGrayedBmp = MakeGrayBitmap(fSourBmp);
    imgNavigator->move((width() - w) / 2, (height() - h) / 2);
    imgNavigator->setPixmap(QPixmap::fromImage(fGrayedBmp));
    fDirty = false;
}

void TfrmNavi::Invalidate() {
    fDirty = true;
    // A running timer is not restarted, so a stream of changes cannot keep pushing the rebuild
    // back, and several changes before one tick cost a single rebuild.
    if (!Timer1->isActive()) Timer1->start();
}

void TfrmNavi::ComputeFrameSize() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // With two or more screens and UseDual set, the width spans the whole virtual desktop, while
    // the height remains that of the primary screen.
    const bool dual = QGuiApplication::screens().size() > 1 && ConfigInfo.UseDual;
    ZoomWidth =
        s ? (dual ? s->virtualGeometry().width() : s->geometry().width()) : fBoard->BoardWindow()->width();
    ZoomHeight = s ? s->geometry().height() : fBoard->BoardWindow()->height();
    const double sbW = std::max(1, fBoard->NoteScrollArea()->width()),
                 sbH = std::max(1, fBoard->NoteScrollArea()->height());
    const double imgW = imgNavigator->width(), imgH = imgNavigator->height();
    const double noteW = std::max(1, fBoard->NoteBitmap().width()),
                 noteH = std::max(1, fBoard->NoteBitmap().height());
    // The scroll area's width cancels out, leaving thumbnail width * screen width / note width:
    // 160 * 1920 / 3840 gives a frame 80 pixels wide. The lower bounds of 1 above keep the
    // divisors from being zero.
    ZoomWidper = vx::RoundHalfEven((sbW * imgW / noteW) / (sbW / ZoomWidth));
    ZoomHeiper = vx::RoundHalfEven((sbH * imgH / noteH) / (sbH / ZoomHeight));
}

void TfrmNavi::ShowFrameAt(QPoint TopLeft) {
    // Each call starts from a fresh copy of the grey picture, so the frame drawn before leaves no
    // trace. Until SetSourRect has built a picture there is nothing to draw.
    QImage pic = fGrayedBmp.copy();
    if (pic.isNull()) return;
    ZoomCurrR = QRect(TopLeft, QSize(ZoomWidper, ZoomHeiper));
    QPainter p(&pic);
    p.drawImage(ZoomCurrR.topLeft(), fSourBmp, ZoomCurrR);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
    // hence the reduction by 1 to keep the outline within the coloured part.
    p.drawRect(ZoomCurrR.adjusted(0, 0, -1, -1));
    p.end();
    imgNavigator->setPixmap(QPixmap::fromImage(pic));
}

void TfrmNavi::DrawNaviAtScrollPos() {
    // Must come first: the positions below divide by ratios made from ZoomWidth and ZoomHeight.
    ComputeFrameSize();
    const double sbW = std::max(1, fBoard->NoteScrollArea()->width()),
                 sbH = std::max(1, fBoard->NoteScrollArea()->height());
    const double imgW = imgNavigator->width(), imgH = imgNavigator->height();
    const double noteW = std::max(1, fBoard->NoteBitmap().width()),
                 noteH = std::max(1, fBoard->NoteBitmap().height());
    // With a scroll area as wide as the screen (1920), a scroll position of 960, a thumbnail of
    // 160 and a note of 3840, x is 960 * 160 / 3840 = 40.
    const int x = vx::RoundHalfEven((fBoard->HScrollPos() * imgW / noteW) / (sbW / ZoomWidth));
    const int y = vx::RoundHalfEven((fBoard->VScrollPos() * imgH / noteH) / (sbH / ZoomHeight));
    ShowFrameAt(QPoint(x, y));
}

void TfrmNavi::Timer1Timer() {
    // Stopping here makes each start yield one tick; Invalidate starts the timer again. A rebuild
    // reuses the rectangle last given to SetSourRect and falls back to the whole note only while
    // that is empty.
    Timer1->stop();
    if (fDirty) SetSourRect(FSourRect.isEmpty() ? fBoard->NoteBitmap().rect() : FSourRect);
    DrawNaviAtScrollPos();
}

QPoint TfrmNavi::ClampFrame(QPoint Centre) const {
    const int iw = imgNavigator->width(), ih = imgNavigator->height();
    int x = Centre.x() - ZoomWidper / 2, y = Centre.y() - ZoomHeiper / 2;
    x = std::max(0, x);
    y = std::max(0, y);
    if (x + ZoomWidper >= iw) x = iw - ZoomWidper;
    if (y + ZoomHeiper >= ih) y = ih - ZoomHeiper;
    // For a thumbnail 160 wide and a frame of 80, a press at x = 150 gives 110, which is pulled
    // back to 80. A frame wider than the thumbnail makes the subtraction above negative, so the
    // final bound puts it at 0.
    return {std::max(0, x), std::max(0, y)};
}

bool TfrmNavi::eventFilter(QObject* watched, QEvent* e) {
    if (watched != imgNavigator) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // the second press of a double click is a press too
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        fDragging = true;
        ComputeFrameSize();
        // The press only moves the frame; the board scrolls with the first move.
        ShowFrameAt(ClampFrame(me->position().toPoint()));
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Only a drag that began with a left press on the thumbnail counts, since that press also
        // computed the frame size used here.
        if (!fDragging || !(me->buttons() & Qt::LeftButton)) return false;
        const QPoint tl = ClampFrame(me->position().toPoint());
        ShowFrameAt(tl);
        const int iw = std::max(1, imgNavigator->width()), ih = std::max(1, imgNavigator->height());
        // Converts thumbnail pixels back to note pixels: a left edge at 80 of 160 on a note 3840
        // wide scrolls to 1920.
        fBoard->ScrollNoteTo(vx::RoundHalfEven(double(tl.x()) * fBoard->NoteBitmap().width() / iw),
                             vx::RoundHalfEven(double(tl.y()) * fBoard->NoteBitmap().height() / ih));
        return true;
    }
    case QEvent::MouseButtonRelease:
        fDragging = false;
        fBoard->RepaintNoteView(); // the note number overlay is drawn again
        return true;
    default:
        return false;
    }
}

// Left presses on the thumbnail are consumed by eventFilter and do not reach this handler.
void TfrmNavi::mousePressEvent(QMouseEvent* e) {
    // A press on the window's border moves the navigator.
    if (e->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}

void TfrmNavi::closeEvent(QCloseEvent* e) {
    if (fBoard->BGScale() != 1.0f)
        e->ignore(); // the navigator stays while the note is zoomed
    else
        e->accept();
}
