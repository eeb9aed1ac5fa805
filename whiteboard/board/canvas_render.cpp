// Rendering of the board: the note bitmap and its painters, the paint box, the pen dot and the
// eraser line (the full redraw and the replay of one event: canvas_replay.cpp).
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/auto_pen_color.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/arrow.h"
#include "whiteboard/render/erase_steps.h"
#include "whiteboard/render/page_view.h"

#include "platform/numeric.h"

#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

// ---- Note bitmap ---------------------------------------------------------------------------

void TfrmCanvas::ReleaseSlotPainters() {
    // SlotGraphics[i] paints on fSlotViews[i], and a QPainter must end before the image it paints
    // on goes away, so the painters of a slot are reset first and its view last.
    for (int i = 0; i < kSlotCount; ++i) {
        fStrokes.SlotGraphics[i].reset();
        fStrokes.BrushGraphics[i].reset();
        fStrokes.FreePenGraphics[i].reset();
        fStrokes.HighlightGraphics[i].reset();
        fSlotViews[i] = QImage();
    }
    fStrokes.fBoardGraphics.reset();
    // BoardGraphics is a plain pointer into fBoardGraphics, so it is cleared together with it and
    // cannot dangle.
    BoardGraphics = nullptr;
    fBoardView = QImage();
}

void TfrmCanvas::CreateMemBmp() {
    // The painters of the old bitmap must go before its pixels do.
    ReleaseSlotPainters();
    // A QImage with a zero side is null and cannot be painted on, so a widget without a size yet
    // still gets a bitmap of 1 by 1.
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    MemBMP = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    MemBMP.fill(vx::WinColorToQColor(NoteColorOfIndex(ConfigInfo.NoteColor), 255));
    BackBmp = MemBMP.copy(); // a deep copy: MemBMP must never share its pixels
    CreateSlotPens();
}

// Builds the views, painters, pens and splines of the slots over the present MemBMP. It has to run
// again whenever MemBMP gets new pixels, as CreateMemBmp does at its end. The brush, free pen and
// highlight painters are only dropped here, so they stay empty until something else makes them.
void TfrmCanvas::CreateSlotPens() {
    ReleaseSlotPainters();
    for (int i = 0; i < kSlotCount; ++i) {
        fSlotViews[i] = ViewOf(MemBMP);
        // Without a view the slot keeps a null painter, so SlotGraphics[i] may be empty after this
        // loop.
        if (!fSlotViews[i].isNull()) {
            fStrokes.SlotGraphics[i] = std::make_unique<QPainter>(&fSlotViews[i]);
            fStrokes.SlotGraphics[i]->setRenderHint(QPainter::Antialiasing, true);
        }
        fStrokes.SlotPens[i] = std::make_unique<TSmoothPen>();
        fStrokes.SlotPens[i]->AppHandle = this;
        fStrokes.SlotPens[i]->Canvas = &MemBMP;
        fStrokes.SlotSplines[i] = std::make_unique<TSpline>();
    }
    fBoardView = ViewOf(MemBMP);
    if (!fBoardView.isNull()) {
        fStrokes.fBoardGraphics = std::make_unique<QPainter>(&fBoardView);
        fStrokes.fBoardGraphics->setRenderHint(QPainter::Antialiasing, true);
    }
    BoardGraphics = fStrokes.fBoardGraphics.get();
}

int TfrmCanvas::HScrollPos() const {
    return ScrollBox1 ? ScrollBox1->horizontalScrollBar()->value() : 0;
}
int TfrmCanvas::VScrollPos() const {
    return ScrollBox1 ? ScrollBox1->verticalScrollBar()->value() : 0;
}

// Redraw draws the note into MemBMP again; without it the paint box just shows the bitmap it has.
// The visible part is divided by the zoom because RefreshRect multiplies by it again: at zoom 2,
// scroll position 100 and width 800, the range 50 to 450 is passed on and the update starts at 100
// again.
void TfrmCanvas::UpdateCanvas(bool Redraw, bool Refresh) {
    if (Redraw) DrawBS();
    const double s = fZoom.FBGScale > 0 ? fZoom.FBGScale : 1.0;
    const int H = HScrollPos(), V = VScrollPos();
    RefreshRect(QRect(QPoint(vx::RoundHalfEven(H / s), vx::RoundHalfEven(V / s)),
                      QPoint(vx::RoundHalfEven((H + width()) / s), vx::RoundHalfEven((V + height()) / s))));
    // The update from RefreshRect is only queued, while repaint paints before it returns.
    if (Refresh && pb) pb->repaint();
}

void TfrmCanvas::RefreshRect(const QRect& R) {
    // R is in unzoomed board coordinates, given as left, top, right, bottom.
    const double s = fZoom.FBGScale;
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to reach the outer
    // edge before scaling. Columns 10 to 19 at zoom 1.5 give l = 15 and r = 30.
    const int l = vx::RoundHalfEven(R.left() * s), t = vx::RoundHalfEven(R.top() * s);
    const int r = vx::RoundHalfEven((R.right() + 1) * s), b = vx::RoundHalfEven((R.bottom() + 1) * s);
    // The copy takes the scaled right and bottom as its extent, so at least the rectangle is covered.
    if (pb) pb->update(QRect(l, t, std::max(0, r), std::max(0, b)));
    if (!Events().SlotDrawing[0] && fToolBars.InvalidateNavigator) fToolBars.InvalidateNavigator();
}

void TfrmCanvas::pbPaint(QPainter& Canvas, const QRect& Dirty) {
    // The dirty area can reach past the bitmap, since RefreshRect asks for more than its
    // rectangle. Only the part that MemBMP covers is copied.
    const QRect area = Dirty.intersected(MemBMP.rect());
    if (!area.isEmpty()) {
        // Source replaces the pixels of the paint box instead of blending with them. The mode goes
        // back to SourceOver for the overlays, which are painted in order, later ones on top.
        Canvas.setCompositionMode(QPainter::CompositionMode_Source);
        Canvas.drawImage(area.topLeft(), MemBMP, area);
        Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    PaintOverlays(Canvas);
    if (fTool.FEventKind != ekMoveAll && !Events().SelList.IsEmpty()) DrawSelection(Canvas);
    PaintDragOutlines(Canvas);
    WriteCurrPaper(Canvas);
}

// ---- Dots ---------------------------------------------------------------------------------------

void TfrmCanvas::DrawPenDot(QImage& Bmp, int X, int Y) {
    const uint32_t colour = ConfigInfo.PenColor == AutoPenColorIndex ? AutoPenColor() : fTool.FPenColor;
    int w, alpha;
    if (fTool.FPenTrans == ptNormal) {
        // The ellipse is w across and its outline is w wide, so the ring closes in the middle and
        // reaches 2 * w on the outside. Half the pen width therefore gives a full dot: width 8
        // makes w = 4 and a dot 8 across. Width 1 rounds to 0 and is raised to 1.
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

// ---- Eraser line ----------------------------------------------------------------------------------

void TfrmCanvas::EraseLine(int X, int Y, std::vector<QPoint>& Points, bool ToScreen, QPainterPath* Path,
                           int Height, int Width) {
    // Without a Path the eraser works at once, copying background squares from BackBmp into
    // MemBMP. With a Path the bitmap is left alone and the squares are only collected in it.
    // Points gets the top left corner of each square in both cases.
    QRect dirty;
    QImage memView; // must outlive its painter
    std::unique_ptr<QPainter> mem;
    if (!Path) {
        memView = ViewOf(MemBMP);
        mem = std::make_unique<QPainter>(&memView);
        // Source puts the background pixels in place of the ink, alpha included, instead of
        // blending over it.
        mem->setCompositionMode(QPainter::CompositionMode_Source);
    }
    ForEachEraseStep(fStrokes.LastErasePt, QPoint(X, Y), Height, Width, [&](const QRect& r) {
        Points.push_back(r.topLeft());
        if (Path) {
            Path->addRect(r);
        } else {
            mem->drawImage(r.topLeft(), BackBmp, r);
            dirty = dirty.united(r);
        }
    });
    if (ToScreen && !Path && pb && !dirty.isEmpty()) pb->update(dirty);
    // The next call continues from this point, so LastErasePt must be set to the start of the
    // stroke before the first call.
    fStrokes.LastErasePt = QPoint(X, Y);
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
    if (fInput.RubberBand && Events().SlotDrawing[0]) {
        // A drag up or to the left gives a negative size, which normalized() turns into a proper
        // rectangle.
        const QRect r = QRect(fStrokes.SlotDownPts[0], fStrokes.SlotLastPts[0]).normalized();
        outline([&] { Canvas.drawRect(r); });
    }
    for (int s = 0; s < kSlotCount; ++s) {
        if (fStrokes.FigurePreview[s]) {
            const QPoint a = fStrokes.SlotDownPts[s], b = fStrokes.SlotLastPts[s];
            const QRect r = QRect(a, b).normalized();
            const TEventKind k = fStrokes.SlotKinds[s];
            outline([&] {
                if (k == ekRect || k == ekFillRect) {
                    Canvas.drawRect(r);
                } else if (k == ekEllipse || k == ekFillEllipse) {
                    Canvas.drawEllipse(r);
                } else {
                    // Lines and arrows use the points as dragged, not the normalized rectangle,
                    // which would lose their direction.
                    Canvas.drawLine(a, b);
                    QPoint p1, p2;
                    if (k == ekEArrow || k == ekBArrow) {
                        CalcArrow(a, b, p1, p2, true);
                        Canvas.drawLine(p2, b);
                        Canvas.drawLine(b, p1);
                    }
                    // A ekBArrow runs through both blocks and gets a head at each end, a ekEArrow
                    // only the one at b.
                    if (k == ekBArrow) {
                        CalcArrow(a, b, p1, p2, false);
                        Canvas.drawLine(p2, a);
                        Canvas.drawLine(a, p1);
                    }
                }
            });
        }
        if (!fStrokes.HighlightPreview[s].isEmpty()) {
            // Only the highlighter path is smoothed; switching it off again keeps the outlines of
            // the following slots sharp.
            Canvas.setRenderHint(QPainter::Antialiasing, true);
            Canvas.setPen(fStrokes.HighlightPens[s]);
            Canvas.setBrush(Qt::NoBrush);
            Canvas.drawPath(fStrokes.HighlightPreview[s]);
            Canvas.setRenderHint(QPainter::Antialiasing, false);
        }
    }
}
