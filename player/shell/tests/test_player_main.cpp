// The player's main window with a real lesson: opening and playing it in step with its sound,
// seeking, keys, bookmarks written back at close, the close notice to the board, the hand-over
// of a second start, the control bar's places, and printing the notes.
#include "player/shell/config_window.h"
#include "player/shell/control_bar.h"
#include "player/shell/corvel_tracker.h"
#include "player/shell/full_screen.h"
#include "player/shell/modify_bookmark.h"
#include "player/shell/player_faces.h"
#include "player/shell/player_instance.h"
#include "player/shell/player_main.h"
#include "player/shell/tests/player_lesson.h"
#include "player/shell/tests/shell_test_helpers.h"

#include "player/files/bookmarks.h"
#include "player/files/descriptor.h"
#include "player/files/player_helpers.h"
#include "player/files/player_texts.h"
#include "player/files/player_update.h"
#include "player/media/mpv_media.h"
#include "whiteboard/documents/tests/update_test_server.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/print_dialogs.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"
#include "platform/winmsg/winmsg.h"
#include "platform/zipfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using shell_test::PdfPages;
using shell_test::WaitFor;

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

// The program's folder as installed (the assets of the source tree) for the life of the object.
struct InstalledProgram {
    InstalledProgram() { qputenv("VANTORIX_HOME", qgetenv("VX_SOURCE_DIR") + "/assets"); }
    ~InstalledProgram() { qunsetenv("VANTORIX_HOME"); }
};

struct AppFirst {
    AppFirst() {
        vx::testing::TestApp();
        static bool faces = false;
        if (!faces) RegisterPlayerResources();
        faces = true;
    }
};

struct PlayerWindow : ::testing::Test, AppFirst {
    static QString Archive() {
        static QTemporaryDir* dir = new QTemporaryDir;
        static QString file;
        if (file.isEmpty()) {
            file = dir->filePath("optics.qwt");
            if (!player_lesson::MakeLesson(dir->path(), file)) file.clear();
        }
        return file;
    }
    QTemporaryDir dir;
    // Each test its own home: the settings, recent list and data folder one test writes (a
    // language, the short keys switched off) never reach the next test of the same run.
    QTemporaryDir home;
    QByteArray savedHome;
    QString lesson;
    std::unique_ptr<vx::msg::MessageHost> host;
    std::unique_ptr<TfrmPlayerMain> w;
    QStringList asked;

    void SetUp() override {
        savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        ASSERT_FALSE(Archive().isEmpty()) << "the lesson could not be made (ffmpeg?)";
        lesson = dir.filePath("optics.qwt");
        ASSERT_TRUE(QFile::copy(Archive(), lesson));
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            asked << r.text;
            return vx::IDNO;
        });
        host = std::make_unique<vx::msg::MessageHost>();
        w = std::make_unique<TfrmPlayerMain>(TPlayerMainOptions{false, false});
        w->FormCreate();
        w->resize(1008, 730);
        w->show();
        RegisterPlayerWindow(*w);
    }
    void TearDown() override {
        if (w) w->close();
        w.reset();
        host.reset();
        vx::SetMessageAnswerer({});
        TfrmPrint::ModalRunner = {};
        TfrmPrint::PrinterFactory = {};
        qputenv("HOME", savedHome);
    }
    TMediaPlayState State() const { return w->MediaPlayer->PlayState(); }
    bool OpenAndPlay() {
        w->OpenContents(lesson);
        return w->LessonLoaded && WaitFor([&] { return State() == mpsPlaying; });
    }
    // The seek bar dragged to Seconds and let go.
    void SeekBarTo(double Seconds) {
        w->jtMediaTrackerMouseDown();
        w->jtMediaTracker->SetValue(Seconds);
        w->jtMediaTrackerMouseUp(Seconds);
    }
    // Prints every note through the print dialog into a PDF file.
    void PrintAllNotesTo(const QString& Pdf) {
        TfrmPrint::PrinterFactory = [Pdf](const QString&, int) {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(Pdf);
            return p;
        };
        TfrmPrint::ModalRunner = [](TfrmPrint& d) {
            d.rbEntirePage->setChecked(true);
            return int(QDialog::Accepted);
        };
        w->btnPrintClick();
    }
    // The window made anew (after the test changed what it starts from).
    void FreshWindow(TPlayerMainOptions Options = {false, false}) {
        w->close();
        w = std::make_unique<TfrmPlayerMain>(Options);
        w->FormCreate();
        w->resize(1008, 730);
        w->show();
        RegisterPlayerWindow(*w);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(w->lvNotes, &e);
    }
};

TEST_F(PlayerWindow, PlaysTheStrokesInStepWithTheSoundAndSeeks) {
    ASSERT_TRUE(OpenAndPlay());
    EXPECT_EQ(w->windowTitle(), "Scribora Player 4 - [ Optics ]");
    EXPECT_EQ(w->ViewMode(), vmNormal);
    EXPECT_EQ(w->pnlLeft->width(), 173); // a sound lesson's left panel
    EXPECT_FALSE(IsRed(w->S.MemBmp.pixel(200, 100)));
    // The rectangle of note 1 appears once the sound passes 1 s, on note 1.
    ASSERT_TRUE(WaitFor([&] { return w->MediaPlayer->CurrentPosition() > 1.3; }));
    Pump(100);
    EXPECT_TRUE(IsRed(w->S.MemBmp.pixel(200, 100)));
    EXPECT_EQ(w->CurrNote(), 0);
    EXPECT_GT(w->jtMediaTracker->Value(), 0.9);
    // A seek by the bar while playing plays on at the new place, note 2 with its rectangle.
    SeekBarTo(3);
    EXPECT_EQ(w->CurrNote(), 1);
    EXPECT_TRUE(IsRed(w->S.MemBmp.pixel(200, 300)));
    EXPECT_FALSE(IsRed(w->S.MemBmp.pixel(200, 100)));
    EXPECT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
}

TEST_F(PlayerWindow, ArrowKeysSeekAndKeepThePlayState) {
    ASSERT_TRUE(OpenAndPlay());
    w->btnPlayClick(); // pause
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPaused; }));
    w->Session->WasIdleBeforeSeek = true;
    w->JumpContents(4.0, false);
    Pump(100);
    ASSERT_EQ(State(), mpsPaused);
    Key(Qt::Key_Left);
    EXPECT_NEAR(w->MediaPlayer->CurrentPosition(), 0.0, 0.05); // 10 s back from 4 s: the start
    Pump(100);
    EXPECT_EQ(State(), mpsPaused); // paused before: paused after
    Key(Qt::Key_Right);            // 10 s do not fit before the end of 6 s
    EXPECT_NEAR(w->MediaPlayer->CurrentPosition(), 0.0, 0.05);
    w->Config.JumpTime = 2;
    Key(Qt::Key_Right);
    EXPECT_NEAR(w->MediaPlayer->CurrentPosition(), 2.0, 0.05);
    // Typed "s" stops like "S"; with the keys off nothing happens.
    w->Config.UseShortKey = false;
    Key(Qt::Key_S, Qt::NoModifier, "s");
    Pump(100);
    EXPECT_EQ(State(), mpsPaused);
    w->Config.UseShortKey = true;
    Key(Qt::Key_S, Qt::NoModifier, "s");
    EXPECT_TRUE(WaitFor([&] { return State() == mpsStopped; }));
}

TEST_F(PlayerWindow, FullMonitorArrowSeeksFollowTheMainWindowsRule) {
    ASSERT_TRUE(OpenAndPlay());
    w->Config.JumpTime = 2;
    // Playing: the seek plays on (the full-monitor windows used to leave it paused).
    w->HandleKeyDown(TKeyTable::FullScreen, Qt::Key_Right, Qt::NoModifier);
    EXPECT_GE(w->MediaPlayer->CurrentPosition(), 1.9);
    EXPECT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
    Pump(150);
    EXPECT_EQ(State(), mpsPlaying);
    // Paused: it stays paused.
    w->btnPlayClick();
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPaused; }));
    w->HandleKeyDown(TKeyTable::ControlBar, Qt::Key_Left, Qt::NoModifier);
    Pump(150);
    EXPECT_EQ(State(), mpsPaused);
}

TEST_F(PlayerWindow, BookmarksAndViewTimeAreWrittenBackAndTheBoardIsTold) {
    QList<uint32_t> boardGot;
    host->RegisterWindow(QStringLiteral("TfrmCanvas"), QStringLiteral("Scribora"), true,
                         [&](const vx::msg::Message& m) {
                             boardGot << m.message;
                             return vx::msg::LRESULT(0);
                         });
    ASSERT_TRUE(OpenAndPlay());
    ASSERT_TRUE(WaitFor([&] { return w->MediaPlayer->CurrentPosition() > 1.2; }));
    w->lblBookmarkAddClick();
    w->lblBookmarkAddClick();
    ASSERT_EQ(w->BookmarkList.size(), 2);
    EXPECT_EQ(w->BookmarkList[1].Name, "Bookmark2");
    EXPECT_EQ(w->BookmarkList[0].NoteName, "N1.jpg");
    w->close();
    EXPECT_TRUE(WaitFor([&] { return boardGot.contains(vx::msg::WM_PLAYER_CLOSED); }));
    const TBookmarkList back = BookmarksFromBytes(vx::ZipReadEntry(lesson, "Bookmark.dat"));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].Name, "Bookmark1");
    EXPECT_GT(back[0].MediaPos, 1.0);
    EXPECT_GT(ViewTimeFromBytes(vx::ZipReadEntry(lesson, "ViewTime.dat")), 1.0);
}

TEST_F(PlayerWindow, TheInstalledTextsCaptionTheWindowAndAskToResume) {
    // The program's folder as installed: the board's "Language/ENU.lng" beside the player's own.
    const InstalledProgram home;
    const auto fresh = [&] { FreshWindow(); };
    fresh();
    for (QLabel* l : {w->lblBookmarkAdd, w->lblBookmarkEdit, w->lblBookmarkView, w->lblRecentFileAllCheck,
                      w->lblRecentFileDelete, w->lblNotesListView})
        EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
    EXPECT_EQ(w->lblBookmarkAdd->text(), PlayerText("Bookmark", 402));
    // The links can be read: the label holds text pixels far lighter than its ground.
    for (QLabel* l : {w->lblBookmarkAdd, w->lblRecentFileDelete}) {
        const QImage shot = l->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const int ground = qGray(shot.pixel(1, 1));
        int lightest = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lightest = std::max(lightest, qGray(shot.pixel(x, y)));
        EXPECT_GT(lightest - ground, 100) << l->objectName().toStdString();
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(w->AdvPageControl1->tabText(i).trimmed().size(), 0) << i;
    EXPECT_EQ(w->cbBookmarkView->count(), 3);
    EXPECT_FALSE(w->cbBookmarkView->itemText(2).isEmpty());
    EXPECT_FALSE(w->btnOpen->toolTip().isEmpty());
    EXPECT_FALSE(w->lvBookmark->headerItem()->text(0).isEmpty());

    // Watched for a while, closed (the view time goes into the lesson), opened again: the question
    // is the player's own with the time put in.
    ASSERT_TRUE(OpenAndPlay());
    ASSERT_TRUE(WaitFor([&] { return w->MediaPlayer->CurrentPosition() > 1.2; }));
    fresh();
    const double seen = ViewTimeFromBytes(vx::ZipReadEntry(lesson, "ViewTime.dat"));
    ASSERT_GT(seen, 1.0);
    asked.clear();
    w->OpenContents(lesson);
    ASSERT_TRUE(w->LessonLoaded);
    // Asked once the media has opened.
    ASSERT_TRUE(WaitFor([&] { return !asked.isEmpty(); }));
    const QString question = PlayerText("Messages", 102);
    ASSERT_TRUE(question.contains("%s"));
    EXPECT_EQ(asked.first(), QString(question).replace("%s", SecondsToTimeStr(seen)));
    EXPECT_FALSE(asked.first().contains("%s"));
}

TEST_F(PlayerWindow, OnAGermanSystemWithoutGermanTextsTheCaptionsAreEnglish) {
    const InstalledProgram installed;
    FreshWindow({false, false, 1031});
    EXPECT_EQ(w->LanguageId, 1033);
    EXPECT_EQ(w->AdvPageControl1->tabText(0).trimmed(), "Notes");
    EXPECT_FALSE(w->lblBookmarkAdd->text().isEmpty());
    EXPECT_FALSE(w->btnPlay->toolTip().isEmpty());
}

TEST_F(PlayerWindow, TheTimeLabelShowsThePositionWhilePausedStoppedAndAfterJumps) {
    // The label is the media control's own position text, whatever the play state. (The control
    // lands a seek of this unindexed sound a few frames early, so its text is the reference.)
    const auto shows = [&](const char* Where) {
        Pump(100);
        const QString text = w->MediaPlayer->CurrentPositionString();
        EXPECT_EQ(w->lblTime->text(), text) << Where;
        EXPECT_EQ(w->frmToolFrontForm->lblTime->text(), text) << Where;
        return text;
    };
    ASSERT_TRUE(OpenAndPlay());
    // Paused, then moved by the seek bar.
    w->btnPlayClick();
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPaused; }));
    SeekBarTo(4.5);
    EXPECT_EQ(State(), mpsPaused);
    EXPECT_NE(shows("paused, seek bar"), "00:00");
    // A jump from the note list to note 2 while paused.
    w->lvNotes->setCurrentRow(1);
    w->lvNotesDblClick();
    EXPECT_NE(shows("paused, note list"), "00:00");
    // Stopped: back at the start, then moved by the seek bar.
    w->btnStopClick();
    ASSERT_TRUE(WaitFor([&] { return State() == mpsStopped; }));
    EXPECT_EQ(shows("stopped"), "00:00");
    SeekBarTo(4.5);
    EXPECT_EQ(State(), mpsStopped);
    EXPECT_NE(shows("stopped, seek bar"), "00:00");
}

TEST_F(PlayerWindow, ATallNoteFollowsThePenDownAndLetsTheTeacherScroll) {
    static QTemporaryDir* tallDir = new QTemporaryDir;
    const QString tall = tallDir->filePath("tall.qwt");
    if (!QFileInfo::exists(tall)) {
        ASSERT_TRUE(player_lesson::MakeTallLesson(tallDir->path(), tall));
    }
    lesson = dir.filePath("tall.qwt");
    ASSERT_TRUE(QFile::copy(tall, lesson));
    ASSERT_TRUE(OpenAndPlay());
    QScrollBar* bar = w->ScrollBox1->verticalScrollBar();
    ASSERT_TRUE(WaitFor([&] { return bar->maximum() > 0; }));
    EXPECT_EQ(bar->value(), 0);
    // The last line, at 1700 of the note's 1800, in view rows.
    const double scale = double(w->S.CanvasBmp.width()) / 600.0;
    const int end = int(1700 * scale);
    ASSERT_GT(end, w->ScrollBox1->viewport()->height()); // below the first screen
    ASSERT_TRUE(WaitFor([&] { return w->MediaPlayer->CurrentPosition() > 3.8; }));
    Pump(100);
    EXPECT_GT(bar->value(), 0);
    EXPECT_LE(bar->value(), end);
    EXPECT_GE(bar->value() + w->ScrollBox1->viewport()->height(), end) << "the last line is in sight";
    // Scrolled back up by hand while it plays on, the view stays where the teacher put it.
    bar->setValue(0);
    Pump(300);
    EXPECT_EQ(State(), mpsPlaying);
    EXPECT_EQ(bar->value(), 0);
    // Played to its end the lesson starts over: the view is back at the top.
    bar->setValue(bar->maximum());
    Pump(50);
    SeekBarTo(5.6);
    ASSERT_TRUE(WaitFor([&] { return State() == mpsStopped; }));
    Pump(50);
    EXPECT_EQ(bar->value(), 0);
}

// A long lesson (90 000 stroke points) opened from its file and paused: dragged to 3 s, the note
// shows every line drawn before 3 s whole, the one left without its up point too, and none after.
TEST_F(PlayerWindow, ALargeLessonShowsItsStrokesAtTheSeekPoint) {
    using namespace player_lesson;
    static QTemporaryDir* largeDir = new QTemporaryDir;
    const QString large = largeDir->filePath("large.qwt");
    if (!QFileInfo::exists(large)) {
        ASSERT_TRUE(MakeLargeLesson(largeDir->path(), large));
    }
    lesson = dir.filePath("large.qwt");
    ASSERT_TRUE(QFile::copy(large, lesson));
    ASSERT_TRUE(OpenAndPlay());
    w->btnPlayClick(); // pause
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPaused; }));
    SeekBarTo(3.0);
    Pump(100);
    ASSERT_EQ(w->S.MemBmp.size(), QSize(800, 600));
    int drawn = 0;
    for (int k = 0; k < kLargeStrokes; ++k) {
        const bool before = LargeStrokeTime(k) + 0.01f < 3.0f;
        const bool after = LargeStrokeTime(k) > 3.0f;
        if (!before && !after) continue; // the line being drawn at 3 s
        const int y = LargeStrokeY(k);
        for (int x : {101, 350, 598}) {
            const bool red = IsRed(w->S.MemBmp.pixel(x, y));
            EXPECT_EQ(red, before) << "line " << k << " at x " << x;
            drawn += red ? 1 : 0;
        }
    }
    EXPECT_EQ(drawn, 3 * 100); // lines 0 to 99
    EXPECT_GT(kLargeOpenStroke, 0);
    EXPECT_LT(LargeStrokeTime(kLargeOpenStroke) + 0.01f, 3.0f) << "the open line is among those checked";
}

TEST_F(PlayerWindow, DraggingOrSizingTheWindowHoldsThePlayUntilItRests) {
    ASSERT_TRUE(OpenAndPlay());
    Pump(700); // the first showing's own placing is over
    w->move(w->x() + 40, w->y() + 10);
    QMoveEvent moved(w->pos(), w->pos() - QPoint(40, 10));
    QCoreApplication::sendEvent(w.get(), &moved);
    EXPECT_TRUE(WaitFor([&] { return State() == mpsPaused; }, 2000));
    const QSize before = w->size();
    w->resize(before - QSize(20, 20)); // sized again while still held
    QResizeEvent sized(w->size(), before);
    QCoreApplication::sendEvent(w.get(), &sized);
    EXPECT_TRUE(w->PausedForLayout);
    // At rest it plays on by itself.
    EXPECT_TRUE(WaitFor([&] { return State() == mpsPlaying; }, 3000));
    EXPECT_FALSE(w->PausedForLayout);
}

TEST_F(PlayerWindow, FirstShowingInstallsAStagedUpdaterAndTheWindowHasItsIcon) {
    QTemporaryDir program;
    QDir().mkpath(program.filePath("temp"));
    QFile staged(program.filePath("temp/Upkeeper"));
    ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
    staged.write("#!/bin/sh\nexit 0\n");
    staged.close();
    ASSERT_TRUE(staged.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("VANTORIX_HOME", QFile::encodeName(program.path()));
    FreshWindow();
    qunsetenv("VANTORIX_HOME");
    EXPECT_TRUE(QFileInfo::exists(program.filePath("Upkeeper")));
    EXPECT_FALSE(QFileInfo::exists(program.filePath("temp/Upkeeper")));
    EXPECT_FALSE(w->windowIcon().isNull());
}

TEST_F(PlayerWindow, ARightToLeftLanguageReachesTheFullScreenWindowsAndTheBookmarkDialog) {
    QTemporaryDir program;
    QDir().mkpath(program.filePath("Language/ScriboraPlayer"));
    QFile ara(program.filePath("Language/ScriboraPlayer/ARA.lng"));
    ASSERT_TRUE(ara.open(QIODevice::WriteOnly));
    ara.write("[TabControl]\r\n800=Notes-ar\r\n");
    ara.close();
    qputenv("VANTORIX_HOME", QFile::encodeName(program.path()));
    FreshWindow({false, false, 12289}); // Arabic (Lebanon)
    qunsetenv("VANTORIX_HOME");
    ASSERT_EQ(w->LanguageId, 1025);
    EXPECT_EQ(w->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w->frmToolFrontForm->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w->frmToolFrontForm->font().family(), w->font().family());
    ASSERT_TRUE(OpenAndPlay());
    w->btnEntireNoteClick();
    ASSERT_NE(w->frmFullScreen, nullptr);
    EXPECT_EQ(w->frmFullScreen->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w->frmFullScreen->font().family(), w->font().family());
    w->frmFullScreen->close();
    Qt::LayoutDirection dialogDirection = Qt::LeftToRight;
    QString dialogFont;
    TfrmModifyBookmark::ModalRunner = [&](TfrmModifyBookmark& d) {
        dialogDirection = d.layoutDirection();
        dialogFont = d.font().family();
        return int(QDialog::Rejected);
    };
    w->lblBookmarkEditClick();
    TfrmModifyBookmark::ModalRunner = {};
    EXPECT_EQ(dialogDirection, Qt::RightToLeft);
    EXPECT_EQ(dialogFont, w->font().family());
}

TEST_F(PlayerWindow, WaitingForDataShowsThePictureInTheMiddleUntilItPlaysOn) {
    ASSERT_TRUE(OpenAndPlay());
    ASSERT_NE(w->MediaPlayer->Events, nullptr);
    EXPECT_FALSE(w->pnlBuffering->isVisible());
    w->MediaPlayer->Events->Buffering(true); // the control's notice, as for a lesson streamed from the web
    ASSERT_TRUE(w->pnlBuffering->isVisible());
    EXPECT_FALSE(w->pnlBuffering->pixmap().isNull());
    const QPoint middle = w->pnlBuffering->geometry().center();
    const QPoint client = w->centralWidget()->rect().center();
    EXPECT_LE((middle - client).manhattanLength(), 2);
    w->MediaPlayer->Events->Buffering(false);
    EXPECT_FALSE(w->pnlBuffering->isVisible());
}

TEST_F(PlayerWindow, ASecondStartHandsItsLessonOver) {
    EXPECT_TRUE(HandOverToRunningPlayer(dir.filePath("notes.txt")));
    Pump(200);
    EXPECT_TRUE(w->Lesson.LessonPath.isEmpty()); // another extension: only brought to the front
    EXPECT_TRUE(HandOverToRunningPlayer(lesson));
    EXPECT_TRUE(WaitFor([&] { return w->LessonLoaded; }));
    EXPECT_EQ(w->Lesson.LessonPath, lesson);
}

TEST_F(PlayerWindow, WholeNoteViewShowsTheNoteAndEscReturns) {
    ASSERT_TRUE(OpenAndPlay());
    ASSERT_TRUE(WaitFor([&] { return w->MediaPlayer->CurrentPosition() > 1.3; }));
    w->btnEntireNoteClick();
    ASSERT_EQ(w->ViewMode(), vmEntireNote);
    EXPECT_EQ(w->PreviousViewMode, vmNormal);
    ASSERT_NE(w->frmFullScreen, nullptr);
    EXPECT_TRUE(w->frmFullScreen->isVisible());
    Pump(100);
    const QImage shown = w->frmFullScreen->pbBig->grab().toImage();
    // The rectangle of note 1 (from 100 to 300 across an 800-wide note) shows scaled in the view.
    const QRect r = w->S.NoteViewRect;
    const double s = double(r.width()) / 800;
    EXPECT_TRUE(IsRed(shown.pixel(r.left() + int(200 * s), r.top() + int(100 * s))));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w->frmFullScreen, &esc);
    EXPECT_EQ(w->ViewMode(), vmNormal);
    EXPECT_FALSE(w->frmFullScreen->isVisible());
    // A sound lesson has no video to swap with or to show whole.
    EXPECT_FALSE(w->btnSwap->Enabled());
    EXPECT_FALSE(w->btnEntireVideo->Enabled());
}

TEST_F(PlayerWindow, StoppingOrEndingInAFullMonitorViewReturnsToTheNormalView) {
    // The whole note, stopped from the control bar: the full-screen window goes with its bar.
    ASSERT_TRUE(OpenAndPlay());
    w->btnEntireNoteClick();
    ASSERT_EQ(w->ViewMode(), vmEntireNote);
    ASSERT_TRUE(w->frmFullScreen && w->frmFullScreen->isVisible());
    w->frmToolFrontForm->FollowMouse(w->frmFullScreen->size(), w->frmFullScreen->height() - 5);
    ASSERT_TRUE(w->frmToolFrontForm->isVisible());
    emit w->frmToolFrontForm->btnStop->OnClick(w->frmToolFrontForm->btnStop);
    ASSERT_TRUE(WaitFor([&] { return State() == mpsStopped; }));
    Pump(50);
    EXPECT_EQ(w->ViewMode(), vmNormal);
    EXPECT_FALSE(w->frmFullScreen && w->frmFullScreen->isVisible());
    EXPECT_FALSE(w->frmToolFrontForm->isVisible());
    EXPECT_TRUE(w->pnlBar->isVisible());

    // The whole video of a lesson named on the command line, played to its end: the window
    // gets its frame and bars back, and the frame changes open nothing again.
    static QTemporaryDir* videoDir = new QTemporaryDir;
    const QString video = videoDir->filePath("video.qwt");
    if (!QFileInfo::exists(video)) {
        ASSERT_TRUE(player_lesson::MakeLesson(videoDir->path(), video, true));
    }
    lesson = dir.filePath("video.qwt");
    ASSERT_TRUE(QFile::copy(video, lesson));
    w->CommandLineFile = lesson;
    w->hide();
    w->show();
    ASSERT_TRUE(WaitFor([&] { return w->LessonLoaded && w->Lesson.LessonPath == lesson; }));
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
    int opened = 0;
    const QString work = w->Folders.WorkFolder;
    ASSERT_TRUE(WaitFor([&] { return w->btnEntireVideo->Enabled(); }));
    w->btnEntireVideoClick();
    ASSERT_EQ(w->ViewMode(), vmEntireVideo);
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
    ASSERT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    SeekBarTo(5.5);
    ASSERT_TRUE(WaitFor([&] { return State() == mpsStopped; }));
    Pump(50);
    EXPECT_EQ(w->ViewMode(), vmNormal);
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->pnlBar->isVisible());
    EXPECT_TRUE(w->pnlMediaTracker->isVisible());
    EXPECT_FALSE(w->frmToolFrontForm->isVisible());
    Pump(800);
    opened += w->Folders.WorkFolder != work;
    EXPECT_EQ(opened, 0) << "the command line's lesson was opened again";
    EXPECT_EQ(State(), mpsStopped);
}

TEST_F(PlayerWindow, ControlBarSitsAsDesignedAndFollowsTheMouse) {
    TfrmToolFrontForm& bar = *w->frmToolFrontForm;
    const struct {
        QWidget* widget;
        QRect want;
    } table[] = {
        {bar.btnPlay, {320, 4, 46, 46}},    {bar.btnStop, {366, 4, 41, 43}},
        {bar.btnPrev, {407, 4, 41, 43}},    {bar.btnNext, {448, 4, 41, 43}},
        {bar.btnRestore, {506, 4, 41, 43}}, {bar.btnSelStart, {55, 25, 30, 29}},
        {bar.btnSelEnd, {84, 25, 30, 29}},  {bar.btnSelClear, {113, 25, 30, 29}},
        {bar.btnMute, {684, 16, 20, 14}},
    };
    for (const auto& row : table)
        EXPECT_EQ(row.widget->geometry(), row.want) << row.widget->objectName().toStdString();
    EXPECT_EQ(bar.size(), QSize(877, 62));
    bar.FollowMouse({1280, 1024}, 962);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.pos(), QPoint(179, 962));
    EXPECT_EQ(bar.jtMediaTracker->geometry(), QRect(0, 52, 877, 10)); // placed at the first showing
    EXPECT_EQ(bar.jtVolume->geometry(), QRect(708, 18, 109, 11));
    bar.FollowMouse({1280, 1024}, 961);
    EXPECT_FALSE(bar.isVisible());
    // The restore button in the normal view only closes the bar.
    bar.FollowMouse({1280, 1024}, 1000);
    bar.btnRestoreClick();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(w->ViewMode(), vmNone);
}

TEST_F(PlayerWindow, PrintsAllNotesOrARange) {
    ASSERT_TRUE(OpenAndPlay());
    w->btnPlayClick();
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPaused; }));
    // The notes' pictures are built in the cache folder while the lesson is open.
    ASSERT_TRUE(WaitFor([&] { return w->L.CacheNoteList.size() == 5; }));
    PrintAllNotesTo(dir.filePath("job1.pdf"));
    EXPECT_EQ(PdfPages(dir.filePath("job1.pdf")), 5);
    int jobs = 1;
    TfrmPrint::PrinterFactory = [&](const QString&, int) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir.filePath(QStringLiteral("job%1.pdf").arg(++jobs)));
        return p;
    };
    TfrmPrint::ModalRunner = [](TfrmPrint& d) {
        d.rbSelPage->setChecked(true);
        d.udFirstPage->setValue(2);
        d.udLastPage->setValue(3);
        return int(QDialog::Accepted);
    };
    w->btnPrintClick();
    EXPECT_EQ(PdfPages(dir.filePath("job2.pdf")), 2);
}

TEST_F(PlayerWindow, BookmarkDialogRenamesAndDeletesOnlyOnOk) {
    ASSERT_TRUE(OpenAndPlay());
    for (int i = 0; i < 3; ++i)
        w->lblBookmarkAddClick();
    ASSERT_EQ(w->BookmarkList.size(), 3);
    TfrmModifyBookmark::ModalRunner = [](TfrmModifyBookmark& d) {
        d.lvBookmark->topLevelItem(0)->setText(0, "Mirrors");
        d.lvBookmark->topLevelItem(1)->setCheckState(0, Qt::Checked);
        d.btnDeleteClick();
        return int(QDialog::Rejected);
    };
    w->lblBookmarkEditClick();
    EXPECT_EQ(w->BookmarkList.size(), 3); // Cancel changes nothing
    TfrmModifyBookmark::ModalRunner = [](TfrmModifyBookmark& d) {
        d.lvBookmark->topLevelItem(0)->setText(0, "Mirrors");
        d.lvBookmark->topLevelItem(1)->setCheckState(0, Qt::Checked);
        d.btnDeleteClick();
        return int(QDialog::Accepted);
    };
    w->lblBookmarkEditClick();
    TfrmModifyBookmark::ModalRunner = {};
    ASSERT_EQ(w->BookmarkList.size(), 2);
    EXPECT_EQ(w->BookmarkList[0].Name, "Mirrors");
    EXPECT_EQ(w->BookmarkList[1].Name, "Bookmark3");
    w->lblBookmarkAddClick(); // named by the count: Bookmark3 again
    EXPECT_EQ(w->BookmarkList[2].Name, "Bookmark3");
    // The table view lists each with its note "1 / 5".
    w->cbBookmarkView->setCurrentIndex(2);
    ASSERT_EQ(w->lvBookmark->topLevelItemCount(), 3);
    EXPECT_EQ(w->lvBookmark->topLevelItem(0)->text(2), "1 / 5");
}

TEST_F(PlayerWindow, OptionsApplyOnOkAndALanguageEvenOnTheCloseBox) {
    player::TfrmConfig::ModalRunner = [](player::TfrmConfig& d) {
        d.edtCtrlJumpTime->clear(); // an empty step takes its default
        d.edtJumpTime->setText("25");
        d.chkUseShortkey->setChecked(false);
        return int(QDialog::Accepted);
    };
    w->Config.CtrlJumpTime = 90;
    w->btnConfigClick();
    EXPECT_EQ(w->Config.JumpTime, 25);
    EXPECT_EQ(w->Config.CtrlJumpTime, 60);
    EXPECT_FALSE(w->Config.UseShortKey);
    player::TfrmConfig::ModalRunner = [](player::TfrmConfig& d) {
        d.cbLanguage->setCurrentIndex(4);
        emit d.cbLanguage->activated(4); // "Deutsch", chosen by the user
        d.chkUseShortkey->setChecked(true);
        return int(QDialog::Rejected); // the close box
    };
    w->btnConfigClick();
    player::TfrmConfig::ModalRunner = {};
    EXPECT_EQ(w->Config.Language, 1031);
    EXPECT_FALSE(w->Config.UseShortKey);
    EXPECT_EQ(asked.size(), 1); // the language applies from the next start: the user is told
}

TEST_F(PlayerWindow, TheShortcutKeysPageListsTheKeysInTheLanguageInUse) {
    const InstalledProgram installed;
    // The options window from the tool bar, its "Shortcut keys" page chosen.
    QString shown;
    bool pageShown = false;
    player::TfrmConfig::ModalRunner = [&](player::TfrmConfig& d) {
        d.btnShortkey->click();
        pageShown = d.Memo1->isVisibleTo(&d);
        shown = d.Memo1->toPlainText();
        return int(QDialog::Rejected);
    };
    w->btnConfigClick();
    player::TfrmConfig::ModalRunner = {};
    EXPECT_TRUE(pageShown);
    EXPECT_TRUE(shown.contains("Space")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Shift+Left")) << shown.toStdString();
    // Each sheet ships: English for most languages, bilingual Chinese and Japanese, Korean.
    const struct {
        int Language;
        const char* Holds;
    } sheets[] = {{1033, "Jump back"}, {1036, "Jump back"}, {2052, "播放"}, {1041, "再生"}, {1042, "재생"}};
    for (const auto& c : sheets) {
        player::TfrmConfig d(c.Language, false);
        EXPECT_TRUE(d.Memo1->toPlainText().contains(QString::fromUtf8(c.Holds))) << c.Language;
    }
}

TEST_F(PlayerWindow, RecentPageOpensListedLessonsAndReportsMissingOnes) {
    ASSERT_TRUE(OpenAndPlay());
    // Earlier tests of this program left their lessons in the list too: this one is the last row.
    const int n = w->lvRecentFile->topLevelItemCount();
    ASSERT_GE(n, 1);
    EXPECT_EQ(w->lvRecentFile->topLevelItem(n - 1)->text(1), "optics.qwt");
    EXPECT_EQ(w->lvRecentFile->topLevelItem(n - 1)->text(2), dir.path() + "/");
    w->Recent.push_back({"2026-01-02", "gone.qwt", dir.path() + "/", false});
    w->FillRecentList();
    w->lvRecentFile->setCurrentItem(w->lvRecentFile->topLevelItem(n));
    asked.clear();
    w->lvRecentFileDblClick();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(w->lvRecentFile->topLevelItemCount(), n + 1); // the row stays
    w->lvRecentFile->topLevelItem(n)->setCheckState(0, Qt::Checked);
    w->RemoveCheckedRecentFiles();
    EXPECT_EQ(w->lvRecentFile->topLevelItemCount(), n);
    EXPECT_EQ(w->Recent.size(), n);
}

TEST_F(PlayerWindow, WithoutASoundOutputTheVolumeControlsHide) {
    // This window has no system mixer, as a machine without any sound output.
    EXPECT_FALSE(w->jtVolume->isVisible());
    EXPECT_FALSE(w->btnMute->isVisible());
    w->jtVolume->SetValue(47);
    w->UpVolume();
    EXPECT_EQ(w->jtVolume->Value(), 57.0);
    EXPECT_EQ(w->frmToolFrontForm->jtVolume->Value(), 57.0);
}

TEST_F(PlayerWindow, SplitterRefusesTooNarrowOrTooWidePanels) {
    ASSERT_TRUE(OpenAndPlay());
    const int before = w->pnlLeft->width();
    EXPECT_FALSE(w->SplitterCanResize(100));
    EXPECT_TRUE(w->SplitterCanResize(101));
    EXPECT_FALSE(w->SplitterCanResize(w->width() - 500));
    emit w->Splitter->splitterMoved(90, 1);
    EXPECT_EQ(w->Splitter->sizes().first(), before);
}

TEST_F(PlayerWindow, VideoLessonSwapsAndShowsTheWholeVideo) {
    static QTemporaryDir* videoDir = new QTemporaryDir;
    const QString video = videoDir->filePath("video.qwt");
    if (!QFileInfo::exists(video)) {
        ASSERT_TRUE(player_lesson::MakeLesson(videoDir->path(), video, true));
    }
    lesson = dir.filePath("video.qwt");
    ASSERT_TRUE(QFile::copy(video, lesson));
    w->OpenContents(lesson);
    ASSERT_TRUE(w->LessonLoaded) << asked.join("|").toStdString();

    ASSERT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
    // A video 160 pixels wide gets a left panel of 173, the video small over it.
    ASSERT_TRUE(WaitFor([&] { return w->pnlLeft->width() == 173; }));
    EXPECT_EQ(w->nbSmall->currentWidget(), w->tsSmallVideo);
    ASSERT_TRUE(WaitFor([&] { return w->btnSwap->Enabled(); }));
    EXPECT_TRUE(w->pnlMediaPlayer->isVisible());
    w->btnSwapClick();
    EXPECT_EQ(w->ViewMode(), vmSwap);
    EXPECT_EQ(w->nbBig->currentWidget(), w->tsBigVideo);
    EXPECT_EQ(w->nbSmall->currentWidget(), w->tsSmallNotes);
    EXPECT_EQ(w->pnlMediaPlayer->size(), w->nbBig->size());
    EXPECT_TRUE(WaitFor([&] { return State() == mpsPlaying; })); // played on after the switch
    // The whole video: the bars go, the control bar comes with the mouse at the bottom.
    w->btnEntireVideoClick();
    EXPECT_EQ(w->ViewMode(), vmEntireVideo);
    EXPECT_EQ(w->PreviousViewMode, vmSwap);
    EXPECT_FALSE(w->pnlBar->isVisible());
    EXPECT_EQ(w->pnlMediaPlayer->geometry(), QRect(0, 0, w->width(), w->height()));
    w->MediaMouseMove(QPoint(10, w->height() - 10));
    EXPECT_TRUE(w->frmToolFrontForm->isVisible());
    w->frmToolFrontForm->btnRestoreClick();
    EXPECT_EQ(w->ViewMode(), vmSwap);
    EXPECT_TRUE(w->pnlBar->isVisible());
    EXPECT_FALSE(w->frmToolFrontForm->isVisible());
}

// Whether every note of the list shows a picture built for the open lesson.
bool AllNotesHavePictures(TfrmPlayerMain& W) {
    if (W.lvNotes->count() == 0 || W.CacheNoteList().size() != W.NoteList().size()) return false;
    for (int i = 0; i < W.lvNotes->count(); ++i)
        if (W.lvNotes->item(i)->icon().isNull()) return false;
    return true;
}

TEST_F(PlayerWindow, ASecondLessonOfTheRunGetsItsOwnNotePictures) {
    ASSERT_TRUE(OpenAndPlay());
    ASSERT_TRUE(WaitFor([&] { return AllNotesHavePictures(*w); }));
    // Note times in the list: the recording's start, the change at 2 s, and none for the rest.
    EXPECT_EQ(w->lvNotes->item(0)->text(), "0:00:00 1 / 5");
    EXPECT_EQ(w->lvNotes->item(1)->text(), "0:00:02 2 / 5");
    EXPECT_EQ(w->lvNotes->item(2)->text(), " 3 / 5");
    const QString second = dir.filePath("second.qwt");
    ASSERT_TRUE(QFile::copy(lesson, second));
    w->OpenContents(second);
    ASSERT_TRUE(w->LessonLoaded);
    EXPECT_EQ(w->windowTitle(), "Scribora Player 4 - [ Optics ]");
    ASSERT_TRUE(WaitFor([&] { return AllNotesHavePictures(*w); }));
    for (const QString& name : w->CacheNoteList())
        EXPECT_TRUE(QFileInfo::exists(w->Folders.CacheFolder + name)) << name.toStdString();
}

TEST_F(PlayerWindow, AWideVideoLessonBuildsItsNotePicturesAndPrintsThem) {
    static QTemporaryDir* videoDir = new QTemporaryDir;
    const QString video = videoDir->filePath("camera.qwt");
    if (!QFileInfo::exists(video)) {
        ASSERT_TRUE(player_lesson::MakeLesson(videoDir->path(), video, true, 640, 480));
    }
    lesson = dir.filePath("camera.qwt");
    ASSERT_TRUE(QFile::copy(video, lesson));
    w->OpenContents(lesson);
    ASSERT_TRUE(w->LessonLoaded);
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
    EXPECT_EQ(w->MediaPlayer->VideoSize(), QSize(640, 480));
    ASSERT_TRUE(WaitFor([&] { return AllNotesHavePictures(*w); }));
    // "Print all notes" prints every note to the PDF printer.
    w->btnPlayClick();
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPaused; }));
    PrintAllNotesTo(dir.filePath("camera.pdf"));
    EXPECT_EQ(PdfPages(dir.filePath("camera.pdf")), 5);
    EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
}

TEST_F(PlayerWindow, AnUnsupportedLessonIsRefusedAndTheOpenLessonStops) {
    ASSERT_TRUE(OpenAndPlay());
    const QString src = dir.filePath("old-src");
    QDir().mkpath(src);
    lesson_bytes::WriteFile(src + "/QWT.dat", lesson_bytes::Header528("4.1.18.0", "Old"));
    const QString old = dir.filePath("old.qwt");
    vx::ZipFolderFiles(src, old);
    asked.clear();
    w->OpenContents(old);
    EXPECT_EQ(asked.size(), 1); // the refusal is said
    EXPECT_FALSE(w->LessonLoaded);
    EXPECT_EQ(w->Lesson.LessonPath, old);
    EXPECT_FALSE(w->Lesson.Loaded); // nothing will be written into it
    EXPECT_FALSE(w->btnPlay->Enabled());
    EXPECT_TRUE(w->btnOpen->Enabled());
    // Another file than a lesson or a descriptor is not opened at all.
    w->OpenContents(dir.filePath("notes.txt"));
    EXPECT_EQ(w->Lesson.LessonPath, old);
}

TEST_F(PlayerWindow, AnOlderLessonPlaysItsStrokeInStepAndSeeksRedraw) {
    const QString old = dir.filePath("lenses.qwt");
    ASSERT_TRUE(player_lesson::MakeLesson41(old));
    w->OpenContents(old);
    ASSERT_TRUE(w->LessonLoaded);
    ASSERT_TRUE(w->Plays41);
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
    EXPECT_EQ(w->lvNotes->count(), 2);
    EXPECT_EQ(w->S.MemBmp.size(), QSize(200, 100));
    // The stroke is drawn point by point once the sound passes 1.09 s, not before.
    if (w->MediaPlayer->CurrentPosition() < 0.9) {
        EXPECT_FALSE(Red(w->S.MemBmp, 100, 50));
    }
    ASSERT_TRUE(WaitFor([&] { return w->MediaPlayer->CurrentPosition() > 1.4; }));
    Pump(150);
    EXPECT_TRUE(Red(w->S.MemBmp, 20, 50));
    EXPECT_TRUE(Red(w->S.MemBmp, 100, 50));
    EXPECT_EQ(w->CurrNote(), 0);
    EXPECT_GT(w->jtMediaTracker->Value(), 1.0);
    // A seek by the bar onto note 2 shows it with its box; back on note 1 the stroke is redrawn.
    SeekBarTo(4);
    EXPECT_EQ(w->CurrNote(), 1);
    EXPECT_TRUE(Red(w->S.MemBmp, 110, 20));
    EXPECT_FALSE(Red(w->S.MemBmp, 20, 50));
    EXPECT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
    SeekBarTo(2);
    EXPECT_EQ(w->CurrNote(), 0);
    EXPECT_TRUE(Red(w->S.MemBmp, 20, 50));
    EXPECT_FALSE(Red(w->S.MemBmp, 110, 20));
}

TEST_F(PlayerWindow, AnOlderLessonWithoutNoteNamesPlaysAndSeeks) {
    const QString old = dir.filePath("prisms.qwt");
    ASSERT_TRUE(player_lesson::MakeLesson411710(old));
    w->OpenContents(old);
    ASSERT_TRUE(w->LessonLoaded);
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPlaying; }));
    EXPECT_EQ(w->lvNotes->count(), 2);
    ASSERT_TRUE(WaitFor([&] { return w->MediaPlayer->CurrentPosition() > 1.3; }));
    Pump(100);
    EXPECT_EQ(w->CurrNote(), 0);
    EXPECT_TRUE(Red(w->S.MemBmp, 20, 50));
    // Paused, a seek onto note 2 shows its box and stays paused.
    w->btnPlayClick();
    ASSERT_TRUE(WaitFor([&] { return State() == mpsPaused; }));
    SeekBarTo(4);
    EXPECT_EQ(w->CurrNote(), 1);
    EXPECT_TRUE(Red(w->S.MemBmp, 110, 20));
    EXPECT_FALSE(Red(w->S.MemBmp, 20, 50));
    Pump(200);
    EXPECT_EQ(State(), mpsPaused);
    // Each note's picture holds the box the replay shows on that note.
    ASSERT_TRUE(WaitFor([&] { return w->CacheNoteList().size() == 2; }));
    const QImage first(w->Folders.CacheFolder + w->CacheNoteList().at(0));
    const QImage second(w->Folders.CacheFolder + w->CacheNoteList().at(1));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(Red(first, 20, 50));
    EXPECT_FALSE(Red(first, 110, 20));
    EXPECT_TRUE(Red(second, 110, 20));
    EXPECT_FALSE(Red(second, 20, 50));
}

TEST_F(PlayerWindow, RangeKeysAndTheWheelOverAListChoice) {
    ASSERT_TRUE(OpenAndPlay());
    Key(Qt::Key_BracketLeft, Qt::NoModifier, "[");
    EXPECT_TRUE(WaitFor([&] { return State() == mpsPaused; })); // "[" pauses
    EXPECT_FALSE(w->btnPlay->Enabled());                        // until "]" is pressed
    EXPECT_GE(w->jtMediaTracker->SelStart(), 0.0);
    EXPECT_EQ(w->jtMediaTracker->SelEnd(), w->jtMediaTracker->Maximum());
    Key(Qt::Key_BracketRight, Qt::NoModifier, "]");
    EXPECT_TRUE(w->btnPlay->Enabled());
    Key(Qt::Key_Backslash, Qt::NoModifier, "\\");
    EXPECT_EQ(w->jtMediaTracker->SelStart(), -1.0);
    // F7 shows the bookmarks page; the wheel over the focused list choice keeps its entry.
    Key(Qt::Key_F7);
    EXPECT_EQ(w->AdvPageControl1->currentIndex(), 1);
    w->cbBookmarkView->setFocus();
    QWheelEvent wheel(QPointF(5, 5), w->cbBookmarkView->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w->cbBookmarkView, &wheel);
    EXPECT_EQ(w->cbBookmarkView->currentIndex(), 0);
}

TEST_F(PlayerWindow, ADescriptorsLessonIsDownloadedAndOpenedWithoutEnteringTheRecentList) {
    update_test::TUpdateTestServer server;
    QFile archive(lesson);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    server.Serve("/lessons/optics.qwt", archive.readAll());
    const QString qwx = dir.filePath("optics.qwx");
    lesson_bytes::WriteFile(qwx, DescriptorWideBytes({"Optics online", server.Base("media/optics.wma"),
                                                      server.Base("lessons/optics.qwt"), "optics.qwt"}));
    const int recent = w->lvRecentFile->topLevelItemCount();
    w->OpenContents(qwx);
    ASSERT_TRUE(w->LessonLoaded) << asked.join("|").toStdString();
    EXPECT_EQ(w->Lesson.OpenMode, 2);
    EXPECT_EQ(w->Lesson.LessonPath, qwx);
    EXPECT_EQ(w->windowTitle(), "Scribora Player 4 - [ Optics online ]");
    EXPECT_EQ(w->lvRecentFile->topLevelItemCount(), recent);
    EXPECT_EQ(w->L.NoteList.size(), 5);
}

TEST_F(PlayerWindow, RefreshedServerListSendsTheCheckToTheChosenServer) {
    update_test::TUpdateTestServer server;
    const QString list = PlayerServerListPath();
    QFile::remove(list);
    const QString before = w->UpdaterServer;
    // Without a list nothing happens.
    w->WndProc(vx::msg::WM_PLAYER_SERVER_LIST_READY, 0, 0);
    EXPECT_EQ(w->UpdaterServer, before);

    QDir().mkpath(QFileInfo(list).path());
    lesson_bytes::WriteFile(
        list, (server.Base("first/") + ";First\r\n" + server.Base("second/") + ";Second\r\n").toLatin1());
    w->StopUpdateCheck();
    w->Config.ServerIndex = 1;
    w->WndProc(vx::msg::WM_PLAYER_SERVER_LIST_READY, 0, 0);
    EXPECT_EQ(w->UpdaterServer, server.Base("second/"));
    w->StopUpdateCheck();
    w->Config.ServerIndex = -1; // taken as the first line
    w->WndProc(vx::msg::WM_PLAYER_SERVER_LIST_READY, 0, 0);
    EXPECT_EQ(w->UpdaterServer, server.Base("first/"));
    w->StopUpdateCheck();
    QFile::remove(list);
}

} // namespace
