/*
 * Places a frameless, topmost window over the screen of one camera unit, or shrinks it to nothing
 * for a negative unit.
 */
#include "pointer2/windows/unit_screen.h"

#include "pointer2/screen/screen_geometry.h"

#include <QWidget>

namespace vx::p2 {

void coverUnitScreen(QWidget& window, int unit) {
    window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint);
    if (unit < 0) {
        window.resize(0, 0);
        window.setGeometry(0, 0, 0, 0);
        return;
    }
    QRect rects[2];
    screenRectsByLeft(rects);
    // Only the lowest bit counts: unit 2 gets rects[0], unit 3 gets rects[1].
    window.setGeometry(rects[unit & 1]);
}

} // namespace vx::p2
