// The pen state machines: down, move, up, click, right click, for the mouse pen and posted pens,
// and the two smoothers.
#include "platform/inject/recording_sink.h"
#include "pointer1/output/pen_output.h"

#include <gtest/gtest.h>

using namespace vx::p1;
using vx::inject::InputRecord;

namespace {

// The tests feed pen positions to a CPenOutput that writes into a recording sink, then read the
// records back as event codes. MovePen is one sample with the pen present and ReleasePen one
// without it, so durations are counted in calls and no test waits. Pens holds the sink and the
// output, and its codes() brings the mouse input of pen 0 and the posted messages of the other
// pens to the same codes. The smoothers are tested on their own.
constexpr uint32_t kWindow = 77;

struct Pens {
    explicit Pens(int count = 8) : out(sink, count, 1280, 800) {
        out.SetScreenRect({0, 0, 1280, 800});
        out.SetMode(2, 0.8, true);
        out.setTargetWindow(kWindow);
    }
    // The event codes pen `pen` produced (mouse flags translated back to codes for pen 0).
    std::vector<int> codes(int pen) const {
        std::vector<int> c;
        for (const auto& r : sink.records()) {
            if (pen == 0 && r.kind == InputRecord::Mouse) {
                // Drops 0x8000, the absolute-position flag, so that only movement and buttons are
                // compared.
                const uint32_t f = r.flags & 0x7FFF;
                // The flags are sums of the Windows mouse bits: 1 move, 2 left down, 4 left up, 8
                // right down, 0x10 right up. So 0x19 is a move with a whole right click, and 7 a
                // move with a whole left click. Other sums become -1 and show up in the list.
                c.push_back(f == 1      ? 10
                            : f == 0x19 ? 30
                            : f == 3    ? 50
                            : f == 4    ? 60
                            : f == 7    ? 70
                            : f == 6    ? 80
                                        : -1);
            } else if (pen > 0 && r.kind == InputRecord::Pen &&
                       r.message == 1138u + static_cast<uint32_t>(pen)) {
                // Posted pens carry the code itself in lParam; the message number tells the pen,
                // 1139 for pen 1.
                c.push_back(static_cast<int>(r.lParam));
            }
        }
        return c;
    }
    // The 1-based sample at which `code` first appeared, counting samples by their move (10).
    int sampleOf(int pen, int code) const {
        // The moves before the code belong to finished samples, hence the + 1: in 50, 10, 10, 60,
        // 30 the right click is at sample 3. A code that never came gives -1.
        int sample = 0;
        for (int c : codes(pen)) {
            if (c == 10) ++sample;
            if (c == code) return sample + 1;
        }
        return -1;
    }
    // Declared before out, which is built on it; members are destroyed in reverse, so the sink
    // outlives the output.
    vx::inject::RecordingSink sink;
    CPenOutput out;
};

} // namespace

TEST(P1PenOutput, PressAndHoldBecomesARightClick) {
    for (int pen : {0, 1, 7}) {
        Pens p;
        for (int i = 0; i < 60; ++i)
            p.out.MovePen(pen, 400, 300);
        const auto codes = p.codes(pen);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes[0], 50);
        EXPECT_EQ(p.sampleOf(pen, 30), pen == 0 ? 29 : 54) << pen;
        // The up comes right before the right click, and nothing presses again while held.
        const auto rc = std::find(codes.begin(), codes.end(), 30);
        ASSERT_NE(rc, codes.end());
        EXPECT_EQ(*(rc - 1), 60);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 50), 1);
    }
}

TEST(P1PenOutput, QuickSecondPressIsOneClickUnlessTheBoardIsShown) {
    struct Case {
        int pen, distance;
        bool boardShown;
        bool click;
    };
    // A second press 10 pixels away makes a click and one 25 away does not; a visible drawing
    // window rules the click out at 10 as well.
    const Case cases[] = {{0, 10, false, true}, {0, 10, true, false}, {0, 25, false, false},
                          {2, 10, false, true}, {7, 10, false, true}, {7, 10, true, false}};
    for (const Case& c : cases) {
        Pens p;
        p.out.setDrawingWindowVisible(c.boardShown);
        p.out.MovePen(c.pen, 400, 300);
        p.out.ReleasePen(c.pen);
        p.out.MovePen(c.pen, 400 + c.distance, 300);
        p.out.ReleasePen(c.pen);
        const auto codes = p.codes(c.pen);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 70), c.click ? 1 : 0) << c.pen << " " << c.distance;
        // A click replaces the second down, so one 50 remains; without it both presses send their
        // own.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 50), c.click ? 1 : 2) << c.pen;
    }
    // The mouse click lands where the first press went down, as one input.
    Pens p;
    p.out.MovePen(0, 400, 300);
    p.out.ReleasePen(0);
    p.sink.clear();
    p.out.MovePen(0, 410, 300);
    const auto r = p.sink.records();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].flags, 0x8007u);
    // 400 scales to 20479; the second press at 410 would give 20991.
    EXPECT_EQ(r[0].dx, 400 * 65535 / 1280);
    EXPECT_EQ(r[0].extraInfo, 0xFFFEu);
    p.sink.clear();
    p.out.ReleasePen(0); // the click already let go: no second up
    for (const auto& x : p.sink.records())
        EXPECT_EQ(x.flags & 0x4u, 0u);
}

TEST(P1PenOutput, ADoubleClickAttemptEndsAfterTwentyFiveCallsWithoutThePen) {
    Pens p;
    p.out.MovePen(1, 400, 300);
    // The first call lets the pen go, and the other 25 pass without it.
    for (int i = 0; i < 26; ++i)
        p.out.ReleasePen(1);
    p.out.MovePen(1, 400, 300);
    const auto codes = p.codes(1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 70), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 50), 2);
}

TEST(P1PenOutput, AWanderingFirstPressIsNoDoubleClick) {
    Pens p;
    for (int i = 0; i < 5; ++i)
        p.out.MovePen(3, 400 + i, 300);
    p.out.ReleasePen(3);
    // Only 1 pixel from where the first press began, so distance is not the obstacle; the first
    // press is, having run from 400 to 404.
    p.out.MovePen(3, 401, 300);
    const auto codes = p.codes(3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 70), 0);
}

TEST(P1PenOutput, TheRectangleIncludesItsRightAndBottomEdges) {
    struct Case {
        int x, y;
        bool inside;
    };
    // The left and top edges are outside and the right and bottom ones inside, so x may be 1 to
    // 1280.
    const Case cases[] = {
        {0, 300, false}, {400, 0, false}, {1280, 300, true}, {400, 800, true}, {1281, 300, false}};
    for (const Case& c : cases) {
        Pens p;
        p.out.MovePen(1, c.x, c.y);
        EXPECT_EQ(!p.codes(1).empty(), c.inside) << c.x << "," << c.y;
    }
}

TEST(P1PenOutput, PenMessagesCarryThePointInWParam) {
    Pens p;
    p.out.MovePen(1, 300, 200);
    const auto r = p.sink.records();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].message, 1139u);
    EXPECT_EQ(r[0].window, kWindow);
    EXPECT_EQ(r[0].wParam, (300u << 16) | 200u);
    // A four-pen output has no pen 4; a pen without a target window posts nothing.
    Pens four(4);
    four.out.MovePen(4, 300, 200);
    // Cleared only after the call for pen 4, so that call is refused for its number and the next
    // one for the window.
    four.out.setTargetWindow(0);
    four.out.MovePen(1, 300, 200);
    EXPECT_TRUE(four.sink.records().empty());
}

TEST(P1PenOutput, Smoothers) {
    CPointHistory h;
    h.add({100, 100});
    EXPECT_EQ(h.curvePoint(0.8), (IntPoint{100, 100}));
    h.add({200, 100});
    // The newest point weighs t^9.
    const IntPoint mid = h.curvePoint(0.8);
    // 0.8 to the ninth is about 0.134, so a step of 100 moves the curve to about 113.
    EXPECT_GT(mid.x, 100 + 10);
    EXPECT_LT(mid.x, 200);
    EXPECT_EQ(h.curvePoint(1.0).x, 200);
    EXPECT_EQ(h.curvePoint(0.0).x, 100);

    CBezierSmoother b;
    b.add({0, 0});
    b.add({100, 0});
    b.add({100, 100});
    // The three points weigh 1/4, 1/2 and 1/4 at 0.5: x is 50 + 25 and y is 25.
    EXPECT_EQ(b.curvePoint(0.5), (IntPoint{75, 25}));
    EXPECT_EQ(b.curvePoint(1.0), (IntPoint{100, 100}));
    b.add({100, 100}); // the same point again changes nothing
    // Had the repeated point been stored, the oldest would have dropped out and the result would
    // be (100, 75).
    EXPECT_EQ(b.curvePoint(0.5), (IntPoint{75, 25}));
}
