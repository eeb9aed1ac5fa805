// Rendering of the board: the note bitmap, the note picture, logo and background picture, end
// dots and the eraser line (the full redraw and the replay of one event: canvas_replay.cpp).
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/auto_pen_color.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/arrow.h"
#include "whiteboard/render/erase_steps.h"

#include "platform/numeric.h"

#include <QFileInfo>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace {

// A second paint device on the same pixels: several painters (one per input slot) can then
// draw into one bitmap at once. The bitmap must stay unshared and unresized while views live.
QImage ViewOf(QImage& img) {
    if (img.isNull()) return {};
    return QImage(img.bits(), img.width(), img.height(), img.bytesPerLine(), img.format());
}

} // namespace

// ---- Note bitmap ---------------------------------------------------------------------------

void TfrmCanvas::ReleaseSlotPainters() {
    for (int i = 0; i < kSlotCount; ++i) {
        SlotGraphics[i].reset();
        BrushGraphics[i].reset();
        FreePenGraphics[i].reset();
        HighlightGraphics[i].reset();
        fSlotViews[i] = QImage();
    }
    fBoardGraphics.reset();
    BoardGraphics = nullptr;
    fBoardView = QImage();
}

void TfrmCanvas::CreateMemBmp() {
    // The painters of the old bitmap must go before its pixels do.
    ReleaseSlotPainters();
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    MemBMP = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    MemBMP.fill(vx::WinColorToQColor(NoteColorOfIndex(ConfigInfo.NoteColor), 255));
    BackBmp = MemBMP.copy(); // a deep copy: MemBMP must never share its pixels
    CreateSlotPens();
}

void TfrmCanvas::CreateSlotPens() {
    ReleaseSlotPainters();
    for (int i = 0; i < kSlotCount; ++i) {
        fSlotViews[i] = ViewOf(MemBMP);
        if (!fSlotViews[i].isNull()) {
            SlotGraphics[i] = std::make_unique<QPainter>(&fSlotViews[i]);
            SlotGraphics[i]->setRenderHint(QPainter::Antialiasing, true);
        }
        SlotPens[i] = std::make_unique<TSmoothPen>();
        SlotPens[i]->AppHandle = this;
        SlotPens[i]->Canvas = &MemBMP;
        SlotSplines[i] = std::make_unique<TSpline>();
    }
    fBoardView = ViewOf(MemBMP);
    if (!fBoardView.isNull()) {
        fBoardGraphics = std::make_unique<QPainter>(&fBoardView);
        fBoardGraphics->setRenderHint(QPainter::Antialiasing, true);
    }
    BoardGraphics = fBoardGraphics.get();
}

int TfrmCanvas::HScrollPos() const {
    return ScrollBox1 ? ScrollBox1->horizontalScrollBar()->value() : 0;
}
int TfrmCanvas::VScrollPos() const {
    return ScrollBox1 ? ScrollBox1->verticalScrollBar()->value() : 0;
}

void TfrmCanvas::UpdateCanvas(bool Redraw, bool Refresh) {
    if (Redraw) DrawBS();
    const double s = FBGScale > 0 ? FBGScale : 1.0;
    const int H = HScrollPos(), V = VScrollPos();
    RefreshRect(QRect(QPoint(vx::RoundHalfEven(H / s), vx::RoundHalfEven(V / s)),
                      QPoint(vx::RoundHalfEven((H + width()) / s), vx::RoundHalfEven((V + height()) / s))));
    if (Refresh && pb) pb->repaint();
}

void TfrmCanvas::RefreshRect(const QRect& R) {
    // R is in unzoomed board coordinates, given as left, top, right, bottom.
    const double s = FBGScale;
    const int l = vx::RoundHalfEven(R.left() * s), t = vx::RoundHalfEven(R.top() * s);
    const int r = vx::RoundHalfEven((R.right() + 1) * s), b = vx::RoundHalfEven((R.bottom() + 1) * s);
    // The copy takes the scaled right and bottom as its extent, so at least the rectangle is covered.
    if (pb) pb->update(QRect(l, t, std::max(0, r), std::max(0, b)));
    if (!Events().SlotDrawing[0] && InvalidateNavigator) InvalidateNavigator();
}

void TfrmCanvas::pbPaint(QPainter& Canvas, const QRect& Dirty) {
    const QRect area = Dirty.intersected(MemBMP.rect());
    if (!area.isEmpty()) {
        Canvas.setCompositionMode(QPainter::CompositionMode_Source);
        Canvas.drawImage(area.topLeft(), MemBMP, area);
        Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    PaintOverlays(Canvas);
    if (FEventKind != ekMoveAll && !Events().SelList.IsEmpty()) DrawSelection(Canvas);
    PaintDragOutlines(Canvas);
    WriteCurrPaper(Canvas);
}

// ---- Note picture ---------------------------------------------------------------------------

void TfrmCanvas::DrawBackground(QImage& Bmp, const TEventMaster& EM) {
    const QImage pic = CachedPicture(WorkFolder + EM.NoteName + ".bmp");
    if (pic.isNull()) {
        // A note whose picture is unreadable keeps what the bitmap holds; its strokes still draw.
        TraceLine("DrawBackground: cannot open note picture " + EM.NoteName + ".bmp");
        return;
    }
    const int w = pic.width(), h = pic.height();
    const int W = Bmp.width(), H = Bmp.height();
    const double s = FBGScale;
    const int c = vx::RoundHalfEven(w * s), r = vx::RoundHalfEven(h * s);
    QRect dest;
    if (c <= W && r <= H) {
        dest = QRect((W - c) / 2, (H - r) / 2, c, r);
    } else if (c <= W) { // too tall
        const int c2 = r > 0 ? vx::RoundHalfEven(double(c) * H / r) : 0;
        dest = QRect((W - c2) / 2, 0, c2, H);
    } else if (r <= H) { // too wide
        const int r2 = c > 0 ? vx::RoundHalfEven(double(r) * W / c) : 0;
        dest = QRect(0, (H - r2) / 2, W, r2);
    } else { // too large both ways
        int dw = W, dh = c > 0 ? vx::RoundHalfEven(double(r) * W / c) : 0;
        if (dh > H) {
            dw = r > 0 ? vx::RoundHalfEven(double(c) * H / r) : 0;
            dh = H;
        }
        dest = QRect((W - dw) / 2, (H - dh) / 2, dw, dh);
    }
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(view.rect(), Qt::white);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (dest.width() > 0 && dest.height() > 0) g.drawImage(dest, pic);
}

// ---- Dots, logo, background picture ----------------------------------------------------------

void TfrmCanvas::DrawDetailDot(QImage& Bmp, int X, int Y, const TEventDetail& ED,
                               const QTransform& Transform) {
    int w;
    int alpha;
    if (ED.Transparent == 255) {
        w = std::max(1, vx::RoundHalfEven(ED.PenWidth / 2.0));
        alpha = 255;
    } else {
        w = ED.PenWidth;
        alpha = ED.Transparent;
    }
    if (w <= 0) return;
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::Antialiasing, true);
    // The dot sits where the stroke ends, so it turns with the stroke.
    g.setTransform(Transform);
    g.setPen(QPen(vx::WinColorToQColor(uint32_t(ED.PenColor), alpha), w));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRect(X - w / 2, Y - w / 2, w, w));
}

void TfrmCanvas::DrawPenDot(QImage& Bmp, int X, int Y) {
    const uint32_t colour = ConfigInfo.PenColor == AutoPenColorIndex ? AutoPenColor() : FPenColor;
    int w, alpha;
    if (FPenTrans == ptNormal) {
        w = std::max(1, vx::RoundHalfEven(CurrPenWidth / 2.0));
        alpha = 255;
    } else {
        w = CurrPenWidth;
        alpha = 127;
    }
    if (w <= 0) return;
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(QPen(vx::WinColorToQColor(colour, alpha), w));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRect(X - w / 2, Y - w / 2, w, w));
}

QPoint LogoPosition(int LogoPos, int W, int H, int w, int h, bool* ok) {
    *ok = true;
    switch (LogoPos) {
    case 1:
        return {10, 10};
    case 2:
        return {(W - w) / 2, 10};
    case 3:
        return {W - w - 10, 10};
    case 4:
        return {10, (H - h) / 2};
    case 5:
        return {(W - w) / 2, (H - h) / 2};
    case 6:
        return {W - w - 10, (H - h) / 2};
    case 7:
        return {10, H - h - 10};
    case 8:
        return {(W - w) / 2, H - h - 10};
    case 9:
        return {W - w - 10, H - h - 10};
    default:
        *ok = false;
        return {};
    }
}

void TfrmCanvas::DrawLogo(QImage& Bmp) {
    if (ConfigInfo.LogoFile.isEmpty() || !QFileInfo::exists(ConfigInfo.LogoFile)) return;
    const QImage logo = CachedPicture(ConfigInfo.LogoFile);
    if (logo.isNull()) return;
    bool ok = false;
    const QPoint at =
        LogoPosition(ConfigInfo.LogoPos, Bmp.width(), Bmp.height(), logo.width(), logo.height(), &ok);
    if (!ok) return; // no position is defined outside 1..9
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setOpacity(std::clamp(ConfigInfo.LogoTrans, 0, 255) / 255.0);
    g.drawImage(at, logo);
}

void TfrmCanvas::DrawBGFile(QImage& Bmp) {
    if (ConfigInfo.BGFile.isEmpty() || !QFileInfo::exists(ConfigInfo.BGFile)) return;
    const QImage pic = CachedPicture(ConfigInfo.BGFile);
    if (pic.isNull()) return;
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.setOpacity(std::clamp(ConfigInfo.BGTrans, 0, 255) / 255.0);
    g.drawImage(view.rect(), pic);
}

// ---- Eraser line ----------------------------------------------------------------------------------

void TfrmCanvas::EraseLine(int X, int Y, std::vector<QPoint>& Points, bool ToScreen, QPainterPath* Path,
                           int Height, int Width) {
    QRect dirty;
    QImage memView; // must outlive its painter
    std::unique_ptr<QPainter> mem;
    if (!Path) {
        memView = ViewOf(MemBMP);
        mem = std::make_unique<QPainter>(&memView);
        mem->setCompositionMode(QPainter::CompositionMode_Source);
    }
    ForEachEraseStep(LastErasePt, QPoint(X, Y), Height, Width, [&](const QRect& r) {
        Points.push_back(r.topLeft());
        if (Path) {
            Path->addRect(r);
        } else {
            mem->drawImage(r.topLeft(), BackBmp, r);
            dirty = dirty.united(r);
        }
    });
    if (ToScreen && !Path && pb && !dirty.isEmpty()) pb->update(dirty);
    LastErasePt = QPoint(X, Y);
}

// ---- Previews over the paint box ---------------------------------------------------------------

void TfrmCanvas::PaintOverlays(QPainter& Canvas) {
    // Rubber bands and figure previews: a dotted outline that shows on any background.
    QPen band(Qt::black, 1, Qt::DotLine);
    QPen under(Qt::white, 1, Qt::SolidLine);
    auto outline = [&](auto draw) {
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(under);
        draw();
        Canvas.setPen(band);
        draw();
    };
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    if (RubberBand && Events().SlotDrawing[0]) {
        const QRect r = QRect(SlotDownPts[0], SlotLastPts[0]).normalized();
        outline([&] { Canvas.drawRect(r); });
    }
    for (int s = 0; s < kSlotCount; ++s) {
        if (FigurePreview[s]) {
            const QPoint a = SlotDownPts[s], b = SlotLastPts[s];
            const QRect r = QRect(a, b).normalized();
            const TEventKind k = SlotKinds[s];
            outline([&] {
                if (k == ekRect || k == ekFillRect) {
                    Canvas.drawRect(r);
                } else if (k == ekEllipse || k == ekFillEllipse) {
                    Canvas.drawEllipse(r);
                } else {
                    Canvas.drawLine(a, b);
                    QPoint p1, p2;
                    if (k == ekEArrow || k == ekBArrow) {
                        CalcArrow(a, b, p1, p2, true);
                        Canvas.drawLine(p2, b);
                        Canvas.drawLine(b, p1);
                    }
                    if (k == ekBArrow) {
                        CalcArrow(a, b, p1, p2, false);
                        Canvas.drawLine(p2, a);
                        Canvas.drawLine(a, p1);
                    }
                }
            });
        }
        if (!HighlightPreview[s].isEmpty()) {
            Canvas.setRenderHint(QPainter::Antialiasing, true);
            Canvas.setPen(HighlightPens[s]);
            Canvas.setBrush(Qt::NoBrush);
            Canvas.drawPath(HighlightPreview[s]);
            Canvas.setRenderHint(QPainter::Antialiasing, false);
        }
    }
}
