// The eraser line's stepping: one rectangle per Bresenham step between two points, shared by
// the live eraser (which restores the background under each rectangle) and the replay of a
// partial erase (which collects the rectangles as the erased area).
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdlib>

// Calls Visit(rect) for each of the max(|dx|, |dy|) + 1 steps from From to To, first From and
// last To; each rectangle is (x - Width div 2, y - Height div 2, Width, Height) around its step.
template <class F> void ForEachEraseStep(QPoint From, QPoint To, int Height, int Width, F&& Visit) {
    int x = From.x(), y = From.y();
    const int X = To.x(), Y = To.y();
    const int dx = std::abs(X - x), dy = std::abs(Y - y);
    const int sx = X >= x ? 1 : -1, sy = Y >= y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int d = 2 * minor - major;
    for (int i = 0; i <= major; ++i) {
        Visit(QRect(x - Width / 2, y - Height / 2, Width, Height));
        if (i == major) break;
        if (d < 0) {
            d += 2 * minor;
            if (xMajor)
                x += sx;
            else
                y += sy;
        } else {
            d += 2 * (minor - major);
            x += sx;
            y += sy;
        }
    }
}
