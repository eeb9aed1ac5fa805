// Arrow-head geometry shared by the stroke builders, the renderer and the lesson page.
#pragma once

#include <QPoint>

// Wing points of an arrow head 20 long and 30 wide: at mp when EArrow, else at dp.
// Each offset is rounded (halves to even) before it is added to the base point.
void CalcArrow(const QPoint& dp, const QPoint& mp, QPoint& Pt1, QPoint& Pt2, bool EArrow);
