// The track bar: its range rules, its geometry, values from the mouse, and what it paints.
#include "player/shell/corvel_tracker.h"

#include "platform/testing/qt_app.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

struct AppFirst {
    AppFirst() { vx::testing::TestApp(); }
};

// A 150 x 10 seek bar with a 10-pixel thumb, as the main window's.
struct Tracker : ::testing::Test, AppFirst {
    void SetUp() override {
        t.resize(150, 10);
        t.SetTumbWidth(10);
        t.SetTumbHeight(8);
        t.SetTrackHeight(6);
    }
    void Press(int x, int y) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&t, &e);
    }
    void Move(int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&t, &e);
    }
    QImage Paint() {
        QImage img(t.size(), QImage::Format_ARGB32);
        t.render(&img);
        return img;
    }
    TCorvelTracker t;
};

TEST_F(Tracker, RangeRulesKeepTheValueInside) {
    t.SetValue(150);
    EXPECT_EQ(t.Value(), 0.0);
    t.SetValue(100);
    EXPECT_EQ(t.Value(), 100.0);
    EXPECT_EQ(t.Geometry().TumbPosition, 145); // the right end of the thumb's run
    t.SetValue(80);
    t.SetMaximum(50);
    EXPECT_EQ(t.Value(), 50.0);
    t.SetMaximum(0); // not above the minimum: refused
    EXPECT_EQ(t.Maximum(), 50.0);
    t.SetMinimum(50); // not below the maximum: refused
    EXPECT_EQ(t.Minimum(), 0);
    t.SetMinimum(20);
    t.SetValue(10);
    EXPECT_EQ(t.Value(), 50.0);
}

TEST_F(Tracker, GeometryOfTheSeekBar) {
    const TTrackerGeometry g = t.Geometry();
    EXPECT_EQ(g.TumbMin, 5);
    EXPECT_EQ(g.TumbMax, 145);
    EXPECT_EQ(g.TrackRect, (TTrackRect{5, 2, 145, 8}));
    EXPECT_EQ(g.HitRect, (TTrackRect{5, 1, 145, 9}));
    EXPECT_EQ(g.TumbRect, (TTrackRect{0, 0, 10, 10}));
    // The thumb height may not reach the control's height, nor the track its height.
    t.SetTumbHeight(10);
    EXPECT_EQ(t.TumbHeight(), 8);
    t.SetTrackHeight(10);
    EXPECT_EQ(t.TrackHeight(), 6);
    // Upright: the thumb runs along the height, centred across.
    TCorvelTracker v;
    v.resize(24, 150);
    v.SetOrientation(toVertical);
    v.SetValue(50);
    const TTrackerGeometry gv = v.Geometry();
    EXPECT_EQ(gv.TumbMin, 8);
    EXPECT_EQ(gv.TrackRect, (TTrackRect{9, 8, 15, 142}));
    EXPECT_EQ(gv.TumbRect.Left, 2);
    EXPECT_EQ(gv.TumbPosition, 75);
}

TEST_F(Tracker, MouseGivesWholeValuesAndOnlyInsideTheHitArea) {
    int down = 0;
    std::vector<double> changed;
    QObject::connect(&t, &TCorvelTracker::OnMouseDown, [&] { ++down; });
    QObject::connect(&t, &TCorvelTracker::OnChangedValue,
                     [&](TCorvelTracker*, double v) { changed.push_back(v); });
    Press(75, 0); // above the hit rectangle: the mouse event fires, nothing moves
    EXPECT_EQ(down, 1);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(t.Value(), 0.0);
    Press(75, 5);
    EXPECT_EQ(t.Value(), 50.0);
    EXPECT_EQ(changed, std::vector<double>{50.0});
    // A 600-second seek bar: dragging gives whole seconds.
    t.SetMaximum(600);
    Move(77, 5);
    EXPECT_EQ(t.Value(), 309.0); // 72 / 140 * 600 = 308.57
    Move(149, 5);                // beyond the track's end: ignored
    EXPECT_EQ(t.Value(), 309.0);
    EXPECT_EQ(changed.size(), 2u);
}

TEST_F(Tracker, SelectionOnlyWhileEnabledAndPaintedAsABand) {
    t.SetSelStart(20);
    EXPECT_EQ(t.SelStart(), -1.0);
    t.SetSelEnable(true);
    t.SetColors(Qt::black, Qt::black, Qt::black);
    t.TrackBorder = false;
    t.ShowCaption = false;
    t.SetValue(100);
    t.resize(150, 24);
    t.SetTumbHeight(16);
    t.SetValue(0);
    t.SetSelStart(20);
    const QImage img = Paint();
    const QRgb sel = QColor(Qt::cyan).rgb();
    // From 20 % of the track's right edge (145) to the track's end, from y 7 down.
    EXPECT_NE(img.pixel(28, 12), sel);
    EXPECT_EQ(img.pixel(30, 12), sel);
    EXPECT_EQ(img.pixel(140, 12), sel);
    EXPECT_NE(img.pixel(146, 12), sel);
    EXPECT_NE(img.pixel(60, 5), sel);
    t.SelClear();
    EXPECT_EQ(t.SelStart(), -1.0);
    t.SetSelEnable(false);
    t.SetSelEnd(40);
    EXPECT_EQ(t.SelEnd(), -1.0);
}

TEST_F(Tracker, StreamFillsThePlayedPartFromTheLeftEdge) {
    t.SetColors(Qt::black, Qt::black, Qt::black);
    t.ShowCaption = false;
    t.DrawStream = true;
    t.SetValue(50);
    const QImage img = Paint();
    EXPECT_EQ(img.pixel(1, 4), kTrackStreamRgb);
    EXPECT_EQ(img.pixel(60, 4), kTrackStreamRgb);
    EXPECT_NE(img.pixel(110, 4), kTrackStreamRgb); // past 50 % of the track's right edge
}

} // namespace
