// The main dialog on simulated units: start-up with and without a camera, the start wizard and
// configuration flows, the tray, the calibration window's targets, the saved calibration at
// restart, the camera view, the update offer and the about texts.
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/text_fit.h"
#include "pointer1/app/lucetra_dlg.h"
#include "pointer1/shell/language.h"
#include "pointer1/tests/http_test_server.h"
#include "pointer1/tests/p1_rig.h"
#include "pointer1/windows/calibration_dlg.h"
#include "pointer1/windows/pictures.h"
#include "pointer1/windows/splash_about.h"
#include "pointer1/windows/tray_icon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx::p1;

namespace {

// Runs the event loop until `done` holds (at most two seconds).
template <typename F> bool waitFor(F done) {
    // The condition is tested before any event is handled, so one that already holds returns
    // without a pass of the loop. After a timeout it is tested once more, which gives false
    // instead of a hang. `done` runs many times and must therefore have no side effects.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Fixture that stands in for everything around the main dialog. The dialog receives addresses of
// members and lambdas that capture `this`, so it must not outlive the fixture; the tests keep it
// in a local variable, which is destroyed before the members are.
struct Shell : ::testing::Test {
    Shell() {
        vx::testing::TestApp();
        // Configuration looked up through the XDG path lands in the test's temporary folder and
        // not in the user's own. The variable belongs to the whole process, so each fixture sets
        // it again for its own folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        // Every text reads as its own key, so the tests see which text went where.
        for (const Edition* e : {&Edition::lucetra(), &Edition::orbelle()}) {
            const QString path =
                dir.filePath(QStringLiteral("Language/%1/ENU.lng").arg(QLatin1String(e->name)));
            // Opening a QFile for writing does not create missing folders, so the path is made
            // first.
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            QString section;
            for (const QString& key : languageKeys(*e)) {
                // A header is written only when the section differs from that of the key before
                // it, so keys of one section share one header as long as they stand next to each
                // other in the list.
                if (languageSection(key) != section) {
                    section = languageSection(key);
                    f.write(("[" + section + "]\n").toUtf8());
                }
                f.write((key + "=" + key + "\n").toUtf8());
            }
        }
        // Message boxes never block here: the text goes into `asked` and the reply is whatever
        // `answer` holds at that moment. A test therefore sets `answer` just before the step that
        // asks.
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            asked << r.text;
            return answer;
        });
    }
    // The answerer holds a pointer to this fixture. Left installed, it would be called by a later
    // message after the fixture is gone.
    ~Shell() override { vx::SetMessageAnswerer({}); }

    void addCameras(int count) {
        for (int i = 0; i < count; ++i) {
            // The bus is given a plain pointer. Holding each unit through unique_ptr keeps its
            // address fixed when the vector grows, so units attached earlier stay reachable.
            units.push_back(std::make_unique<simunit::SimUnit1>());
            units.back()->setFirmwareMinor(0x23);
            bus.attach(units.back().get());
        }
    }

    // Builds a dialog from the fixture's present state, so the configuration file, the cameras and
    // `updateCheck` have to be prepared before the call. `screen` is different: it is passed as a
    // callable, and a test may change it later and have the next query see the new size.
    std::unique_ptr<CLucetraDlg> make(const Edition& edition) {
        ShellEnvironment env;
        env.bus = &bus;
        env.sink = &sink;
        env.windows = &windows;
        env.clock = &clock;
        env.programFolder = dir.path();
        env.configPath = config();
        env.monitors = monitors;
        env.screen = [this] { return screen; };
        env.systemLanguage = QLocale::English;
        env.updateCheck = updateCheck;
        // The delay is ignored and the continuation runs at once, inside the call that asked for
        // it. Steps the dialog schedules for later are thus done without any real waiting.
        env.after = [](int, std::function<void()> then) { then(); };
        // Ending the program only records the exit code; the test process and the dialog live on
        // and can still be examined.
        env.exit = [this](int code) { exits.push_back(code); };
        // Nothing is launched. The program and its arguments are kept as one list, program first,
        // and the dialog is told that the start succeeded.
        env.startProgram = [this](const QString& program, const QStringList& args) {
            started.push_back(QStringList{program} + args);
            return true;
        };
        return std::make_unique<CLucetraDlg>(edition, std::move(env));
    }
    QString config() const { return dir.filePath("Config.ini"); }
    // Replaces the whole file, since WriteOnly truncates it. The text is flushed when `f` goes out
    // of scope, so a dialog made after the call reads it complete.
    void writeConfig(const QByteArray& text) {
        QFile f(config());
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }

    QTemporaryDir dir;
    // Declared before the bus, which points at these units: members are destroyed in reverse
    // order, so the bus goes first.
    std::vector<std::unique_ptr<simunit::SimUnit1>> units;
    simunit::SimBus1 bus;
    vx::inject::RecordingSink sink;
    p1test::FakeWindows windows;
    p1test::VirtualClock clock;
    // The rectangle is left, top, right, bottom, with the right and bottom edges exclusive: a
    // second monitor beside this one starts at x 1280.
    std::vector<MonitorInfo> monitors{{{0, 0, 1280, 800}, true, "ONE"}};
    QSize screen{1280, 800};
    bool updateCheck = false;
    int answer = vx::IDYES;
    QStringList asked;
    std::vector<int> exits;
    std::vector<QStringList> started;
};

} // namespace

TEST_F(Shell, AStartWithoutACameraWaitsInTheTrayAndKeepsTheSavedSettings) {
    // LanguageID=4 would select another language if it were read, so the ENU seen below shows that
    // the saved values were left alone. The calibration section is there to prove that it survives
    // the exit.
    const QByteArray saved =
        "[State]\r\nSave=1\r\nLens Angles=0\r\nLanguageID=4\r\n[1280_800_Param0]\r\np0=3\r\n";
    writeConfig(saved);
    for (const Edition* e : {&Edition::lucetra(), &Edition::orbelle()}) {
        auto dlg = make(*e);
        ASSERT_TRUE(dlg->OnInitDialog());
        EXPECT_FALSE(dlg->settingsRead());
        EXPECT_EQ(dlg->languageCode(), "ENU");
        ASSERT_TRUE(dlg->tray()->shown());
        const bool vision = e->visionShell;
        EXPECT_EQ(dlg->tray()->icon().toolTip(), vision ? "M14" : "M15");
        EXPECT_EQ(dlg->tray()->lastBalloon(), vision ? "M12|\r\n M16 " : "M13|\r\n M17 ");
        auto menu = dlg->tray()->buildMenu();
        const auto actions = menu->actions();
        // Each entry becomes its text and a 0 or 1 for enabled, for example "T5:1", so one
        // comparison covers order, wording and state. The vision edition has eight entries with T4
        // ahead of T3; the other has seven.
        QStringList enabled;
        for (QAction* a : actions)
            if (!a->isSeparator()) enabled << QStringLiteral("%1:%2").arg(a->text()).arg(a->isEnabled());
        if (vision)
            EXPECT_EQ(enabled, (QStringList{"T1:0", "T2:0", "T4:0", "T3:0", "T5:1", "T6:1", "T7:1", "T8:1"}));
        else
            EXPECT_EQ(enabled, (QStringList{"T1:0", "T2:0", "T3:0", "T4:1", "T5:1", "T6:1", "T7:1"}));
        EXPECT_EQ(menu->defaultAction(), actions.front());
        EXPECT_EQ(dlg->wizard(), nullptr);
        dlg->OnCommand(command::Exit);
        EXPECT_EQ(exits, std::vector<int>{0});
        EXPECT_FALSE(dlg->tray()->shown());
        // Both editions share this fixture, so the recorded exit must not carry over into the
        // second pass.
        exits.clear();
        QFile f(config());
        f.open(QIODevice::ReadOnly);
        // Compared byte for byte. The settings were never read, so a dialog that wrote its own
        // values on exit would replace the user's settings and calibration with defaults.
        EXPECT_EQ(f.readAll(), saved) << e->name;
    }
}

TEST_F(Shell, AFirstStartWithACameraRunsTheWizardWhoseFinishSavesAndTracks) {
    addCameras(1);
    auto dlg = make(Edition::lucetra());
    ASSERT_TRUE(dlg->OnInitDialog());
    CStartWizardDlg* w = dlg->wizard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(dlg->runState(), runstate::WizardAtStartUp);
    EXPECT_FALSE(dlg->tray()->shown()); // the icon comes after the wizard
    EXPECT_EQ(w->windowTitle(), "W1");
    EXPECT_FALSE(w->backButton()->isEnabled());
    // isVisibleTo asks whether the button would show if the wizard were shown, so the check does
    // not depend on the window really being on screen.
    EXPECT_TRUE(w->nextButton()->isVisibleTo(w));
    EXPECT_EQ(w->modelPage()->shortThrow()->text(), "  W16");

    // Choosing the short-throw model goes straight into the dialog at start-up.
    w->modelPage()->shortThrow()->click();
    w->OnNext();
    EXPECT_EQ(dlg->engine().settings().model, 0);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(w->optionPage()->ceilingBox()->isVisibleTo(w->optionPage()));
    w->optionPage()->ceilingBox()->click();
    w->OnNext();
    EXPECT_TRUE(dlg->engine().settings().ceiling);
    // The third Next: model to options, options to alignment, alignment to calibration. Only on
    // this last page does Finish take the place of Next, and going back must undo that swap.
    w->OnNext();
    EXPECT_EQ(w->GetActivePage(), w->calibrationPage());
    EXPECT_TRUE(w->finishButton()->isVisibleTo(w));
    EXPECT_FALSE(w->nextButton()->isVisibleTo(w));
    w->OnBack();
    EXPECT_TRUE(w->nextButton()->isVisibleTo(w));
    w->OnNext();
    w->OnFinish();
    // The tray icon appears only after events have been processed, so it is awaited; the run state
    // and the file are examined once it is there.
    ASSERT_TRUE(waitFor([&] { return dlg->tray()->shown(); }));
    EXPECT_EQ(dlg->runState(), runstate::Tracking);
    EXPECT_EQ(dlg->tray()->icon().toolTip(), "M14");
    const vx::TIniFile ini(config());
    // The fallback of -1 differs from every expected value, so a key that was never written fails
    // the test. With a fallback of 0 a missing "Lens Angles" would pass.
    EXPECT_EQ(ini.ReadInteger("State", "Lens Angles", -1), 0);
    EXPECT_EQ(ini.ReadInteger("State", "Check Ceiling", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Device", "Count", -1), 1);
    // The settings went into the camera too (it keeps them).
    EXPECT_EQ(units[0]->reg(0, 5), 1);
    EXPECT_EQ(units[0]->reg(0, 7), 0);
}

TEST_F(Shell, TheWizardFromTheTrayAsksBeforeAChangeStopsThePen) {
    addCameras(1);
    writeConfig("[State]\r\nSave=1\r\nLens Angles=1\r\n");
    // With register 4 at 1 the start goes straight to tracking. The first-start test leaves it
    // alone and gets the wizard instead. Register 7 agrees with the model number 1 in the file.
    units[0]->setRegister(0, 4, 1);
    units[0]->setRegister(0, 7, 1);
    auto dlg = make(Edition::lucetra());
    ASSERT_TRUE(dlg->OnInitDialog());
    EXPECT_EQ(dlg->runState(), runstate::Tracking);
    dlg->OnCommand(command::StartWizard);
    CStartWizardDlg* w = dlg->wizard();
    ASSERT_NE(w, nullptr);
    // The 9-point model needs no mounting options.
    w->modelPage()->shortThrow()->click();
    // No must leave everything as it was: the wizard stays on the model page and the engine keeps
    // model 1. The same Next with Yes then applies model 0 and moves on.
    answer = vx::IDNO;
    w->OnNext();
    EXPECT_EQ(asked, QStringList{"M9"});
    EXPECT_EQ(w->GetActivePage(), w->modelPage());
    EXPECT_EQ(dlg->engine().settings().model, 1);
    answer = vx::IDYES;
    w->OnNext();
    EXPECT_EQ(dlg->engine().settings().model, 0);
    EXPECT_EQ(w->GetActivePage(), w->optionPage());
    w->OnBack();
    w->modelPage()->standard()->click();
    w->OnNext();
    EXPECT_FALSE(w->optionPage()->ceilingBox()->isVisibleTo(w->optionPage()));

    // The alignment page asks before the camera view; the view closes with OK on one camera.
    w->OnNext();
    // The model changes above have already left their questions in the list; it is emptied so that
    // the alignment question can be compared alone.
    asked.clear();
    answer = vx::IDNO;
    w->alignmentPage()->startAlignment();
    EXPECT_EQ(asked, QStringList{"M3"});
    EXPECT_EQ(dlg->cameraView(), nullptr);
    answer = vx::IDYES;
    w->alignmentPage()->startAlignment();
    ASSERT_NE(dlg->cameraView(), nullptr);
    // The camera itself has to change over to sending pictures; an open view without the image
    // stream would show nothing.
    EXPECT_TRUE(units[0]->imageStreaming());
    EXPECT_EQ(dlg->cameraView()->viewRect(), QRect(0, 0, 1280, 800));
    // With a single camera there is no next one to show, so the button ends the view. The view
    // disappears through the event loop, hence the wait before the run state is checked.
    dlg->cameraView()->OnNextCamera();
    ASSERT_TRUE(waitFor([&] { return dlg->cameraView() == nullptr; }));
    EXPECT_EQ(dlg->runState(), runstate::Tracking);
    w->OnCancel();
    EXPECT_EQ(dlg->wizard(), nullptr);
}

TEST_F(Shell, TheConfigurationAsksToCalibrateOnlyWhenTheMountingOrModelChanged) {
    addCameras(2);
    writeConfig("[State]\r\nSave=1\r\nLens Angles=0\r\n");
    monitors = {{{0, 0, 1280, 800}, true, "ONE"}, {{1280, 0, 2560, 800}, false, "TWO"}};
    auto dlg = make(Edition::lucetra());
    ASSERT_TRUE(dlg->OnInitDialog());
    dlg->OnCommand(command::Configuration);
    CConfigurationDlg* c = dlg->configuration();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "C1");
    EXPECT_FALSE(c->updateButton()->isEnabled());
    EXPECT_FALSE(c->serverList()->isEnabled());
    EXPECT_EQ(c->languageList()->count(), kLanguageCount);
    EXPECT_EQ(c->currentLanguage()->text(), "English");
    // OK with nothing changed must not ask anything, because a calibration stays valid while the
    // model and mounting are the same.
    c->OnOK();
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_TRUE(waitFor([&] { return dlg->configuration() == nullptr; }));

    // Switching to the 9-point model greys the mounting boxes and asks; No keeps the window.
    dlg->OnCommand(command::Configuration);
    // The first window has been closed, so the old pointer must not be used again; the new window
    // is fetched from the dialog.
    c = dlg->configuration();
    c->defaultRadio()->click();
    EXPECT_FALSE(c->ceilingBox()->isEnabled());
    // The list index counts from 0 and the language id from 1, so index 6 gives id 7. The signal
    // is raised directly, as if the user had picked the entry.
    c->languageList()->activated(6); // taken at once, even if the window is cancelled
    EXPECT_EQ(dlg->program().languageId, 7);
    answer = vx::IDNO;
    c->OnOK();
    EXPECT_EQ(asked, QStringList{"M11"});
    EXPECT_TRUE(c->isVisible());
    answer = vx::IDYES;
    c->OnOK();
    ASSERT_TRUE(waitFor([&] { return dlg->configuration() == nullptr; }));
    EXPECT_EQ(dlg->engine().settings().model, 1);
    // Yes calibrates: the window shows the 3 x 3 targets over the first camera's monitor.
    ASSERT_TRUE(waitFor([&] { return dlg->calibrationWindow() && dlg->calibrationWindow()->isVisible(); }));
    EXPECT_TRUE(dlg->cursorHidden());
    EXPECT_EQ(dlg->calibrationWindow()->geometry(), QRect(0, 0, 1280, 800));
    // Read while the calibration window is still open: the new model and language are on disk
    // before any target has been touched, so abandoning the calibration does not take them back.
    const vx::TIniFile ini(config());
    EXPECT_EQ(ini.ReadInteger("State", "Lens Angles", -1), 1);
    EXPECT_EQ(ini.ReadInteger("State", "LanguageID", -1), 7);
    // Escape abandons: the window goes, the cursor comes back, tracking runs again.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key at once and needs no keyboard focus, so the window can be checked
    // on the next line. The cursor and the tracking return later, through the event loop.
    QCoreApplication::sendEvent(dlg->calibrationWindow(), &esc);
    EXPECT_FALSE(dlg->calibrationWindow()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !dlg->cursorHidden() && dlg->runState() == runstate::Tracking; }));
}

TEST_F(Shell, TheVisionEditionReadsItsOwnCalibrationAtRestart) {
    addCameras(1);
    // The camera's registers say nothing was saved: the vision edition never writes them.
    writeConfig(
        "[Firmware]\r\nVersion=9\r\n[State]\r\nSave=1\r\nLens Angles=0\r\nCheck Ceiling=1\r\n"
        "[Param0_1280_800E]\r\np0=0.5\r\np1=0\r\np2=100\r\np3=0\r\np4=0.5\r\np5=50\r\np6=0\r\np7=0\r\n"
        "p8=320\r\np9=240\r\np10=0\r\np11=0\r\np12=0\r\n");
    // The section name written above carries the camera number and the screen size, here camera 0
    // at 1280 x 800. It matches `screen`, so the lens model is found without a wizard.
    auto dlg = make(Edition::orbelle());
    ASSERT_TRUE(dlg->OnInitDialog());
    EXPECT_EQ(dlg->wizard(), nullptr);
    EXPECT_EQ(dlg->runState(), runstate::Tracking);
    EXPECT_TRUE(dlg->engine().settings().ceiling);
    EXPECT_EQ(dlg->engine().settings().spare[0], 9);
    EXPECT_DOUBLE_EQ(dlg->engine().lensModel(0).model().params()[2], 100.0);
    // The size has not changed, so the same section is found again and no message appears.
    dlg->OnDisplayChange();
    EXPECT_TRUE(asked.isEmpty());

    // At a size without a lens-model section the display change says so and keeps what it had.
    screen = QSize(1024, 768);
    // A copy, not a reference: the comparison after the display change needs the values as they
    // were before it.
    const auto before = dlg->engine().lensModel(0).model().params();
    dlg->OnDisplayChange();
    EXPECT_EQ(asked, QStringList{"M4"});
    EXPECT_EQ(dlg->engine().lensModel(0).model().params(), before);
    EXPECT_EQ(dlg->runState(), runstate::Tracking);
}

TEST_F(Shell, CalibrationWindowTargetsOfBothEditions) {
    struct Case {
        const Edition* edition;
        int model;
        QRect window;
        QSize screen;
        std::vector<QPoint> expected; // targets 0, 1, 4
    };
    // Model 1 counts down the columns: target 1 lies below target 0, and target 4 is the centre.
    // Model 0 counts along rows of four, so target 4 starts the second row. For 1024 x 768 with a
    // margin of 40 the steps are (1024 - 80) / 3 = 314 and (768 - 80) / 3 = 229, giving 354 and
    // 269. The last case shows that targets are relative to the window, not to the desktop.
    const Case cases[] = {
        {&Edition::lucetra(), 1, {0, 0, 1024, 768}, {1024, 768}, {{100, 100}, {100, 384}, {512, 384}}},
        {&Edition::lucetra(), 0, {0, 0, 1024, 768}, {1024, 768}, {{40, 40}, {354, 40}, {40, 269}}},
        {&Edition::orbelle(), 1, {0, 0, 1280, 1024}, {1280, 1024}, {{100, 100}, {100, 512}, {640, 512}}},
        {&Edition::orbelle(), 0, {0, 0, 1280, 1024}, {1280, 1024}, {{50, 53}, {443, 53}, {50, 359}}},
        {&Edition::orbelle(), 0, {1280, 0, 1280, 1024}, {1280, 1024}, {{100, 53}, {460, 53}, {100, 359}}},
    };
    for (const Case& c : cases) {
        CCalibrationDlg w(*c.edition, 0, "a\nb", {});
        w.setModel(c.model);
        w.setScreenSize(c.screen);
        // The call takes edges, not a size, so the last case is passed as 1280, 0, 2560, 1024.
        // QRect::right() would be one less than the edge needed, which is why left and width are
        // added.
        w.PlaceOverMonitor(c.window.left(), c.window.top(), c.window.left() + c.window.width(),
                           c.window.top() + c.window.height());
        EXPECT_EQ(w.target(0), c.expected[0]) << c.edition->name << c.model;
        EXPECT_EQ(w.target(1), c.expected[1]) << c.edition->name << c.model;
        EXPECT_EQ(w.target(4), c.expected[2]) << c.edition->name << c.model;
        w.DrawTarget(0);
        const QSize d = w.drawingSize();
        // The text hangs from the middle of the drawing: for 1024 x 768 its corner is at x 512 -
        // 225 = 287 and y 384 + 80 = 464.
        EXPECT_EQ(w.textLabel()->geometry(), QRect(d.width() / 2 - 225, d.height() / 2 + 80, 440, 100));
        w.hide();
    }
    // The target's picture is drawn with its centre on the target; index 9 of the 3 x 3 grid
    // draws none.
    CCalibrationDlg w(Edition::lucetra(), 0, "", {});
    w.setModel(1);
    w.PlaceOverMonitor(0, 0, 1024, 768);
    w.DrawTarget(0);
    const QImage withTarget = w.grab().toImage();
    // Target 0 is at (100, 100), so this pixel is ten below its centre. The dark limit of 100 and
    // the light limit of 150 leave a gap, so small drawing differences do not decide the result.
    EXPECT_LT(qGray(withTarget.pixel(100, 110)), 100); // the cross-hair's upright line
    w.DrawTarget(9);
    const QImage none = w.grab().toImage();
    EXPECT_GT(qGray(none.pixel(100, 110)), 150);
    EXPECT_EQ(targetPictureId(1, 0), 155);
    EXPECT_EQ(targetPictureId(0, 12), 156);
    // The nine targets are 0 to 8, and 0 is the id for no picture. Index 12 is still a target with
    // model 0, so the limit depends on the model.
    EXPECT_EQ(targetPictureId(1, 9), 0);
}

TEST_F(Shell, ANewVersionIsOfferedAndTheUpdaterGetsOneArgument) {
    p1test::HttpTestServer server;
    server.serve("/Lucetra/LucetraServer.inf", "[ENU]\r\nCount=1\r\nAlias1=School\r\nServer1=x\r\n");
    server.serve("/Lucetra/LucetraUpgrade.inf", "[Update]\r\nNewVersion=1.2.8.0\r\n");
    addCameras(1);
    writeConfig("[State]\r\nSave=1\r\n[Update]\r\nFolder=" + server.base().toUtf8() + "Lucetra/\r\n");
    units[0]->setRegister(0, 4, 1);
    // Has to be set before the dialog is made, since the environment receives the value there. The
    // other tests leave it off and need no server.
    updateCheck = true;
    answer = vx::IDNO;
    auto dlg = make(Edition::lucetra());
    ASSERT_TRUE(dlg->OnInitDialog());
    ASSERT_TRUE(waitFor([&] { return dlg->updateCheckDone(); }));
    EXPECT_EQ(asked, QStringList{"M7"});
    EXPECT_TRUE(dlg->newVersionFound());
    EXPECT_EQ(dlg->serverAliases(), QStringList{"School"});
    EXPECT_TRUE(started.empty());
    // The settings' Update button is now open; Yes starts the updater and the program ends.
    dlg->OnCommand(command::Configuration);
    ASSERT_NE(dlg->configuration(), nullptr);
    EXPECT_TRUE(dlg->configuration()->updateButton()->isEnabled());
    EXPECT_EQ(dlg->configuration()->serverList()->count(), 1);
    answer = vx::IDYES;
    dlg->configuration()->OnUpdate();
    ASSERT_EQ(started.size(), 1u);
    // The updater gets a single argument: the digit 3 followed directly by the folder address from
    // the configuration, with no space between. The exit is recorded after this start, so the
    // program makes way for the updater.
    EXPECT_EQ(started[0], (QStringList{dir.path() + "/Upkeeper", "3" + server.base() + "Lucetra/"}));
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(Shell, TheCameraLeavingClosesItsWindowsAndItsReturnTracksAgain) {
    addCameras(1);
    writeConfig("[State]\r\nSave=1\r\n");
    units[0]->setRegister(0, 4, 1);
    auto dlg = make(Edition::lucetra());
    ASSERT_TRUE(dlg->OnInitDialog());
    dlg->OnCommand(command::StartWizard);
    ASSERT_NE(dlg->wizard(), nullptr);
    // Setting the flag alone is not noticed by the dialog; the unit has to be gone before
    // OnDeviceChange makes it look again.
    units[0]->faults.unplugged = true;
    dlg->OnDeviceChange();
    EXPECT_EQ(dlg->wizard(), nullptr);
    EXPECT_EQ(dlg->runState(), runstate::DeviceRemoved);
    EXPECT_EQ(dlg->tray()->icon().toolTip(), "M15");
    units[0]->faults.unplugged = false;
    dlg->OnDeviceChange();
    EXPECT_EQ(dlg->runState(), runstate::Tracking);
    EXPECT_EQ(dlg->tray()->icon().toolTip(), "M14");
    dlg->OnDeviceChange(); // a second arrival notice is not acted on
    EXPECT_EQ(dlg->runState(), runstate::Tracking);
}

TEST_F(Shell, AnotherUsbDeviceComingOrGoingLeavesTheCameraAlone) {
    // A camera without a saved calibration: the start wizard opens once, at start-up.
    addCameras(2);
    auto dlg = make(Edition::lucetra());
    ASSERT_TRUE(dlg->OnInitDialog());
    ASSERT_NE(dlg->wizard(), nullptr);
    dlg->wizard()->OnCancel();
    ASSERT_EQ(dlg->wizard(), nullptr);
    // Kept as the reference for the loop below: notices about other devices must leave the tooltip
    // as it is, whatever the run state was after the wizard was cancelled.
    const QString tip = dlg->tray()->icon().toolTip();
    // A memory stick plugged in and pulled out: the bridges are the same, nothing reopens.
    for (int i = 0; i < 2; ++i) {
        dlg->OnDeviceChange();
        EXPECT_EQ(dlg->wizard(), nullptr) << i;
        EXPECT_EQ(dlg->tray()->icon().toolTip(), tip) << i;
    }
    // One of two cameras leaves: a removal while a camera stays changes nothing either.
    units[1]->faults.unplugged = true;
    dlg->OnDeviceChange();
    EXPECT_EQ(dlg->wizard(), nullptr);
    // DeviceRemoved is for the case where no camera is left, as in the test above with its single
    // unit. Here unit 0 is still attached.
    EXPECT_NE(dlg->runState(), runstate::DeviceRemoved);
    // It comes back: that is a camera arriving, and without a calibration the wizard opens.
    units[1]->faults.unplugged = false;
    dlg->OnDeviceChange();
    EXPECT_NE(dlg->wizard(), nullptr);
}

TEST_F(Shell, AfterAResolutionChangeThePenLandsOnTheNewScreensPixel) {
    addCameras(1);
    writeConfig("[State]\r\nSave=1\r\n");
    units[0]->setRegister(0, 4, 1);
    auto dlg = make(Edition::lucetra());
    ASSERT_TRUE(dlg->OnInitDialog());
    ASSERT_EQ(dlg->runState(), runstate::Tracking);
    screen = QSize(1920, 1080);
    monitors = {{{0, 0, 1920, 1080}, true, "ONE"}};
    dlg->OnDisplayChange();
    // Drops what start-up and the display change may have sent, so that record 0 is the first
    // result of the pen move.
    sink.clear();
    CPenOutput& pens = dlg->pens();
    pens.SetScreenRect({0, 0, 1920, 1080});
    pens.MovePen(0, 960, 540);
    pens.ReleasePen(0);
    const auto records = sink.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].kind, vx::inject::InputRecord::Mouse);
    // Positions are scaled to 0..65535 over the screen: 960 * 65535 / 1920 = 32767. Measured
    // against the old width of 1280 the same pixel would give 49151.
    EXPECT_EQ(records[0].dx, 32767); // the middle of 1920, not 960 of the old 1280
    EXPECT_EQ(records[0].dy, 32767);
}

TEST_F(Shell, EachEditionsSplashNamesItsOwnProgram) {
    addCameras(1);
    for (const Edition* e : {&Edition::lucetra(), &Edition::orbelle()}) {
        auto dlg = make(*e);
        ASSERT_TRUE(dlg->OnInitDialog());
        ASSERT_NE(dlg->splash(), nullptr);
        const QImage shown = dlg->splash()->bitmap().toImage();
        EXPECT_EQ(shown, p1Picture(pic::Splash, QLatin1String(e->name)).toImage()) << e->name;
        const char* other = e == &Edition::lucetra() ? "Orbelle" : "Lucetra";
        // Guards the comparison above: if both names led to the same picture, the first check
        // would pass and prove nothing.
        EXPECT_NE(shown, p1Picture(pic::Splash, QLatin1String(other)).toImage()) << e->name;
        dlg.reset();
    }
}

TEST_F(Shell, TheWizardPagesReadWholeWithTheShippedEnglishTexts) {
    addCameras(1);
    for (const Edition* e : {&Edition::lucetra(), &Edition::orbelle()}) {
        const QString name = QLatin1String(e->name);
        const QString shipped =
            qEnvironmentVariable("VX_SOURCE_DIR") + "/assets/Language/" + name + "/ENU.lng";
        const QString here = dir.filePath("Language/" + name + "/ENU.lng");
        // QFile::copy does not overwrite an existing file, so the key-only file written by the
        // fixture has to go first.
        QFile::remove(here);
        ASSERT_TRUE(QFile::copy(shipped, here)) << shipped.toStdString();
        auto dlg = make(*e);
        ASSERT_TRUE(dlg->OnInitDialog());
        // A QPointer turns null when the wizard is deleted, so a wizard that closes itself halfway
        // fails an assertion instead of being used after its end.
        QPointer<CStartWizardDlg> w = dlg->wizard();
        ASSERT_NE(w, nullptr);
        w->show();
        for (int page = 0; page < 4; ++page) {
            ASSERT_FALSE(w.isNull()) << page;
            const QStringList cut = vx::testing::textsThatDoNotFit(w);
            EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << " page " << page + 1 << ":\n"
                                       << cut.join('\n').toStdString();
            // Four pages are measured but only three steps taken, because the last page has no
            // further one.
            if (page < 3) w->OnNext();
        }
        ASSERT_FALSE(w.isNull());
        // The alignment page's title (the vision edition has no such page) keeps its place.
        if (w->alignmentPage()) {
            auto* title = w->alignmentPage()->findChild<QLabel*>();
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->x(), 215);
            EXPECT_TRUE(title->text().startsWith("Aim the camera")) << title->text().toStdString();
        }
        w->OnCancel();
        dlg.reset();
    }
}

TEST_F(Shell, AMissingOnScreenKeyboardIsReported) {
    auto dlg = make(Edition::lucetra());
    ASSERT_TRUE(dlg->OnInitDialog());
    asked.clear();
    // A search path without the keyboard program.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()));
    dlg->OnCommand(command::keyboard(Edition::lucetra()));
    qputenv("PATH", path);
    ASSERT_EQ(asked.size(), 1);
    // This message is matched by its English words and not by a key such as "M9", so it does not
    // come from the language file that the fixture writes.
    EXPECT_TRUE(asked[0].contains("on-screen keyboard"));
    EXPECT_TRUE(started.empty());
}

TEST(P1About, TextsOfBothEditions) {
    vx::testing::TestApp();
    EXPECT_EQ(aboutProductText(Edition::lucetra(), false), "Lucetra Version: 1.2.7.43");
    EXPECT_EQ(aboutProductText(Edition::lucetra(), true), "Tessamir Presenter Version: 1.2.7.43");
    EXPECT_EQ(aboutProductText(Edition::orbelle(), false), "Orbelle  Version 1.0.0.43");
    // A version with too few parts gives an empty text, not a partial number.
    EXPECT_EQ(shownFileVersion("2"), "");
    EXPECT_EQ(aboutFirmwareText(Edition::lucetra(), false, {1.23}), "Lucetra Firmware Version : 1.23");
    EXPECT_EQ(aboutFirmwareText(Edition::lucetra(), false, {1.23, 1.22}),
              "Lucetra Firmware Version : 1.23 ,  1.22");
    // No firmware versions, as without a camera, give no text at all instead of a label with
    // nothing behind it.
    EXPECT_EQ(aboutFirmwareText(Edition::orbelle(), false, {}), "");
    CAboutDlg about(Edition::lucetra(), true, {1.23});
    EXPECT_EQ(about.windowTitle(), "About Vantorix Tessamir Presenter");
    // The picture is centred in the given area: (1024 - 400) / 2 = 312 and (738 - 300) / 2 = 219.
    EXPECT_EQ(CSplashScreen::placement(QSize(1024, 738), QSize(400, 300)), QPoint(312, 219));
}
