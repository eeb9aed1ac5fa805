// From a camera point to a screen point through a unit's calibration models, and the on-screen test
// that the threshold map uses.
#pragma once

#include "pointer2/calib/lens_model.h"
#include "pointer2/calib/projective_map.h"

#include <QRect>
#include <opencv2/core/types.hpp>

#include <optional>

namespace vx::p2 {

// The calibration choices that select the model and the mounting.
struct MappingSettings {
    int lensSelect = 2;
    int calibAction = 0;
    bool ceiling = true;
    bool rear = false;
    bool referenceScreen = false; // targets laid out on the 1280 x 800 reference screen
};

// Placement of the 1280 x 800 reference screen on the first screen (screenWidth x screenHeight).
struct Letterbox {
    double offsetX = 0.0;
    double offsetY = 0.0;
    double referenceWidth = 1280.0;
    double referenceHeight = 800.0;
    int screenWidth = 1280;
    int screenHeight = 800;
    // Reference point to first-screen point, unrounded; unchanged when the reference size is 0.
    cv::Point2d apply(cv::Point2d p) const;
};

// True when the unit is mapped by the nine-point model (fixed lens after a manual calibration).
inline bool usesNinePointModel(const MappingSettings& s) {
    return s.lensSelect == 0 && s.calibAction == 2;
}

// Maps a camera point (already in the tracking's orientation) to the desktop; `unitScreen` is the
// unit's screen (right and bottom the last pixels inside). No value when the model cannot map it.
std::optional<cv::Point2d> mapCameraPoint(double x, double y, const MappingSettings& settings,
                                          const ProjectiveMap& projective, const LensModel& lens,
                                          const QRect& unitScreen);

// Whether a raw camera point lands on the unit's screen; with `tolerance` the screen counts 12/640
// of its width and 12/480 of its height larger on every side. A point that cannot be mapped is not
// on the screen.
bool isOnScreen(double x, double y, bool tolerance, const MappingSettings& settings,
                const ProjectiveMap& projective, const LensModel& lens, const QRect& unitScreen,
                const Letterbox& letterbox);

} // namespace vx::p2
