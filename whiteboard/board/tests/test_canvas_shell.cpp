/*
 * Runs a whole TfrmCanvas board through start, use and close, and checks what it leaves on the
 * screen, in the settings file and with the print system. The Shell fixture puts replacements
 * around the board: a temporary home folder, a printer system that records calls and an answerer
 * for message boxes. Start() then creates, sizes and shows the board, and a test works on it
 * through clicks, window messages and direct calls. ConfigInfo, DocState, the printer system and
 * the answerer are shared by the whole process, so the fixture sets them before each of its tests
 * and TearDown clears what could point into a finished one. Two tests do without the fixture and
 * look after their own state.
 */
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "platform/winmsg/messages.h"
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/printers.h"
#include "whiteboard/documents/settings_file.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/popout_menu.h"
#include "whiteboard/widgets/tool_windows.h"
#include "whiteboard/widgets/win_mode.h"

#include "platform/msgbox.h"

#include "platform/testing/qt_app.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A settings home of the test's own: the close writes Config.ini there, not into the user's.
struct PrivateHome {
    QTemporaryDir dir;
    // Member initialisers run before the constructor body, so the old values are read before the
    // body overwrites them.
    QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    PrivateHome() {
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toLocal8Bit());
    }
    // The body runs before the members are destroyed, so the environment points back to the old
    // home before the temporary folder is deleted.
    ~PrivateHome() {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QString ConfigValue(const char* Section, const char* Key) {
        return vx::TIniFile(ConfigFilePath()).ReadString(Section, Key, "<none>");
    }
};

// A print system that remembers what the board asked of it.
struct FakePrinters : TPrinterSystem {
    QString Default;
    QStringList Set;
    QString DefaultPrinter() override { return Default; }
    QString FindPrinter(const QString& Name) override { return Name; }
    // Set keeps each request in order, while Default changes as a real system would, so a later
    // DefaultPrinter() returns the new name.
    bool SetDefaultPrinter(const QString& Name) override {
        Set << Name;
        Default = Name;
        return true;
    }
    bool SetPrinterDefaults(const QString&, bool) override { return true; }
};

// Collects the shell's trace of its start and close steps.
QStringList* gSteps = nullptr;
// Works as a Qt message handler, which has no user pointer, hence the global gSteps. The prefix
// "shell: " is 7 characters long, so "shell: bounds" is stored as "bounds". Other messages are
// dropped, and with gSteps null nothing is stored.
void CollectSteps(QtMsgType, const QMessageLogContext&, const QString& Text) {
    if (gSteps && Text.startsWith("shell: ")) *gSteps << Text.mid(7);
}

struct Shell : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        // Back to the default settings and an empty document state, so that a language or tool
        // position chosen in one test does not reach the next.
        ConfigInfo = TInfo{};
        DocState = TDocState{};
        SetPrinterSystem(&printers);
        // Boxes are answered with OK at once, and their texts stay in asked for the test to
        // compare. A test that needs another answer installs its own answerer over this one.
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            asked << r.text;
            return vx::IDOK;
        });
    }
    void TearDown() override {
        // The board goes first, while the printer system and the answerer it may still call are in
        // place. Both refer to this fixture, so they are taken out before its members are
        // destroyed.
        board.reset();
        SetPrinterSystem(nullptr);
        vx::SetMessageAnswerer({});
        DocState = TDocState{};
    }
    // A board made and shown as the program does it, on a screen of the given size.
    void Start(QSize Screen = {1024, 768}) {
        // On a second call the new board is constructed before the assignment destroys the old
        // one, so two boards exist for a moment.
        board = std::make_unique<TfrmCanvas>();
        board->FormCreate();
        // The size has to be known before show(), because the first showing runs the start steps
        // that lay out the window and its note bitmap.
        board->SetDisplaySize(Screen);
        board->show();
    }
    // Declared first, so it is constructed before SetUp runs and destroyed after the other
    // members: the settings path stays redirected for the board's whole life.
    PrivateHome home;
    FakePrinters printers;
    QStringList asked;
    std::unique_ptr<TfrmCanvas> board;
};

} // namespace

TEST(DisplayMsg, CaptionCodesAndTheFloatingPaletteLayer) {
    vx::testing::TestApp();
    TfrmCanvas board;
    QWidget palette;
    palette.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetFrmFloatMain(&palette);
    board.SetToolPosition(fpFloating);

    vx::MessageRequest seen;
    // Starts as true, so the later check for false passes only if the answerer really ran and
    // found the flag removed.
    bool paletteOnTopDuringBox = true;
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        seen = r;
        // Read inside the answerer, that is, while DisplayMsg is still waiting for its answer.
        // Reading after the call would only show the restored state.
        paletteOnTopDuringBox = palette.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        return vx::IDNO;
    });
    EXPECT_EQ(board.DisplayMsg("Erase all?", vx::MB_ICONQUESTION, vx::MB_YESNO), vx::IDNO);
    EXPECT_EQ(seen.caption, "Scribora 4");
    EXPECT_EQ(seen.text, "Erase all?");
    EXPECT_EQ(seen.style, vx::MB_ICONQUESTION | vx::MB_YESNO | vx::MB_TOPMOST);
    EXPECT_FALSE(paletteOnTopDuringBox);                                   // out of the way of the box
    EXPECT_TRUE(palette.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); // and back afterwards

    // Outside the floating layout the palette is left alone.
    board.SetToolPosition(fpBottom);
    // The flag variable is still false from the first box, so true here proves that it was read
    // again with the palette untouched.
    board.DisplayMsg("Saved", vx::MB_ICONINFORMATION, vx::MB_OK);
    EXPECT_TRUE(paletteOnTopDuringBox);
    vx::SetMessageAnswerer({});
    // The palette is a local widget, so the global pointer to it is cleared before it goes out of
    // scope.
    SetFrmFloatMain(nullptr);
}

TEST_F(Shell, StartAndCloseRunTheirStepsInOrderAndGiveThePrinterBack) {
    QStringList steps;
    gSteps = &steps;
    // Installed before Start() so that the first steps are caught too. The previous handler is
    // kept to be put back after the close.
    const QtMessageHandler previous = qInstallMessageHandler(CollectSteps);
    printers.Default = "Office";
    Start();
    EXPECT_FALSE(board->FirstShow());
    // The start makes the virtual printer the system default and keeps the old name in
    // PrevDefaultPrinter, from which the close can restore it.
    EXPECT_EQ(printers.Default, kVirtualPrinterName);
    EXPECT_EQ(PrevDefaultPrinter, "Office");
    EXPECT_EQ(board->ClassState(), csNoteDraw);
    EXPECT_EQ(board->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(board->MemBMP.size(), QSize(1024, 768));
    EXPECT_FALSE(board->btnUndo->isVisible());
    EXPECT_EQ(board->btnRec->x(), board->btnUndo->x()) << "the recording buttons close the gap";
    EXPECT_FALSE(board->mnuLanguage->menuAction()->isVisible());
    EXPECT_TRUE(board->mnuSendFile->isVisible());
    board->close();
    // Taken out straight after close(), so the release steps in the list must all have happened
    // within close() and not later in the destructor.
    qInstallMessageHandler(previous);
    gSteps = nullptr;
    EXPECT_EQ(printers.Default, "Office") << "the previous default printer is given back";
    // The lists are compared whole: a missing, additional or swapped step fails. The default
    // printer is the first thing taken and the last given back, and the close question comes
    // before the first release, so a cancel can still leave everything in place.
    const QStringList expected = {"default printer",
                                  "task bar",
                                  "language font",
                                  "cursors",
                                  "menu captions",
                                  "capture devices",
                                  "splash",
                                  "floating windows",
                                  "faces",
                                  "bounds",
                                  "note bitmaps",
                                  "tool position",
                                  "screen recording library",
                                  "empty project",
                                  "tablet",
                                  "first paint",
                                  "splash closed",
                                  "pointer program",
                                  "command line",
                                  "interrupted lessons",
                                  "update check",
                                  "touch",
                                  "undo buttons hidden",
                                  "close question",
                                  "release: pointer program",
                                  "release: document",
                                  "release: pens",
                                  "release: tablet",
                                  "release: settings",
                                  "release: screen recording library",
                                  "release: capture devices",
                                  "release: default printer"};
    EXPECT_EQ(steps, expected);
}

TEST_F(Shell, TheVirtualPrinterAlreadyTheDefaultIsLeftAlone) {
    printers.Default = kVirtualPrinterName;
    Start();
    board->close();
    // Set records each request, so an empty list means that neither the start nor the close called
    // SetDefaultPrinter, not even with the same name.
    EXPECT_TRUE(printers.Set.isEmpty());
}

TEST_F(Shell, CancelInTheCloseQuestionKeepsTheProgramRunning) {
    printers.Default = "Office";
    Start();
    // The modified flag makes the close ask its question, which the answerer below cancels.
    DocState.Modified = true;
    vx::SetMessageAnswerer([](const vx::MessageRequest&) { return vx::IDCANCEL; });
    board->close();
    EXPECT_TRUE(board->isVisible());
    EXPECT_FALSE(board->MemBMP.isNull()) << "nothing was released";
    EXPECT_EQ(printers.Default, kVirtualPrinterName);
    // TearDown destroys the board before it resets DocState, so the flag is cleared here first.
    DocState.Modified = false;
}

TEST_F(Shell, TheScreenRecordingLibraryIsBoundByName) {
    Start();
    const TfrmCanvas::TFramecast& f = board->Framecast();
    // The test tries to load the library itself from the program folder to learn which result to
    // expect. Without the library the entry point must be null, otherwise the four functions must
    // be bound.
    if (!QLibrary(QDir(vx::ProgramFolder()).filePath("Framecast")).load()) {
        EXPECT_EQ(f.StartEnc, nullptr) << "a missing library leaves recording unavailable";
        return;
    }
    EXPECT_NE(f.StartEnc, nullptr);
    EXPECT_NE(f.EndEnc, nullptr);
    EXPECT_NE(f.PauseEnc, nullptr);
    EXPECT_NE(f.ResumeEnc, nullptr);
}

TEST_F(Shell, LanguageMenuCarriesTheLanguagesAndItsChoiceReachesTheSettingsFile) {
    Start();
    // One sampled menu item: its object name, its exact caption (the blank at the end of some
    // captions counts), the language number it carries and whether it belongs to an action group.
    struct Item {
        const char* name;
        const char* caption;
        int tag;
        bool radio;
    } items[] = {{"mnuKOR", "한국어", 1042, true}, {"mnuCHI", "简体中文 ", 2052, true},
                 {"mnuFAR", "فارسی", 1065, true},  {"mnuCHT", "繁體中文 ", 1028, true},
                 {"mnuROM", "român", 1048, true},  {"mnuNLD", "Nederlands", 1043, false}};
    ASSERT_EQ(board->mnuLanguageItems.size(), 26u);
    for (const Item& it : items) {
        QAction* a = board->findChild<QAction*>(it.name);
        ASSERT_NE(a, nullptr) << it.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(it.caption)) << it.name;
        EXPECT_EQ(a->data().toInt(), it.tag) << it.name;
        EXPECT_EQ(a->actionGroup() != nullptr, it.radio) << it.name;
        EXPECT_FALSE(a->isChecked()) << "no item is checked at start";
    }
    // The choice travels in three steps: the action's number goes into ConfigInfo.Language, one
    // message box appears, and after the close the number stands in the settings file.
    board->findChild<QAction*>("mnuFAR")->trigger();
    EXPECT_EQ(ConfigInfo.Language, 1065);
    // Stops the test if no box came, since asked[0] would then read past the end of the list.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], LangText("Config", 318));
    board->close();
    EXPECT_EQ(home.ConfigValue("Option", "Language"), "1065");
}

TEST_F(Shell, TheLanguageFontIsSetAtTheFirstShowing) {
    ConfigInfo.Language = 1025;
    board = std::make_unique<TfrmCanvas>();
    // Start() is not used here: the language is chosen between construction and the first show, so
    // the right-to-left layout must come from the showing.
    ChooseLanguage(1025);
    board->SetDisplaySize({1024, 768});
    board->show();
    EXPECT_EQ(board->layoutDirection(), Qt::RightToLeft);
    // SetUp resets ConfigInfo but not the chosen language, so it is changed back here for the
    // tests that follow.
    ChooseLanguage(1033);
}

TEST_F(Shell, AStoredToolPositionSurvivesTheClose) {
    Start();
    board->close();
    // Floating is the default: the round bar carries the tools.
    EXPECT_EQ(board->ToolPosition(), fpFloating);
    // The closed board is hidden but not destroyed, so its state and the round bar can still be
    // queried until TearDown.
    ASSERT_NE(frmFloatMain(), nullptr);
    EXPECT_EQ(home.ConfigValue("Option", "ToolPos"), "5");
}

// Stored values 1 to 5 each name a position. Anything else, such as 0, 6, -1 or 99, falls back to
// floating, so a damaged setting still gives a usable start.
TEST(ToolPositionSetting, OutOfRangeStartsFloating) {
    struct Case {
        int stored;
        TToolPosition start;
    } cases[] = {{0, fpFloating}, {1, fpBottom},   {2, fpTop},       {3, fpLeft},     {4, fpRight},
                 {5, fpFloating}, {6, fpFloating}, {-1, fpFloating}, {99, fpFloating}};
    for (const Case& c : cases) {
        TInfo info;
        info.ToolPos = c.stored;
        // Run with both values, because the remember flag must not change the result.
        for (bool remember : {true, false}) {
            info.RememberToolPos = remember;
            EXPECT_EQ(ConfigToolPosition(info), c.start) << c.stored;
        }
    }
}

// One panel serves top and bottom and another serves left and right, so a change of position moves
// or swaps panels. On a 1024 by 768 screen the right bar starts at x = 1024 - 49 = 975 and the
// bottom bar at y = 768 - 45 = 723.
TEST_F(Shell, ToolBarsLieOnTheEdgesOfTheirPosition) {
    Start();
    struct Case {
        TToolPosition pos;
        QWidget* bar;
        QRect bounds;
    } cases[] = {{fpTop, board->pnlTopBottom, {0, 0, 1024, 45}},
                 {fpLeft, board->pnlLeftRight, {0, 0, 49, 768}},
                 {fpRight, board->pnlLeftRight, {1024 - 49, 0, 49, 768}},
                 {fpBottom, board->pnlTopBottom, {0, 768 - 45, 1024, 45}}};
    for (const Case& c : cases) {
        board->mnuPositionClick(c.pos);
        EXPECT_EQ(board->ToolPosition(), c.pos);
        EXPECT_TRUE(c.bar->isVisible());
        EXPECT_EQ(c.bar->geometry(), c.bounds) << int(c.pos);
        // Only the fpLeft round can fail here: in that round the first entry of the position menu
        // has to be disabled.
        EXPECT_FALSE(board->mnuPosition->actions()[0]->isEnabled() && c.pos == fpLeft);
        // The setting follows the click at once and does not wait for the close.
        EXPECT_EQ(ConfigInfo.ToolPos, int(c.pos));
    }
    board->mnuMultiUserClick(3);
    EXPECT_EQ(board->pnlMulti->geometry(), QRect(0, 768 - 45, 1024, 45));
    // With three users the strip is divided by whole numbers: 1024 / 3 gives 341.
    EXPECT_EQ(board->pnlUser[1]->geometry().x(), 1024 / 3);
}

TEST_F(Shell, ADisplayChangeKeepsEachNotesPictureAndMovesTheBars) {
    Start();
    board->mnuPositionClick(fpBottom);
    // Note 2 carries a red mark, note 3 (the current one) stays blank.
    board->LoadNote(1);
    // The colour has red in its lowest byte, as Windows colour values do, so 0x0000FF is pure red.
    // The checks on red and blue below rely on that.
    board->SetPenColor(0x0000FF);
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 500, 300);
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 520, 300);
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 540, 300);
    board->LoadNote(1);
    // LoadNote(1) steps forward by one note, so the second call leaves the marked note 2 and lands
    // on the blank note 3.
    ASSERT_EQ(board->CurrNote(), 3);
    // A pixel of the blank note 3, kept as the paper colour to compare with after the resize.
    const QRgb paper = board->MemBMP.pixel(260, 150);

    // WM_DISPLAYCHANGE carries the colour depth in wParam, and in lParam the width in the low 16
    // bits and the height in the high 16 bits, here 800 by 600.
    board->WndProc(vx::msg::WM_DISPLAYCHANGE, 32, 800 | (600 << 16));
    EXPECT_EQ(board->size(), QSize(800, 600));
    EXPECT_EQ(board->MemBMP.size(), QSize(800, 600));
    EXPECT_EQ(board->pnlTopBottom->geometry(), QRect(0, 600 - 45, 800, 45)) << "the bar sits at the new edge";
    EXPECT_EQ(board->OldFormWidth(), 800);

    board->SetCurrNote(2);
    board->LoadCurrNote();
    // The stroke ran through (520, 300) at the old size. Scaled in whole numbers, that is x = 520
    // * 800 / 1024 = 406 and y = 300 * 600 / 768 = 234.
    const QColor mark = board->MemBMP.pixel(520 * 800 / 1024, 300 * 600 / 768);
    EXPECT_GT(mark.red(), 150) << "note 2 still shows its own stroke";
    EXPECT_LT(mark.blue(), 100);
    board->SetCurrNote(3);
    board->LoadCurrNote();
    // The same spot on note 3 must still be paper. A resize that mixed up the notes' pictures
    // would put the red mark here.
    EXPECT_EQ(board->MemBMP.pixel(520 * 800 / 1024, 300 * 600 / 768), paper);

    // A real change of the screen's size reaches the board the same way.
    emit QGuiApplication::primaryScreen()->geometryChanged(QRect(0, 0, 900, 700));
    // Emitting the signal does not resize the screen itself, so the 900 by 700 must come from the
    // rectangle the signal carries.
    EXPECT_EQ(board->size(), QSize(900, 700));
    EXPECT_EQ(board->pnlTopBottom->geometry(), QRect(0, 700 - 45, 900, 45));
}

TEST_F(Shell, ToolHintsComeAfterAShortPause) {
    Start();
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 300);
    // The name is taken after the first start, so the comparison below shows whether a second
    // start replaces the application's style with another one.
    const QString look = QApplication::style()->name();
    Start(); // a second board keeps the one look
    EXPECT_EQ(QApplication::style()->name(), look);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 300);
}

TEST_F(Shell, ClassStatesSwitchBetweenNotesAndDesktop) {
    Start();
    // The board's desktop tool bar of the current desktop mode.
    auto bar = [] { return qobject_cast<TfrmWinMode*>(FindToolWindow("frmWinMode")); };
    // Stands for the spotlight window. The object name is set before it is shown, so that the
    // board can find it by that name.
    QWidget spot;
    spot.setObjectName("frmSpot");
    spot.show();
    EXPECT_EQ(board->ClassState(), csNoteDraw) << "the empty project enters note drawing";
    // Moves the scale away from 1, otherwise the later check that the note is fitted on leaving
    // would pass without any work being done.
    board->SetZoom(5);
    ASSERT_NE(board->BGScale(), 1.0f);

    board->btnSwapModeClick();
    EXPECT_EQ(board->ClassState(), csWinMode);
    EXPECT_EQ(board->BGScale(), 1.0f) << "the note is fitted first";
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(spot.isVisible()) << "the spotlight closes";
    // A QPointer becomes null when its window is deleted, which is how the test later sees that
    // the second switch made a new tool bar.
    QPointer<TfrmWinMode> first = bar();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->Tag(), board->btnSwapMode->Tag);
    EXPECT_TRUE(first->tmrTopMost.isActive());
    EXPECT_FALSE(first->btnCaptureL->isHidden()) << "the window style set itself up";
    EXPECT_TRUE(first->btnColorL->isHidden());

    // Selects another tool while on the desktop, so that finding the free pen after the return
    // proves a reset.
    board->SetEventKind(ekRect);
    board->btnSwapModeClick();
    EXPECT_EQ(board->ClassState(), csNoteDraw);
    EXPECT_TRUE(board->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->tmrTopMost.isActive());
    EXPECT_FALSE(spot.isVisible()) << "the spotlight stays closed";
    EXPECT_EQ(board->EventKind(), ekFree) << "back with the free pen";

    // The display changed while on the desktop: the return fits everything anew.
    board->btnSwapModeClick();
    board->WndProc(vx::msg::WM_DISPLAYCHANGE, 32, 800 | (600 << 16));
    // The hidden board keeps its old size while the tool bar already has the new one. The board
    // and its note bitmap catch up on the return to the notes.
    EXPECT_EQ(board->size(), QSize(1024, 768)) << "in desktop mode only the tool bar follows";
    EXPECT_TRUE(first.isNull()) << "each desktop mode has a tool bar of its own";
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->size(), QSize(800, 600));
    board->btnSwapModeClick();
    EXPECT_EQ(board->size(), QSize(800, 600));
    EXPECT_EQ(board->MemBMP.size(), QSize(800, 600));

    board->SetClassState(csPPTDraw);
    EXPECT_EQ(board->ClassState(), csPPTDraw);
    EXPECT_TRUE(board->isVisible()) << "presentation drawing is only stored";
    board->btnSwapModeClick();
    EXPECT_EQ(board->ClassState(), csPPTDraw) << "the swap button does nothing there";
}

TEST_F(Shell, EveryDockedBarEntersDesktopModeByClickAndByItsMenu) {
    Start();
    auto bar = [] { return qobject_cast<TfrmWinMode*>(FindToolWindow("frmWinMode")); };
    auto mouse = [](QWidget* W, QEvent::Type T) {
        const QPointF p(W->width() / 2.0, W->height() / 2.0);
        // The button that caused the event is the left one both times, but the held buttons
        // differ: a release reports none still down, as Qt does for real input.
        QMouseEvent e(T, p, W->mapToGlobal(p), Qt::LeftButton,
                      T == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers directly, so the handlers have finished when it returns and the state
        // can be checked at once.
        QCoreApplication::sendEvent(W, &e);
    };
    auto click = [&](QWidget* W) {
        mouse(W, QEvent::MouseButtonPress);
        mouse(W, QEvent::MouseButtonRelease);
    };
    auto back = [&] {
        // An ASSERT inside a lambda leaves only the lambda. The test itself goes on with its next
        // line after a failure here.
        ASSERT_NE(bar(), nullptr);
        bar()->RestoreClick(); // the tool bar's way back to the board
        ASSERT_EQ(board->ClassState(), csNoteDraw);
        ASSERT_TRUE(board->isVisible());
    };
    for (TToolPosition pos : {fpBottom, fpTop, fpLeft, fpRight}) {
        SCOPED_TRACE(int(pos));
        board->mnuPositionClick(pos);
        const bool across = pos == fpBottom || pos == fpTop;
        // The horizontal and the vertical bar have their own pair of buttons, so the pair is
        // picked to match the current position.
        TPngImageButton* swap = across ? board->btnSwapMode : board->btnSwapModeLR;
        TPngImageButton* arrow = across ? board->btnSwapModeUp : board->btnSwapModeUpLR;
        ASSERT_TRUE(swap->isVisibleTo(board.get()));

        // A short click on the swap button.
        click(swap);
        EXPECT_EQ(board->ClassState(), csWinMode);
        EXPECT_FALSE(board->isVisible());
        ASSERT_NE(bar(), nullptr);
        EXPECT_TRUE(bar()->isVisible());
        back();

        // The desktop-mode menu beside the bar: each choice enters its own style.
        for (int style : {2, 1}) {
            SCOPED_TRACE(style);
            click(arrow);
            TPopoutMenu* m = board->Menu();
            ASSERT_TRUE(m->isVisible());
            ASSERT_EQ(m->MenuKind(), 7);
            // The choice is found by its Tag, which holds the style number. Slots in Btns can be
            // null and are skipped.
            TPngImageButton* choice = nullptr;
            for (TPngImageButton* b : m->Btns)
                if (b && b->Tag == style) choice = b;
            ASSERT_NE(choice, nullptr);
            click(choice);
            EXPECT_FALSE(m->isVisible());
            EXPECT_EQ(board->ClassState(), csWinMode);
            ASSERT_NE(bar(), nullptr);
            EXPECT_TRUE(bar()->isVisible());
            EXPECT_EQ(bar()->Tag(), style);
            EXPECT_EQ(bar()->tmrTopMost.isActive(), style == 1) << "only the window style needs the timer";
            // The choice is stored in the button's Tag, so a later short click enters the same
            // style. As style 1 comes last in the loop, each bar ends on the window style.
            EXPECT_EQ(swap->Tag, style) << "the swap button keeps the chosen style";
            back();
        }
    }
}

TEST_F(Shell, ToolItemsAreReadyAndQuitClosesThroughTheSameWay) {
    Start();
    // The spotlight and the curtain are there, each item ready while neither is open.
    for (const char* name : {"mnuSpotlight", "mnuWarpScreen"}) {
        QAction* a = board->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    EXPECT_TRUE(board->mnuSendFile->isEnabled());
    for (const char* name : {"mnuSaveNote", "mnuPrintNote"})
        EXPECT_TRUE(board->findChild<QAction*>(name)->isEnabled()) << name;
    EXPECT_TRUE(board->mnuConfig->isEnabled());
    EXPECT_TRUE(board->mnuVk->isEnabled());
    // Stop is off while the record buttons checked below are on: with no recording running there
    // is nothing to stop.
    for (TPngImageButton* b : {board->btnStop, board->btnStopLR})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Desktop mode is part of the board too.
    for (TPngImageButton* b :
         {board->btnSwapMode, board->btnSwapModeUp, board->btnSwapModeLR, board->btnSwapModeUpLR})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // Recording is part of the board: the record buttons wait for a press.
    for (TPngImageButton* b : {board->btnRec, board->btnRecLR})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    QAction* quit = board->findChild<QAction*>("mnuClose");
    ASSERT_NE(quit, nullptr);
    // Copied before the close, so the check afterwards looks at the folder this board used,
    // whatever the global then holds. The folder must exist now for its later absence to mean
    // anything.
    const QString work = WorkFolder;
    ASSERT_TRUE(QFileInfo::exists(work));
    // Quit has to go through the same close as the window itself, so the board hides, the work
    // folder disappears and the settings are written.
    board->mnuClose->trigger();
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(QFileInfo::exists(work)) << "the work folder goes at a normal close";
    // The home folder is new for each test, so a settings file found here was written during this
    // run.
    EXPECT_TRUE(QFileInfo::exists(ConfigFilePath())) << "the settings are written at the close";
}

#include "test_canvas_shell.moc"
