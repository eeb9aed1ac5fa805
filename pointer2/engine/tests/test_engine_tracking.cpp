// Start-up with a calibrated unit and tracking of a scripted pen, end to end against the
// simulated unit.
#include "pointer2/engine/tests/engine_rig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vx::p2;
using p2test::EngineRig;
using vx::inject::InputRecord;

namespace {

// One decoded pen record. In the scripted strokes below, code 50 comes with the press, 10 with the
// points between and 60 with the lift.
struct PenMsg {
    int code, x, y;
};

// Keeps the order of the sink's records, which the checks on first and last message rely on.
// wParam packs the point with x in the high 16 bits and y in the low ones: 0x0190012C unpacks to
// (400, 300).
std::vector<PenMsg> penMessages(const vx::inject::RecordingSink& sink, uint32_t message = 1150) {
    std::vector<PenMsg> v;
    for (const InputRecord& r : sink.records())
        if (r.kind == InputRecord::Pen && r.message == message)
            v.push_back({static_cast<int>(r.lParam), static_cast<int>((r.wParam >> 16) & 0xFFFF),
                         static_cast<int>(r.wParam & 0xFFFF)});
    return v;
}

// Looks through all records the sink still holds, so a code from an earlier stroke also counts
// unless the sink was cleared in between.
bool hasCode(const vx::inject::RecordingSink& sink, int code) {
    for (const PenMsg& m : penMessages(sink))
        if (m.code == code) return true;
    return false;
}

// Starts the engine on a unit that holds a calibration made on the ground truth.
void startCalibrated(EngineRig& rig) {
    // The user area has to be in the unit before modeCommand, after which the engine already
    // reports whether a calibration is missing.
    rig.link.sim().setUserArea(p2test::groundTruthUserArea(rig.camera, 3));
    rig.engine->setEventTarget(EngineRig::kBoard, false);
    rig.engine->modeCommand(1, 0);
    ASSERT_TRUE(rig.engine->devicesReady());
    ASSERT_FALSE(rig.engine->calibrationMissing());
    // Tracking, unlike the two states above, is only reached while frames are pumped.
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.tracking(); }));
}

TEST(EngineStartUp, ProgramsTheUnitRefreshesTheMapAndTracks) {
    EngineRig rig;
    startCalibrated(rig);

    // The unit was programmed in order: version query, start-up registers, threshold stream,
    // the map upload, then the tracking stream.
    const auto packets = rig.link.sim().packets();
    struct Step {
        int cmd, addr, value; // -1: any
    };
    // The steps must appear in this order, but other packets may stand between them.
    const Step golden[] = {{9, -1, -1},   {3, 100, 0xBB}, {3, 99, 0x30}, {3, 20, 0x40}, {3, 19, 0x88},
                           {3, 70, 0x01}, {3, 166, 0x20}, {6, -1, 1},    {1, -1, 1},    {16, -1, 0},
                           {16, -1, 79},  {6, -1, 4},     {1, -1, 1}};
    size_t at = 0;
    for (const Step& s : golden) {
        // Skips packets until one fits the step. The increment after a match keeps one packet from
        // serving two steps, so the repeated {1, -1, 1} needs two packets.
        while (at < packets.size() &&
               !(packets[at].command == s.cmd && (s.addr < 0 || packets[at].address == s.addr) &&
                 (s.value < 0 || packets[at].value == s.value)))
            ++at;
        ASSERT_LT(at, packets.size()) << "missing packet " << s.cmd << "," << s.addr << "," << s.value;
        ++at;
    }
    // The refreshed map: cells that see the screen take the background plus 88, the rest never light.
    const cv::Point2d mid = rig.camera.sensorPoint({640, 400});
    // The threshold map has one cell per 4 x 4 sensor pixels and is asked for by row, then column.
    // The expected value here is 98, with 2 either way.
    EXPECT_NEAR(rig.link.sim().thresholdAt(static_cast<int>(mid.y) / 4, static_cast<int>(mid.x) / 4),
                2 + 8 + 88, 2);
    EXPECT_EQ(rig.link.sim().thresholdAt(0, 0), 255);

    // A press held still, a move, a lift.
    rig.pen.touch(400, 300);
    // The move starts only after the press has come out, so the still point and the path are both
    // in the records.
    ASSERT_TRUE(rig.pumpUntil([&] { return hasCode(rig.sink, 50); }));
    ASSERT_TRUE(rig.pumpFrames(20));
    // Twenty steps of (20, 10), one frame each, lead from (400, 300) to (800, 500).
    for (int step = 1; step <= 20; ++step) {
        rig.pen.touch(400 + 20 * step, 300 + 10 * step);
        ASSERT_TRUE(rig.pumpFrames(1));
    }
    // The pen rests at the end point before it lifts, so the mouse check below compares with a
    // settled position.
    ASSERT_TRUE(rig.pumpFrames(10));
    rig.pen.lift();
    ASSERT_TRUE(rig.pumpUntil([&] { return hasCode(rig.sink, 60); }));

    const auto msgs = penMessages(rig.sink);
    ASSERT_GE(msgs.size(), 30u);
    EXPECT_EQ(msgs.front().code, 50);
    EXPECT_EQ(msgs.back().code, 60);
    double stillMax = 0, pathMax = 0;
    for (const PenMsg& m : msgs) {
        // Projects the point onto the path and clamps to its ends, so t runs from 0 to 1. For
        // (600, 400) the sum is 5000, and 5000 / 200000 * 20 gives 0.5, the middle of the path.
        if (m.code != 10) continue;
        // Distance to the scripted path: the still point, then the segment to (800, 500).
        const double t = std::clamp(
            ((m.x - 400) * 20.0 + (m.y - 300) * 10.0) / (400.0 * 400 + 200.0 * 200) * 20, 0.0, 1.0);
        const double px = 400 + 400 * t, py = 300 + 200 * t;
        const double d = std::hypot(m.x - px, m.y - py);
        // Points within 15 pixels of the start count as held still; the first step is already
        // about 22 pixels away. With the limit of 3 below, no move message may lie between 3 and
        // 15 pixels from the start.
        if (std::hypot(m.x - 400, m.y - 300) < 15)
            stillMax = std::max(stillMax, std::hypot(m.x - 400.0, m.y - 300.0));
        pathMax = std::max(pathMax, d);
    }
    EXPECT_LT(stillMax, 3.0);
    EXPECT_LT(pathMax, 3.0);
    // The mouse followed, tagged, and rests within 3 pixels of the last point before the lift.
    std::vector<InputRecord> mice;
    for (const auto& r : rig.sink.records())
        if (r.kind == InputRecord::Mouse) mice.push_back(r);
    // Also guards the index size() - 3 below, which would wrap around on a shorter list.
    ASSERT_GE(mice.size(), 3u);
    EXPECT_EQ(mice.front().flags, 0x8003u);
    EXPECT_EQ(mice.back().flags, 0x8004u);
    for (const auto& m : mice)
        EXPECT_EQ(m.extraInfo, 0xFFFEu);
    const auto& beforeLift = mice[mice.size() - 3];
    // Mouse positions are scaled to 0..65535 over a 1280 x 800 screen, so x = 800 and y = 500 both
    // come out near 40959.
    EXPECT_NEAR(beforeLift.dx / 65535.0 * 1280, 800, 3.0);
    EXPECT_NEAR(beforeLift.dy / 65535.0 * 800, 500, 3.0);
}

TEST(EngineStartUp, InjectsTouchWhenTheBoardIsHidden) {
    EngineRig rig(true);
    // The board is hidden before the engine starts, so the whole stroke must come out as touch
    // records, with no pen or mouse record among them.
    rig.sink.setVisibleWindow(EngineRig::kBoard, false);
    startCalibrated(rig);
    rig.pen.touch(900, 600);
    ASSERT_TRUE(rig.pumpFrames(15));
    rig.pen.lift();
    ASSERT_TRUE(rig.pumpFrames(5));
    std::vector<vx::inject::TouchContact> first;
    bool lifted = false;
    for (const auto& r : rig.sink.records()) {
        EXPECT_EQ(r.kind, InputRecord::Touch);
        if (r.kind != InputRecord::Touch) continue;
        // Keeps the contacts of the first touch record, where the press is checked; the lift may
        // be in any later one.
        if (first.empty()) first = r.contacts;
        lifted = lifted || (r.contacts[0].flags & vx::inject::kTouchUp);
    }
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].flags, 0x10006u);
    // Touch contacts carry plain screen pixels, so they need no scaling as the mouse positions do.
    EXPECT_NEAR(first[0].x, 900, 3);
    EXPECT_NEAR(first[0].y, 600, 3);
    EXPECT_TRUE(lifted);
}

TEST(EngineStartUp, WithoutCalibrationNothingIsTracked) {
    EngineRig rig;
    // No user area is written first: the unit is found and ready, yet the reader stays idle
    // because there is nothing to map points with.
    rig.engine->modeCommand(1, 0);
    EXPECT_TRUE(rig.engine->devicesReady());
    EXPECT_TRUE(rig.engine->calibrationMissing());
    EXPECT_EQ(rig.engine->readerMode(), readermode::Idle);
}

TEST(EngineStartUp, SurvivesStreamFaultsAndAnUnplug) {
    EngineRig rig;
    // The faults are set before the start, so reaching the tracking state has to succeed under
    // them too.
    rig.link.sim().changeFaults([](simunit::Faults& f) {
        f.garbageBytes = 37;
        f.garbageEvery = 3;
        f.dropEndOfFrameEvery = 5;
        f.readChunkMax = 300;
        f.shortFrameEvery = 4;
    });
    startCalibrated(rig);
    rig.pen.touch(640, 400);
    ASSERT_TRUE(rig.pumpUntil([&] { return hasCode(rig.sink, 50); }));
    ASSERT_TRUE(rig.pumpFrames(20));
    // The pen never moves or lifts here, so each message, the press included, must lie at the one
    // touched point.
    for (const PenMsg& m : penMessages(rig.sink))
        EXPECT_LT(std::hypot(m.x - 640.0, m.y - 400.0), 3.0) << m.x << "," << m.y;
    // Unplugged: reads fail, the reader keeps polling and stops when asked.
    rig.link.sim().changeFaults([](simunit::Faults& f) { f.unplugged = true; });
    // The condition is never true, so this just keeps the engine running on failing reads until
    // the time limit; the result is of no interest.
    rig.pumpUntil([] { return false; }, 0.05);
    rig.engine->stopReader();
    EXPECT_EQ(rig.engine->readerMode(), readermode::Idle);
}

} // namespace

namespace {

TEST(EngineStartUp, TheStoredCalibrationMapsTheBoard) {
    EngineRig rig;
    startCalibrated(rig);
    double worst = 0, sum = 0;
    int n = 0;
    // Over the area the targets span, where the fit is held by its points.
    for (int y = 70; y <= 730; y += 30)
        for (int x = 70; x <= 1210; x += 30) {
            const cv::Point2d s = rig.camera.sensorPoint({double(x), double(y)});
            // mapCameraPoint takes points of the picture turned by 180 degrees, so the sensor
            // point is mirrored in both axes of the 640 x 480 image: (100, 50) becomes (539, 429).
            const auto p = rig.engine->mapCameraPoint(639 - s.x, 479 - s.y, 0);
            ASSERT_TRUE(p);
            const double e = std::hypot(p->x - x, p->y - y);
            worst = std::max(worst, e);
            sum += e;
            ++n;
        }
    RecordProperty("worst", std::to_string(worst));
    std::printf("mapping error over the board: mean %.2f px, worst %.2f px\n", sum / n, worst);
    // The two limits catch different errors: a shift of 2 pixels everywhere would pass the worst
    // case but fail the mean.
    EXPECT_LT(worst, 3.0);
    EXPECT_LT(sum / n, 1.5);
}

} // namespace
