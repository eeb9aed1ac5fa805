/*
 * Turns the multi-spot packets of a camera into averaged calibration points. CalibFrameCollector
 * gathers the spots of a frame and reports the heaviest when the next frame begins, so its samples
 * lag one frame behind. CalibrationCapture adds up such samples and stores their average in the
 * homography or the lens model. It then takes no further point until noSpot is called, so a pen
 * held down gives a single point.
 */
#include "pointer1/calib/calib_capture.h"

namespace vx::p1 {

CalibFrameCollector::Outcome CalibFrameCollector::feed(const MultiSpot& p, int* x, int* y) {
    if (p.type == spot::None) {
        slots_.fill({});
        return NoSpot;
    }
    if (p.type < spot::First || p.type > spot::Last) return Nothing;
    Outcome outcome = Nothing;
    if (p.type == spot::First) {
        // A new frame closes the one before: its heaviest spot (the first on equal weights).
        size_t best = 0;
        for (size_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].weight > slots_[best].weight) best = i;
        const Slot& s = slots_[best];
        // The sums are weighted, so dividing by the weight gives the position: 6400 / 20 is 320. A
        // position of 0 on either axis counts as no spot.
        const int sx = s.weight ? static_cast<int>(s.xSum / s.weight) : 0;
        const int sy = s.weight ? static_cast<int>(s.ySum / s.weight) : 0;
        if (s.weight == 0 || sx == 0 || sy == 0) {
            outcome = NoSpot;
        } else {
            *x = sx;
            *y = sy;
            outcome = Sample;
        }
        slots_.fill({});
    }
    slots_[static_cast<size_t>(p.type - spot::First)] = {p.xSum, p.ySum, p.weight};
    return outcome;
}

void CalibrationCapture::start(int camera, int model, bool ceiling, bool rear) {
    camera_ = camera;
    model_ = model;
    ceiling_ = ceiling;
    rear_ = rear;
    sumX_ = sumY_ = 0;
    count_ = 0;
    taken_ = false;
    resetPoints();
}

void CalibrationCapture::resetPoints() {
    points_ = 0;
    targetIndex_ = 0;
    row_ = 0;
    column_ = 0;
}

CalibrationCapture::Step CalibrationCapture::sample(int x, int y, CHomographyCalib& homography,
                                                    CLensModelCalib& lens) {
    sumX_ += x;
    sumY_ += y;
    ++count_;
    // After a point is taken, samples still add up but are discarded by noSpot.
    if (count_ < kSamplesPerPoint || taken_) return Step::None;
    const int ax = static_cast<int>(sumX_ / count_), ay = static_cast<int>(sumY_ / count_);
    if (model_ == 1) {
        if (points_ < CHomographyCalib::kPoints) homography.setMeasured(points_, {ax, ay});
        ++points_;
        targetIndex_ = points_;
    } else {
        // The lens model gets points turned for the camera's mounting; the homography above takes
        // them as measured.
        const IntPoint m = mountPoint(ax, ay, ceiling_, rear_);
        // The sixteen-point grid is stored row by row but captured column by column.
        const int slot = row_ + column_;
        lens.setMeasured(slot, static_cast<float>(m.x), static_cast<float>(m.y));
        row_ += 4;
        // The slots run 0, 4, 8, 12, then 1, 5 and so on: after the fourth point row_ reaches 16,
        // returns to 0, and the next target is 1.
        if (row_ > 12) {
            row_ = 0;
            ++column_;
        }
        targetIndex_ = row_ + column_;
        ++points_;
    }
    sumX_ = sumY_ = 0;
    count_ = 0;
    taken_ = true;
    return points_ >= pointsNeeded() ? Step::CameraComplete : Step::PointTaken;
}

void CalibrationCapture::noSpot() {
    sumX_ = sumY_ = 0;
    count_ = 0;
    taken_ = false;
}

} // namespace vx::p1
