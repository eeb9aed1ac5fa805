/*
 * Keeps the note at its recorded size in MemBmp and scales it into CanvasBmp for the view.
 * ResizeMemBmp has to run first, because it creates the bitmaps that the layout reads.
 * ResizeCanvasBmp then chooses between a scrolling and a centred layout, sets NoteViewRect and
 * draws the note into the view and, unless held, into its backdrop. The rectangle functions only
 * compute areas from CurrBGScale and change no state.
 */
#include "player/readers/player_surface.h"

#include "player/readers/lesson_archive.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/paper.h"

#include "platform/numeric.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

void TPlayerSurface::ResizeMemBmp(int W, int H, uint32_t NoteBColor) {
    // A header with a zero, negative or absurd canvas size still gets a drawable note.
    MemBmp = QImage(std::clamp(W, 1, kMaxNoteSide), std::clamp(H, 1, kMaxNoteSide),
                    QImage::Format_ARGB32_Premultiplied);
    MemBmp.fill(vx::WinColorToQColor(NoteBColor, 255));
    // The one-pixel placeholder makes HasBitmaps true before the first layout; ResizeCanvasBmp
    // replaces it as soon as the wanted size differs.
    if (CanvasBmp.isNull()) {
        CanvasBmp = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        CanvasBmp.fill(Qt::black);
    }
    if (CanvasBackBmp.isNull()) CanvasBackBmp = CanvasBmp.copy();
    if (NoteBackBmp.isNull()) NoteBackBmp = MemBmp.copy();
    CreateSmoothObject();
}

// Canvas points at the MemBmp member itself, so the pen must not outlive this surface, and moving
// the surface would leave the pointer on the old object.
void TPlayerSurface::CreateSmoothObject() {
    SmoothPen = std::make_unique<TSmoothPen>();
    SmoothPen->Policy = TSmoothPenPolicy::Player;
    SmoothPen->Canvas = &MemBmp;
}

// The target is not cleared first: pixels outside NoteViewRect keep what they had.
void TPlayerSurface::DrawNoteInto(QImage& Target) const {
    QPainter g(&Target);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(NoteViewRect, MemBmp);
}

TCanvasLayout TPlayerSurface::ResizeCanvasBmp(int BoxWidth, int PageHeight) {
    TCanvasLayout layout;
    const int boxW = std::max(BoxWidth, 1);
    const int w = MemBmp.width(), h = MemBmp.height();
    int cw = boxW, ch = std::max(PageHeight, 1);
    // A 600 x 900 note in a box 400 wide becomes 400 x 600. The product is taken in double and
    // bounded before rounding, so it cannot overflow an int. Square notes take the other branch.
    if (w > 0 && w < h) {
        // A note far taller than wide (a damaged header) would otherwise scroll for millions of
        // pixels; real portrait notes stay well below the bound.
        ch = std::clamp(vx::RoundHalfEven(std::min(double(h) * boxW / w, 2.0 * kMaxNoteSide)), 1,
                        2 * kMaxNoteSide);
        layout.ScrollBarShown = true;
        FittedWidth = cw;
        FittedHeight = ch;
        NoteViewRect = QRect(0, 0, cw, ch);
    } else {
        layout.TileBackground = true;
        FitSizeInBox(w, h, cw, ch, FittedWidth, FittedHeight);
        const int left = std::abs((cw - FittedWidth) / 2), top = std::abs((ch - FittedHeight) / 2);
        NoteViewRect = QRect(left, top, FittedWidth, FittedHeight);
    }
    layout.ScrollRange = ch;
    if (CanvasBmp.size() != QSize(cw, ch)) {
        CanvasBmp = QImage(cw, ch, QImage::Format_ARGB32_Premultiplied);
        CanvasBmp.fill(Qt::black);
    }
    if (MemBmp.isNull()) return layout;
    DrawNoteInto(CanvasBmp);
    // A held backdrop keeps both its old content and its old size; each call that gets this far
    // uses up one count.
    if (SkipCanvasBackCopy > 0) {
        --SkipCanvasBackCopy;
    } else {
        if (CanvasBackBmp.size() != CanvasBmp.size()) {
            CanvasBackBmp = QImage(cw, ch, QImage::Format_ARGB32_Premultiplied);
            CanvasBackBmp.fill(Qt::black);
        }
        DrawNoteInto(CanvasBackBmp);
    }
    return layout;
}

QRect TPlayerSurface::RefreshRect(const QRect& R) const {
    if (!HasBitmaps() || ViewMode != vmNormal) return {};
    const double s = CurrBGScale;
    const QPoint tl(vx::RoundHalfEven(R.left() * s), vx::RoundHalfEven(R.top() * s));
    // QRect's right and bottom are inclusive, hence the 1 added before scaling and taken off
    // after. At scale 1.5, columns 10 to 19 become 15 to 29, and a neighbour starting at 20 begins
    // at 30, without a gap.
    const QPoint br(vx::RoundHalfEven((R.right() + 1) * s), vx::RoundHalfEven((R.bottom() + 1) * s));
    return QRect(tl, br - QPoint(1, 1)).intersected(CanvasBmp.rect());
}

QRect TPlayerSurface::InvalidateDrawingRect(QPoint Scroll, QSize Window) const {
    const double s = CurrBGScale;
    // The scale is a divisor below. The window area goes back to note coordinates and then through
    // RefreshRect, which applies the view mode test and the clipping.
    if (s == 0.0) return {};
    const QPoint tl(vx::RoundHalfEven(Scroll.x() / s), vx::RoundHalfEven(Scroll.y() / s));
    const QPoint br(vx::RoundHalfEven((Scroll.x() + Window.width()) / s),
                    vx::RoundHalfEven((Scroll.y() + Window.height()) / s));
    return RefreshRect(QRect(tl, br - QPoint(1, 1)));
}

void TPlayerSurface::DrawLogo(QImage& Bmp, const QString& WorkFolder, const QString& LogoFile, int LogoPos,
                              int LogoTrans) {
    const QString path = WorkFile(WorkFolder, LogoFile);
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    const QImage logo(path);
    if (logo.isNull()) return;
    PaintLogo(Bmp, logo, LogoPos, LogoTrans);
}

bool TPlayerSurface::SetCurrNote(int Value) {
    if (Value == FCurrNote) return false;
    FCurrNote = Value;
    return true;
}
