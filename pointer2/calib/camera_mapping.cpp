/*
 * Turns camera points into desktop points through one of two calibration models and tests whether
 * they land on the unit's screen. isOnScreen() turns the raw point where the model needs it, calls
 * mapCameraPoint() and, for reference-screen targets, stretches the result with Letterbox before
 * comparing edges. A point the model cannot map ends as no value, or as false.
 */
#include "pointer2/calib/camera_mapping.h"

namespace vx::p2 {

cv::Point2d Letterbox::apply(cv::Point2d p) const {
    if (referenceWidth == 0.0 || referenceHeight == 0.0) return p;
    return {(p.x - offsetX) * screenWidth / referenceWidth, (p.y - offsetY) * screenHeight / referenceHeight};
}

std::optional<cv::Point2d> mapCameraPoint(double x, double y, const MappingSettings& settings,
                                          const ProjectiveMap& projective, const LensModel& lens,
                                          const QRect& unitScreen) {
    if (usesNinePointModel(settings)) {
        const auto corrected = projective.lens().correct(x, y);
        if (!corrected) return std::nullopt;
        const auto p = projective.map(corrected->x, corrected->y);
        if (!p) return std::nullopt;
        return cv::Point2d(p->x + unitScreen.left(), p->y + unitScreen.top());
    }
    auto p = lens.map(x, y);
    if (!p) return std::nullopt;
    QRect area = unitScreen;
    // The model then yields reference coordinates, so mirroring must use 1280 x 800 and not the
    // real size. A unit screen starting at -1920 gets an area starting at -1280.
    if (settings.referenceScreen)
        area = QRect(unitScreen.left() < 0 ? -1280 : 0, unitScreen.top() < 0 ? -800 : 0, 1280, 800);
    // Mirroring is about the last pixel: in a width of 1280, x = 0 becomes 1279.
    if (settings.ceiling && !settings.rear) {
        p->x = area.width() - 1 - p->x;
        p->y = area.height() - 1 - p->y;
    } else if (settings.ceiling && settings.rear) {
        p->y = area.height() - 1 - p->y;
    } else if (settings.rear) {
        p->x = area.width() - 1 - p->x;
    }
    return cv::Point2d(p->x + area.left(), p->y + area.top());
}

bool isOnScreen(double x, double y, bool tolerance, const MappingSettings& settings,
                const ProjectiveMap& projective, const LensModel& lens, const QRect& unitScreen,
                const Letterbox& letterbox) {
    // Threshold cells are in the camera's own orientation; the 16-point model works on the turned image.
    if (!usesNinePointModel(settings)) {
        x = 640 - x;
        y = 480 - y;
    }
    auto p = mapCameraPoint(x, y, settings, projective, lens, unitScreen);
    if (!p) return false;
    if (settings.referenceScreen) *p = letterbox.apply(*p);
    // Whole-number division: 1920 x 1080 gives margins of 36 and 27 pixels.
    const int dx = tolerance ? unitScreen.width() * 12 / 640 : 0;
    const int dy = tolerance ? unitScreen.height() * 12 / 480 : 0;
    return unitScreen.left() - dx < p->x && p->x <= unitScreen.right() + dx && unitScreen.top() - dy < p->y &&
           p->y <= unitScreen.bottom() + dy;
}

} // namespace vx::p2
