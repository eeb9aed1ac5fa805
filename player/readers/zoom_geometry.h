// The conversions between a recorded note of oW x oH pixels and a bitmap of another size (the
// view bitmap, a thumbnail) that the player's readers draw with. A zero size on either side has
// no scale: the result is the zero point or rectangle.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// Note to bitmap: integer points and rectangles rounded (halves to even), float ones unrounded.
QPoint GetZoomInR(QSize Bmp, QPoint P, int oW, int oH);
QPointF GetZoomInR(QSize Bmp, QPointF P, int oW, int oH);
QRect GetZoomInR(QSize Bmp, QRect R, int oW, int oH);
QRectF GetZoomInR(QSize Bmp, QRectF R, int oW, int oH);

// Bitmap back to note.
QPoint GetZoomOutR(QSize Bmp, QPoint P, int oW, int oH);
QPointF GetZoomOutR(QSize Bmp, QPointF P, int oW, int oH);
QRectF GetZoomOutR(QSize Bmp, QRectF R, int oW, int oH);

// Arrow heads of the player are the board's (whiteboard/render/arrow.h): CalcArrow.
