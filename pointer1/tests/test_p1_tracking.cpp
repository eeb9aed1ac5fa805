// Spot-to-slot tracking, the seam between two cameras, the monitor split, pen output for scripted
// spots in both editions, settings kept in the camera, and the whole road through the link.
#include "pointer1/tests/p1_rig.h"

#include <gtest/gtest.h>

#include <thread>

using namespace p1test;
using vx::inject::InputRecord;

namespace {

const Edition* const kEditions[] = {&Edition::lucetra(), &Edition::orbelle()};

// Keeps the order in which the records were sent, so the tests can take front as the first event
// of a message and back as the latest.
std::vector<InputRecord> penMessages(const std::vector<InputRecord>& all, vx::msg::UINT message) {
    std::vector<InputRecord> out;
    for (const auto& r : all)
        if (r.kind == InputRecord::Pen && r.message == message) out.push_back(r);
    return out;
}

int mouseInputs(const std::vector<InputRecord>& all) {
    int n = 0;
    for (const auto& r : all)
        n += r.kind == InputRecord::Mouse;
    return n;
}

// Two monitors side by side that meet at x 1280; the first one's right edge is exclusive, so no
// pixel belongs to both.
std::vector<MonitorInfo> twoMonitors() {
    return {{{0, 0, 1280, 800}, true, "A"}, {{1280, 0, 2560, 800}, false, "B"}};
}

} // namespace

TEST(P1Tracking, SpotsKeepTheirSlotsWithinEightyPixels) {
    for (const Edition* e : kEditions) {
        Rig rig(*e, 1);
        ASSERT_TRUE(rig.open());
        rig.identityCalibration();
        rig.engine.SetupMonitors();
        // Feeds a frame and returns what its first packet's close reported.
        auto step = [&](const std::vector<IntPoint>& spots) {
            const auto bytes = frame(spots);
            rig.track(0, {bytes.begin(), bytes.begin() + 12});
            const auto closed = rig.engine.tracker().outputs(0);
            rig.track(0, {bytes.begin() + 12, bytes.end()});
            return closed;
        };
        step({{100, 100}, {400, 300}});
        step({{179, 100}, {400, 300}});
        // The result belongs to the step before: 179 - 100 = 79 keeps the slot, so x is 179
        // although 259 has just been fed.
        auto out = step({{259, 100}, {400, 300}}); // 79 px: the same slot
        EXPECT_EQ(out[0].state, penstate::Pen);
        EXPECT_EQ(out[0].x, 179);
        EXPECT_EQ(out[1].state, penstate::Pen);
        // Now the move from 179 to 259 is judged. At exactly 80 the spot no longer belongs to the
        // slot, so 80 is already outside the limit. The spot that stood still keeps slot 1.
        out = step({{400, 300}}); // 80 px: slot 0 is lifted and taken by the new spot
        EXPECT_EQ(out[0].state, penstate::NoPen);
        EXPECT_EQ(out[1].state, penstate::Pen);
        // A frame of spots followed by "no spot" lifts every pen at once.
        step({{100, 100}, {400, 300}});
        step({{100, 100}, {400, 300}});
        // Unlike a move, which shows one call later, the lift is reported by the empty frame's own
        // first packet, so no pen stays down for an extra frame.
        out = step({});
        for (const auto& o : out)
            EXPECT_EQ(o.state, penstate::NoPen);
    }
}

TEST(P1Tracking, OneCameraOwnsTheFirstPensAsSoonAsItSeesASpot) {
    Rig rig(Edition::lucetra(), 1);
    ASSERT_TRUE(rig.open());
    rig.identityCalibration();
    rig.engine.SetupMonitors();
    EXPECT_FALSE(rig.engine.tracker().ownsFirstPens(0));
    rig.track(0, frame({{300, 200}}));
    // The same frame is sent again because a frame is only evaluated when the next one begins. The
    // other tests repeat their frames for this reason too.
    rig.track(0, frame({{300, 200}}));
    EXPECT_TRUE(rig.engine.tracker().ownsFirstPens(0));
}

TEST(P1Tracking, TwoCamerasHandOverAtTheSeam) {
    Rig rig(Edition::lucetra(), 2, 0x23, twoMonitors());
    ASSERT_TRUE(rig.open());
    rig.identityCalibration();
    rig.engine.SetupMonitors();
    const auto& t = rig.engine.tracker();
    // Camera 0 alone sees the pen first: it owns pens 0 and 1.
    rig.track(0, frame({{1270, 400}}));
    rig.track(0, frame({{1270, 400}}));
    ASSERT_TRUE(t.ownsFirstPens(0));
    // Both see the one pen at the seam: it stays with camera 0, camera 1 reports no change.
    rig.track(1, frame({{1290, 400}}));
    rig.track(0, frame({{1270, 400}}));
    rig.track(1, frame({{1290, 400}}));
    EXPECT_TRUE(t.ownsFirstPens(0));
    EXPECT_FALSE(t.ownsFirstPens(1));
    EXPECT_EQ(t.outputs(1)[0].state, penstate::NoChange);
    EXPECT_FALSE(t.twoPens());
    // Two pens far apart: both cameras drive their own pens.
    for (int round = 0; round < 3; ++round) {
        rig.track(0, frame({{300, 400}}));
        rig.track(1, frame({{2000, 400}}));
    }
    EXPECT_TRUE(t.twoPens());
    EXPECT_TRUE(t.ownsFirstPens(0));
}

TEST(P1Tracking, MonitorsOfBothEditions) {
    const Rect one{0, 0, 1920, 1080};
    {
        CMonitorList l(MonitorPolicy::ShareOrSplit);
        l.refresh({{one, true, "A"}}, 2);
        // One monitor for two cameras is cut in half: 1920 / 2 = 960, with the left part for
        // camera 0.
        EXPECT_EQ(l.cameraRect(0), (Rect{0, 0, 960, 1080}));
        EXPECT_EQ(l.cameraRect(1), (Rect{960, 0, 1920, 1080}));
        // The primary monitor is listed second here but still goes to camera 0, so the order of
        // the list does not decide.
        l.refresh({{{1920, 0, 3840, 1080}, false, "B"}, {one, true, "A"}}, 2);
        EXPECT_EQ(l.cameraRect(0), one);
        EXPECT_EQ(l.cameraRect(1), (Rect{1920, 0, 3840, 1080}));
        l.refresh({{one, true, "A"}, {{1920, 0, 3840, 1080}, false, "B"}}, 1);
        EXPECT_EQ(l.cameraRect(0), one);
    }
    {
        CMonitorList l(MonitorPolicy::OnePerMonitor);
        l.refresh({{one, true, "A"}}, 2);
        EXPECT_EQ(l.records().size(), 1u);
        EXPECT_EQ(l.cameraRect(0), one);
        EXPECT_EQ(l.cameraRect(1), one); // never past the list
        l.refresh({{{1920, 0, 3840, 1080}, false, "B"},
                   MonitorInfo{one, true, "A"},
                   {{3840, 0, 5760, 1080}, false, "C"}},
                  2);
        EXPECT_EQ(l.records().size(), 3u);
        EXPECT_EQ(l.cameraRect(0), one);
        EXPECT_EQ(l.cameraRect(1), (Rect{3840, 0, 5760, 1080})); // the last non-primary one wins
        // The record count follows the number of monitors, but both non-primary ones used position
        // 1, so the third record has a name and an empty rectangle.
        EXPECT_EQ(l.records()[2].rect, Rect{});
        EXPECT_EQ(l.records()[2].name, "C");
    }
}

TEST(P1Tracking, FourSpotsDriveTheEditionsPens) {
    struct Case {
        const Edition* edition;
        std::vector<vx::msg::UINT> messages;
    };
    // The first spot drives the mouse in both editions. Of the other three, one edition passes on
    // only slot 1, as message 1139, while the vision edition gives each its own message.
    const Case cases[] = {{&Edition::lucetra(), {1139}}, {&Edition::orbelle(), {1139, 1140, 1141}}};
    for (const Case& c : cases) {
        Rig rig(*c.edition, 1);
        ASSERT_TRUE(rig.open());
        rig.identityCalibration();
        rig.engine.SetupMonitors();
        const std::vector<IntPoint> spots{{100, 100}, {300, 100}, {100, 300}, {300, 300}};
        for (int f = 0; f < 4; ++f)
            rig.track(0, frame(spots));
        const auto all = rig.records();
        EXPECT_GT(mouseInputs(all), 0);
        // Runs over the whole message range, so messages an edition must not send are checked as
        // well as those it must.
        for (vx::msg::UINT m = 1139; m <= 1145; ++m) {
            const bool expected = std::find(c.messages.begin(), c.messages.end(), m) != c.messages.end();
            const auto posted = penMessages(all, m);
            EXPECT_EQ(!posted.empty(), expected) << c.edition->name << " " << m;
            if (!posted.empty()) {
                EXPECT_EQ(posted[0].window, kCanvasWindow);
                EXPECT_EQ(posted[0].lParam, 50); // down first
            }
        }
        // The slot of message 1139 is slot 1 in both editions.
        const auto first = penMessages(all, 1139);
        ASSERT_FALSE(first.empty());
        // The position travels packed in wParam. (300, 100) is the second spot of the list, which
        // shows that message 1139 belongs to slot 1.
        EXPECT_EQ(vx::msg::ScreenPointX(first[0].wParam), 300);
        EXPECT_EQ(vx::msg::ScreenPointY(first[0].wParam), 100);
        // Losing a spot posts an up on its own message number.
        rig.track(0, frame({{100, 100}}));
        rig.track(0, frame({{100, 100}}));
        const auto after = penMessages(rig.records(), 1139);
        EXPECT_EQ(after.back().lParam, 60);
    }
}

TEST(P1Tracking, TheCameraWithoutTheFirstPensDrivesTheUpperMessages) {
    Rig rig(Edition::orbelle(), 2, 0x23, twoMonitors());
    ASSERT_TRUE(rig.open());
    rig.identityCalibration();
    rig.engine.SetupMonitors();
    rig.track(0, frame({{300, 300}}));
    rig.track(0, frame({{300, 300}})); // camera 0 owns pens 0 and 1
    // All four spots lie on the second monitor. Camera 1 does not own the first pens, so its spots
    // take 1142 to 1145. Camera 0 has a single spot, which leaves 1139 to 1141 silent.
    const std::vector<IntPoint> spots{{1500, 100}, {1700, 100}, {1500, 300}, {1700, 300}};
    for (int f = 0; f < 3; ++f)
        rig.track(1, frame(spots));
    const auto all = rig.records();
    for (vx::msg::UINT m = 1142; m <= 1145; ++m)
        EXPECT_FALSE(penMessages(all, m).empty()) << m;
    for (vx::msg::UINT m = 1139; m <= 1141; ++m)
        EXPECT_TRUE(penMessages(all, m).empty()) << m;
}

TEST(P1Tracking, OlderFirmwareMovesTheMouseWithOneSpot) {
    Rig rig(Edition::lucetra(), 1, 0x22);
    ASSERT_TRUE(rig.open());
    rig.identityCalibration();
    rig.engine.SetupMonitors();
    CameraInfo info = rig.engine.link().GetCameras()[0];
    // Hands over one byte per call, so the engine has to put each packet together across calls.
    auto feed = [&](const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) {
            info.lastByte = b;
            info.bytesRead = 1;
            rig.engine.OnOldFirmwareBytes(&info, 1);
        }
    };
    feed(spotPacket(320, 240));
    feed(spotPacket(322, 240));
    // A packet at (0, 0) means that no spot is seen, which is what lifts the button.
    feed(spotPacket(0, 0));
    const auto all = rig.records();
    ASSERT_GE(all.size(), 3u);
    // In the Windows mouse flags 0x8003 is absolute, left down and move together; 0x8004 is
    // absolute and left up.
    EXPECT_EQ(all[0].flags, 0x8003u); // down
    EXPECT_EQ(all[0].extraInfo, 0xFFFEu);
    EXPECT_EQ(all.back().flags, 0x8004u); // up when the spot is gone
    EXPECT_EQ(rig.pens.mode(), 2);        // "Scribora" 0: plain pen
}

TEST(P1Tracking, SettingsInTheCamera) {
    struct Case {
        const Edition* edition;
        int reg3, reg8;
        int spare1, scribora, model;
    };
    // The first two cases hold the same registers but read differently: one edition takes 5 from
    // register 8 as it is and ignores register 3, the other takes 3 from register 3 and turns the
    // 5 into 1. Register 7 is 1 in all cases, yet only the plain edition takes its model from it.
    const Case cases[] = {{&Edition::lucetra(), 3, 5, 0, 5, 1},
                          {&Edition::orbelle(), 3, 5, 3, 1, 0},
                          {&Edition::orbelle(), 4, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        Rig rig(*c.edition, 1);
        ASSERT_TRUE(rig.open());
        auto& u = *rig.units[0];
        u.setRegister(0, 3, static_cast<uint8_t>(c.reg3));
        u.setRegister(0, 8, static_cast<uint8_t>(c.reg8));
        u.setRegister(0, 7, 1);
        u.setRegister(0, 5, 1);
        ASSERT_TRUE(rig.engine.ReadSettingsFromCamera());
        const DialogSettings& s = rig.engine.settings();
        EXPECT_EQ(s.spare[1], c.spare1) << c.edition->name;
        EXPECT_EQ(s.scribora, c.scribora) << c.edition->name;
        EXPECT_EQ(s.model, c.model) << c.edition->name;
        EXPECT_TRUE(s.ceiling);
        // Writing: the plain edition stores its settings; the vision edition keeps them to itself.
        u.clearLog();
        rig.engine.settings().rear = true;
        EXPECT_EQ(rig.engine.WriteSettingsToCamera(), c.edition->settingsInCamera);
        EXPECT_EQ(u.reg(0, 11), c.edition->settingsInCamera ? 1 : 0);
        if (c.edition->settingsInCamera) {
            // The pauses between writes are added up on the simulated clock, at least 120 in all,
            // so the test checks them without waiting.
            EXPECT_GE(rig.clock.total, 15 * 8);
        } else {
            // The vision edition must not send even one packet here; an unchanged register alone
            // would not show that.
            EXPECT_TRUE(u.packets().empty());
        }
    }
}

TEST(P1Tracking, ScriptedSpotsReachThePenOutputThroughTheLink) {
    for (const Edition* e : kEditions) {
        Rig rig(*e, 1);
        ASSERT_TRUE(rig.open());
        rig.identityCalibration();
        // The first spot moves one pixel per frame, well within the 80 pixels that keep its slot.
        // From frame 40 on there are no spots, so both pens have to be lifted.
        rig.units[0]->setSpots([](int64_t f) {
            if (f < 40) return std::vector<simunit::CameraSpot>{{200.0 + f, 150, 100}, {500, 300, 100}};
            return std::vector<simunit::CameraSpot>{};
        });
        ASSERT_TRUE(rig.engine.StartTracking());
        // Waits for two separate ups: the mouse for slot 0 and message 1139 for slot 1. Seeing
        // only one would mean that a pen stayed down.
        const bool seen = rig.sink.waitFor(
            [](const std::vector<InputRecord>& r) {
                bool up0 = false, up1 = false;
                for (const auto& x : r) {
                    up0 |= x.kind == InputRecord::Mouse && x.flags == 0x8004u;
                    up1 |= x.kind == InputRecord::Pen && x.message == 1139 && x.lParam == 60;
                }
                return up0 && up1;
            },
            std::chrono::seconds(10));
        // The cameras are stopped before the records are examined, so nothing more is added while
        // the test reads them.
        rig.engine.StopCameras();
        EXPECT_TRUE(seen) << e->name;
        const auto all = rig.records();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].kind, InputRecord::Mouse);
        EXPECT_EQ(all[0].flags, 0x8003u);
        // The very first record must be the down at the starting point: 200 * 65535 / 1280 = 10239
        // after truncation.
        EXPECT_EQ(all[0].dx, 200 * 65535 / 1280);
    }
}

TEST(P1Tracking, CameraViewShowsPicturesOfTheImageStream) {
    Rig rig(Edition::lucetra(), 1);
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.engine.StartAlignmentView(0));
    // Pictures arrive while this thread sleeps, so it polls for three of them and gives up after
    // 500 * 5 ms, about 2.5 seconds.
    for (int i = 0; i < 500 && rig.host.pictures() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stopped before the picture is read, so that the stream no longer writes into it.
    rig.engine.StopAlignmentView();
    EXPECT_GE(rig.host.pictures(), 3);
    EXPECT_EQ(rig.units[0]->imageSizeCode(), 5);
    // The unit's picture: grey level (column + row) at every shown pixel but the first column.
    const ImageAssembler& p = rig.engine.picture();
    // The mask keeps the lowest colour channel, enough for a grey pixel: 100 + 50 = 150 here and 1
    // + 119 = 120 below.
    EXPECT_EQ(p.pixel(100, 50) & 0xFF, 150u);
    EXPECT_EQ(p.pixel(1, 119) & 0xFF, 120u);
}
