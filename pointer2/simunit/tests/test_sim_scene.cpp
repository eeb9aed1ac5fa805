// The simulated unit's own ground truth and its stream formats.
#include "pointer2/simunit/sim_unit.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

using namespace simunit;

namespace {

// The corners must keep their order on the sensor, so the view is neither mirrored nor upside
// down, and mapping a point there and back must return it to within a millionth of a pixel.
TEST(SimCamera, SeesTheWholeScreenUprightAndMapsBack) {
    SimCamera cam;
    const cv::Point2d tl = cam.sensorPoint({0, 0}), br = cam.sensorPoint({1279, 799});
    EXPECT_LT(tl.x, br.x);
    EXPECT_LT(tl.y, br.y);
    for (const cv::Point2d s : {cv::Point2d(0, 0), cv::Point2d(1279, 0), cv::Point2d(0, 799),
                                cv::Point2d(1279, 799), cv::Point2d(640, 400)}) {
        const cv::Point2d c = cam.sensorPoint(s);
        EXPECT_TRUE(c.x > 0 && c.x < 639 && c.y > 0 && c.y < 479) << s;
        const auto back = cam.screenPoint(c);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, s.x, 1e-6);
        EXPECT_NEAR(back->y, s.y, 1e-6);
    }
}

TEST(SimScene, GainProjectorAndPens) {
    SimCamera cam;
    ProjectedScreen screen;
    SimScene scene(cam, screen);
    cv::Mat f;
    screen.show(ProjectedScreen::Show::White);
    scene.render(0, 7, f);
    const cv::Point2d mid = cam.sensorPoint({640, 400});
    const int white7 = f.at<uint8_t>(cvRound(mid.y), cvRound(mid.x));
    // White is the 8 that remains with the projector off plus 70 from the projector, both scaled
    // by the gain.
    EXPECT_NEAR(white7, (8 + 70) * SimScene::gainFactor(7), 1.0);
    screen.setProjectorOn(false);
    scene.render(1, 7, f);
    EXPECT_NEAR(f.at<uint8_t>(cvRound(mid.y), cvRound(mid.x)), 8 * SimScene::gainFactor(7), 1.0);
    scene.setPens([](int64_t) { return std::vector<PenSpot>{{640, 400}}; });
    // Gain 0 is used so that the pen alone, with the projector still off, has to saturate the
    // pixel.
    scene.render(2, 0, f);
    EXPECT_EQ(f.at<uint8_t>(cvRound(mid.y), cvRound(mid.x)), 255);
    // The expected value is 11.5, which a double holds exactly, so an exact comparison works.
    EXPECT_EQ(SimScene::gainFactor(0x77), 8 * (1 + 7 / 16.0));
}

TEST(SimScene, RunRecordsCountFromOne) {
    cv::Mat f = cv::Mat::zeros(480, 640, CV_8UC1);
    f.at<uint8_t>(0, 0) = 200;
    f.at<uint8_t>(5, 10) = f.at<uint8_t>(5, 11) = 200;
    std::vector<uint8_t> map(160 * 121, 100), out;
    encodeRunFrame(f, map.data(), 160, out);
    // One lit pixel in row 0 and a pair in row 5 make two runs; with the closing record that is
    // three records of 10 bytes.
    ASSERT_EQ(out.size(), 30u);
    // Column 0 of row 0: start column 1 minus 1 = 0, row 1 plus 1 = 2.
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 10),
              (std::vector<uint8_t>{'$', 55, 0, 0, 0, 2, 0, 1, '%', '&'}));
    // The second record starts at byte 10, and its low bytes hold column 11 - 1 = 10, row 6 + 1 =
    // 7 and a length of 2.
    EXPECT_EQ(out[13], 10);
    EXPECT_EQ(out[15], 7);
    EXPECT_EQ(out[17], 2);
    // The third record starts at byte 20 and has type 56 in place of 55.
    EXPECT_EQ(out[21], 56);
}

TEST(SimUnit, StreamsItsSceneWhileOnAndFailsUnplugged) {
    SimClock clock;
    SimUnit unit(&clock);
    SimCamera cam;
    ProjectedScreen screen;
    SimScene scene(cam, screen);
    unit.attachScene(&scene);
    std::vector<uint8_t> buf(640);
    uint32_t got = 0;
    // A read while the stream is off succeeds with no bytes, unlike the unplugged read below,
    // which must fail.
    ASSERT_EQ(unit.read(buf.data(), 640, &got), 0);
    EXPECT_EQ(got, 0u); // not streaming
    // Command 6 sets the output format and command 1 turns the stream on; the format goes first so
    // that the first frame already has it.
    const uint8_t format[] = {'$', 6, 0, 0, 1, '&'}, on[] = {'$', 1, 0, 0, 1, '&'};
    uint32_t w = 0;
    unit.write(format, 6, &w);
    unit.write(on, 6, &w);
    ASSERT_EQ(unit.read(buf.data(), 640, &got), 0);
    EXPECT_EQ(got, 640u);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 8), "$&$&$&$&");
    // The frame counts as sent although this read took only its first 640 bytes.
    EXPECT_EQ(unit.framesSent(), 1);
    unit.changeFaults([](Faults& f) { f.unplugged = true; });
    EXPECT_NE(unit.read(buf.data(), 640, &got), 0);
    SimBus bus;
    bus.attach(&unit);
    std::vector<vx::FtdiDeviceEntry> entries;
    bus.listDevices(&entries);
    EXPECT_TRUE(entries.empty());
}

} // namespace
