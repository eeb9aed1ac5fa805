// Target grids, the capture of points, and calibrations by a scripted user through the
// simulated unit in both editions.
#include "pointer1/tests/p1_rig.h"
#include "pointer2/simunit/sim_camera.h"

#include <gtest/gtest.h>

#include <thread>

using namespace p1test;

namespace {

std::vector<int> xs(const auto& targets, std::initializer_list<int> idx) {
    std::vector<int> out;
    for (int i : idx)
        out.push_back(targets[static_cast<size_t>(i)].x);
    return out;
}
std::vector<int> ys(const auto& targets, std::initializer_list<int> idx) {
    std::vector<int> out;
    for (int i : idx)
        out.push_back(targets[static_cast<size_t>(i)].y);
    return out;
}

} // namespace

// Indices run down the columns in the nine-point grid, so 0, 3, 6 step across, but along the rows
// in the sixteen-point grid, where 0 to 3 do.
TEST(P1Calib, TargetGridsOfBothEditions) {
    CHomographyCalib h;
    CLensModelCalib l;
    h.setMonitor({0, 0, 1024, 768});
    l.setMonitor({0, 0, 1024, 768});
    h.LayoutTargets(TargetMargins::ScaledBySize);
    l.LayoutTargets(TargetMargins::ScaledBySize);
    EXPECT_EQ(xs(h.targets(), {0, 3, 6}), (std::vector<int>{100, 512, 924}));
    EXPECT_EQ(ys(h.targets(), {0, 1, 2}), (std::vector<int>{100, 384, 668}));
    EXPECT_EQ(xs(l.targets(), {0, 1, 2, 3}), (std::vector<int>{40, 354, 669, 984}));
    EXPECT_EQ(ys(l.targets(), {0, 4, 8, 12}), (std::vector<int>{40, 269, 498, 728}));

    // Scaled margins grow from the 1024 x 768 values and are cut to whole pixels: 100 * 1920 /
    // 1024 = 187.5 gives 187, and 40 * 1080 / 768 = 56.25 gives 56.
    h.setMonitor({0, 0, 1920, 1080});
    h.LayoutTargets(TargetMargins::ScaledBySize);
    EXPECT_EQ(h.targets()[0].x, 187);
    EXPECT_EQ(h.targets()[0].y, 140);
    l.setMonitor({0, 0, 1920, 1080});
    l.LayoutTargets(TargetMargins::ScaledBySize);
    EXPECT_EQ(l.targets()[0].x, 75);
    EXPECT_EQ(l.targets()[0].y, 56);

    // The vision edition: fixed 100-pixel margins, and 4 x 4 margins from the right and bottom edges.
    h.setMonitor({0, 0, 1280, 1024});
    h.LayoutTargets(TargetMargins::FixedOrCorner);
    EXPECT_EQ(xs(h.targets(), {0, 3, 6}), (std::vector<int>{100, 640, 1180}));
    EXPECT_EQ(ys(h.targets(), {0, 1, 2}), (std::vector<int>{100, 512, 924}));
    l.setMonitor({0, 0, 1280, 1024});
    l.LayoutTargets(TargetMargins::FixedOrCorner);
    EXPECT_EQ(l.targets()[0].x, 50);
    EXPECT_EQ(l.targets()[0].y, 53);
    // This monitor has the same size as the one before, so the left margin's change from 50 to 100
    // comes from its position alone.
    l.setMonitor({1280, 0, 2560, 1024});
    l.LayoutTargets(TargetMargins::FixedOrCorner);
    EXPECT_EQ(l.targets()[0].x, 1280 + 100);
}

TEST(P1Calib, OnePointPerPressFromItsFirstSevenSamples) {
    CalibrationCapture c;
    CHomographyCalib h;
    CLensModelCalib l;
    c.start(0, 0, true, false);
    std::vector<int> slots;
    // Samples 0 to 6 rise by one and the other thirteen sit 50 above the start, so a mean over all
    // twenty would show: the first press would give about 133.6 instead of 103. noSpot() ends the
    // press; without it the next round would still belong to the same one.
    for (int press = 0; press < 5; ++press) {
        int taken = 0;
        for (int s = 0; s < 20; ++s)
            taken += c.sample(100 + press + (s < 7 ? s : 50), 200, h, l) != CalibrationCapture::Step::None;
        EXPECT_EQ(taken, 1);
        // targetIndex() already names the next slot to fill, hence 4 after the first press.
        slots.push_back(c.targetIndex());
        c.noSpot();
    }
    // The 16-point grid fills down each column: slots 0, 4, 8, 12, then 1.
    EXPECT_EQ(slots, (std::vector<int>{4, 8, 12, 1, 5}));
    EXPECT_FLOAT_EQ(l.measured()[0].x, 103.0f); // mean of 100..106
    EXPECT_FLOAT_EQ(l.measured()[1].x, 107.0f); // the fifth press
    EXPECT_EQ(c.pointsCaptured(), 5);
}

TEST(P1Calib, TheLensFitStopsAtItsStepLimit) {
    CLensModelCalib l;
    l.setMonitor({0, 0, 1280, 800});
    l.LayoutTargets(TargetMargins::ScaledBySize);
    // Point 5 is pushed 40 to the right of an otherwise even grid, to x 260, so the fit still has
    // an error to work on when the step limit stops it.
    for (int i = 0; i < 16; ++i)
        l.setMeasured(i, 100.0f + 120.0f * static_cast<float>(i % 4) + (i == 5 ? 40.0f : 0.0f),
                      80.0f + 90.0f * static_cast<float>(i / 4));
    l.model().setStepLimit(3);
    const auto r = l.Solve();
    EXPECT_LE(r.steps, 4);
    EXPECT_NE(r.outcome, vx::p2::FitOutcome::Converged);
}

namespace {

// A user who touches each target of camera 0 for ten frames, then lifts the pen for three.
simunit::PenScript touches(std::vector<IntPoint> targets) {
    // A turn is 13 frames: 0 to 9 touch target 0, 10 to 12 are empty and 13 starts target 1. The
    // empty frames separate the presses, and ten touched frames cover the seven samples a point
    // needs. The targets are captured by value because the script outlives this call.
    return [targets](int64_t f) -> std::vector<simunit::PenSpot> {
        const size_t i = static_cast<size_t>(f / 13);
        if (i >= targets.size() || f % 13 >= 10) return {};
        return {{static_cast<double>(targets[i].x), static_cast<double>(targets[i].y)}};
    };
}

bool waitForPost(RecordingHost& host, vx::msg::UINT m) {
    // Gives up after 2000 waits of 5 ms, about ten seconds. posted() returns a copy made under the
    // host's lock, so the search does not race with a new post.
    for (int i = 0; i < 2000; ++i) {
        const auto p = host.posted();
        if (std::find(p.begin(), p.end(), m) != p.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

TEST(P1Calib, ScriptedCalibrationMapsTheBoardInBothEditions) {
    simunit::SimCamera camera;
    for (const Edition* e : {&Edition::lucetra(), &Edition::orbelle()}) {
        Rig rig(*e, 1);
        ASSERT_TRUE(rig.open());
        auto& s = rig.engine.settings();
        s.model = e->alwaysLensModel ? 0 : 1;
        s.ceiling = true;
        ASSERT_TRUE(rig.engine.SetupMonitors());
        std::vector<IntPoint> order;
        if (s.model == 1) {
            const auto& t = rig.engine.homography(0).targets();
            order.assign(t.begin(), t.end());
        } else {
            const auto& t = rig.engine.lensModel(0).targets();
            // The touches must follow the capture's order, down each column (0, 4, 8, 12, 1, ...);
            // row order would pair points with the wrong targets.
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    order.push_back(t[static_cast<size_t>(4 * row + col)]);
        }
        rig.units[0]->setSpots(simunit::spotsSeenBy(camera, touches(order)));
        // Leaves only this calibration's packets for the write count below.
        rig.units[0]->clearLog();
        ASSERT_TRUE(rig.engine.StartCalibration(0));
        ASSERT_TRUE(waitForPost(rig.host, vx::msg::WM_P1_START_TRACKING)) << e->name;
        // Reading stops before the results are examined, so no later byte changes them.
        rig.engine.link().StopReading();
        EXPECT_EQ(rig.host.posted(),
                  (std::vector<vx::msg::UINT>{vx::msg::WM_P1_SHOW_CURSOR, vx::msg::WM_P1_START_TRACKING}));
        EXPECT_TRUE(s.save);
        EXPECT_EQ(rig.host.saves(), 1);
        // Each point but the last asks for the next target to be drawn: 8 redraws for 9 targets,
        // 15 for 16.
        EXPECT_EQ(static_cast<int>(rig.host.redrawnTargets().size()), static_cast<int>(order.size()) - 1);

        // Screen points seen by the camera map back within a few pixels.
        for (const cv::Point2d p : {cv::Point2d(640, 400), cv::Point2d(200, 150), cv::Point2d(1100, 700)}) {
            const cv::Point2d c = camera.sensorPoint(p);
            const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
            const auto m = s.model == 1 ? rig.engine.homography(0).MapPoint(cx, cy)
                                        : rig.engine.lensModel(0).MapPoint(cx, cy);
            ASSERT_TRUE(m.has_value()) << e->name;
            EXPECT_NEAR(m->x, p.x, 8) << e->name;
            EXPECT_NEAR(m->y, p.y, 8) << e->name;
        }

        // The plain edition keeps the points in the camera, the vision edition does not.
        int pointWrites = 0;
        // Addresses 13 to 76 are 64 registers, four for each of up to 16 points; nine points make
        // 36 writes.
        for (const auto& p : rig.units[0]->packets())
            pointWrites += p.command == 11 && p.address >= 13 && p.address <= 76;
        EXPECT_EQ(pointWrites, e->settingsInCamera ? 4 * static_cast<int>(order.size()) : 0) << e->name;
        if (e->settingsInCamera) {
            const IntPoint m0 = rig.engine.homography(0).measured()[0];
            // The high byte and the low byte lie 32 registers apart; 700 is stored as 2 and 188.
            EXPECT_EQ(rig.units[0]->reg(0, 13) * 256 + rig.units[0]->reg(0, 45), m0.x);
            EXPECT_EQ(rig.units[0]->reg(0, 14) * 256 + rig.units[0]->reg(0, 46), m0.y);
            // And the next start reads them back to the same mapping.
            const auto before = rig.engine.homography(0).MapPoint(320, 300);
            // Spoiling one point shows that the value compared below came from the camera and not
            // from memory.
            rig.engine.homography(0).setMeasured(0, {0, 0});
            ASSERT_TRUE(rig.engine.ReadCalibrationFromCamera());
            rig.engine.RecomputeCalibration();
            EXPECT_EQ(rig.engine.homography(0).measured()[0], m0);
            const auto after = rig.engine.homography(0).MapPoint(320, 300);
            ASSERT_TRUE(before && after);
            EXPECT_EQ(before->x, after->x);
        }
    }
}

TEST(P1Calib, TwoCamerasAskForTheNextCameraWithTheEditionsMessage) {
    for (const Edition* e : {&Edition::lucetra(), &Edition::orbelle()}) {
        Rig rig(*e, 2, 0x23, {{{0, 0, 1280, 800}, true, "A"}, {{1280, 0, 2560, 800}, false, "B"}});
        ASSERT_TRUE(rig.open());
        rig.engine.settings().model = 1;
        ASSERT_TRUE(rig.engine.SetupMonitors());
        // Nine quick presses at growing camera points: each press gives one point.
        CameraInfo info = rig.engine.link().GetCameras()[0];
        rig.engine.StartCalibration(0);
        // With reading stopped, the hand-fed bytes are the only input to the capture.
        rig.engine.link().StopReading();
        for (int p = 0; p < 9; ++p) {
            std::vector<uint8_t> bytes;
            for (int f = 0; f < 9; ++f) {
                // Points go down the columns like the targets: p = 5 lies at x 300, y 340. Nine
                // frames exceed the seven samples a point takes.
                const auto fr = frame({{100 + 200 * (p / 3), 100 + 120 * (p % 3)}});
                bytes.insert(bytes.end(), fr.begin(), fr.end());
            }
            // The empty frame ends the press, so the frames after it count towards a new point.
            const auto none = frame({});
            bytes.insert(bytes.end(), none.begin(), none.end());
            for (uint8_t b : bytes) {
                info.lastByte = b;
                rig.engine.OnCalibrationByte(info);
            }
        }
        // The first camera's last point posts this message alone: tracking does not start yet, and
        // calibrating stays set for camera 1.
        EXPECT_EQ(rig.host.posted(), std::vector<vx::msg::UINT>{e->recalibrateMsg}) << e->name;
        EXPECT_EQ(rig.engine.NextCalibrationCamera(), 1);
        EXPECT_TRUE(rig.engine.settings().calibrating);
    }
}
