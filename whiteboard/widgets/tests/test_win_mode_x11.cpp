// The desktop tool bar on a virtual X server of the test's own, driven with xdotool (whose input
// arrives through the server's test device): only the bars show over a test window, a stroke
// drawn over it shows and swallows the press, a press held still reaches the window (also from
// an input device other than the test device), and the region capture copies the screen without
// its marching ants.
#include "platform/testing/event_pump.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/x_test_pointer.h"
#include "platform/testing/xvfb_server.h"
#include "whiteboard/model/desktop_drawing.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/capture_rect_form.h"
#include "whiteboard/widgets/drawn_faces.h"
#include "whiteboard/widgets/tests/fake_desktop_board.h"
#include "whiteboard/widgets/win_mode.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The desktop under the tool bar: a pattern every pixel of which can be told apart from its
// neighbours, and a count of the presses and releases it receives.
QRgb Pattern(int x, int y) {
    return qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xC0);
}

struct Desktop : QWidget {
    int presses = 0, releases = 0;
    QImage picture;
    Desktop() {
        setWindowFlags(Qt::FramelessWindowHint);
        picture = QImage(1024, 768, QImage::Format_RGB32);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                picture.setPixel(x, y, Pattern(x, y));
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

void Wait(int Ms) {
    vx::testing::RunEventsFor(Ms);
}

void Xdo(std::vector<std::string> Args, int AfterMs = 40) {
    Args.insert(Args.begin(), "xdotool");
    vx::testing::RunProgram(Args);
    Wait(AfterMs);
}

void MoveTo(int X, int Y, int AfterMs = 40) {
    Xdo({"mousemove", std::to_string(X), std::to_string(Y)}, AfterMs);
}

// A press through the test device held still at X, Y: moves within a pixel count as holding
// still; the fifth decides, the sixth hands the press on.
void PressHeldStill(int X, int Y) {
    for (int i = 0; i < 7; ++i)
        MoveTo(i % 2 ? X : X + 1, Y);
    Wait(200);
}

QImage Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

struct WinModeOnX : ::testing::Test {
    static void SetUpTestSuite() {
        static vx::testing::TXvfbServer server;
        std::string error;
        if (QCoreApplication::instance() || !server.Start(1024, 768, &error)) return;
        setenv("DISPLAY", server.Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        vx::testing::TestApp();
        RegisterDrawnResources();
        ok = true;
    }
    void SetUp() override {
        if (!ok) GTEST_SKIP() << "no virtual X server";
        ConfigInfo.UseDual = false;
        desktop = std::make_unique<Desktop>();
        desktop->setGeometry(0, 0, 1024, 768);
        desktop->show();
        Wait(300);
    }
    void TearDown() override {
        if (bar) bar->close();
        bar.reset();
        desktop.reset();
        Wait(100);
    }
    void ShowBar(int Tag) {
        bar = std::make_unique<TfrmWinMode>(&board);
        bar->SetTag(Tag);
        bar->setGeometry(0, 0, 1024, 768);
        bar->show();
        Wait(100);
        bar->FormSetting();
        Wait(300);
    }
    static inline bool ok = false;
    FakeBoard board;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<TfrmWinMode> bar;
};

TEST_F(WinModeOnX, OnlyTheBarsCoverTheDesktop) {
    for (int tag : {1, 2}) {
        SCOPED_TRACE(tag);
        ShowBar(tag);
        const QImage shot = Screen();
        int covered = 0;
        for (int y = 0; y < 768; y += 8)
            for (int x = 0; x < 1024; x += 8)
                covered += shot.pixel(x, y) != Pattern(x, y);
        // The two bars peek 15 pixels each at the edges: 2 of every 128 columns sampled.
        EXPECT_GT(covered, 0);
        EXPECT_LE(covered, 2 * 2 * 96 + 10) << "only the bars' edges cover the desktop";
        EXPECT_NE(shot.pixel(5, 384), Pattern(5, 384)) << "the left bar";
        EXPECT_NE(shot.pixel(1018, 384), Pattern(1018, 384)) << "the right bar";
        EXPECT_EQ(shot.pixel(512, 384), Pattern(512, 384));
        bar->close();
        Wait(100);
    }
}

TEST_F(WinModeOnX, StrokeOverTheDesktopShowsAndKeepsThePress) {
    ShowBar(2);
    ASSERT_TRUE(bar->HookRunning()) << bar->DrawingUnavailable().toStdString();
    bar->SetPenColor(0x0000FF); // red
    bar->SetPenWidth(6);
    MoveTo(300, 300);
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= 20; ++i)
        MoveTo(300 + 10 * i, 300 + 5 * i, 15);
    Xdo({"mouseup", "1"}, 300);
    EXPECT_EQ(desktop->presses, 0) << "a stroke never reaches the desktop";
    ASSERT_EQ(bar->Drawing().Masters.Count(), 1);
    EXPECT_EQ(bar->Drawing().Masters[0]->Kind, ekFree);
    EXPECT_GE(bar->Drawing().Points.Count(), 10);

    // Along the stroke: red where it was drawn, and never a pixel of the window that was not
    // painted (black), also after the bars changed the window's shape.
    auto check = [](const QImage& shot) {
        int red = 0, black = 0;
        for (int x = 330; x <= 480; x += 10) {
            const int y = 300 + (x - 300) / 2;
            bool found = false;
            for (int dy = -4; dy <= 4; ++dy) {
                const QRgb p = shot.pixel(x, y + dy);
                found = found || (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60);
                black += (p & 0xFFFFFF) == 0;
            }
            red += found;
        }
        EXPECT_GE(red, 13) << "the stroke shows over the desktop";
        EXPECT_EQ(black, 0);
    };
    const QImage shot = Screen();
    check(shot);
    EXPECT_EQ(shot.pixel(700, 200), Pattern(700, 200)) << "away from the stroke the desktop shows";
    bar->SlideOut(false);
    Wait(300);
    check(Screen());
    EXPECT_NE(Screen().pixel(40, 384), Pattern(40, 384)) << "the left bar is out";
    // The eraser: dragged along the stroke's first half, it takes that half away.
    bar->EraserClick();
    MoveTo(300, 300);
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= 10; ++i)
        MoveTo(300 + 10 * i, 300 + 5 * i, 15);
    Xdo({"mouseup", "1"}, 300);
    ASSERT_EQ(bar->Drawing().Masters.Count(), 2);
    EXPECT_EQ(bar->Drawing().Masters[1]->Kind, ekFreeEraser);
    EXPECT_EQ(bar->Drawing().Details[1]->PenWidth, 40);
    const QImage erased = Screen();
    for (int x = 330; x <= 380; x += 10)
        EXPECT_EQ(erased.pixel(x, 300 + (x - 300) / 2), Pattern(x, 300 + (x - 300) / 2)) << x;
    EXPECT_NE(erased.pixel(460, 380), Pattern(460, 380)) << "the other half stays";

    // Erase all, confirmed: the pen rests while the question is open (its clicks must reach
    // the question), the stroke goes from the screen and is marked deleted.
    ConfigInfo.ConfirmAllEraser = true;
    bool hookedDuringQuestion = true;
    board.onAsk = [&] { hookedDuringQuestion = bar->HookRunning(); };
    bar->EraseAllClick();
    ConfigInfo.ConfirmAllEraser = false;
    Wait(200);
    EXPECT_FALSE(hookedDuringQuestion);
    EXPECT_TRUE(bar->HookRunning());
    EXPECT_EQ(Screen().pixel(460, 380), Pattern(460, 380));
    EXPECT_TRUE(bar->Drawing().Details[0]->Deleted);
}

TEST_F(WinModeOnX, PressHeldStillReachesTheWindowBelow) {
    ShowBar(2);
    ASSERT_TRUE(bar->HookRunning());
    MoveTo(700, 500);
    Xdo({"mousedown", "1"});
    EXPECT_EQ(desktop->presses, 0) << "undecided: the press is held back";
    PressHeldStill(700, 500);
    EXPECT_EQ(desktop->presses, 1);
    Xdo({"mouseup", "1"}, 300);
    EXPECT_EQ(desktop->releases, 1);
    EXPECT_EQ(bar->Drawing().Points.Count(), 2) << "only the press and the release were recorded";
    // The catching window is back: the next stroke is swallowed again.
    MoveTo(200, 200);
    Xdo({"mousedown", "1"});
    MoveTo(260, 230);
    Xdo({"mouseup", "1"}, 200);
    EXPECT_EQ(desktop->presses, 1);
}

// The server's own mouse device stands in for the teacher's mouse: its held button keeps the
// core pointer's button down, which the handed-back press must get past.
TEST_F(WinModeOnX, PressHeldStillOnAMouseReachesTheWindowBelow) {
    vx::testing::TXTestPointer mouse;
    std::string error;
    ASSERT_TRUE(mouse.Open("Xvfb mouse", &error)) << error;
    ShowBar(2);
    ASSERT_TRUE(bar->HookRunning());
    mouse.MoveTo(700, 500);
    Wait(40);
    mouse.Button(true);
    Wait(20);
    EXPECT_EQ(desktop->presses, 0) << "undecided: the press is held back";
    Wait(300); // held still past the mouse's wait: the press goes on to the window
    EXPECT_EQ(desktop->presses, 1);
    EXPECT_TRUE(mouse.CorePointerButtonDown()) << "the window holds the handed-back press";
    mouse.MoveTo(720, 510); // dragging in the window
    Wait(40);
    mouse.Button(false);
    Wait(300);
    EXPECT_EQ(desktop->releases, 1) << "the mouse's own release ends the press";
    EXPECT_FALSE(mouse.CorePointerButtonDown()) << "no button stays down";
    EXPECT_EQ(bar->Drawing().Points.Count(), 2) << "only the press and the release were recorded";
    // The catching window is back and the pointer free: a stroke with the mouse is drawn and
    // swallowed, and a click with the test device still works.
    mouse.MoveTo(200, 200);
    Wait(40);
    mouse.Button(true);
    for (int i = 1; i <= 6; ++i) {
        mouse.MoveTo(200 + 10 * i, 200 + 5 * i);
        Wait(15);
    }
    mouse.Button(false);
    Wait(200);
    EXPECT_EQ(desktop->presses, 1);
    EXPECT_EQ(bar->Drawing().Masters.Count(), 2);
    EXPECT_FALSE(mouse.CorePointerButtonDown());
    MoveTo(600, 300);
    Xdo({"mousedown", "1"});
    PressHeldStill(600, 300);
    EXPECT_EQ(desktop->presses, 2);
    Xdo({"mouseup", "1"}, 300);
    EXPECT_EQ(desktop->releases, 2);
}

TEST_F(WinModeOnX, RegionCaptureCopiesTheScreenWithoutTheAnts) {
    TCaptureRectForm form(false);
    form.show();
    Wait(300);
    MoveTo(100, 120);
    Xdo({"mousedown", "1"});
    MoveTo(180, 160);
    MoveTo(260, 200, 350); // a few ant steps
    const QImage during = Screen();
    int ants = 0;
    for (int x = 101; x < 259; ++x)
        ants += qRed(during.pixel(x, 120)) == 255 && qGreen(during.pixel(x, 120)) == 0;
    EXPECT_GT(ants, 30) << "the frame shows while dragging";
    Xdo({"mouseup", "1"}, 200);
    ASSERT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(form.RectBitmap.size(), QSize(160, 80));
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 160; ++x)
            wrong += (form.RectBitmap.pixel(x, y) & 0xFFFFFF) != (Pattern(100 + x, 120 + y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(form.ScreenToBitmapX(150), 50);
    EXPECT_EQ(form.ScreenToBitmapY(130), 10);
}

} // namespace
