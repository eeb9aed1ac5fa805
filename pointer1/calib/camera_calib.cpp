/*
 * Places the calibration targets on the monitor, keeps the camera points measured for them and
 * maps camera positions to the screen, with two alternative models. In both, LayoutTargets and
 * setMeasured fill two arrays that Solve pairs by index, so the target order must match the order
 * of capture. The homography works on lens-corrected points, while the lens model is fitted to the
 * points as given.
 */
#include "pointer1/calib/camera_calib.h"

#include "platform/numeric.h"

namespace vx::p1 {

// y is mirrored unless the camera hangs from the ceiling; x is mirrored when ceiling and rear are
// both true or both false.
IntPoint mountPoint(int x, int y, bool ceiling, bool rear) {
    if (!ceiling)
        return rear ? IntPoint{x, kCameraHeight - y} : IntPoint{kCameraWidth - x, kCameraHeight - y};
    return rear ? IntPoint{kCameraWidth - x, y} : IntPoint{x, y};
}

void CHomographyCalib::LayoutTargets(TargetMargins margins) {
    const Rect& r = monitor_;
    const int w = r.width(), h = r.height();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // i is the column and j the row, so the nine targets run down one column after
            // another.
            IntPoint& t = targets_[static_cast<size_t>(3 * i + j)];
            if (margins == TargetMargins::ScaledBySize) {
                // The margin is 100 pixels at 1024 x 768 and grows with the size: at 1280 x 800 it
                // is 125 and 104, which puts the columns at 125, 640 and 1155 from the left edge.
                const int mx = w * 100 / 1024, my = h * 100 / 768;
                t = {r.left + mx + (w - 2 * mx) * i / 2, r.top + my + (h - 2 * my) * j / 2};
            } else {
                const int cols[3] = {r.left + 100, r.left + w / 2, r.right - 100};
                const int rows[3] = {r.top + 100, r.top + h / 2, r.bottom - 100};
                t = {cols[i], rows[j]};
            }
        }
    }
}

IntPoint CHomographyCalib::UndistortPoint(int x, int y) const {
    const auto c = map_.lens().correct(x, y);
    // A point the lens cannot correct is returned unchanged.
    if (!c) return {x, y};
    return {vx::TruncToInt(c->x), vx::TruncToInt(c->y)};
}

void CHomographyCalib::setMeasured(int i, IntPoint camera) {
    if (i < 0 || i >= kPoints) return;
    measured_[static_cast<size_t>(i)] = camera;
    const auto c = map_.lens().correct(camera.x, camera.y);
    corrected_[static_cast<size_t>(i)] =
        c ? cv::Point2f(static_cast<float>(c->x), static_cast<float>(c->y)) : cv::Point2f();
}

bool CHomographyCalib::Solve() {
    std::array<cv::Point2f, kPoints> screen;
    for (int i = 0; i < kPoints; ++i)
        screen[static_cast<size_t>(i)] = cv::Point2f(static_cast<float>(targets_[static_cast<size_t>(i)].x),
                                                     static_cast<float>(targets_[static_cast<size_t>(i)].y));
    map_.setPoints(corrected_, screen);
    return map_.solve();
}

bool CHomographyCalib::setH(const std::array<double, 9>& h) {
    // The matrix applies to corrected coordinates, so the picture's centre is corrected too before
    // it is passed on.
    const IntPoint centre = UndistortPoint(kCameraWidth / 2, kCameraHeight / 2);
    return map_.setH(h, cv::Point2d(centre.x, centre.y));
}

std::optional<IntPoint> CHomographyCalib::MapPoint(int x, int y) const {
    const IntPoint u = UndistortPoint(x, y);
    const auto s = map_.map(u.x, u.y);
    if (!s) return std::nullopt;
    // Adding 0.5 before cutting rounds to the nearest pixel: 99.6 becomes 100. The lens model's
    // MapPoint cuts directly and gives 99.
    return IntPoint{vx::TruncToInt(s->x + 0.5), vx::TruncToInt(s->y + 0.5)};
}

void CLensModelCalib::LayoutTargets(TargetMargins margins) {
    const Rect& r = monitor_;
    const int w = r.width(), h = r.height();
    // The second form measures from the right and bottom edges, which differs on a monitor that
    // does not start at 0: from 1280 to 2560 the margin is 100 instead of 50.
    const int mx = margins == TargetMargins::ScaledBySize ? w * 40 / 1024 : r.right * 40 / 1024;
    const int my = margins == TargetMargins::ScaledBySize ? h * 40 / 768 : r.bottom * 40 / 768;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            targets_[static_cast<size_t>(4 * i + j)] = {r.left + mx + (w - 2 * mx) * j / 3,
                                                        r.top + my + (h - 2 * my) * i / 3};
}

void CLensModelCalib::setMeasured(int i, float x, float y) {
    if (i >= 0 && i < kPoints) measured_[static_cast<size_t>(i)] = cv::Point2f(x, y);
}

p2::FitResult CLensModelCalib::Solve() {
    std::array<cv::Point2f, kPoints> screen;
    for (int i = 0; i < kPoints; ++i)
        screen[static_cast<size_t>(i)] = cv::Point2f(static_cast<float>(targets_[static_cast<size_t>(i)].x),
                                                     static_cast<float>(targets_[static_cast<size_t>(i)].y));
    model_.setPoints(measured_, screen);
    // Each fit starts from the identity, so an earlier result has no influence on it.
    return model_.fitFrom(p2::LensModel::identityStart());
}

std::optional<IntPoint> CLensModelCalib::MapPoint(int x, int y) const {
    const auto s = model_.map(x, y);
    if (!s) return std::nullopt;
    return IntPoint{vx::TruncToInt(s->x), vx::TruncToInt(s->y)};
}

} // namespace vx::p1
