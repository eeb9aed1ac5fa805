// The smart-figure recogniser: which figure (line, rectangle, ellipse) a hand-drawn stroke stands for.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QPoint>

// Euclidean distance of two points to the nearest integer.
int PointDistance(const QPoint& A, const QPoint& B);
// The figure a smart-figure stroke stands for: ekLine, ekRect, ekEllipse, or ekNone for none.
// Pts holds the n recorded points, Min and Max the corners of the stroke's box.
TEventKind SmartFigureKind(const QPoint* Pts, int n, QPoint Min, QPoint Max);
