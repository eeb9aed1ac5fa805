// Manual and automatic calibration flows, end to end against the simulated unit.
#include "pointer2/engine/tests/engine_rig.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace vx::p2;
using p2test::EngineRig;
using vx::inject::InputRecord;

namespace {

// A user who holds the pen on the target the calibration window shows, and lifts it for a few
// frames whenever the window moves on to the next target.
class CalibratingUser {
  public:
    explicit CalibratingUser(EngineRig& rig) : rig_(rig) {
        rig.scene.setPens([this](int64_t) { return step(); });
    }
    ~CalibratingUser() {
        EngineRig* rig = &rig_;
        rig_.scene.setPens([rig](int64_t) { return rig->pen.spots(); });
    }
    int targetsHeld() const { return held_; }

  private:
    std::vector<simunit::PenSpot> step() {
        if (!rig_.window.shown() || rig_.window.state() != calibdisplay::ManualTarget) return {};
        const int index = rig_.window.targetIndex();
        if (index != lastIndex_) {
            lastIndex_ = index;
            liftFrames_ = 3;
            ++held_;
        }
        if (liftFrames_ > 0) {
            --liftFrames_;
            return {};
        }
        const cv::Point2f t = rig_.window.currentTarget();
        return {{t.x, t.y}};
    }
    EngineRig& rig_;
    int lastIndex_ = -1;
    int liftFrames_ = 0;
    std::atomic<int> held_{0};
};

// A unit whose header the start wizard wrote (third lens, ceiling mounting) but that holds no
// calibration yet.
void startUncalibrated(EngineRig& rig) {
    std::array<uint8_t, 100> header{};
    header[0] = 2;
    header[1] = 1;
    rig.link.sim().setUserArea(header);
    rig.engine->modeCommand(1, 0);
    ASSERT_TRUE(rig.engine->calibrationMissing());
    ASSERT_EQ(rig.link.config.settings().LensSelect, 2);
}

// Last move message of contact 0 after the pen touched (x, y) for a while.
cv::Point2d trackedPoint(EngineRig& rig, double x, double y) {
    rig.sink.clear();
    rig.pen.touch(x, y);
    EXPECT_TRUE(rig.pumpUntil([&] {
        for (const InputRecord& r : rig.sink.records())
            if (r.kind == InputRecord::Pen && r.lParam == 10) return true;
        return false;
    }));
    EXPECT_TRUE(rig.pumpFrames(8));
    rig.pen.lift();
    EXPECT_TRUE(rig.pumpFrames(4));
    cv::Point2d last(-1e9, -1e9);
    for (const InputRecord& r : rig.sink.records())
        if (r.kind == InputRecord::Pen && r.message == 1150 && r.lParam == 10)
            last = {double((r.wParam >> 16) & 0xFFFF), double(r.wParam & 0xFFFF)};
    return last;
}

TEST(EngineCalibration, ManualCalibrationByAUserHoldingThePen) {
    EngineRig rig;
    rig.engine->setEventTarget(EngineRig::kBoard, false);
    startUncalibrated(rig);
    {
        CalibratingUser user(rig);
        rig.engine->startManualCalibration();
        ASSERT_TRUE(rig.pumpUntil([&] { return rig.tracking(); }, 60));
        EXPECT_EQ(user.targetsHeld(), 16);
    }
    const PointerSettings& s = rig.link.config.settings();
    EXPECT_EQ(s.CalibAction, 2);
    EXPECT_EQ(rig.link.config.unit(0).CornerCount, 16);
    EXPECT_FALSE(rig.window.shown());

    // The unit keeps the calibration: decoded here without the program's own decoder.
    const auto stored = rig.link.sim().userArea();
    EXPECT_EQ(stored[0], 2);
    EXPECT_EQ(stored[1], 1);
    EXPECT_EQ(stored[3], 16);
    EXPECT_EQ(stored[4], 2);
    const auto got = p2test::decodeStoredPoints(stored);
    const auto want = p2test::decodeStoredPoints(p2test::groundTruthUserArea(rig.camera, 2));
    for (int i = 0; i < 16; ++i)
        EXPECT_LT(cv::norm(got[static_cast<size_t>(i)] - want[static_cast<size_t>(i)]), 1.5)
            << i << ": " << got[static_cast<size_t>(i)] << " vs " << want[static_cast<size_t>(i)];

    // Points between the targets are tracked where the pen is.
    for (const cv::Point2d p : {cv::Point2d(250, 180), cv::Point2d(640, 400), cv::Point2d(1000, 250),
                                cv::Point2d(300, 620), cv::Point2d(900, 700), cv::Point2d(1150, 500)}) {
        const cv::Point2d t = trackedPoint(rig, p.x, p.y);
        EXPECT_LT(cv::norm(t - p), 3.0) << p << " tracked at " << t;
    }
}

TEST(EngineCalibration, AutomaticCalibrationOnALitScene) {
    EngineRig rig;
    startUncalibrated(rig);
    rig.engine->startAutoCalibration();
    const bool reached = rig.pumpUntil([&] { return rig.tracking(); }, 60);
    ASSERT_TRUE(reached) << "flow " << rig.engine->flowType() << " retries " << rig.engine->retryCount()
                         << " last " << rig.engine->lastCommand() << " mode " << rig.engine->readerMode()
                         << " boxes " << rig.link.boxes.texts.size() << " frames "
                         << rig.link.sim().framesSent();
    EXPECT_EQ(rig.link.boxes.texts.size(), 0);
    EXPECT_EQ(rig.link.config.settings().CalibAction, 3);
    EXPECT_EQ(rig.link.config.unit(0).CornerCount, 16);
    EXPECT_EQ(rig.link.sim().userArea()[4], 3);
    EXPECT_EQ(rig.window.automaticPreparations(), 1);
    // The dots' centres shift a little from where pens are seen; the result must still be usable.
    rig.engine->setEventTarget(EngineRig::kBoard, false);
    const cv::Point2d t = trackedPoint(rig, 640, 400);
    EXPECT_LT(cv::norm(t - cv::Point2d(640, 400)), 15.0) << t;
}

TEST(EngineCalibration, AutomaticCalibrationWithTheProjectorOffFailsFiveTimes) {
    EngineRig rig;
    startUncalibrated(rig);
    rig.screen.setProjectorOn(false);
    std::atomic<int> closed{0};
    QObject::connect(rig.engine.get(), &lucetra2maincontrol::failureBoxClosed, [&] { ++closed; });
    rig.engine->startAutoCalibration();
    ASSERT_TRUE(rig.pumpUntil([&] { return closed > 0; }, 90));
    EXPECT_EQ(rig.window.automaticPreparations(), 5);
    ASSERT_EQ(rig.link.boxes.texts.size(), 1);
    // OK on the box starts a manual calibration.
    EXPECT_EQ(rig.engine->flowType(), 1);
    EXPECT_EQ(rig.engine->lastCommand(), 9);
}

} // namespace
