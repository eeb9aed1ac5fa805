// The desktop tool bar without a desktop hook (offscreen): layouts of both styles, panels that
// talk to the board, erase all, the region-capture question, and messages 2025 and 2026.
#include "platform/msgbox.h"
#include "platform/testing/event_pump.h"
#include "platform/testing/qt_app.h"
#include "platform/winmsg/winmsg.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/widgets/drawn_faces.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tests/fake_desktop_board.h"
#include "whiteboard/widgets/win_mode.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the desktop tool bar offscreen against a FakeBoard, which records the colours, questions,
// pictures and returns the bar hands to it. Make builds a bar in one of two styles, 1 for the
// window style and 2 for the intelligent style with drawing buttons, and sets tag and geometry
// before FormSetting because the layout depends on both. Tests then call the bar's handlers
// directly, in place of the clicks, hook events and captures that would reach it on a real
// desktop. Bars are locals of the tests, so they go before the board they point to. SetUp resets
// the global settings and pen width that the tests change.
struct WinMode : ::testing::Test {
    static void SetUpTestSuite() {
        vx::testing::TestApp();
        RegisterDrawnResources();
    }
    void SetUp() override {
        ConfigInfo.UseDual = false;
        ConfigInfo.ConfirmAllEraser = false;
        CurrPenWidth = 3;
    }
    std::unique_ptr<TfrmWinMode> Make(int Tag) {
        auto bar = std::make_unique<TfrmWinMode>(&board);
        bar->SetTag(Tag);
        bar->setGeometry(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
        bar->FormSetting();
        return bar;
    }
    FakeBoard board;
};

TEST_F(WinMode, StylesLayTheBarsOut) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    struct Row {
        int tag;
        int captureTop, regionTop, restoreTop;
        bool drawingButtons;
    };
    // The drawing buttons of style 2 push the lower buttons down by 78 pixels: 545 becomes 623,
    // 583 becomes 661 and 622 becomes 700.
    for (const Row& r : {Row{1, 545, 583, 622, false}, Row{2, 623, 661, 700, true}}) {
        auto bar = Make(r.tag);
        SCOPED_TRACE(r.tag);
        // Retracted: 15 pixels of each bar show; centred top to bottom, negative on low screens.
        EXPECT_EQ(bar->pnlToolL->geometry(), QRect(-69, (screen.height() - 1080) / 2, 84, 1080));
        // The mirror image of the left bar, whose x of -69 and width of 84 also leave 15 pixels on
        // the screen.
        EXPECT_EQ(bar->pnlToolR->x(), screen.width() - 15);
        for (TPngImageButton* b : {bar->btnCaptureL, bar->btnCaptureR})
            EXPECT_EQ(b->y(), r.captureTop);
        EXPECT_EQ(bar->btnSelCaptureR->y(), r.regionTop);
        EXPECT_EQ(bar->btnRestoreL->y(), r.restoreTop);
        EXPECT_EQ(bar->btnRestoreL->x(), 12);
        EXPECT_EQ(bar->btnRestoreR->x(), 32);
        // The bar is never shown here, so isVisible would be false for every button; isHidden
        // tells whether the button itself was hidden.
        EXPECT_EQ(!bar->btnColorL->isHidden(), r.drawingButtons);
        EXPECT_EQ(!bar->btnEraseAllR->isHidden(), r.drawingButtons);
        // Only the bars show: the middle of the screen is not part of the window's shape.
        EXPECT_FALSE(bar->mask().contains(QPoint(screen.width() / 2, screen.height() / 2)));
        EXPECT_TRUE(bar->mask().contains(QPoint(5, screen.height() / 2)));
        EXPECT_TRUE(bar->IsOwnArea(QPoint(screen.width() - 5, screen.height() / 2)));
        EXPECT_FALSE(bar->IsOwnArea(QPoint(screen.width() / 2, screen.height() / 2)));
    }
}

TEST_F(WinMode, WithoutHookTheDrawingButtonsAreGreyedAndSayWhy) {
    auto bar = Make(2);
    ASSERT_FALSE(bar->HookRunning()) << "offscreen has no X display";
    EXPECT_FALSE(bar->DrawingUnavailable().isEmpty());
    for (TPngImageButton* b : {bar->btnColorL, bar->btnPenWidthR, bar->btnEraserL, bar->btnEraseAllR}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), bar->DrawingUnavailable());
    }
    // Capturing does not depend on the hook, so these buttons stay usable.
    EXPECT_TRUE(bar->btnCaptureL->isEnabled());
    EXPECT_TRUE(bar->btnSelCaptureR->isEnabled());
}

TEST_F(WinMode, PaletteAndWidthPanelsSetTheBoardsPen) {
    auto bar = Make(2);
    EXPECT_EQ(bar->FPenColor, 0x0000FFu) << "the board's colour";
    EXPECT_EQ(bar->FPenWidth, 3);
    // The colour panel beside the right bar, centred top to bottom.
    bar->ShowColorPanel(true);
    EXPECT_TRUE(bar->pnlColor->isVisibleTo(bar.get()));
    EXPECT_EQ(bar->pnlColor->x(), bar->pnlToolR->x() - 40);
    EXPECT_TRUE(bar->mask().contains(bar->pnlColor->geometry().center())) << "an open panel shows";
    // The button at the top of the yellow face (seventh) has the yellow entry.
    TPngImageButton* yellow = bar->PaletteButtons[6];
    // The tag, not the button's position, is the index into PenColorTable: the seventh button
    // stands for entry 11.
    EXPECT_EQ(yellow->Tag, 11);
    // Starts from the eraser, to show that choosing a colour also switches back to the pen.
    bar->EraserMode = true;
    bar->PaletteChosen(yellow->Tag);
    EXPECT_EQ(board.colour, PenColorTable[11]);
    EXPECT_EQ(bar->FPenColor, PenColorTable[11]);
    EXPECT_FALSE(bar->pnlColor->isVisibleTo(bar.get()));
    EXPECT_FALSE(bar->EraserMode);
    EXPECT_EQ(bar->btnEraserL->Tag, 0);

    // The width track runs upside down: its top is width 10.
    bar->ShowWidthPanel(false);
    // Track value and width add up to 11: width 3 sits at 8, and setting the track to 2 below
    // gives width 9.
    EXPECT_EQ(bar->trPenWidth->value(), 10 - 3 + 1);
    // The button's y counts from the top of its bar, so the bar's own y, negative on low screens,
    // has to be added.
    EXPECT_EQ(bar->pnlPenWidth->pos(), QPoint(84, bar->pnlToolL->y() + bar->btnPenWidthL->y()));
    bar->trPenWidth->setValue(2);
    EXPECT_EQ(CurrPenWidth, 9);
    EXPECT_EQ(bar->FPenWidth, 9);
    // Exactly one change: moving the track to the current width when the panel opened was not
    // reported to the board.
    EXPECT_EQ(board.widthChanges, 1);
    EXPECT_TRUE(bar->pnlPenWidth->isVisibleTo(bar.get())) << "the width panel stays open";

    // A colour that is not on the palette (the auto colour) leaves the colour faces alone.
    const QImage before = bar->btnColorR->PngNormal();
    bar->SetPenColor(PenColorTable[16]);
    EXPECT_EQ(bar->btnColorR->PngNormal(), before);
    bar->SetPenColor(PenColorTable[0]);
    EXPECT_NE(bar->btnColorR->PngNormal(), before);
}

TEST_F(WinMode, EraseAllMarksTheDesktopStrokesDeleted) {
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        ConfigInfo.ConfirmAllEraser = confirm;
        auto bar = Make(2);
        for (int i = 0; i < 2; ++i) {
            // Press and release at the same point give the shortest stroke; two of them show that
            // erasing reaches more than the first.
            bar->Machine().MouseDown({100, 100 + i}, 0);
            bar->Machine().MouseUp({100, 100 + i}, 0);
        }
        // The board outlives both passes, so questions from the earlier one must not be counted.
        board.asked.clear();
        // Without confirmation this No is never asked for, and the strokes are deleted all the
        // same.
        board.answer = vx::IDNO;
        bar->EraseAllClick();
        EXPECT_EQ(board.asked.size(), confirm ? 1u : 0u);
        if (confirm) {
            EXPECT_FALSE(bar->Drawing().Details[0]->Deleted) << "No keeps the drawing";
            board.answer = vx::IDYES;
            bar->EraseAllClick();
        }
        // Erasing marks the strokes and keeps their entries, so the count is still two.
        ASSERT_EQ(bar->Drawing().Details.Count(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(bar->Drawing().Details[i]->Deleted);
        EXPECT_FALSE(bar->bShowMessageBox);
    }
}

TEST_F(WinMode, RegionCaptureAnswersInsertIntoTheNoteFromThePrivateFolder) {
    QTemporaryDir temp;
    TempFolder = temp.path() + "/";
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 200, 30));
    for (int answer : {vx::IDNO, vx::IDYES, vx::IDCANCEL}) {
        SCOPED_TRACE(answer);
        auto bar = Make(1);
        bar->show();
        // Assigned in place: the bar holds the board's address, which has to stay the same.
        board = FakeBoard{};
        board.answer = answer;
        // The picture is put where a finished region capture would leave it, then the handler is
        // called directly.
        bar->SelCaptureBmp = picture;
        bar->WMRegionCaptured();
        ASSERT_EQ(board.asked.size(), 1u);
        if (answer == vx::IDCANCEL) {
            EXPECT_TRUE(board.inserted.isEmpty());
            EXPECT_TRUE(bar->isVisible()) << "back to the desktop";
            continue;
        }
        EXPECT_TRUE(board.inserted.startsWith(TempFolder));
        EXPECT_TRUE(board.inserted.endsWith(".jpg"));
        // Noted by the board during the insertion, because by now the file has been removed again.
        EXPECT_TRUE(board.insertedExisted);
        EXPECT_EQ(board.insertedSize, picture.size());
        EXPECT_FALSE(QFile::exists(board.inserted)) << "the spent picture is removed";
        EXPECT_EQ(bar->tmrSelCapture.isActive(), answer == vx::IDYES) << "Yes: the next capture follows";
        // No ends desktop mode with a single return to the board; Yes stays on the desktop for
        // another capture.
        EXPECT_EQ(board.backs, answer == vx::IDNO ? 1 : 0);
        // Keeps a pending capture from starting while the test goes on.
        bar->tmrSelCapture.stop();
    }
    // An empty region (a click without a drag) asks, but stores nothing.
    auto bar = Make(1);
    board = FakeBoard{};
    bar->SelCaptureBmp = QImage(0, 0, QImage::Format_ARGB32);
    bar->WMRegionCaptured();
    EXPECT_EQ(board.asked.size(), 1u);
    EXPECT_TRUE(board.inserted.isEmpty());
    // An empty folder also proves that neither of the pictures inserted above was left behind.
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
    bar->tmrSelCapture.stop();
}

TEST_F(WinMode, IntelligentStyleTellsThePointerProgramAndCloseReachesTheBoard) {
    QTemporaryDir rt;
    // Set before the message host is created, and the folder is declared first so that it outlives
    // the host.
    qputenv("XDG_RUNTIME_DIR", rt.path().toLocal8Bit());
    vx::msg::MessageHost host;
    std::vector<vx::msg::Message> pointerGot, boardGot;
    host.RegisterWindow("QWidget", "Lucetra 2", true, [&](const vx::msg::Message& m) {
        pointerGot.push_back(m);
        return vx::msg::LRESULT(0);
    });
    // The board needs its handle before the close request further down, which is addressed to it.
    board.handle = host.RegisterWindow("TfrmCanvas", "", true, [&](const vx::msg::Message& m) {
        boardGot.push_back(m);
        return vx::msg::LRESULT(0);
    });
    auto bar = Make(2);
    ASSERT_NE(bar->Handle(), 0u);
    // Laying out the intelligent style sends one message, carrying the bar's handle as wParam so
    // that the receiver knows the window.
    ASSERT_EQ(pointerGot.size(), 1u);
    EXPECT_EQ(pointerGot[0].message, vx::msg::WM_INTELLIGENT_STYLE);
    EXPECT_EQ(pointerGot[0].wParam, bar->Handle());
    EXPECT_EQ(pointerGot[0].lParam, 1);

    // WM_CLOSE from outside: back to the board, then the board is asked to close.
    auto sent = vx::msg::SendMessage(bar->Handle(), vx::msg::WM_CLOSE, 0, 0, 1000);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(board.backs, 1);
    ASSERT_EQ(boardGot.size(), 1u);
    EXPECT_EQ(boardGot[0].message, vx::msg::WM_CLOSE_REQUEST);

    bar->close(); // closing the intelligent style tells the pointer program again
    ASSERT_EQ(pointerGot.size(), 2u);
    EXPECT_EQ(pointerGot[1].message, vx::msg::WM_INTELLIGENT_STYLE);

    auto plain = Make(1); // the window style says nothing
    plain->close();
    // Still two: neither opening nor closing the window style added a message.
    EXPECT_EQ(pointerGot.size(), 2u);
}

TEST_F(WinMode, PenCursorFallsBackToBuiltIn) {
    QTemporaryDir dir;
    QFile file(dir.filePath("Pen.Cur"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PenCursorFile());
    // Closing flushes the data, so the reader below finds the complete cursor.
    file.close();
    QPoint hot;
    const QImage fromFile = PenCursorPicture(file.fileName(), &hot);
    EXPECT_EQ(fromFile.size(), QSize(32, 32));
    EXPECT_EQ(hot, QPoint(16, 16));
    // A path that does not exist and one that exists but is a folder: both have to end in the
    // built-in picture.
    for (const QString& missing : {dir.filePath("none.cur"), dir.path()}) {
        // A point outside any picture, so a hot spot that was never filled in fails the check
        // below.
        hot = QPoint(-1, -1);
        const QImage built = PenCursorPicture(missing, &hot);
        EXPECT_FALSE(built.isNull());
        EXPECT_TRUE(QRect(QPoint(0, 0), built.size()).contains(hot));
        EXPECT_GT(qAlpha(built.pixel(hot)), 0) << "the hot spot is on the pen dot";
    }
}

} // namespace

TEST_F(WinMode, HookPositionsAreMappedIntoAWindowThatIsNotAtTheOrigin) {
    auto bar = Make(2);
    // With the origin at (100, 50), the screen position (400, 300) becomes (300, 250) inside the
    // window.
    const QRect at(100, 50, 800, 600);
    bar->setGeometry(at);
    bar->FormSetting(); // lays the bars and the canvas out for the window's place and size
    ASSERT_EQ(bar->geometry(), at);
    // A stroke of an input that decides on one pixel in y, reported in screen positions.
    bar->WMHookMouseDown({400, 300}, 0x1234);
    for (int y = 302; y <= 360; y += 4)
        bar->WMHookMouseMove({400, y}, 0x1234);
    bar->WMHookMouseUp({400, 360}, 0x1234);
    const QImage& drawn = bar->Strokes();
    ASSERT_EQ(drawn.size(), at.size());
    // Screen (400, 330), halfway along the stroke, less the origin (100, 50). The next check reads
    // the pixel that would be coloured if the origin were not subtracted.
    EXPECT_GT(qAlpha(drawn.pixel(300, 280)), 0) << "drawn under the pointer";
    EXPECT_EQ(qAlpha(drawn.pixel(400, 330)), 0) << "not at the screen position read as a window position";
    // The bars are where the window shows them on the screen.
    const QPoint leftBar =
        bar->pnlToolL->geometry().center() + QPoint(bar->pnlToolL->geometry().width() / 2 - 3, 0);
    // leftBar lies just inside the visible edge: a panel from -69 to 14 has its centre at -27, and
    // 42 - 3 more gives x = 12. On the screen that is 112, while 12 itself lies left of the
    // window.
    EXPECT_TRUE(bar->IsOwnArea(at.topLeft() + leftBar));
    EXPECT_FALSE(bar->IsOwnArea(leftBar)) << "left of the window";
}

TEST_F(WinMode, OnlyTheWindowStyleKeepsItselfOnTopByTimer) {
    for (int tag : {1, 2}) {
        auto bar = Make(tag);
        bar->show();
        // Called for both styles; the intelligent style has to ignore it.
        bar->StartKeepOnTop();
        EXPECT_EQ(bar->tmrTopMost.isActive(), tag == 1) << tag;
        bar->close();
        EXPECT_FALSE(bar->tmrTopMost.isActive());
    }
}

TEST_F(WinMode, TheTaskBarEntryStandsForTheProgramWhileTheBoardIsHidden) {
    auto bar = Make(1);
    EXPECT_EQ(bar->TaskBarEntry(), nullptr) << "nothing in the task bar before the bar shows";
    bar->show();
    QWidget* entry = bar->TaskBarEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->isMinimized()) << "listed, not on the screen";
    EXPECT_EQ(entry->windowTitle(), "Scribora");
    EXPECT_EQ(entry->windowType(), Qt::Window) << "a window the desktop's task bar lists";
    // Windows with this hint bypass the window manager, so a task bar would not learn of them.
    EXPECT_FALSE(entry->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));

    // Closing it from the task bar: back to the board, which is then asked to close.
    EXPECT_FALSE(entry->close()) << "the entry stays until the board has taken over";
    // Lets events run before counting, so that a return to the board queued by the refused close
    // can arrive.
    vx::testing::RunEventsFor(20);
    EXPECT_EQ(board.backs, 1);

    bar->close(); // leaving desktop mode takes the entry away
    // Leaving desktop mode hides the entry without destroying it, so the pointer may still be used
    // here.
    EXPECT_FALSE(entry->isVisible());
    bar->show();
    // Asked for afresh, so the check holds whether the entry is reused or built anew.
    EXPECT_TRUE(bar->TaskBarEntry()->isVisible()) << "the next desktop mode lists it again";
}
