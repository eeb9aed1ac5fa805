// On a real X server: a window shaped from its background picture lets a click in its cut-away
// corner through to the window below, and keeps the clicks on its ring.
#include "platform/testing/qt_app.h"
#include "platform/testing/xvfb_server.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/render/bitmap_region.h"
#include "whiteboard/widgets/drawn_faces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct CountingWindow : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void Wait(int Ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(WindowShapeOnX, ClickInTheCutAwayCornerReachesTheWindowBelow) {
    static vx::testing::TXvfbServer server;
    std::string error;
    if (QCoreApplication::instance() || !server.Start(640, 480, &error))
        GTEST_SKIP() << "no virtual X server: " << error;
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    vx::testing::TestApp();
    RegisterDrawnResources();

    CountingWindow below;
    below.setWindowFlags(Qt::FramelessWindowHint);
    below.setGeometry(0, 0, 400, 400);
    below.show();
    Wait(300);
    CountingWindow bar;
    bar.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    bar.setGeometry(0, 0, 185, 185);
    bar.setMask(BitmapToRegion(FindPngResource("floatmenu_bg")));
    bar.show();
    Wait(300);

    auto click = [&](int X, int Y) {
        vx::testing::RunProgram({"xdotool", "mousemove", std::to_string(X), std::to_string(Y), "click", "1"});
        Wait(300);
    };
    click(3, 3); // the cut-away corner
    EXPECT_EQ(below.presses, 1);
    EXPECT_EQ(bar.presses, 0);
    click(92, 92); // the centre of the ring
    EXPECT_EQ(bar.presses, 1);
    EXPECT_EQ(below.presses, 1);
    click(300, 300); // beside the bar
    EXPECT_EQ(below.presses, 2);
}
