// What the reader does with camera frames in the three capture states (threshold map, manual
// and automatic calibration), the target grid and model set-up around them, and the upload of
// the threshold map.
#include "pointer2/engine/lucetra2maincontrol.h"

#include "pointer2/calib/calib_points.h"
#include "pointer2/calib/pattern_scan.h"
#include "pointer2/calib/target_layout.h"
#include "pointer2/calib/threshold_map.h"
#include "pointer2/cvutils/lucetra2cvutils.h"

#include <QDebug>

#include <opencv2/core.hpp>

namespace vx::p2 {

namespace cvu = lucetra2cvutils;

// Recomputes the screen targets of every counted unit, whatever `unit` is, from either a fixed
// 1280 x 800 reference or the unit's own screen. `unit` only selects which model is fitted again;
// type 9 fits them all. The points must be stored before setupModel reads them.
void lucetra2maincontrol::targetGrid(int type, int unit) {
    const PointerSettings& s = config_.settings();
    for (int u = 0; u < unitCount_; ++u) {
        const QRect scr = units_[static_cast<size_t>(u)].screen;
        const int w = s.referenceScreen ? 1280 : scr.width();
        const int h = s.referenceScreen ? 800 : scr.height();
        const TargetLayout t = vx::p2::targetGrid(type, s.LensSelect, s.CalibAction, w, h);
        auto& pts = config_.unit(u).screenPoints;
        for (int i = 0; i < t.count; ++i)
            pts[static_cast<size_t>(i)] =
                PointF{t.points[static_cast<size_t>(i)].x, t.points[static_cast<size_t>(i)].y};
    }
    if (type == 9) {
        for (int u = 0; u < unitCount_; ++u)
            setupModel(u);
    } else {
        setupModel(unit);
    }
    // The output takes its screen size from the first unit, also when another unit was set up.
    output_->setScreenSize(units_[0].screen.width(), units_[0].screen.height());
}

// Fits camera points to screen points, paired by index, so both lists must be in the same order
// beforehand. LensSelect 0 with CalibAction 2 uses nine pairs and the projective map; every other
// combination uses sixteen pairs and the lens model. The outcome goes to autoCalibrationOk_.
void lucetra2maincontrol::setupModel(int unit) {
    const PointerSettings& s = config_.settings();
    const PointerUnitRecord& r = config_.unit(unit);
    UnitState& u = units_[static_cast<size_t>(unit)];
    if (s.LensSelect == 0 && s.CalibAction == 2) {
        std::array<cv::Point2f, 9> cam, scr;
        for (int i = 0; i < 9; ++i) {
            cam[static_cast<size_t>(i)] = {r.cameraPoints[static_cast<size_t>(i)].x,
                                           r.cameraPoints[static_cast<size_t>(i)].y};
            scr[static_cast<size_t>(i)] = {r.screenPoints[static_cast<size_t>(i)].x,
                                           r.screenPoints[static_cast<size_t>(i)].y};
        }
        u.projective.setPoints(cam, scr);
        autoCalibrationOk_ = u.projective.solve();
        return;
    }
    std::array<cv::Point2f, 16> cam, scr;
    for (int i = 0; i < 16; ++i) {
        cam[static_cast<size_t>(i)] = {r.cameraPoints[static_cast<size_t>(i)].x,
                                       r.cameraPoints[static_cast<size_t>(i)].y};
        scr[static_cast<size_t>(i)] = {r.screenPoints[static_cast<size_t>(i)].x,
                                       r.screenPoints[static_cast<size_t>(i)].y};
        qDebug().nospace() << "image coordi x : " << cam[static_cast<size_t>(i)].x
                           << " image coordi y : " << cam[static_cast<size_t>(i)].y;
        qDebug().nospace() << "windows coordi x : " << scr[static_cast<size_t>(i)].x
                           << " windows coordi y : " << scr[static_cast<size_t>(i)].y;
    }
    u.lens.setPoints(cam, scr);
    autoCalibrationOk_ = u.lens.fitAndLog(s.CheckCeiling, s.CheckRear);
}

void lucetra2maincontrol::uploadThresholdMap(int unit) {
    // The step is the length of a row in bytes, which the receiver needs to find the start of each
    // row in the raw pixels.
    link_->uploadThresholdMap(unit, thresholdMap_.data, static_cast<int>(thresholdMap_.step));
}

void lucetra2maincontrol::thresholdFrame(int unit, const FrameBuffer& frame) {
    UnitState& u = units_[static_cast<size_t>(unit)];
    const int f = u.frameCounter++;
    // Frames 0 to 4 are dropped, 5 to 9 are accumulated and 10 builds the map. Later frames do
    // nothing until the counter is set back.
    if (f < 5 || f > 10) return;
    frame.copyUpright(work_);
    if (f <= 9) {
        // Two maxima grow side by side: the 160 x 120 block maxima become the threshold map, and
        // the full-size maximum is the background that manualFrame subtracts.
        cvu::cvMaxPool4ImageMono(work_, accumulation_);
        cvu::cvMaxImageMono(work_, backgroundMax_);
        return;
    }
    PointerSettings& s = config_.settings();
    // The atomic is read once, so the map options and the command that follows belong to the same
    // flow even if flowType_ changes meanwhile.
    const int flow = flowType_;
    const bool calibrated = config_.unit(unit).CornerCount == config_.pointsNeeded();
    ThresholdMapOptions o;
    o.laserFormula = thresholdUsesLaserFormula(s.Pen_Touch_Mode, flow);
    o.parA = s.FingerTh_parA;
    o.plusB = s.FingerTh_plusB;
    // Stays empty when no screen mask applies; otherwise it tests each position against this
    // unit's screen with the tolerance switched on.
    std::function<bool(int, int)> onScreen;
    if (thresholdUsesScreenMask(calibrated, flow))
        onScreen = [this, unit](int x, int y) { return isOnScreen(x, y, true, unit); };
    const int below = buildThresholdMap(accumulation_, thresholdMap_, o, onScreen);
    s.Area_Count_H = areaCountHigh(below);
    s.Area_Count_L = areaCountLow(below);
    // Flows 4, 8, 9 and 10 go through the units in turn. With two units in flow 4, unit 0 issues
    // command 13 and unit 1, being the last, issues 18.
    const bool last = unit >= unitCount_ - 1;
    switch (flow) {
    case 1:
    case 2:
        modeCommand(12, unit);
        break;
    case 4:
        modeCommand(last ? 18 : 13, unit);
        break;
    case 8:
        modeCommand(last ? 18 : 15, unit);
        break;
    case 9:
    case 10:
        modeCommand(last ? 18 : 11, unit);
        break;
    default:
        modeCommand(0, unit);
        break;
    }
}

// Looks for one lit spot that rises above the background collected by thresholdFrame, which
// therefore has to run first. A pixel of 200 over a background of 100 leaves 100 and is lit; over
// 112 it leaves 88, which is not above the threshold.
void lucetra2maincontrol::manualFrame(int unit, const FrameBuffer& frame) {
    UnitState& u = units_[static_cast<size_t>(unit)];
    frame.copyUpright(work_);
    cvu::cvSubImageMono(work_, backgroundMax_, work_);
    cvu::cvBinaryImageMono(work_, 88, u.spotMask);
    Spot spot;
    bool found = false;
    if (cvu::cvCountImageMono(u.spotMask) >= 3) {
        bool abandoned = false;
        found = findCalibrationSpot(u.spotMask, calibScratch_, spot, &abandoned);
        // An abandoned search says nothing about the spot, so the run is neither extended nor
        // reset. The mask may stay as it is because the next frame's binarisation overwrites it.
        if (abandoned) return;
    }
    // A coordinate of exactly 0 counts as no spot and ends the run like an empty frame.
    if (found && spot.x != 0 && spot.y != 0) {
        ++u.spotRun;
        u.spotSumX += spot.x;
        u.spotSumY += spot.y;
        acceptManualTarget(unit);
    } else {
        u.spotRun = 0;
        u.spotSumX = u.spotSumY = 0;
        // A frame without a spot is what allows the next target to be captured after
        // acceptManualTarget has set this flag.
        u.waitLift = false;
    }
    u.spotMask.setTo(0);
}

void lucetra2maincontrol::acceptManualTarget(int unit) {
    UnitState& u = units_[static_cast<size_t>(unit)];
    // The position is the mean of at least eight sightings with no miss between them. While
    // waitLift is set, a spot that stays lit keeps counting but is not accepted again.
    if (u.spotRun < 8 || u.waitLift) return;
    PointerSettings& s = config_.settings();
    const double mx = u.spotSumX / u.spotRun, my = u.spotSumY / u.spotRun;
    const int index = calibTarget_;
    const int count = s.LensSelect == 0 ? 9 : 16;
    // Keeps the write inside the nine or sixteen points in use, even if the target index has run
    // past them.
    if (index < count) {
        if (s.LensSelect == 0) {
            // The nine-point flow stores the lens-corrected position, or (0, 0) when the
            // correction yields none.
            const auto c = u.projective.lens().correct(mx, my);
            capturedPoints_[static_cast<size_t>(index)] =
                c ? cv::Point2f(static_cast<float>(c->x), static_cast<float>(c->y)) : cv::Point2f(0, 0);
        } else {
            // The sixteen-point flow turns the position by 180 degrees within the frame: a mean of
            // (100, 50) is stored as (539, 429).
            capturedPoints_[static_cast<size_t>(index)] =
                cv::Point2f(static_cast<float>(639 - mx), static_cast<float>(479 - my));
        }
    }
    calibTarget_ = index + 1;
    onWindow([](CalibWindow& w) {
        w.nextTarget();
        w.showState(calibdisplay::Repaint);
    });
    u.waitLift = true;
    u.spotRun = 0;
    u.spotSumX = u.spotSumY = 0;
    // Up to here each accepted target is handled alike; the rest runs once, after the last one
    // (index 8 of 9 or 15 of 16).
    if (index + 1 < count) return;

    PointerUnitRecord& r = config_.unit(unit);
    r.CornerCount = count;
    calibTarget_ = 0;
    onWindow([](CalibWindow& w) { w.setTargetIndex(0); });
    // Together with LensSelect 0 this value makes setupModel take its nine-point branch.
    s.CalibAction = 2;
    for (int i = 0; i < count; ++i) {
        r.cameraPoints[static_cast<size_t>(i)] = {capturedPoints_[static_cast<size_t>(i)].x,
                                                  capturedPoints_[static_cast<size_t>(i)].y};
        if (count == 9)
            qDebug() << "calibration point" << i << capturedPoints_[static_cast<size_t>(i)].x
                     << capturedPoints_[static_cast<size_t>(i)].y;
    }
    if (count == 16) {
        // Sorting brings the captured points into a fixed order for the pairing by index in
        // setupModel. The nine-point record keeps the order of capture instead.
        sortPoints(r.cameraPoints);
        tunePoints(r.cameraPoints, s.LensSelect, false);
        u.roi = RoiRect{0, 0, 640, 480};
    }
    modeCommand(16, unit);
}

// Clears what the three automatic stages share. Each image gets a buffer of its own, so no two
// slots alias. The units' frameCounter and subStep and the retryCount_ are not touched here.
void lucetra2maincontrol::resetDetection() {
    trial_ = 0;
    brightnessRetries_ = 0;
    brightness0_ = 0;
    lastTargetCount_ = 0;
    for (auto& m : darkTrials_)
        m = cv::Mat::zeros(480, 640, CV_8UC1);
    for (auto& m : litTrials_)
        m = cv::Mat::zeros(480, 640, CV_8UC1);
    for (auto& m : medianSlots_)
        m = cv::Mat::zeros(480, 640, CV_8UC1);
    background_ = cv::Mat::zeros(480, 640, CV_8UC1);
    lit_ = cv::Mat::zeros(480, 640, CV_8UC1);
    pattern_ = cv::Mat::zeros(480, 640, CV_8UC1);
}

void lucetra2maincontrol::automaticFrame(int unit, const FrameBuffer& frame) {
    UnitState& u = units_[static_cast<size_t>(unit)];
    frame.copyRotated(work_);
    // The first ten frames are only counted. From the eleventh on, each goes to the stage named by
    // flowType_, and the stages move it on themselves from 5 to 6 to 7.
    if (u.frameCounter++ < 10) return;
    switch (flowType_.load()) {
    case 5:
        automaticDark(unit);
        break;
    case 6:
        automaticLit(unit);
        break;
    case 7:
        automaticPattern(unit);
        break;
    default:
        break;
    }
}

bool lucetra2maincontrol::finishMedianTrial(int unit, cv::Mat& result, std::array<cv::Mat, 4>& trials,
                                            int restartStep) {
    cvu::cvMedianImageMono(medianSlots_, result);
    // A deep copy is needed, because `result` is cleared below and filled again by the next trial.
    result.copyTo(trials[static_cast<size_t>(trial_)]);
    ++trial_;
    if (trial_ >= 4) return true;
    link_->lowerAutoCalGain(unit);
    result.setTo(0);
    // Jumps back to shortly before the capture window. With 6 in the dark stage, steps 7 to 9 pass
    // unused after the gain change and step 10 fills the first slot again.
    units_[static_cast<size_t>(unit)].subStep = restartStep;
    return false;
}

// Steps 10 to 17 fill the eight median slots and step 18 evaluates them, four times over with
// falling gain.
void lucetra2maincontrol::automaticDark(int unit) {
    UnitState& u = units_[static_cast<size_t>(unit)];
    const int s = ++u.subStep;
    if (s >= 10 && s <= 17) work_.copyTo(medianSlots_[static_cast<size_t>(s - 10)]);
    if (s != 18) return;
    if (!finishMedianTrial(unit, background_, darkTrials_, 6)) return;
    link_->resetAutoCalGain(unit);
    // Trials count from 0 again so that lit trial t lines up with dark trial t, which automaticLit
    // subtracts by index.
    trial_ = 0;
    onWindow([](CalibWindow& w) { w.showState(calibdisplay::White); });
    flowType_ = 6;
    u.subStep = 0;
}

namespace {

// The grey level at which the brightest 21,504 pixels are reached, counted from 255 down.
int brightLevel(const cv::Mat& img) {
    int hist[256] = {};
    for (int r = 0; r < img.rows; ++r) {
        const uint8_t* p = img.ptr<uint8_t>(r);
        for (int c = 0; c < img.cols; ++c)
            ++hist[p[c]];
    }
    int sum = 0;
    for (int n = 255; n >= 0; --n) {
        sum += hist[n];
        // With 10,000 pixels at 255 and 12,000 at 240 the sum passes the limit at 240, which is
        // returned. An image with fewer than 21,504 pixels ends in -1.
        if (sum > 21503) return n;
    }
    return -1;
}

} // namespace

void lucetra2maincontrol::automaticLit(int unit) {
    UnitState& u = units_[static_cast<size_t>(unit)];
    const int s = ++u.subStep;
    // Only the first trial is checked, and after five restarts the capture goes ahead even if the
    // brightness still drifts.
    if (s >= 10 && s <= 39 && trial_ == 0 && brightnessRetries_ < 5) {
        // The white screen must have settled: a brightness that still changes starts over.
        if (s == 10) brightness0_ = cvu::cvMeanImageMono(work_);
        if (s == 39 && std::abs(cvu::cvMeanImageMono(work_) - brightness0_) >= 5) {
            ++brightnessRetries_;
            // The next frame becomes step 10 and takes a new reference brightness. A mean of 100
            // at step 10 and 106 at step 39 differs by 6 and leads here.
            u.subStep = 9;
            return;
        }
    }
    if (s >= 40 && s <= 47) work_.copyTo(medianSlots_[static_cast<size_t>(s - 40)]);
    if (s != 48) return;
    if (!finishMedianTrial(unit, lit_, litTrials_, 36)) return;
    // Indexed by trial: the entry of the chosen trial is sent to the camera again below, so the
    // order must match the order in which the trials were taken.
    static constexpr int kSteps[4] = {55, 39, 23, 7};
    int chosen = -1;
    double bestMax = 0;
    int chosenLevel = 0;
    cv::Mat diff;
    for (int t = 0; t < 4; ++t) {
        const int level = brightLevel(litTrials_[static_cast<size_t>(t)]);
        // A trial qualifies only if its bright level lies below 128, which rules out overly bright
        // images; -1 is refused as well.
        const bool qualified = level >= 0 && level < 128;
        cvu::cvSubImageMono(litTrials_[static_cast<size_t>(t)], darkTrials_[static_cast<size_t>(t)], diff);
        double mx = 0;
        // Contrast is judged on the upper 240 rows only. The strict comparison below keeps the
        // earlier trial on a tie and never picks one without any difference.
        cv::minMaxLoc(diff(cv::Rect(0, 0, 640, 240)), nullptr, &mx);
        if (qualified && mx > bestMax) {
            bestMax = mx;
            chosen = t;
            chosenLevel = level;
        }
    }
    // When no trial qualifies, the last one is used, with a level of -1 raised to 0.
    if (chosen < 0) {
        chosen = 3;
        chosenLevel = std::max(0, brightLevel(litTrials_[3]));
    }
    // Both images still hold results of the median trials; scanPattern needs the matching pair
    // from the chosen trial.
    litTrials_[static_cast<size_t>(chosen)].copyTo(lit_);
    darkTrials_[static_cast<size_t>(chosen)].copyTo(background_);
    bestLevel_ = chosenLevel;
    // The pattern frames must be taken at the gain of the chosen pair, since all three images are
    // evaluated together.
    link_->setAutoCalGain(kSteps[chosen], true, unit);
    onWindow([](CalibWindow& w) { w.showState(calibdisplay::Pattern); });
    flowType_ = 7;
    u.subStep = 0;
}

void lucetra2maincontrol::automaticPattern(int unit) {
    UnitState& u = units_[static_cast<size_t>(unit)];
    const int s = ++u.subStep;
    if (s >= 10 && s <= 17) work_.copyTo(medianSlots_[static_cast<size_t>(s - 10)]);
    if (s != 18) return;
    cvu::cvMedianImageMono(medianSlots_, pattern_);
    PointerSettings& st = config_.settings();
    const PatternScanResult r = scanPattern(lit_, background_, pattern_, st.LensSelect);
    lastTargetCount_ = r.lastTargetCount;
    // Without a pattern the attempt is counted, the unit's region is emptied and runFlag_ is
    // cleared before the stop signal goes out; the stored camera points stay as they were.
    if (!r.found) {
        ++retryCount_;
        u.roi = RoiRect{0, 0, 0, 0};
        runFlag_ = false;
        emit callAutoCalibrationStop(unit);
        return;
    }
    lastTargetCount_ = 16;
    // Any value but 2 sends setupModel to the sixteen-point lens model, also for LensSelect 0.
    st.CalibAction = 3;
    PointerUnitRecord& rec = config_.unit(unit);
    rec.CornerCount = 16;
    // The found rectangle is turned by 180 degrees within the frame: x 100, y 50, 400 x 300
    // becomes x 140, y 130 with the same size.
    u.roi = RoiRect{640 - r.screenRect.width - r.screenRect.x, 480 - r.screenRect.height - r.screenRect.y,
                    r.screenRect.width, r.screenRect.height};
    for (int i = 0; i < 16; ++i)
        rec.cameraPoints[static_cast<size_t>(i)] = {r.points[static_cast<size_t>(i)].x,
                                                    r.points[static_cast<size_t>(i)].y};
    sortPoints(rec.cameraPoints);
    tunePoints(rec.cameraPoints, st.LensSelect, true);
    u.subStep = 0;
    retryCount_ = 0;
    u.frameCounter = 0;
    // Issued last, when the sixteen points are sorted and tuned and the counters are back at 0.
    modeCommand(17, unit);
}

} // namespace vx::p2
