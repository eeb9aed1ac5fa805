// The desktop tool bar's pen: the desktop hook's reports, the decision machine's requests, the
// strokes drawn on the window, and the window's shape that shows only bars, panels and strokes.
#include "whiteboard/widgets/win_mode.h"

#include "platform/desktop_hook/x11_desktop_hook.h"
#include "platform/programfolder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>

namespace {

// The window's shape is all or nothing per pixel: a stroke's soft edge belongs to it from this
// alpha on, in its full colour; fainter edge pixels are left out (their colour is too dark to show
// once it is made opaque).
constexpr uint32_t kShownAlpha = 80;

// The rows of Area in Image whose pixels are shown, as runs.
QRegion DrawnRegion(const QImage& Image, QRect Area) {
    Area &= Image.rect();
    std::vector<QRect> runs;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(Image.constScanLine(y));
        int x = Area.left();
        while (x <= Area.right()) {
            while (x <= Area.right() && (line[x] >> 24) < kShownAlpha)
                ++x;
            const int start = x;
            while (x <= Area.right() && (line[x] >> 24) >= kShownAlpha)
                ++x;
            if (x > start) runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion r;
    r.setRects(runs.data(), int(runs.size()));
    return r;
}

} // namespace

bool TfrmWinMode::HookRunning() const {
    return fHook && fHook->Running();
}

void TfrmWinMode::RunHook() {
    fNoDrawing.clear();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        fNoDrawing = tr("Drawing over the desktop needs an X11 session");
        return;
    }
    if (!fHook) {
        auto hook = std::make_unique<vx::desktop::TX11DesktopHook>();
        std::string error;
        if (!hook->Open(&error)) {
            fNoDrawing =
                tr("Drawing over the desktop is not available: %1").arg(QString::fromStdString(error));
            return;
        }
        QPoint hot;
        const QImage pen = PenCursorPicture(vx::ProgramFolder() + QStringLiteral("/Pen.Cur"), &hot);
        hook->SetPenCursor(pen, hot);
        fHook = std::move(hook);
    }
    fHook->RunHook(
        [this](const vx::desktop::THookEvent& e) {
            switch (e.Kind) {
            case vx::desktop::THookKind::Down:
                WMHookMouseDown(e.Pos, e.Extra);
                break;
            case vx::desktop::THookKind::Move:
                WMHookMouseMove(e.Pos, e.Extra);
                break;
            case vx::desktop::THookKind::Up:
                WMHookMouseUp(e.Pos, e.Extra);
                break;
            }
        },
        [this](QPoint P) { return IsOwnArea(P); }, winId());
}

void TfrmWinMode::KillHook() {
    if (fHook) fHook->KillHook();
    tmrMouseWait.stop();
}

bool TfrmWinMode::IsOwnArea(QPoint ScreenPos) const {
    const QPoint p = ScreenPos - geometry().topLeft();
    return BaseRegion().contains(p);
}

void TfrmWinMode::WMHookMouseDown(QPoint P, uint32_t Extra) {
    fMachine.MouseDown(P - geometry().topLeft(), Extra);
}

void TfrmWinMode::WMHookMouseMove(QPoint P, uint32_t Extra) {
    fMachine.MouseMove(P - geometry().topLeft(), Extra);
}

void TfrmWinMode::WMHookMouseUp(QPoint P, uint32_t Extra) {
    fMachine.MouseUp(P - geometry().topLeft(), Extra);
}

uint32_t TfrmWinMode::TickCount() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return uint32_t(clock.elapsed()) + 1;
}

void TfrmWinMode::InjectButton(bool Down) {
    if (fHook) fHook->InjectButton(Down);
}

void TfrmWinMode::SetCursorPos(QPoint P) {
    if (fHook) fHook->SetCursorPos(P + geometry().topLeft());
}

void TfrmWinMode::StartTimer(TPenTimer T) {
    (T == TPenTimer::MouseWait ? tmrMouseWait : tmrCheckDblclick).start();
}

void TfrmWinMode::StopTimer(TPenTimer T) {
    (T == TPenTimer::MouseWait ? tmrMouseWait : tmrCheckDblclick).stop();
}

void TfrmWinMode::ShowPenCursor(bool Pen) {
    if (fHook) fHook->ShowPenCursor(Pen);
}

void TfrmWinMode::PenDown(QPoint P) {
    if (!fCanvasPainter) return;
    fPen.fLive = true;
    fPen.isTablet = false;
    fPen.PenKind = TPenKind::pkNormalPen;
    fPen.fLight = false;
    fPen.PenWidth = FPenWidth;
    fPen.PenColor = FPenColor | 0xFF000000u;
    fPen.Down_Pen(fCanvasPainter.get(), P.x(), P.y());
}

void TfrmWinMode::PenMove(QPoint P) {
    if (!fCanvasPainter) return;
    fPen.Move_Pen(P.x(), P.y(), true, false);
    const int grow = FPenWidth + 2;
    const QRect seg = QRectF(fPen.GPPrevMovePos(), fPen.GPMovePos()).normalized().toAlignedRect();
    AddDrawnArea(seg.adjusted(-grow, -grow, grow, grow));
}

void TfrmWinMode::AddDrawnArea(QRect R) {
    R &= rect();
    if (R.isEmpty()) return;
    const QRegion drawn = DrawnRegion(fCanvas, R);
    // The window shows and paints only inside its shape: the new pixels join it with the next
    // shape update, which then paints them.
    if (!drawn.isEmpty()) fShape += drawn;
    fPendingPaint |= R;
    ScheduleShape();
}

void TfrmWinMode::PlaceEraser(QPoint P, bool Visible) {
    const QRect old = pnlEraser->geometry();
    pnlEraser->move(P.x() - pnlEraser->width() / 2, P.y() - pnlEraser->height() / 2);
    pnlEraser->setVisible(Visible);
    if (Visible && fCanvasPainter) {
        // The strokes under the eraser are gone from the window.
        fCanvasPainter->save();
        fCanvasPainter->setCompositionMode(QPainter::CompositionMode_Clear);
        fCanvasPainter->fillRect(pnlEraser->geometry(), Qt::transparent);
        fCanvasPainter->restore();
    }
    QRegion& shape = fShape;
    shape -= QRegion(old);
    shape -= QRegion(pnlEraser->geometry());
    shape += BaseRegion();
    shape += DrawnRegion(fCanvas, old.united(pnlEraser->geometry()).adjusted(-1, -1, 1, 1)) -
             (Visible ? QRegion(pnlEraser->geometry()) : QRegion());
    fPendingPaint |= old.united(pnlEraser->geometry());
    ScheduleShape();
}

void TfrmWinMode::ClearStrokes() {
    if (!fCanvas.isNull()) fCanvas.fill(Qt::transparent);
    UpdateShape();
    update();
}

QRegion TfrmWinMode::BaseRegion() const {
    QRegion r = fBarShapeL.translated(pnlToolL->pos()) + fBarShapeR.translated(pnlToolR->pos());
    for (QWidget* w : {pnlColor, pnlPenWidth, pnlEraser})
        if (!w->isHidden())
            r += w->mask().isEmpty() ? QRegion(w->geometry()) : w->mask().translated(w->pos());
    return r;
}

void TfrmWinMode::UpdateShape() {
    QRegion shape = BaseRegion();
    if (!fCanvas.isNull()) shape += DrawnRegion(fCanvas, fCanvas.rect());
    fShape = shape;
    ApplyShape();
    // A shape set anew may come back from the X server as exposures of parts whose pictures the
    // window no longer keeps: everything inside it is painted again.
    update();
}

void TfrmWinMode::ScheduleShape() {
    if (!fShapeTimer.isActive()) fShapeTimer.start();
}

void TfrmWinMode::ApplyShape() {
    fShapeTimer.stop();
    // An empty mask would show the whole window: a pixel outside the screen stands in.
    setMask(fShape.isEmpty() ? QRegion(-1, -1, 1, 1) : fShape);
    // Presses on strokes go through to the desktop hook; only bars and panels take them.
    if (fHook && fHook->Running()) fHook->SetInputShape(winId(), BaseRegion());
    // What joined the shape is painted now and once more with the next shape update: the X
    // server may show a grown shape only after the first paint has gone out, which then leaves
    // the new pixels empty.
    const QRect paint = fPendingPaint | fPaintAgain;
    if (!paint.isEmpty()) update(paint);
    fPaintAgain = fPendingPaint;
    fPendingPaint = QRect();
    if (!fPaintAgain.isEmpty()) ScheduleShape();
}

void TfrmWinMode::paintEvent(QPaintEvent* E) {
    QPainter g(this);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(E->rect(), QColor(0, 255, 0));
    if (fCanvas.isNull()) return;
    // The shape has no half-transparent pixels: the shown edges of the strokes are drawn in their
    // full colour, so that they do not blend with the window's own colour.
    QImage part = fCanvas.copy(E->rect() & fCanvas.rect()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            line[x] = (line[x] >> 24) >= kShownAlpha ? line[x] | 0xFF000000u : 0u;
    }
    g.drawImage((E->rect() & fCanvas.rect()).topLeft(), part);
}
