// The alignment view, the laser-pointer check, the tray, the engineer mode and the about window.
#include "platform/testing/qt_app.h"
#include "platform/testing/text_fit.h"
#include "pointer2/windows/aboutdlg.h"
#include "pointer2/windows/alignmentdlg.h"
#include "pointer2/windows/engineermode.h"
#include "pointer2/windows/lpcheck.h"
#include "pointer2/windows/lucetra2tray.h"
#include "pointer2/windows/tests/lang_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx::p2;

namespace {

// No language folder here, unlike the other window fixtures: the tray tests depend on what lies in
// the program folder and set up their own.
struct Windows : ::testing::Test {
    Windows() { vx::testing::TestApp(); }
    QTemporaryDir dir;
    PointerConfig config{dir.path()};
};

// Hands the key straight to the widget, whether or not it has the focus or is even shown, and
// returns once it is handled. That lets the tests send keys to hidden windows and check the result
// on the next line.
void key(QWidget& w, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// A press without a release, at the fixed point (5, 5). Tests that use it therefore show that the
// press alone counts, not where it lands.
void click(QWidget& w, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

TEST_F(Windows, AlignmentViewTakesPicturesOnlyWhileShownAndReportsItsEnd) {
    AlignmentDlg dlg;
    QSignalSpy done(&dlg, &AlignmentDlg::alignmentDisplayDone);
    QSignalSpy engineer(&dlg, &AlignmentDlg::startEnginnerMode);
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Not shown yet: the picture must be dropped and both keys ignored.
    dlg.showAlignImage(picture);
    EXPECT_TRUE(dlg.pictureLabel()->pixmap().isNull());
    key(dlg, Qt::Key_Escape);
    key(dlg, AlignmentDlg::kEngineerKey);
    // Counts cannot be negative, so a sum of zero proves that neither signal was raised.
    EXPECT_EQ(done.count() + engineer.count(), 0);

    dlg.showForUnit(true, 0);
    dlg.show();
    const int W = dlg.width(), H = dlg.height();
    EXPECT_EQ(dlg.size(), QGuiApplication::primaryScreen()->geometry().size());
    // The 640 x 480 label is centred by half its size: on a 1024 x 768 screen its corner is at
    // (192, 144). The button, 100 wide, starts at 462 and 648.
    EXPECT_EQ(dlg.pictureLabel()->geometry(), QRect(W / 2 - 320, H / 2 - 240, 640, 480));
    EXPECT_EQ(dlg.okButton()->geometry(), QRect(W / 2 - 50, H - 120, 100, 30));
    dlg.showAlignImage(picture);
    EXPECT_FALSE(dlg.pictureLabel()->pixmap().isNull());
    // The thick frame 50 px in from the edges.
    const QImage shot = dlg.grab().toImage();
    // Both samples are taken at half height, so they test the left side of the frame: black at
    // column 50, and not black at column 10, outside it.
    EXPECT_EQ(shot.pixel(50, H / 2), qRgb(0, 0, 0));
    EXPECT_NE(shot.pixel(10, H / 2), qRgb(0, 0, 0));
    key(dlg, AlignmentDlg::kEngineerKey);
    ASSERT_EQ(engineer.count(), 1);
    key(dlg, Qt::Key_Escape);
    // Exactly one report although two keys were sent: the engineer key leaves the view open, and
    // Escape alone ends it.
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(Windows, LaserCheckTargetsAndTheTwentySixthClick) {
    const auto t = LPCheck::layout(QRect(0, 0, 1280, 800));
    EXPECT_EQ(t[0], QPointF(70, 70));
    // The last target lies 70 px in from the last pixel: 1279 - 70 = 1209 and 799 - 70 = 729. That
    // leaves spans of 1139 and 659, divided into quarters.
    EXPECT_EQ(t[24], QPointF(1209, 729));
    // Targets are listed column by column, five to a column, so this is column 1, row 2. The
    // divisions are whole-numbered: 1139 / 4 = 284 gives x = 354, and 1318 / 4 = 329 gives y =
    // 399. Multiplying first matters, since 659 / 4 * 2 would give 328.
    EXPECT_EQ(t[5 * 1 + 2], QPointF(70 + 1139 / 4, 70 + 659 * 2 / 4));
    EXPECT_EQ(t[5 * 3 + 1], QPointF(70 + 1139 * 3 / 4, 70 + 659 / 4));

    LPCheck check;
    QSignalSpy tracking(&check, &LPCheck::startTracking);
    check.start();
    check.show();
    // Only the left button moves the check on.
    click(check, Qt::RightButton);
    EXPECT_EQ(tracking.count(), 0);
    EXPECT_EQ(check.count(), 0);
    // These clicks all land at (5, 5), far from the targets, and still count: the check does not
    // compare the click with the target.
    for (int i = 0; i < 25; ++i)
        click(check, Qt::LeftButton);
    EXPECT_EQ(check.count(), 25);
    const QImage shot = check.grab().toImage();
    const QPointF last = check.targets()[24];
    // The probe sits 3 px off the centre, a point that is white while a target is showing, as the
    // next test confirms. The window stays open in this state until one more click.
    EXPECT_EQ(shot.pixel(qRound(last.x()) + 3, qRound(last.y()) + 3), qRgb(0, 0, 0)) << "no circle after 25";
    EXPECT_TRUE(check.isVisible());
    click(check, Qt::LeftButton);
    // The closing click raises startTracking as well, hence 26 signals for 25 targets; it also
    // sets the count back to zero and hides the window.
    EXPECT_EQ(tracking.count(), 26);
    EXPECT_EQ(check.count(), 0);
    EXPECT_FALSE(check.isVisible());
}

TEST_F(Windows, LaserCheckShowsTheTargetOfTheCount) {
    LPCheck check;
    check.start();
    check.show();
    click(check, Qt::LeftButton);
    const QImage shot = check.grab().toImage();
    const QPointF now = check.targets()[1], before = check.targets()[0];
    // One click has moved the count from 0 to 1, so target 1 is drawn and target 0 is gone.
    EXPECT_EQ(shot.pixel(qRound(now.x()) + 3, qRound(now.y()) + 3), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(qRound(before.x()) + 3, qRound(before.y()) + 3), qRgb(0, 0, 0));
    check.hide();
}

TEST_F(Windows, TrayItemsTooltipsAndModeChecks) {
    // Must exist before the tray: it loads the key texts and puts an executable "Scribora" into
    // the program folder, which the tray looks for.
    p2test::LanguageFolder lang(true);
    // Declared before the tray so that it is destroyed after it. A parent that went first would
    // try to delete its child, which here lives on the stack.
    QWidget owner;
    Lucetra2Tray tray(&owner, config);
    // Actions count from 0 and language keys from 1, so action 9 shows T10.
    EXPECT_EQ(tray.action(0)->text(), "T1");
    EXPECT_EQ(tray.action(9)->text(), "T10");
    // Items 0 to 5 need a connected unit, and a new tray starts without one.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(tray.action(i)->isEnabled()) << i;
    EXPECT_TRUE(tray.action(6)->isEnabled()) << "the whiteboard is beside the program";
    EXPECT_EQ(tray.toolTip(), "M17");
    // Menu order: the keyboard item above the whiteboard item.
    QStringList order;
    for (QAction* a : tray.menu()->actions())
        order << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(order.join(' '), "T1 T2 T3 T4 - T5 T6 - T8 T7 - T9 T10");
    EXPECT_EQ(tray.menu()->defaultAction(), tray.action(0));
    // With a fresh configuration item 4 is the current mode; the check and the bold font go
    // together.
    EXPECT_TRUE(tray.action(4)->isChecked());
    EXPECT_TRUE(tray.action(4)->font().bold());

    // The second argument asks for a balloon. With false the items and the tooltip change
    // silently, so the last balloon stays empty.
    tray.setDeviceState(true, false);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(tray.action(i)->isEnabled()) << i;
    EXPECT_EQ(tray.toolTip(), "M16");
    EXPECT_TRUE(tray.lastBalloon().isEmpty());
    tray.setDeviceState(false, true);
    EXPECT_FALSE(tray.action(2)->isEnabled());
    // Only the first six items follow the unit; this one stays usable without it.
    EXPECT_TRUE(tray.action(8)->isEnabled());
    EXPECT_EQ(tray.toolTip(), "M17");
    // The title and the text are joined by a bar; the text itself starts with a line break.
    EXPECT_EQ(tray.lastBalloon(), "M15|\r\nM19");

    config.settings().Pen_Touch_Mode = 1;
    // The setting is written straight into the configuration, so the tray has to be told to read
    // it again.
    tray.refreshModeChecks();
    EXPECT_FALSE(tray.action(4)->isChecked());
    EXPECT_TRUE(tray.action(5)->isChecked());
    EXPECT_TRUE(tray.action(5)->font().bold());
    EXPECT_FALSE(tray.action(4)->font().bold());
}

TEST_F(Windows, TrayWithoutWhiteboardOrLanguageFile) {
    QTemporaryDir empty;
    qputenv("VANTORIX_HOME", empty.path().toLocal8Bit());
    // Loading again from the empty folder clears the texts left by earlier tests; without this the
    // items could still show old ones.
    LanguageTables::load(7);
    // Neither of the two mode items stands for this value, so both must end up unchecked.
    config.settings().Pen_Touch_Mode = 4;
    QWidget owner;
    Lucetra2Tray tray(&owner, config);
    // The whiteboard item and the texts are settled while the tray is built, so the variable is no
    // longer needed for the checks below.
    qunsetenv("VANTORIX_HOME");
    EXPECT_FALSE(tray.action(6)->isEnabled());
    EXPECT_TRUE(tray.action(0)->text().isEmpty());
    EXPECT_TRUE(tray.toolTip().isEmpty());
    EXPECT_FALSE(tray.action(4)->isChecked());
    EXPECT_FALSE(tray.action(5)->isChecked());
}

TEST_F(Windows, EngineerRegisterFieldsTakeOneByteOfHex) {
    struct Case {
        const char* text;
        bool valid;
    };
    // One or two hexadecimal digits pass, in either case. A sign, a "0x" or a leading blank would
    // get through a lenient number parser, so the characters themselves have to be checked.
    for (const Case c :
         {Case{"0", true}, Case{"1f", true}, Case{"FF", true}, Case{"", false}, Case{"100", false},
          Case{"G1", false}, Case{"-1", false}, Case{"0x1", false}, Case{" 1", false}})
        EXPECT_EQ(EngineerMode::validRegisterText(QLatin1String(c.text)), c.valid) << c.text;

    EngineerMode eng(config, 0);
    QSignalSpy send(&eng, &EngineerMode::engModeCamParamSend);
    // The fields themselves refuse a third digit and anything not hexadecimal.
    eng.form().lineEditAddr->setText(QString());
    // Unlike setText, insert puts the result before the field's validator and drops it whole when
    // it is refused: the field stays empty instead of keeping the "1".
    eng.form().lineEditAddr->insert(QStringLiteral("1G"));
    EXPECT_EQ(eng.form().lineEditAddr->text(), "");
    eng.form().lineEditAddr->setText(QString());
    eng.form().lineEditAddr->insert(QStringLiteral("A0F"));
    // Leaves open whether the third digit is cut off or the whole insertion refused; the three
    // digits must just not stay.
    EXPECT_NE(eng.form().lineEditAddr->text(), "A0F");
    // Empty value: nothing goes out.
    eng.form().lineEditAddr->setText(QStringLiteral("1f"));
    eng.form().lineEditValue->setText(QString());
    eng.form().pushButtonSend->click();
    EXPECT_EQ(send.count(), 0);
    eng.form().lineEditValue->setText(QStringLiteral("a0"));
    eng.form().pushButtonSend->click();
    ASSERT_EQ(send.count(), 1);
    // Address and value travel as arguments 1 and 2, as the text typed and not as numbers.
    EXPECT_EQ(send.at(0).at(1).toString(), "1f");
    EXPECT_EQ(send.at(0).at(2).toString(), "a0");
}

TEST_F(Windows, EngineerGainsModesAndReset) {
    EngineerMode eng(config, 0);
    QSignalSpy update(&eng, &EngineerMode::engModeCamUpDate);
    eng.enterAlignmentView();
    ASSERT_EQ(update.count(), 1);
    // The third argument is true for the update raised on entering the view and false for the one
    // that sends a gain further down.
    EXPECT_TRUE(update.at(0).at(2).toBool());
    // The finger gain while the alignment view shows: stored, nothing sent.
    eng.form().sliders[1]->setValue(77);
    // Setting the value from code does not raise sliderReleased as a mouse drag would, so the test
    // raises it by hand.
    emit eng.form().sliders[1]->sliderReleased();
    EXPECT_EQ(config.settings().Gain_Finger, 77);
    EXPECT_EQ(update.count(), 1);
    // Choosing the current mode again raises nothing; another mode raises a mode change.
    eng.form().radios[0]->click();
    EXPECT_EQ(update.count(), 1);
    eng.form().radios[3]->click();
    ASSERT_EQ(update.count(), 2);
    EXPECT_EQ(update.at(1).at(1).value<ALIGNMENT_VIEW_MODE>(), AV_FINGER);
    // The same release as before, but now in finger mode: this time the gain goes out.
    emit eng.form().sliders[1]->sliderReleased();
    ASSERT_EQ(update.count(), 3);
    EXPECT_FALSE(update.at(2).at(2).toBool());
    eng.form().chkTrackingSave->click();
    EXPECT_TRUE(config.settings().debug);
    // Reset clears the finger gain and the tracking flag, puts the first slider at 31 and sends
    // one update. It does not change the mode: that update still carries the finger mode.
    eng.form().pushButtonReset->click();
    EXPECT_EQ(config.settings().Gain_Finger, 0);
    EXPECT_EQ(eng.form().sliders[0]->value(), 31);
    EXPECT_FALSE(eng.form().chkTrackingSave->isChecked());
    EXPECT_FALSE(config.settings().debug);
    ASSERT_EQ(update.count(), 4);
    EXPECT_EQ(update.at(3).at(1).value<ALIGNMENT_VIEW_MODE>(), AV_FINGER);
}

TEST_F(Windows, AboutTexts) {
    // Set before the window is built, so that the version label can show it.
    QApplication::setApplicationVersion(QStringLiteral("2.3.1.8"));
    AboutDlg about;
    EXPECT_EQ(about.form().labelAppName->text(), "Lucetra2");
    EXPECT_EQ(about.form().labelSoftVer->text(), "Driver Version : 2.3.1.8");
    EXPECT_FALSE(about.form().labelSoftVer->isEnabled());
    EXPECT_EQ(about.form().labelHardVer->text(), "Firmware Version : ");
    // The number of units decides which versions appear: two are joined by three blanks, one
    // leaves out the second text, and none gives an empty string.
    about.setInfo(QStringLiteral("T9"), aboutFirmwareText(2, QStringLiteral("2.5"), QStringLiteral("2.6")));
    EXPECT_EQ(about.windowTitle(), "T9");
    EXPECT_EQ(about.form().labelHardVer->text(), "Firmware Version : 2.5   2.6");
    EXPECT_EQ(aboutFirmwareText(1, QStringLiteral("2.5"), QStringLiteral("x")), "2.5");
    EXPECT_EQ(aboutFirmwareText(0, QStringLiteral("2.5"), QStringLiteral("x")), "");
    EXPECT_TRUE(about.form().labelWeb->text().contains(QLatin1String(AboutDlg::kWebSite)));
    EXPECT_FALSE(about.form().IconLabel->pixmap().isNull());
    // The name is drawn heavy, and whole.
    about.show();
    EXPECT_GE(about.form().labelAppName->font().weight(), QFont::Black);
    const QStringList cut = vx::testing::textsThatDoNotFit(&about);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    about.hide();
}

} // namespace
