// The desktop pen's decision per press, driven by a script of hook reports against a fake clock
// and a fake injector: what is handed back to the desktop, what is drawn and what is recorded.
#include "whiteboard/widgets/desktop_pen_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the machine's requests as a compact trace; the clock is set by the script.
struct FakePeer : TDesktopPenPeer {
    uint32_t now = 10000;
    std::string injected; // "P" for a press, "R" for a release
    int penDowns = 0, penMoves = 0;
    bool waitTimer = false, dblTimer = false;
    int penCursorOn = 0, penCursorOff = 0;
    QPoint cursor, eraser;
    bool eraserVisible = false;
    int retracts = 0;

    uint32_t TickCount() override { return now; }
    void InjectButton(bool Down) override { injected += Down ? 'P' : 'R'; }
    void SetCursorPos(QPoint P) override { cursor = P; }
    void StartTimer(TPenTimer T) override { (T == TPenTimer::MouseWait ? waitTimer : dblTimer) = true; }
    void StopTimer(TPenTimer T) override { (T == TPenTimer::MouseWait ? waitTimer : dblTimer) = false; }
    void ShowPenCursor(bool Pen) override { ++(Pen ? penCursorOn : penCursorOff); }
    void RetractBars() override { ++retracts; }
    void PenDown(QPoint) override { ++penDowns; }
    void PenMove(QPoint) override { ++penMoves; }
    void PlaceEraser(QPoint P, bool Visible) override {
        eraser = P;
        eraserVisible = Visible;
    }
};

// One step of a script: d(own), m(ove), u(p) at (x, y); w: the hold timer fires when it runs;
// c: the double-click timer fires when it runs; t: the clock advances by x milliseconds.
struct Step {
    char op;
    int x = 0, y = 0;
};

struct Harness {
    FakePeer peer;
    TDesktopDrawing drawing;
    TDesktopPenMachine machine{peer, drawing};

    void Run(const std::vector<Step>& script, uint32_t extra) {
        for (const Step& s : script) {
            switch (s.op) {
            case 'd':
                machine.MouseDown({s.x, s.y}, extra);
                break;
            case 'm':
                machine.MouseMove({s.x, s.y}, extra);
                break;
            case 'u':
                machine.MouseUp({s.x, s.y}, extra);
                break;
            case 'w':
                if (peer.waitTimer) machine.MouseWaitElapsed();
                break;
            case 'c':
                if (peer.dblTimer) machine.CheckDblClickElapsed();
                break;
            case 't':
                peer.now += uint32_t(s.x);
                break;
            }
        }
    }
};

struct Case {
    const char* name;
    uint32_t extra;
    std::vector<Step> script;
    std::string injected; // handed back to the desktop, in order
    int penMoves;         // segments drawn
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // Pointer program: four still moves leave it undecided, the fifth decides "mouse", the
        // sixth hands the press on; the release follows.
        {"PointerFiveStillMovesHandOnNothingYet",
         PointerInputTag,
         {{'d', 100, 100},
          {'m', 101, 101},
          {'m', 102, 102},
          {'m', 100, 100},
          {'m', 101, 100},
          {'m', 102, 100}},
         "",
         0},
        {"PointerSixthStillMoveInjectsPress",
         PointerInputTag,
         {{'d', 100, 100},
          {'m', 100, 100},
          {'m', 100, 100},
          {'m', 100, 100},
          {'m', 100, 100},
          {'m', 100, 100},
          {'m', 100, 100},
          {'m', 100, 100},
          {'u', 100, 100}},
         "PR",
         0},
        {"PointerMoveOfThreePixelsDraws",
         PointerInputTag,
         {{'d', 100, 100}, {'m', 103, 100}, {'m', 110, 100}, {'m', 120, 105}, {'u', 120, 105}},
         "R",
         2},
        // Other sources: one pixel in y is a stroke, one in x is not; two in x are.
        {"OtherSourceOnePixelInYDraws",
         0x1234,
         {{'d', 50, 50}, {'m', 50, 51}, {'m', 50, 60}, {'u', 50, 60}},
         "R",
         1},
        {"OtherSourceOnePixelInXStaysUndecided",
         0x1234,
         {{'d', 50, 50}, {'m', 51, 50}, {'m', 51, 50}, {'u', 51, 50}},
         "R",
         0},
        {"OtherSourceTwoPixelsInXDraws",
         0x1234,
         {{'d', 50, 50}, {'m', 52, 50}, {'m', 60, 50}, {'u', 60, 50}},
         "R",
         1},
        // Plain mouse: a move before the hold timer keeps the press a stroke, even at rest.
        {"MouseMovedEarlyStaysStroke",
         PlainMouseTag,
         {{'d', 10, 10},
          {'t', 30},
          {'m', 11, 10},
          {'t', 200},
          {'w'},
          {'m', 11, 10},
          {'m', 30, 30},
          {'u', 30, 30}},
         "R",
         3},
        // Plain mouse held still for the timer: a real press; later moves only move the cursor.
        {"MouseHeldStillBecomesPress",
         PlainMouseTag,
         {{'d', 10, 10}, {'t', 100}, {'w'}, {'m', 40, 40}, {'m', 80, 80}, {'u', 80, 80}},
         "PR",
         0},
        // A plain click: only a release reaches the desktop.
        {"PlainClickInjectsOnlyRelease", PlainMouseTag, {{'d', 10, 10}, {'t', 50}, {'u', 10, 10}}, "R", 0},
        // Two clicks within the double-click time: press, release, press, release after the first
        // click's lone release.
        {"PlainDoubleClick",
         PlainMouseTag,
         {{'d', 10, 10}, {'t', 50}, {'u', 10, 10}, {'t', 100}, {'d', 10, 10}, {'t', 50}, {'u', 10, 10}},
         "RPRPR",
         0},
        // The limit itself (the double-click time is 400 ms here): releases 399 ms apart are a
        // double click, releases exactly 400 ms apart are two clicks.
        {"ReleasesOneBelowTheDoubleClickTimeApart",
         PlainMouseTag,
         {{'d', 10, 10}, {'u', 10, 10}, {'t', 399}, {'d', 10, 10}, {'u', 10, 10}},
         "RPRPR",
         0},
        {"ReleasesExactlyTheDoubleClickTimeApart",
         PlainMouseTag,
         {{'d', 10, 10}, {'u', 10, 10}, {'t', 400}, {'d', 10, 10}, {'u', 10, 10}},
         "RR",
         0},
        {"ClicksFurtherApartThanDoubleClickTime",
         PlainMouseTag,
         {{'d', 10, 10}, {'u', 10, 10}, {'t', 450}, {'d', 10, 10}, {'u', 10, 10}},
         "RR",
         0},
        // A second double click completed within 100 ms of the one handed on is not handed on;
        // once the 100 ms timer has run, the next one is.
        {"SecondDoubleClickWithin100msSwallowed",
         PlainMouseTag,
         {{'d', 1, 1},
          {'u', 1, 1},
          {'t', 20},
          {'d', 1, 1},
          {'u', 1, 1},
          {'t', 20},
          {'d', 1, 1},
          {'u', 1, 1},
          {'t', 20},
          {'d', 1, 1},
          {'u', 1, 1}},
         "RPRPR"
         "R"
         "R",
         0},
        {"DoubleClickAgainAfterTimer",
         PlainMouseTag,
         {{'d', 1, 1},
          {'u', 1, 1},
          {'t', 20},
          {'d', 1, 1},
          {'u', 1, 1},
          {'t', 100},
          {'c'},
          {'d', 1, 1},
          {'u', 1, 1},
          {'t', 20},
          {'d', 1, 1},
          {'u', 1, 1}},
         "RPRPR"
         "RPRPR",
         0},
        {"PointerDoubleClickHandedOn",
         PointerInputTag,
         {{'d', 5, 5}, {'u', 5, 5}, {'t', 80}, {'d', 5, 5}, {'u', 5, 5}},
         "RPRPR",
         0},
        {"OtherSourceDoubleClickNotHandedOn",
         0x42,
         {{'d', 5, 5}, {'u', 5, 5}, {'t', 80}, {'d', 5, 5}, {'u', 5, 5}},
         "RR",
         0},
    };
    return cases;
}

class DecisionTable : public ::testing::TestWithParam<Case> {};

TEST_P(DecisionTable, HandsBackAndDrawsAsExpected) {
    const Case& c = GetParam();
    Harness h;
    ASSERT_EQ(h.machine.DoubleClickTime, 400u) << "the rows at the limit are written for 400 ms";
    h.Run(c.script, c.extra);
    EXPECT_EQ(h.peer.injected, c.injected);
    EXPECT_EQ(h.peer.penMoves, c.penMoves);
    EXPECT_EQ(h.peer.cursor, QPoint(c.script.back().x, c.script.back().y))
        << "the cursor follows the reports";
}

INSTANTIATE_TEST_SUITE_P(DesktopPen, DecisionTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopPen, PointerHoldDecidesOnFifthStillMove) {
    Harness h;
    h.machine.MouseDown({100, 100}, PointerInputTag);
    for (int i = 1; i <= 4; ++i) {
        h.machine.MouseMove({101, 99}, PointerInputTag);
        EXPECT_EQ(h.machine.LucetraState, TDesktopPenMachine::psNone) << "move " << i;
        EXPECT_EQ(h.machine.WaitCount, 2 * i);
    }
    h.machine.MouseMove({102, 102}, PointerInputTag);
    EXPECT_EQ(h.machine.LucetraState, TDesktopPenMachine::psMouse);
    EXPECT_EQ(h.peer.injected, "");
    h.machine.MouseMove({102, 102}, PointerInputTag);
    EXPECT_EQ(h.peer.injected, "P");
    h.machine.MouseMove({150, 150}, PointerInputTag);
    EXPECT_EQ(h.peer.injected, "P") << "the press is handed on once";
}

TEST(DesktopPen, StrokeIsRecordedWithPenAndWindowSize) {
    Harness h;
    h.machine.PenColor = 0x0000FF; // red
    h.machine.PenWidth = 7;
    h.machine.NoteSize = QSize(1024, 768);
    h.Run({{'d', 10, 10},
           {'m', 20, 10},
           {'m', 30, 15},
           {'u', 30, 15},
           {'d', 50, 50},
           {'m', 60, 60},
           {'u', 60, 60}},
          PlainMouseTag);
    ASSERT_EQ(h.drawing.Masters.Count(), 2);
    ASSERT_EQ(h.drawing.Details.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(h.drawing.Masters[i]->Kind, ekFree);
        EXPECT_EQ(h.drawing.Masters[i]->EventID, i);
        EXPECT_EQ(h.drawing.Masters[i]->StrData, 0xFFFF);
        EXPECT_EQ(h.drawing.Details[i]->EventID, i);
        EXPECT_EQ(h.drawing.Details[i]->PenColor, 0x0000FF);
        EXPECT_EQ(h.drawing.Details[i]->PenWidth, 7);
        EXPECT_EQ(h.drawing.Details[i]->NoteWidth, 1024);
        EXPECT_EQ(h.drawing.Details[i]->NoteHeight, 768);
    }
    const std::vector<std::pair<int, TMouseBtn>> expected = {
        {0, mobDown}, {0, mobMove}, {0, mobMove}, {0, mobUp}, {1, mobDown}, {1, mobMove}, {1, mobUp}};
    ASSERT_EQ(h.drawing.Points.Count(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(h.drawing.Points[int(i)]->EventID, expected[i].first) << i;
        EXPECT_EQ(h.drawing.Points[int(i)]->MouseAction, expected[i].second) << i;
    }
    EXPECT_EQ(h.drawing.Points[2]->oP, (TMyPoint{30, 15}));
    EXPECT_TRUE(h.drawing.ErasePoints.IsEmpty());
}

TEST(DesktopPen, EraserRecordsItsWidthAndDrawsNothing) {
    Harness h;
    h.machine.EraserMode = true;
    h.machine.PenWidth = 3;
    // A hover move before the press, the press, its path, and a hover move after the release.
    h.Run({{'m', 5, 5}, {'d', 10, 10}, {'m', 20, 20}, {'m', 30, 30}, {'u', 30, 30}, {'m', 90, 90}},
          PlainMouseTag);
    EXPECT_EQ(h.peer.penDowns + h.peer.penMoves, 0);
    EXPECT_EQ(h.peer.injected, "") << "erasing hands nothing to the desktop";
    ASSERT_EQ(h.drawing.Masters.Count(), 1);
    EXPECT_EQ(h.drawing.Masters[0]->Kind, ekFreeEraser);
    EXPECT_EQ(h.drawing.Details[0]->PenWidth, 40);
    EXPECT_TRUE(h.drawing.Points.IsEmpty());
    ASSERT_EQ(h.drawing.ErasePoints.Count(), 4) << "hover moves outside a press are not erasures";
    EXPECT_EQ(h.drawing.ErasePoints[3]->MouseAction, mobUp);
    EXPECT_FALSE(h.peer.eraserVisible);
    EXPECT_EQ(h.peer.retracts, 1);
}

TEST(DesktopPen, ReleaseWithoutPressRecordsForNoEvent) {
    Harness h;
    h.machine.MouseUp({3, 4}, PlainMouseTag);
    ASSERT_EQ(h.drawing.Points.Count(), 1);
    EXPECT_EQ(h.drawing.Points[0]->EventID, 0xFFFF);
    EXPECT_EQ(h.peer.injected, "R");
}

TEST(DesktopPen, PenCursorSwitchesOnlyOnChange) {
    Harness h;
    h.machine.SetPenCursors();
    h.machine.SetPenCursors();
    EXPECT_EQ(h.peer.penCursorOn, 1);
    // A pointer press held still restores the desktop's cursors; the release brings the pen back.
    h.Run({{'d', 1, 1}, {'m', 1, 1}, {'m', 1, 1}, {'m', 1, 1}, {'m', 1, 1}, {'m', 1, 1}}, PointerInputTag);
    EXPECT_EQ(h.peer.penCursorOff, 1);
    EXPECT_EQ(h.machine.CursorState, TDesktopPenMachine::csSystem);
    h.machine.MouseUp({1, 1}, PointerInputTag);
    EXPECT_EQ(h.peer.penCursorOn, 2);
    h.machine.RestoreCursors();
    h.machine.RestoreCursors();
    EXPECT_EQ(h.peer.penCursorOff, 2);
}

} // namespace

namespace {

TEST(DesktopPenSources, DeviceNamesTellTheSource) {
    const std::pair<const char*, uint32_t> rows[] = {
        {"Vantorix pointer mouse (tag FFFE)", PointerInputTag},
        {"Vantorix pointer touch (tag FFFE)", PointerInputTag},
        {"Virtual core XTEST pointer", vx::desktop::kOtherSourceTag},
        {"Logitech USB Optical Mouse", PlainMouseTag},
        {"SynPS/2 Synaptics TouchPad", PlainMouseTag},
        {"", PlainMouseTag},
    };
    for (const auto& [name, tag] : rows)
        EXPECT_EQ(vx::desktop::SourceTag(name), tag) << name;
    EXPECT_NE(vx::desktop::kOtherSourceTag, PlainMouseTag);
    EXPECT_NE(vx::desktop::kOtherSourceTag, PointerInputTag);
}

} // namespace
