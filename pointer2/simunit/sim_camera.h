// Ground truth of the simulated camera unit: where the unit's sensor sees each point of the
// projected screen (a pinhole camera with its own radial lens distortion, mounted at the ceiling
// above the board), and the way back from a sensor pixel to the screen. Written independently
// of the pointer program's calibration models so that it can judge them.
#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <optional>

namespace simunit {

struct CameraPose {
    double focal = 250.0;          // pixels
    double cx = 320.0, cy = 150.0; // principal point: the board lies in the lower part of the picture
    double k1 = -0.03;             // radial distortion on normalised coordinates
    // Tilted 14 degrees down onto the board from 800 pixels in front of its centre.
    cv::Vec3d rotation{-0.25, -0.0217, 0.0017}; // axis * angle
    cv::Vec3d translation{-640.3, -390.4, 885.4};
    int screenWidth = 1280, screenHeight = 800; // the projected screen, in screen pixels
};

class SimCamera {
  public:
    explicit SimCamera(const CameraPose& pose = {});

    // The sensor pixel (column, row; pixel centres at integers) that sees the screen point.
    cv::Point2d sensorPoint(cv::Point2d screen) const;
    // The screen point seen by a sensor position; none when the ray misses the screen plane.
    std::optional<cv::Point2d> screenPoint(cv::Point2d sensor) const;
    // Per sensor pixel the screen point it sees (CV_32FC2, NaN where none), made once.
    const cv::Mat& screenMap() const { return screenMap_; }
    const CameraPose& pose() const { return pose_; }

  private:
    CameraPose pose_;
    cv::Matx33d r_;
    cv::Mat screenMap_;
};

} // namespace simunit
