// The symbols drawn on the program's button faces, each drawn into a square box with QPainter.
#pragma once

#include "drawn_faces.h"

#include <QColor>
#include <QRectF>

class QPainter;

// How a glyph is inked.
struct TGlyphStyle {
    QColor Ink{0x2B, 0x34, 0x40}; // outlines and strokes
    bool Marker = false;          // strokes as translucent highlighter strokes
};

// Draws Glyph (with its argument) into Box, which is best square; the glyph is designed on a
// 32 x 32 grid and scaled to the box. PenWidth, Swatch, the arrows and Picture are drawn by the
// face composer, not here.
void DrawGlyph(QPainter& P, TGlyph Glyph, int Arg, const QRectF& Box, const TGlyphStyle& Style);

// Small shared drawings, in the 32 x 32 design grid of the current painter transform.
namespace glyph {
void Page(QPainter& P, const QRectF& R);
void Eraser(QPainter& P, const QPointF& Centre, double Angle, double Scale = 1.0);
void Magnifier(QPainter& P, const QPointF& Centre, double Radius, const QColor& Ink);
void Pencil(QPainter& P, const QPointF& Tip, double Length, double Angle);
void ArrowHead(QPainter& P, const QPointF& Tip, const QPointF& From, double Size, const QColor& Colour);
} // namespace glyph
