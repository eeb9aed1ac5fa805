/*
 * Chooses a contrasting pen colour by sorting up to 2500 sampled pixels into five classes and
 * looking at the largest. AutoPenColor supplies the screenshot and its pixel ratio, and
 * AutoPenColorOf does the counting.
 */
#include "auto_pen_color.h"

#include "platform/numeric.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

uint32_t AutoPenColorOf(const QImage& Screen, qreal DevicePixelRatio) {
    int white = 0, black = 0, reddish = 0, greenish = 0, bluish = 0;
    if (!Screen.isNull()) {
        for (int i = 1; i <= 50; ++i) {
            for (int j = 1; j <= 50; ++j) {
                const int x = vx::TruncToInt(20 * i * DevicePixelRatio);
                const int y = vx::TruncToInt(15 * j * DevicePixelRatio);
                if (!Screen.valid(x, y)) continue;
                const QRgb p = Screen.pixel(x, y);
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                // White and black must match exactly. A pixel whose highest channel is shared,
                // such as (200, 200, 100), joins no class.
                if (r == 255 && g == 255 && b == 255)
                    ++white;
                else if (r == 0 && g == 0 && b == 0)
                    ++black;
                else if (r > g && r > b)
                    ++reddish;
                else if (g > r && g > b)
                    ++greenish;
                else if (b > r && b > g)
                    ++bluish;
            }
        }
    }
    const int m = std::max({white, black, reddish, greenish, bluish});
    // The order of these tests settles ties. With no samples all counts are 0, so white matches
    // first and the pen is black.
    if (m == white) return 0x000000;
    if (m == reddish) return 0xFF0000; // blue
    if (m == bluish) return 0x0000FF;  // red
    return 0xFFFFFF;
}

uint32_t AutoPenColor() {
    QImage shot;
    qreal ratio = 1.0;
    // Without a GUI application or a screen the picture stays null.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            shot = screen->grabWindow(0).toImage();
            ratio = screen->devicePixelRatio();
        }
    }
    return AutoPenColorOf(shot, ratio);
}
