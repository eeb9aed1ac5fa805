/*
 * Draws lines, boxes, ellipses and arrows with the caller's painter, and a round dot straight into
 * an image. PaintFigure draws boxes and ellipses at once but gathers lines and arrows in a path
 * stroked at the end. DrawDetailDot gets its width from DotWidth and makes its own painter.
 */
#include "whiteboard/render/figures.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/arrow.h"
#include "whiteboard/render/page_view.h"

#include "platform/numeric.h"

#include <QPainterPath>

#include <algorithm>

void PaintFigure(QPainter& G, TEventKind Kind, const QRectF& R, QPoint Start, QPoint End, const QPen& Pen,
                 const QBrush& Brush) {
    QPainterPath P;
    switch (Kind) {
    case ekLine:
        P.moveTo(Start);
        P.lineTo(End);
        break;
    case ekRect:
        G.setPen(Pen);
        G.setBrush(Qt::NoBrush);
        G.drawRect(R);
        break;
    case ekFillRect:
        G.fillRect(R, Brush);
        break;
    case ekEllipse:
        G.setPen(Pen);
        G.setBrush(Qt::NoBrush);
        G.drawEllipse(R);
        break;
    case ekFillEllipse:
        G.setPen(Qt::NoPen);
        G.setBrush(Brush);
        G.drawEllipse(R);
        break;
    case ekEArrow:
    case ekBArrow: {
        P.moveTo(Start);
        P.lineTo(End);
        QPoint p1, p2;
        CalcArrow(Start, End, p1, p2, true);
        // Running wing, tip, wing as one subpath lets the pen join the strokes at the tip.
        P.moveTo(p2);
        P.lineTo(End);
        P.lineTo(p1);
        if (Kind == ekBArrow) {
            CalcArrow(Start, End, p1, p2, false);
            P.moveTo(p2);
            P.lineTo(Start);
            P.lineTo(p1);
        }
        break;
    }
    default:
        break;
    }
    if (!P.isEmpty()) G.strokePath(P, Pen);
}

int DotWidth(const TEventDetail& ED) {
    return ED.Transparent == 255 ? std::max(1, vx::RoundHalfEven(ED.PenWidth / 2.0)) : ED.PenWidth;
}

void DrawDetailDot(QImage& Bmp, int X, int Y, const TEventDetail& ED, const QTransform& Transform) {
    const int w = DotWidth(ED);
    const int alpha = ED.Transparent == 255 ? 255 : ED.Transparent;
    // A translucent dot can have width 0, which Qt would draw as a hairline.
    if (w <= 0) return;
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::Antialiasing, true);
    // The dot sits where the stroke ends, so it turns with the stroke.
    g.setTransform(Transform);
    g.setPen(QPen(vx::WinColorToQColor(uint32_t(ED.PenColor), alpha), w));
    g.setBrush(Qt::NoBrush);
    // The pen straddles the outline, so the dot is 2w across with its middle closed: an opaque
    // PenWidth of 12 gives w = 6 and a dot 12 across.
    g.drawEllipse(QRect(X - w / 2, Y - w / 2, w, w));
}
