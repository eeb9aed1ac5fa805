/*
 * The tests feed TTabletPen with made-up Qt tablet events and hand-filled packets, then read back
 * its context record and its packet queue. They cover both orders of the two things a context
 * needs: TabletInit before the first stylus event, and the event before TabletInit. A context
 * handle of 0 means that no context is open, and packets pushed in that state are dropped. The
 * QGuiApplication behind the screen size is created once, before the first test, and shared by all
 * of them.
 */
#include "whiteboard/render/tablet_pen.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tablet reader asks the window system for its devices and the screen size.
class GuiAppEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        // Qt picks its platform plugin while QGuiApplication is constructed, so the variable must
        // be set first. A value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps references to argc and argv for its whole life, so they are static
        // and not locals of SetUp.
        static int argc = 1;
        static char name[] = "test_wb_pens";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Ends the application after the last test, while main is still running, instead of leaving it
    // to static destruction.
    void TearDown() override { app.reset(); }
    std::unique_ptr<QGuiApplication> app;
};
// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the pointer and deletes it.
testing::Environment* const gGuiApp = testing::AddGlobalTestEnvironment(new GuiAppEnvironment);

struct Stylus {
    QPointingDevice device{"test stylus",
                           77,
                           QInputDevice::DeviceType::Stylus,
                           QPointingDevice::PointerType::Pen,
                           QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                           1,
                           3};

    // The event keeps a pointer to the device member, so the Stylus must outlive the events made
    // from it. Without a button the event also reports no button held, as for a hovering move.
    QTabletEvent Event(QEvent::Type type, QPointF global, qreal pressure,
                       Qt::MouseButton button = Qt::NoButton) {
        return QTabletEvent(type, &device, global, global, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                            button == Qt::NoButton ? Qt::NoButton : Qt::MouseButtons(button));
    }
};

// Builds a packet without going through a Qt event. The x value doubles as a serial number, which
// lets the queue test tell which packets survived.
TTabletPacket RawPacket(int x, uint32_t pressure) {
    TTabletPacket p;
    p.pkCursor = 1;
    p.pkX = x;
    p.pkNormalPressure = pressure;
    return p;
}

} // namespace

TEST(TabletPen, WithoutAStylusNoContextOpensAndNothingIsQueued) {
    TTabletPen tablet;
    EXPECT_EQ(tablet.PenStress, 1024);
    EXPECT_FALSE(tablet.PacketReaderBound());
    // Asking for an enabled context fails while no stylus is known, and the handle stays 0.
    EXPECT_FALSE(tablet.TabletInit(true));
    EXPECT_EQ(tablet.hTablet(), 0u);
    // The record is still filled.
    EXPECT_STREQ(tablet.lcMine().lcName, "Vantorix Pen Computing");
    EXPECT_EQ(tablet.lcMine().lcPktData, 0x05E0u);

    tablet.PushPacket(RawPacket(5, 500));
    TTabletPacket buffer[32];
    EXPECT_EQ(tablet.WTPacketsGet(tablet.hTablet(), 32, buffer), 0);
    tablet.Disable();
    EXPECT_FALSE(tablet.Disabled()); // nothing to disable
    tablet.TabletUnInit();
    EXPECT_EQ(tablet.hTablet(), 0u);
}

TEST(TabletPen, FirstTabletEventOpensTheRequestedContextAndQueuesPressure) {
    Stylus stylus;
    TTabletPen tablet;
    ASSERT_FALSE(tablet.TabletInit(true)); // no stylus known yet
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QSize screen = QGuiApplication::primaryScreen()->size();

    // This first event makes the stylus known, which completes the earlier TabletInit(true). Its
    // own packet is queued as well, so the four events of this test yield four packets.
    tablet.PushTabletEvent(stylus.Event(QEvent::TabletPress, {12.5, 40}, 0.5, Qt::LeftButton));
    EXPECT_TRUE(tablet.PacketReaderBound());
    ASSERT_NE(tablet.hTablet(), 0u);
    EXPECT_FALSE(tablet.Disabled());
    EXPECT_TRUE(tablet.ContextEnabled());

    const tagLOGCONTEXTA& ctx = tablet.lcMine();
    EXPECT_STREQ(ctx.lcName, "Vantorix Pen Computing");
    EXPECT_EQ(ctx.lcOptions & 0x0004u, 0x0004u); // messages to the owner window
    EXPECT_EQ(ctx.lcOptions & 0x0001u, 0x0001u); // still a system context
    EXPECT_EQ(ctx.lcPktData, 0x05E0u);
    EXPECT_EQ(ctx.lcPktMode, 0x0040u);
    EXPECT_EQ(ctx.lcMoveMask, 0x05E0u);
    EXPECT_EQ(ctx.lcBtnUpMask, ctx.lcBtnDnMask);
    EXPECT_EQ(ctx.lcOutOrgX, 0);
    EXPECT_EQ(ctx.lcOutOrgY, 0);
    // The output area has ten units per screen pixel, so packet positions keep a tenth of a pixel:
    // x 12.5 arrives as 125.
    EXPECT_EQ(ctx.lcOutExtX, screen.width() * 10);
    EXPECT_EQ(ctx.lcOutExtY, screen.height() * 10);

    // An event's point lives in its device, so each event is handed over before the next is made.
    tablet.PushTabletEvent(stylus.Event(QEvent::TabletMove, {13, 41}, 1.0));
    tablet.PushTabletEvent(stylus.Event(QEvent::TabletMove, {14, 41}, 0.25));
    tablet.PushTabletEvent(stylus.Event(QEvent::TabletRelease, {14, 42}, 0.0, Qt::LeftButton));

    TTabletPacket buffer[32];
    ASSERT_EQ(tablet.WTPacketsGet(tablet.hTablet(), 32, buffer), 4);
    // Pressure is scaled by 1024, so 0.5 gives 512 and 0.25 gives 256. The high word of the
    // buttons is 2 for the press, 1 for the release and 0 for a plain move.
    struct Want {
        uint32_t pressure, buttons;
        int x, y;
    } want[] = {{512, 2u << 16, 125, 400}, {1024, 0, 130, 410}, {256, 0, 140, 410}, {0, 1u << 16, 140, 420}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buffer[i].pkNormalPressure, want[i].pressure);
        EXPECT_EQ(buffer[i].pkButtons, want[i].buttons);
        EXPECT_EQ(buffer[i].pkX, want[i].x);
        EXPECT_EQ(buffer[i].pkY, want[i].y);
        EXPECT_EQ(buffer[i].pkCursor, 1u);
    }
    // Read packets leave the queue.
    EXPECT_EQ(tablet.WTPacketsGet(tablet.hTablet(), 32, buffer), 0);
    // Proximity events show the stylus but carry no packet.
    tablet.PushTabletEvent(stylus.Event(QEvent::TabletEnterProximity, {0, 0}, 0));
    EXPECT_EQ(tablet.QueuedPackets(), 0);
}

TEST(TabletPen, DisableAndEnableToggleTheContext) {
    Stylus stylus;
    TTabletPen tablet;
    tablet.PushTabletEvent(stylus.Event(QEvent::TabletMove, {1, 1},
                                        0.5)); // the stylus is known before the board asks for a context
    // With false the call still succeeds and opens a context, but leaves it disabled until Enable.
    ASSERT_TRUE(tablet.TabletInit(false));
    EXPECT_TRUE(tablet.Disabled());
    EXPECT_FALSE(tablet.ContextEnabled());
    EXPECT_FALSE(tablet.ContextOnTop());
    tablet.PushPacket(RawPacket(1, 100)); // a disabled context receives nothing
    EXPECT_EQ(tablet.QueuedPackets(), 0);

    tablet.Enable();
    EXPECT_FALSE(tablet.Disabled());
    EXPECT_TRUE(tablet.ContextEnabled());
    EXPECT_TRUE(tablet.ContextOnTop());
    tablet.PushPacket(RawPacket(2, 100));
    EXPECT_EQ(tablet.QueuedPackets(), 1);

    // One packet is waiting at this point, so the empty queue checked below shows that Disable
    // discards it.
    tablet.Disable();
    EXPECT_TRUE(tablet.Disabled());
    EXPECT_FALSE(tablet.ContextEnabled());
    EXPECT_FALSE(tablet.ContextOnTop());
    EXPECT_EQ(tablet.QueuedPackets(), 0); // stale packets are not read after a later Enable

    tablet.Enable();
    tablet.TabletUnInit();
    EXPECT_EQ(tablet.hTablet(), 0u);
    TTabletPacket buffer[4];
    // A nonzero handle reads nothing either once the context is closed.
    EXPECT_EQ(tablet.WTPacketsGet(1, 4, buffer), 0);
}

TEST(TabletPen, QueueKeepsTheNewestPacketsAndReadsAtMostTheAskedCount) {
    Stylus stylus;
    TTabletPen tablet;
    tablet.PushTabletEvent(stylus.Event(QEvent::TabletMove, {1, 1}, 0.5));
    ASSERT_TRUE(tablet.TabletInit(true));
    TTabletPacket buffer[32];
    // Reads until the queue is empty, so that the counts below depend only on the packets pushed
    // next.
    while (tablet.WTPacketsGet(tablet.hTablet(), 32, buffer) > 0) {
    }

    // More packets than the queue holds, numbered 0 to 199. The oldest are dropped, so the first
    // one left has number 200 - kQueueSize.
    for (int i = 0; i < 200; ++i)
        tablet.PushPacket(RawPacket(i, 10));
    EXPECT_EQ(tablet.QueuedPackets(), vx::tablet::kQueueSize);
    ASSERT_EQ(tablet.WTPacketsGet(tablet.hTablet(), 32, buffer), 32);
    EXPECT_EQ(buffer[0].pkX, 200 - vx::tablet::kQueueSize);
    EXPECT_EQ(buffer[31].pkX, 200 - vx::tablet::kQueueSize + 31);
    // A read removes just the packets it returned; the rest stay queued.
    EXPECT_EQ(tablet.QueuedPackets(), vx::tablet::kQueueSize - 32);
    // Another context handle reads nothing.
    EXPECT_EQ(tablet.WTPacketsGet(tablet.hTablet() + 1, 32, buffer), 0);
}
