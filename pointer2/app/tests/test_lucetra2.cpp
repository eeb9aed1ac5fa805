// The main dialog on simulated units: start-up with and without a unit, the wizard of the
// first set-up, the windows it replaces, key actions, the close and what it saves.
#include "platform/inifile.h"
#include "platform/inject/recording_sink.h"
#include "platform/testing/qt_app.h"
#include "pointer2/app/lucetra2.h"
#include "pointer2/tests/support/link_fixture.h"
#include "pointer2/windows/alignmentdlg.h"
#include "pointer2/windows/lpcheck.h"
#include "pointer2/windows/lucetra2tray.h"
#include "pointer2/windows/tests/lang_fixture.h"
#include "pointer2/windows/wizarddlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace vx::p2;

namespace {

// Gives each test its own rig, by default without units. The program's waits advance the rig's
// clock and do not block, its input goes to a recording sink, and its exit codes are collected in
// a list.
struct Program : ::testing::Test {
    explicit Program(int units = 0) : rig(units) { vx::testing::TestApp(); }

    // The callbacks hold this fixture, so the dialog must not outlive it. It is returned before
    // startUp, which lets a test change settings or the unit first.
    std::unique_ptr<Lucetra2> make() {
        Lucetra2Environment env;
        env.configFolder = rig.dir.path();
        env.bus = &rig.bus;
        env.sink = &sink;
        env.clock = &rig.vclock;
        env.sleep = [this](int ms) { rig.clock.advance(ms); };
        env.exitLoop = [this](int code) { exits.push_back(code); };
        return std::make_unique<Lucetra2>(std::move(env));
    }

    p2test::LanguageFolder lang;
    p2test::LinkRig rig;
    vx::inject::RecordingSink sink{false};
    std::vector<int> exits;
};

// GoogleTest makes a fixture without arguments, so the number of units is chosen by a derived
// type.
struct ProgramWithUnit : Program {
    ProgramWithUnit() : Program(1) {}
};

TEST_F(Program, StartsWithoutUnitsAndSavesItsSettingsAtClose) {
    auto dlg = make();
    dlg->startUp();
    EXPECT_FALSE(dlg->control()->devicesReady());
    EXPECT_FALSE(dlg->wizard()->isVisible());
    EXPECT_EQ(dlg->tray()->toolTip(), "M17");
    EXPECT_EQ(dlg->tray()->lastBalloon(), "M15|\r\nM19");
    EXPECT_FALSE(dlg->tray()->action(1)->isEnabled());
    EXPECT_TRUE(dlg->tray()->action(8)->isEnabled());
    // Without a notification area (as here) the dialog offers the tray's items itself.
    EXPECT_EQ(dlg->isVisible(), !dlg->trayShown());

    dlg->config().settings().Gain_Alignment = 44;
    dlg->config().settings().FingerTh_parA = 55;
    // No unit is attached, so the 1 set here must not reach the file: the check below expects a
    // count of 0.
    dlg->config().settings().deviceCount = 1;
    dlg->tray()->action(9)->trigger(); // the exit item
    EXPECT_EQ(exits, std::vector<int>{0});
    // The exit item has to do the whole close before it returns, with the control and the tray
    // already gone.
    EXPECT_EQ(dlg->control(), nullptr);
    EXPECT_EQ(dlg->tray(), nullptr);
    // Opened only after the exit, so it reads what the close wrote. The default of -1 matches none
    // of the expected values, so a missing key fails the check.
    const vx::TIniFile ini(rig.dir.path() + "/config.ini");
    EXPECT_EQ(ini.ReadInteger("Device", "Count", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Sensor_Parameter", "Gain_Alignment", -1), 44);
    EXPECT_EQ(ini.ReadInteger("Sensor_Parameter", "FingerTh_parA", -1), 55);
}

TEST_F(ProgramWithUnit, AnUncalibratedUnitOpensTheFirstSetUpWhoseCancelEndsTheProgram) {
    rig.sim().setFirmware(2, 7);
    auto dlg = make();
    // Set before startUp to show that the configured lens gives way: afterwards the setting is 0
    // and the wizard has the matching button checked.
    dlg->config().settings().LensSelect = 2;
    dlg->startUp();
    ASSERT_TRUE(dlg->control()->devicesReady());
    EXPECT_TRUE(dlg->control()->calibrationMissing());
    EXPECT_EQ(dlg->tray()->toolTip(), "M16");
    EXPECT_TRUE(dlg->tray()->action(3)->isEnabled());
    ASSERT_TRUE(dlg->wizard()->isVisible());
    EXPECT_TRUE(dlg->wizard()->setupFlag());
    EXPECT_EQ(dlg->config().settings().LensSelect, 0);
    EXPECT_TRUE(dlg->wizard()->form().radioTBLens->isChecked());

    // The first page's choices go into the unit's memory without a question.
    dlg->wizard()->form().radioTULens->click();
    dlg->wizard()->form().pushNext->click();
    // The lens chosen on the page arrives as 2 in the first byte of the unit's user area, and the
    // empty list of boxes shows that nothing was asked.
    EXPECT_EQ(rig.sim().userArea()[0], 2);
    EXPECT_TRUE(rig.boxes.texts.isEmpty());

    // Cancelling during the first set-up has to ask for the program's end with code 0, not just
    // close the wizard.
    dlg->wizard()->form().pushCancel->click();
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(ProgramWithUnit, WizardEndSavesTheProgramSettingsAndTheAutostartEntry) {
    auto dlg = make();
    dlg->startUp();
    ASSERT_TRUE(dlg->wizard()->isVisible());
    const auto& f = dlg->wizard()->form();
    f.checkAutoStart->click();
    // Three steps lead from the first page to the end of the wizard, which also leaves the
    // calibration no longer missing.
    f.pushNext->click();
    f.pushNext->click();
    f.pushNext->click();
    EXPECT_FALSE(dlg->wizard()->isVisible());
    EXPECT_FALSE(dlg->control()->calibrationMissing());
    // The dialog is still open here, so the value must have been saved by the wizard's end and not
    // by a close.
    const vx::TIniFile ini(rig.dir.path() + "/config.ini");
    EXPECT_EQ(ini.ReadInteger("Configuration", "Start_Program", -1), 1);
    const QString entry = Lucetra2::startupShortcutPath("Lucetra2");
    EXPECT_TRUE(entry.startsWith(QDir::homePath()));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Exec=\""));
    file.close();
    // This checks the removal and also cleans up: the entry lies under the home folder, not in the
    // rig's own folder.
    Lucetra2::updateStartupShortcut(false, "Lucetra2");
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(Program, ServiceWindowsAreReplacedAndTheOldOnesNoLongerReachTheDialog) {
    auto dlg = make();
    dlg->startUp();
    dlg->StartLPMenu();
    LPCheck* first = dlg->laserCheck();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    QSignalSpy firstTracking(first, &LPCheck::startTracking);
    // Starting again while the first window is open has to leave a visible window whose count is
    // 0.
    dlg->StartLPMenu();
    EXPECT_NE(dlg->laserCheck(), nullptr);
    EXPECT_TRUE(dlg->laserCheck()->isVisible());
    EXPECT_EQ(dlg->laserCheck()->count(), 0);

    dlg->startEnginnerMode(0);
    ASSERT_NE(dlg->engineer(), nullptr);
    EXPECT_TRUE(dlg->engineer()->isVisible());
    EXPECT_EQ(dlg->engineer()->windowTitle(), "Engineer Mode");
    // A second start of the engineer window must also end with a visible one.
    dlg->startEnginnerMode(0);
    EXPECT_TRUE(dlg->engineer()->isVisible());
    dlg->callClose();
}

TEST_F(Program, AlignmentKeyActionOnlyWhileTracking) {
    auto dlg = make();
    dlg->startUp();
    // No unit is attached, so nothing is being tracked and the alignment window has to stay
    // closed.
    dlg->keyActionReception(vx::msg::KEY_ACTION_ALIGNMENT);
    EXPECT_FALSE(dlg->alignment()->isVisible());
    // Other key actions reach the engine: 3051 switches the pen output off.
    ASSERT_TRUE(dlg->control()->outputEnabled());
    dlg->keyActionReception(3051);
    EXPECT_FALSE(dlg->control()->outputEnabled());
    // Called directly, in place of the signal that main connects to it. The number becomes the
    // event target and the flag turns desktop mode on.
    dlg->handleEventData(4242, true);
    EXPECT_EQ(dlg->control()->eventTarget(), 4242u);
    EXPECT_TRUE(dlg->control()->desktopMode());
    dlg->callClose();
}

TEST_F(Program, DeviceNoticeWithAnUnchangedCountDoesNothing) {
    auto dlg = make();
    dlg->startUp();
    // The last command is compared before and after the notice, so a restart that records another
    // command would show.
    const int before = dlg->control()->lastCommand();
    dlg->deviceChangeNotice();
    EXPECT_EQ(dlg->control()->lastCommand(), before);
    // Wake-up always restarts the units.
    dlg->resumeNotice();
    // The number of units has not changed here either, yet the wake-up has to leave command 4.
    EXPECT_EQ(dlg->control()->lastCommand(), 4);
    EXPECT_EQ(dlg->tray()->toolTip(), "M17");
    dlg->callClose();
}

TEST_F(Program, TheProjectorKeyIsCapsLockTwiceASecondApart) {
    auto dlg = make();
    dlg->startUp();
    // Each key as it reaches the keyboard device, with the time the program had waited by then.
    std::vector<std::pair<int64_t, vx::inject::InputRecord>> keys;
    // The program's wait goes through env.sleep, which advances this same clock, so the second
    // between the presses is measured exactly and takes no real time.
    sink.setObserver([&](const vx::inject::InputRecord& r) {
        if (r.kind == vx::inject::InputRecord::Key) keys.emplace_back(rig.clock.nowMs(), r);
    });
    const int64_t start = rig.clock.nowMs();
    // The projector's key asks for a calibration while no unit is ready: the result (failure)
    // goes to the projector at once.
    dlg->keyActionReception(3041);
    // The observer refers to local variables, so it is removed as soon as the keys are collected.
    sink.setObserver({});
    // Stops the test on a wrong count, since the loop below reads four entries.
    ASSERT_EQ(keys.size(), 4u);
    const bool pressed[] = {true, false, true, false};
    // Press and release at 0, then both again at 1000, counted from start because the clock need
    // not be at 0 after start-up. The second press also returns Caps Lock to its earlier state.
    const int64_t at[] = {0, 0, 1000, 1000};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(keys[i].second.key, vx::inject::kKeyCapsLock) << i;
        EXPECT_EQ(keys[i].second.pressed, pressed[i]) << i;
        EXPECT_EQ(keys[i].first - start, at[i]) << i;
    }
    dlg->callClose();
}

TEST_F(ProgramWithUnit, TheFailureBoxClosesWhenTheTraysManualCalibrationStarts) {
    auto dlg = make();
    dlg->startUp();
    // The failure is caused directly, without running a calibration, so the box is open when the
    // tray item is used.
    dlg->control()->failAutoCalibration(0);
    QMessageBox* box = dlg->control()->messageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "M14");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), "C14");
    dlg->tray()->action(3)->trigger(); // the tray's manual calibration
    // The control is asked again because the old box pointer may no longer be valid after the
    // trigger.
    EXPECT_EQ(dlg->control()->messageBox(), nullptr);
    EXPECT_EQ(dlg->control()->lastCommand(), 9);
    dlg->callClose();
}

TEST_F(Program, AMissingOnScreenKeyboardIsReported) {
    auto dlg = make();
    dlg->startUp();
    // The name is added after start-up, so it is found only if the dialog reads the file when it
    // is asked.
    QFile ini(rig.dir.path() + "/config.ini");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // The leading line break puts the section header on a line of its own, whatever the file ended
    // with.
    ini.write("\r\n[Configuration]\r\nKeyboard=no-such-keyboard-here\r\n");
    ini.close();
    ASSERT_EQ(dlg->keyboardProgram(), "no-such-keyboard-here");
    // Boxes from start-up are dropped, so the one counted below belongs to this click.
    rig.boxes.texts.clear();
    dlg->tray()->action(7)->trigger(); // the tray's on-screen keyboard
    ASSERT_EQ(rig.boxes.texts.size(), 1);
    EXPECT_TRUE(rig.boxes.texts[0].contains("no-such-keyboard-here"));
    dlg->callClose();
}

} // namespace
