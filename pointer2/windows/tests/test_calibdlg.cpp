// The calibration target window: where it draws its targets, which it shows, and its end.
#include "platform/testing/qt_app.h"
#include "pointer2/windows/calibdlg.h"
#include "pointer2/windows/tests/lang_fixture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vx::p2;

namespace {

// Members are built in this order and before the constructor's body, so the language folder is in
// place when the configuration is made. They go in reverse, and the folder then puts the
// environment variable back.
struct CalibFixture : ::testing::Test {
    CalibFixture() { vx::testing::TestApp(); }
    p2test::LanguageFolder lang;
    QTemporaryDir dir;
    PointerConfig config{dir.path()};
};

// A limit rather than exact black, so that slightly blended pixels still count; one channel at 60
// or more is enough to fail.
bool dark(QRgb c) {
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}

TEST_F(CalibFixture, AutomaticPatternDrawsSixteenDotsAtTheLayoutPositions) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const int W = screen.width(), H = screen.height();
    // Multiplying crosswise compares the two ratios without rounding: 1280 x 800 would give
    // 1024000 on both sides. The expected positions below hold only for the other ratios.
    ASSERT_NE(W * 800, H * 1280) << "the offscreen screen is not 16:10";
    config.settings().CheckCeiling = false;
    CalibDlg dlg(nullptr, config);
    dlg.prepare(0, 3, false);
    dlg.layoutAutomaticTargets();
    dlg.showAndWait();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.displayState(), 3);
    const QImage shot = dlg.grab().toImage();
    ASSERT_EQ(shot.size(), screen);
    // Not 16:10: margin = large + 10, the dots 60 and 40 px on the 1280 x 800 reference, scaled
    // by the larger of the two ratios; spans (W - 1) - 2 margin, in thirds, row by row.
    const int large = std::max(int(W * 60.0 / 1280 + 0.5), int(H * 60.0 / 800 + 0.5));
    // Adding 0.5 before the cut rounds to the nearest whole. On 1024 x 768 the height decides:
    // large is 57.6, so 58, small is 38.4, so 38, and the margin is 68.
    const int small = std::max(int(W * 40.0 / 1280 + 0.5), int(H * 40.0 / 800 + 0.5));
    const int m = large + 10;
    const double sx = (W - 1) - 2 * m, sy = (H - 1) - 2 * m;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            // The 1 is added before the division, so the first dot lies a third of a pixel past
            // the margin. On 1024 x 768 the span is 887 and the columns fall at 68.33, 364, 659.67
            // and 955.33.
            const double x = m + (1 + sx * b) / 3, y = m + (1 + sy * a) / 3;
            const QPointF t = dlg.targets()[static_cast<size_t>(a * 4 + b)];
            EXPECT_FLOAT_EQ(t.x(), float(x));
            EXPECT_FLOAT_EQ(t.y(), float(y));
            const int cx = qRound(x), cy = qRound(y);
            EXPECT_TRUE(dark(shot.pixel(cx, cy))) << a << "," << b;
            // Without ceiling mounting the outer columns and the top row are large; the inner dots
            // of the three lower rows are small.
            const bool big = b == 0 || b == 3 || a == 0;
            EXPECT_TRUE(dark(shot.pixel(cx + small - 3, cy))) << a << "," << b; // inside either size
            // Halfway between the two radii tells the sizes apart: with 38 and 58 the probe is 48
            // px down, inside a large dot and outside a small one.
            EXPECT_EQ(dark(shot.pixel(cx, cy + (small + large) / 2)), big) << a << "," << b;
            EXPECT_FALSE(dark(shot.pixel(cx + large, cy + large))) << a << "," << b; // white around
        }
    dlg.hide();
}

TEST_F(CalibFixture, CeilingMountingMakesTheBottomRowLarge) {
    config.settings().CheckCeiling = true;
    CalibDlg dlg(nullptr, config);
    dlg.prepare(0, 3, false);
    dlg.layoutAutomaticTargets();
    // The circles are listed row by row, four to a row, and can be read without showing the
    // window: 13 is row 3, column 1, and 4 is row 1, column 0.
    const auto circles = dlg.patternCircles();
    EXPECT_LT(circles[1].radius, circles[0].radius);  // top row, inner column
    EXPECT_EQ(circles[13].radius, circles[0].radius); // bottom row, inner column
    EXPECT_EQ(circles[4].radius, circles[0].radius);  // outer column
}

TEST_F(CalibFixture, ManualTargetsWithTheFirstLensAreNineColumnByColumn) {
    config.settings().LensSelect = 0;
    CalibDlg dlg(nullptr, config);
    dlg.prepare(0, 2, false);
    dlg.layoutManualTargets();
    // Margin 100 on any screen, spans (W - 1) - 200 in halves; listed column by column.
    const int W = dlg.width(), H = dlg.height();
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            // Here `a` is the column, so target 1 lies below target 0; the automatic pattern would
            // have it to the right.
            const QPointF t = dlg.targets()[static_cast<size_t>(a * 3 + b)];
            // On a width of 1024 the columns fall at 100.5, 512 and 923.5.
            EXPECT_FLOAT_EQ(t.x(), float(100 + (1 + (W - 201.0) * a) / 2));
            EXPECT_FLOAT_EQ(t.y(), float(100 + (1 + (H - 201.0) * b) / 2));
        }
    // The pen's red centre marks the current target; past the ninth there is none.
    dlg.setTargetIndex(4);
    dlg.showAndWait();
    const QPointF t4 = dlg.targets()[4];
    QImage shot = dlg.grab().toImage();
    const QRgb at = shot.pixel(qRound(t4.x()), qRound(t4.y()));
    // High red together with low green tells the red centre from white, where both are high.
    EXPECT_GT(qRed(at), 200);
    EXPECT_LT(qGreen(at), 120);
    // Valid targets are 0 to 8, so 9 stands for "all done"; no target centre may then still be
    // red.
    dlg.setTargetIndex(9);
    dlg.showState(5);
    shot = dlg.grab().toImage();
    for (int i = 0; i < 9; ++i) {
        const QPointF t = dlg.targets()[static_cast<size_t>(i)];
        EXPECT_LT(qRed(shot.pixel(qRound(t.x()), qRound(t.y()))), 120) << i;
    }
    dlg.hide();
}

TEST_F(CalibFixture, BlackAndWhiteFillTheWindowAndEachRepaintIsWaitedFor) {
    CalibDlg dlg(nullptr, config);
    // The spy is attached before the window is shown, so the first paint is counted too.
    QSignalSpy painted(&dlg, &CalibDlg::displayChanged);
    dlg.prepare(0, 0, false);
    dlg.showAndWait();
    ASSERT_GE(painted.count(), 1);
    EXPECT_EQ(dlg.grab().toImage().pixel(dlg.width() / 2, dlg.height() / 2), qRgb(0, 0, 0));
    // Showing may paint more than once, so the test compares against the count reached so far
    // instead of a fixed number.
    const int before = int(painted.count());
    dlg.showState(1);
    EXPECT_GT(painted.count(), before) << "showState returns after the paint";
    EXPECT_EQ(dlg.displayState(), 1);
    EXPECT_EQ(dlg.grab().toImage().pixel(10, dlg.height() - 10), qRgb(255, 255, 255));
    dlg.hide();
}

TEST_F(CalibFixture, EscapeEndsAShownWindowOnlyAndNamesItsUnit) {
    CalibDlg dlg(nullptr, config);
    QSignalSpy done(&dlg, &CalibDlg::calDlgWorkingDone);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The window has not been shown yet, so this Escape must raise nothing. sendEvent returns only
    // after the event is handled, so the count can be read at once.
    QCoreApplication::sendEvent(&dlg, &escape);
    EXPECT_EQ(done.count(), 0);
    dlg.prepare(1, 0, false);
    dlg.showAndWait();
    QCoreApplication::sendEvent(&dlg, &escape);
    ASSERT_EQ(done.count(), 1);
    // The signal carries the unit number that went in as the first argument of prepare.
    EXPECT_EQ(done.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
