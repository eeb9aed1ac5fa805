// Screen rectangles of the (at most two) camera units and the calibration target sizes,
// which scale with the screen from a 1280 x 800 reference.
#pragma once

#include <QList>
#include <QRect>

namespace vx::p2 {

// Rectangles of screens 0 and 1 of the desktop, the left one first; unit u uses rects[u].
void screenRectsByLeft(QRect rects[2]);
// The same from given screen geometries (a missing screen reports the primary screen).
void screenRectsByLeft(const QList<QRect>& screens, const QRect& primary, QRect rects[2]);

struct TargetSizes {
    int large = 0;
    int small = 0;
};

// large = max(round(W 60 / 1280), round(H 60 / 800)), small likewise with 40; round(v) is
// v + 0.5 truncated toward zero.
TargetSizes targetSizes(int width, int height);
// W 70 / 1280 on an exactly 16:10 screen; otherwise large + 10 for the automatic
// calibration and 70 for the manual one.
double targetMargin(int width, int height, bool automatic);

} // namespace vx::p2
