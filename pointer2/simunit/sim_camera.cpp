#include "pointer2/simunit/sim_camera.h"

#include <cmath>
#include <limits>

namespace simunit {

namespace {

// Rotation matrix of an axis-angle vector.
cv::Matx33d rodrigues(const cv::Vec3d& v) {
    const double theta = std::sqrt(v.dot(v));
    if (theta < 1e-12) return cv::Matx33d::eye();
    const cv::Vec3d k = v / theta;
    const cv::Matx33d kx(0, -k[2], k[1], k[2], 0, -k[0], -k[1], k[0], 0);
    return cv::Matx33d::eye() + std::sin(theta) * kx + (1 - std::cos(theta)) * (kx * kx);
}

} // namespace

SimCamera::SimCamera(const CameraPose& pose) : pose_(pose), r_(rodrigues(pose.rotation)) {
    screenMap_.create(480, 640, CV_32FC2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int r = 0; r < 480; ++r)
        for (int c = 0; c < 640; ++c) {
            const auto s = screenPoint({static_cast<double>(c), static_cast<double>(r)});
            screenMap_.at<cv::Vec2f>(r, c) =
                s ? cv::Vec2f(static_cast<float>(s->x), static_cast<float>(s->y)) : cv::Vec2f(nan, nan);
        }
}

// The camera looks at the board from the ceiling: its picture, as the sensor delivers it, shows
// the screen upright. The lens works in a frame turned by half a turn, in which the screen
// appears mirrored in both axes.
cv::Point2d SimCamera::sensorPoint(cv::Point2d screen) const {
    const cv::Vec3d world(pose_.screenWidth - 1 - screen.x, pose_.screenHeight - 1 - screen.y, 0.0);
    const cv::Vec3d c = r_ * world + pose_.translation;
    const double x = c[0] / c[2], y = c[1] / c[2];
    const double d = 1.0 + pose_.k1 * (x * x + y * y);
    const double u = pose_.focal * x * d + pose_.cx, v = pose_.focal * y * d + pose_.cy;
    return {639.0 - u, 479.0 - v};
}

std::optional<cv::Point2d> SimCamera::screenPoint(cv::Point2d sensor) const {
    const double u = 639.0 - sensor.x, v = 479.0 - sensor.y;
    const double xd = (u - pose_.cx) / pose_.focal, yd = (v - pose_.cy) / pose_.focal;
    // Undistort: x (1 + k1 |x|^2) = xd, by fixed-point iteration on the radius.
    double x = xd, y = yd;
    for (int i = 0; i < 30; ++i) {
        const double d = 1.0 + pose_.k1 * (x * x + y * y);
        x = xd / d;
        y = yd / d;
    }
    // The ray from the camera centre through (x, y, 1), in world coordinates, to the plane z = 0.
    const cv::Matx33d rt = r_.t();
    const cv::Vec3d centre = -(rt * pose_.translation);
    const cv::Vec3d dir = rt * cv::Vec3d(x, y, 1.0);
    if (std::abs(dir[2]) < 1e-12) return std::nullopt;
    const double lambda = -centre[2] / dir[2];
    if (lambda <= 0) return std::nullopt;
    const cv::Vec3d p = centre + lambda * dir;
    return cv::Point2d(pose_.screenWidth - 1 - p[0], pose_.screenHeight - 1 - p[1]);
}

} // namespace simunit
