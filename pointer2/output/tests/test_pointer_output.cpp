// Pen contacts into touch frames, tagged mouse input and pen messages.
#include "platform/inject/recording_sink.h"
#include "pointer2/output/pointer_output.h"

#include <gtest/gtest.h>

using namespace vx::p2;
using vx::inject::InputRecord;
using vx::inject::RecordingSink;

namespace {

constexpr uint32_t kBoard = 77;

// Puts an output with smoothing on and a registered board over a recording sink, so that a test
// drives contacts and reads back what was sent. sink is declared before out because out keeps a
// reference to it.
struct Rig {
    explicit Rig(bool touch = false) : sink(touch), out(sink, 1280, 800) {
        out.setTarget(kBoard);
        out.configure(0.8, true, true);
    }
    // Pen messages of one contact as (code, x, y).
    std::vector<std::array<int, 3>> pens(uint32_t message) const {
        // Undoes the packing of the pen message: x from the upper bits, y from the low 16, the
        // event code from lParam.
        std::vector<std::array<int, 3>> v;
        for (const InputRecord& r : sink.records())
            if (r.kind == InputRecord::Pen && r.message == message)
                v.push_back({static_cast<int>(r.lParam), static_cast<int>(r.wParam >> 16),
                             static_cast<int>(r.wParam & 0xFFFF)});
        return v;
    }
    std::vector<int> codes(uint32_t message) const {
        std::vector<int> v;
        for (const auto& p : pens(message))
            v.push_back(p[0]);
        return v;
    }
    std::vector<InputRecord> mice() const {
        std::vector<InputRecord> v;
        for (const InputRecord& r : sink.records())
            if (r.kind == InputRecord::Mouse) v.push_back(r);
        return v;
    }
    RecordingSink sink;
    PointerOutput out;
};

TEST(SmoothingFilter, OnePointAndTheWeightOfTheNewest) {
    SmoothingFilter f;
    // The first point fills all ten slots, so the output equals it and a repeat changes nothing.
    EXPECT_TRUE(f.addPoint({640, 799}, true));
    EXPECT_EQ(f.evaluate(0.8), (ScreenPoint{640, 799}));
    EXPECT_FALSE(f.addPoint({640, 799}, true));
    EXPECT_EQ(f.evaluate(0.8), (ScreenPoint{640, 799}));

    SmoothingFilter g;
    g.addPoint({0, 0}, true);
    g.addPoint({1000, -1000}, true);
    // Nine old points at 0 and the newest with weight 0.8^9 = 0.1342.
    EXPECT_EQ(g.evaluate(0.8), (ScreenPoint{134, -134}));
    g.addPoint({2000, 0}, true);
    // Newest 0.1342, second newest 9 * 0.2 * 0.8^8 = 0.3020.
    EXPECT_EQ(g.evaluate(0.8).x, static_cast<int>(2000 * 0.134217728 + 1000 * 0.301989888));
    // A pen that comes to rest pulls the output onto itself.
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(g.addPoint({2000, 0}, true)) << i;
    // The 1000 sat in the ninth of ten slots, so it takes exactly nine repeats to slide it out. A
    // tenth finds only equal points and returns false.
    EXPECT_EQ(g.evaluate(0.8), (ScreenPoint{2000, 0}));
    EXPECT_FALSE(g.addPoint({2000, 0}, true));
}

TEST(PointerOutput, ContactNumbersAboveThreeAreRefused) {
    Rig rig;
    EXPECT_FALSE(rig.out.moveContact(4, {10, 10}));
    EXPECT_FALSE(rig.out.releaseContact(4));
    EXPECT_EQ(rig.sink.size(), 0u);
}

// The first call sends Down and Move, the second a Move, and the release repeats the last point as
// Move before Up: five events each for mouse and messages.
TEST(PointerOutput, PressMoveLiftOfContactZero) {
    Rig rig;
    rig.out.moveContact(0, {640, 400});
    rig.out.moveContact(0, {700, 400});
    rig.out.releaseContact(0);
    // The messages carry the points as passed in; the mouse goes to the smoothed points.
    EXPECT_EQ(rig.pens(1150),
              (std::vector<std::array<int, 3>>{
                  {50, 640, 400}, {10, 640, 400}, {10, 700, 400}, {10, 700, 400}, {60, 700, 400}}));
    const auto mice = rig.mice();
    ASSERT_EQ(mice.size(), 5u);
    // Absolute, move and left down. The later 0x8001 has no button, and 0x8004 is absolute with
    // left up and no move.
    EXPECT_EQ(mice[0].flags, 0x8003u);
    EXPECT_EQ(mice[0].dx, static_cast<int>(640.0 / 1280 * 65535));
    EXPECT_EQ(mice[2].flags, 0x8001u);
    EXPECT_EQ(mice[2].dx, static_cast<int>(648.0 / 1280 * 65535)); // smoothed: 640 + 60 * 0.134
    EXPECT_EQ(mice[4].flags, 0x8004u);
    for (const auto& m : mice)
        EXPECT_EQ(m.extraInfo, 0xFFFEu);
}

// The first tap has too few frames to count as moved, ten releases stay below the 26 that end a
// double tap, and the second tap is 5 pixels away (the root of 29, truncated), under the limit of
// 20. Only the board's visibility is left to choose between Click and Down.
TEST(PointerOutput, DoubleTapClicksOnlyWhileTheBoardIsHidden) {
    for (const bool visible : {false, true}) {
        Rig rig;
        rig.out.setBoardVisible(visible);
        for (int f = 0; f < 3; ++f)
            rig.out.moveContact(2, {300 + f, 300});
        for (int f = 0; f < 10; ++f)
            rig.out.releaseContact(2);
        rig.out.moveContact(2, {305, 302});
        const auto codes = rig.codes(1140);
        // Each call ends with a Move, so the code of the tap itself is the second from last.
        ASSERT_GE(codes.size(), 2u);
        // The second tap's first message.
        const int second = codes[codes.size() - 2];
        EXPECT_EQ(second, visible ? 50 : 70) << visible;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 50), visible ? 2 : 1) << visible;
    }
    // After more than 25 frames without the pen the second tap is a new press.
    Rig late;
    late.out.moveContact(2, {300, 300});
    // The 26th release clears the tap count, so 27 are one more than needed.
    for (int f = 0; f < 27; ++f)
        late.out.releaseContact(2);
    late.out.moveContact(2, {300, 300});
    const auto lateCodes = late.codes(1140);
    EXPECT_EQ(std::count(lateCodes.begin(), lateCodes.end(), 70), 0);
    EXPECT_EQ(std::count(lateCodes.begin(), lateCodes.end(), 50), 2);
}

TEST(PointerOutput, LongPressGivesOneRightClick) {
    struct Case {
        const char* name;
        int stray;         // pixels the pen moves away from its down point after frame 2
        bool holdDisabled; // the window under the cursor switched press-and-hold off
        int rightClicks;
    };
    // A stray of 9 pixels is under the limit and 10 is not. The last case holds still, and only
    // the window's answer blocks the click.
    const Case cases[] = {
        {"still", 0, false, 1}, {"9 px", 9, false, 1}, {"10 px", 10, false, 0}, {"switched off", 0, true, 0}};
    for (const Case& c : cases) {
        Rig rig;
        // The window number has to be nonzero, because the check ignores 0 and would leave the
        // gesture enabled.
        rig.sink.setCursorWindow(5, c.holdDisabled);
        int rightAt = -1;
        // 200 frames run past a second chance: the right click restarts the frame count, so hold
        // would pass 60 again at frame 128. With no release in between, only lastCode prevents
        // another right click.
        for (int f = 1; f <= 200; ++f) {
            // Without smoothing the stray is exact.
            rig.out.configure(0.8, false, true);
            rig.out.moveContact(1, {400 + (f >= 3 ? c.stray : 0), 400});
            const auto codes = rig.codes(1139);
            if (rightAt < 0 && std::count(codes.begin(), codes.end(), 30) > 0) rightAt = f;
        }
        const auto codes = rig.codes(1139);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 30), c.rightClicks) << c.name;
        if (c.rightClicks) {
            // hold starts counting at frame 3 and first exceeds 60 at frame 64.
            EXPECT_EQ(rightAt, 64) << c.name;
            // Up, then right click, right before the frame's move.
            const auto it = std::find(codes.begin(), codes.end(), 30);
            EXPECT_EQ(*(it - 1), 60) << c.name;
        }
    }
}

TEST(PointerOutput, TouchFramesInjectOneContactUntilASecondComesDown) {
    Rig rig(true);
    using P = std::array<ScreenPoint, 4>;
    rig.out.injectTouchFrame(P{{{100, 100}, {}, {}, {}}}, 0b0001);
    rig.out.injectTouchFrame(P{{{101, 100}, {}, {}, {}}}, 0b0001);
    // Contact 1 switches the output to frames of four. The next mask names contact 0 alone, yet
    // its frame still has four entries and reports the lift of contact 1.
    rig.out.injectTouchFrame(P{{{102, 100}, {500, 500}, {}, {}}}, 0b0011);
    rig.out.injectTouchFrame(P{{{103, 100}, {}, {}, {}}}, 0b0001);
    EXPECT_EQ(rig.out.contactState(0), kContactDown);
    EXPECT_EQ(rig.out.contactState(1), kContactUp);
    // Only contact 0 is down now, but the switch to four is still in force, so the lift sends a
    // frame of four and then a frame of one.
    rig.out.liftAllContacts();
    const auto recs = rig.sink.records();
    std::vector<size_t> sizes;
    for (const auto& r : recs)
        sizes.push_back(r.contacts.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 4, 4, 4, 1}));
    EXPECT_EQ(recs[0].contacts[0].flags, 0x10006u);
    EXPECT_EQ(recs[1].contacts[0].flags, 0x20006u);
    EXPECT_EQ(recs[2].contacts[1].flags, 0x10006u);
    EXPECT_EQ(recs[2].contacts[2].flags, 0x20002u); // hovering
    EXPECT_EQ(recs[3].contacts[1].flags, 0x40002u); // contact 1 lifted
    EXPECT_EQ(recs[4].contacts[0].flags, 0x40002u);
    EXPECT_EQ(rig.out.contactState(0), kContactUp);

    RecordingSink none(false);
    PointerOutput noTouch(none, 1280, 800);
    noTouch.injectTouchFrame(P{{{1, 1}, {}, {}, {}}}, 1);
    noTouch.liftAllContacts();
    EXPECT_EQ(none.size(), 0u);
}

TEST(PointerOutput, NoPenMessagesBeforeABoardRegistered) {
    RecordingSink sink;
    PointerOutput out(sink, 1280, 800);
    // Contact 1 has no mouse path, so without a target it sends nothing at all.
    out.moveContact(1, {10, 10});
    out.moveContact(0, {10, 10});
    for (const auto& r : sink.records())
        EXPECT_NE(r.kind, InputRecord::Pen);
    EXPECT_EQ(sink.size(), 2u); // contact 0 still drives the mouse (down, move)
}

} // namespace
