/*
 * Orders the first two screens from left to right and scales the calibration targets to the screen
 * size. The overload without a screen list only collects the geometries from Qt, so the ordering
 * rule lives in one place.
 */
#include "pointer2/screen/screen_geometry.h"

#include "platform/numeric.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace vx::p2 {

void screenRectsByLeft(const QList<QRect>& screens, const QRect& primary, QRect rects[2]) {
    for (int i = 0; i < 2; ++i)
        rects[i] = i < screens.size() ? screens[i] : primary;
    // Equal left edges keep the given order.
    if (rects[1].left() < rects[0].left()) std::swap(rects[0], rects[1]);
}

void screenRectsByLeft(QRect rects[2]) {
    QList<QRect> geometries;
    for (QScreen* s : QGuiApplication::screens())
        geometries << s->geometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    screenRectsByLeft(geometries, primary ? primary->geometry() : QRect(), rects);
}

namespace {

int roundUp(double v) {
    return TruncToInt(v + 0.5);
}

} // namespace

TargetSizes targetSizes(int width, int height) {
    TargetSizes t;
    t.large = std::max(roundUp(width * 60.0 / 1280.0), roundUp(height * 60.0 / 800.0));
    t.small = std::max(roundUp(width * 40.0 / 1280.0), roundUp(height * 40.0 / 800.0));
    return t;
}

double targetMargin(int width, int height, bool automatic) {
    // Multiplying crosswise keeps the 16:10 test exact: 1920 x 1200 gives 1536000 on both sides
    // and a margin of 105.
    if (static_cast<long long>(width) * 800 == static_cast<long long>(height) * 1280)
        return width * 70.0 / 1280.0;
    // For 1920 x 1080 large is max(90, 81) = 90, so the automatic margin is 100.
    return automatic ? targetSizes(width, height).large + 10 : 70.0;
}

} // namespace vx::p2
