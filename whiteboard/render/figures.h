// Drawing of the board's figures and of a stroke's end dot: shared by the live stroke builders
// and the replay of stored objects.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>

// Draws a line, rectangle, ellipse or arrow (the kinds ekLine..ekEArrow) with pen and brush.
void PaintFigure(QPainter& G, TEventKind Kind, const QRectF& R, QPoint Start, QPoint End, const QPen& Pen,
                 const QBrush& Brush);

// The end dot of a replayed stroke at (X, Y) in the detail's colour and width; Transform is the
// stroke's own (rotation about its centre).
void DrawDetailDot(QImage& Bmp, int X, int Y, const TEventDetail& ED, const QTransform& Transform = {});
// The pen width of that dot's outline (its size too): half the stroke's width when opaque.
int DotWidth(const TEventDetail& ED);
