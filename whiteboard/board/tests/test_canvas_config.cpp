// The options dialog as the board runs it: validations, what is stored and applied, the note
// cache rebuild after a change of the note look, the on-screen keyboard.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/widgets/config_dialog.h"
#include "whiteboard/widgets/print_dialogs.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Counts the showings of the progress window.
struct ProgressWatch : QObject {
    // Tests set this back to 0 before the action they measure, so it counts the showings of one
    // run and not of the whole test.
    int shown = 0;
    // Installed on the application object, this sees the events of other widgets too, so the
    // object name picks out the progress window. It returns false to let each event travel on to
    // its receiver.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == "frmProgress") ++shown;
        return false;
    }
};

// Fixture for the options dialog. Each test gets fresh global settings and a shown board. Run()
// hands the dialog a function that plays the user, fires the menu command and comes back when the
// dialog has ended, so ConfigInfo can be checked on the next line. Message boxes are answered at
// once and their texts are kept in asked.
struct Config : ::testing::Test {
    void SetUp() override {
        vx::testing::TestApp();
        // The settings are globals that outlive a test, so they are reset before the board is
        // made. Both folders then point to a directory that exists, which lets a plain OK pass the
        // folder checks.
        ConfigInfo = TInfo{};
        ConfigInfo.DocFolder = dir.path();
        ConfigInfo.RecFolder = dir.path();
        ConfigInfo.ToolPos = 1;
        ConfigInfo.NoteColor = 15;
        DocState = TDocState{};
        LanguageID = 1033;
        // Every box gets OK as its answer, so no test waits for a user; the text is recorded
        // before the answer is given.
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            asked << r.text;
            return vx::IDOK;
        });
        board = std::make_unique<TfrmCanvas>();
        board->SetDisplaySize({1024, 768});
        board->show();
    }
    void TearDown() override {
        // The board goes first, while the message answerer is still installed, so a message raised
        // during its destruction does not reach a real box.
        board.reset();
        TfrmConfig::ModalAnswerer = {};
        vx::SetMessageAnswerer({});
    }
    // Opens the options dialog; Edit works its controls and returns how it ended.
    void Run(const std::function<int(TfrmConfig&)>& Edit) {
        // The function stays installed until the next Run or TearDown. Clearing asked here limits
        // the later checks to the messages of this run.
        TfrmConfig::ModalAnswerer = Edit;
        asked.clear();
        board->mnuConfigClick();
    }
    // Presses OK the way the user does; the dialog's result.
    static int Ok(TfrmConfig& d) {
        // The result is read after the click because a refused OK does not close the dialog: the
        // value then differs from Accepted and the caller can tell.
        d.btnOkClick();
        return d.result();
    }
    QTemporaryDir dir;
    QStringList asked;
    std::unique_ptr<TfrmCanvas> board;
};

} // namespace

TEST_F(Config, OkValidatesTheFieldsInOrderAndKeepsTheDialogOpen) {
    const QString missing = dir.path() + "/none";
    // An empty file is enough for the logo, since the check is expected to accept a file that
    // exists without decoding it.
    QFile picture(dir.path() + "/logo.png");
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    // The first three cases spoil two neighbouring fields at once, so the message reveals which is
    // checked first: with the document and recording folders both missing, 108 has to come up. The
    // last case gives a directory as the logo, which exists but is not a file.
    struct Case {
        std::function<void(TfrmConfig&)> spoil;
        int message;
        const char* page;
        const char* field;
    } cases[] = {
        {[&](TfrmConfig& d) { d.edtDocFolder->setText(missing), d.edtRecFolder->setText(missing); }, 108,
         "tsFolder", "edtDocFolder"},
        {[&](TfrmConfig& d) { d.edtRecFolder->setText(missing), d.edtBGFile->setText(missing); }, 109,
         "tsRec", "edtRecFolder"},
        {[&](TfrmConfig& d) { d.edtBGFile->setText(missing), d.edtLogoFile->setText(missing); }, 130,
         "tsNote", "edtBGFile"},
        {[&](TfrmConfig& d) { d.edtLogoFile->setText(dir.path()); }, 132, "tsNote", "edtLogoFile"},
    };
    for (const Case& c : cases) {
        bool stayedOpen = false;
        QString page;
        Run([&](TfrmConfig& d) {
            c.spoil(d);
            // Starting from the last tab makes the page read after OK show where the failed check
            // turned the dialog, not where it happened to open.
            d.pc->setCurrentIndex(d.pc->count() - 1);
            d.btnOkClick();
            // What the checks need is copied to locals here, while the dialog is still there to be
            // asked. Rejected then ends the dialog that OK left open.
            stayedOpen = d.result() != QDialog::Accepted;
            page = d.pc->currentWidget()->objectName();
            return QDialog::Rejected;
        });
        EXPECT_TRUE(stayedOpen) << c.message;
        // Only the first failing field is told (the volume notices of a machine without sound
        // devices aside).
        int told = 0;
        for (const QString& a : asked)
            told += a == LangText("Messages", 108) || a == LangText("Messages", 130) ||
                    a == LangText("Messages", 132);
        EXPECT_EQ(told, 1) << c.message;
        EXPECT_TRUE(asked.contains(LangText("Messages", c.message))) << c.message;
        EXPECT_EQ(page, c.page);
    }
    // A logo that exists passes; an empty background too.
    Run([&](TfrmConfig& d) {
        // The background field stays empty in this run, so an accepted OK covers both halves: a
        // logo that exists and no background at all.
        d.edtLogoFile->setText(picture.fileName());
        return Ok(d);
    });
    EXPECT_TRUE(asked.filter(LangText("Messages", 132)).isEmpty());
    EXPECT_EQ(ConfigInfo.LogoFile, picture.fileName());
}

TEST_F(Config, StoresTheControlsAndAppliesTheToolPosition) {
    // The bar is moved to the bottom first, so the dialog has a position to show and the later
    // choice of left is a real change.
    board->mnuPositionClick(fpBottom);
    Run([](TfrmConfig& d) {
        EXPECT_EQ(d.rbBottom->isChecked(), true);
        // setChecked() does not emit clicked(), so the click handler is called by hand. It is what
        // has to enable the position buttons once remembering is switched off.
        d.chkToolPos->setChecked(false);
        d.chkToolPosClick();
        EXPECT_TRUE(d.rbLeft->isEnabled());
        d.rbLeft->setChecked(true);
        d.edtServerPort->setText("80x");
        d.edtServerIP->setText("10.0.0.5");
        d.chkConfirmEraser->setChecked(true);
        return Ok(d);
    });
    EXPECT_EQ(board->ToolPosition(), fpLeft);
    // The settings keep the position as a number of their own; 3 is what has to be stored for
    // fpLeft.
    EXPECT_EQ(ConfigInfo.ToolPos, 3);
    EXPECT_FALSE(ConfigInfo.RememberToolPos);
    EXPECT_EQ(ConfigInfo.ServerPort, 0) << "a port that is not a number is stored as 0";
    EXPECT_EQ(ConfigInfo.ServerIP, "10.0.0.5");
    EXPECT_TRUE(ConfigInfo.ConfirmAllEraser);
    // Cancel stores nothing.
    Run([](TfrmConfig& d) {
        d.edtServerIP->setText("1.2.3.4");
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(ConfigInfo.ServerIP, "10.0.0.5");
}

TEST_F(Config, TheLanguageChangesOnlyWhenTheUserChoosesOne) {
    ConfigInfo.Language = 2057; // not in the list, which then shows its first entry
    LanguageID = 2057;
    Run([](TfrmConfig& d) {
        // Index 0 is only what the box falls back to. If OK stored the shown entry unasked, 2057
        // would be lost just by opening and confirming the dialog.
        EXPECT_EQ(d.cbLanguage->currentIndex(), 0);
        return Ok(d);
    });
    EXPECT_EQ(ConfigInfo.Language, 2057);
    Run([](TfrmConfig& d) {
        d.cbLanguage->setCurrentIndex(3);
        // setCurrentIndex() alone does not emit activated(), the signal Qt reserves for a choice
        // by the user. It is emitted here to make entry 3 count as chosen, and 1036 has to be
        // stored.
        emit d.cbLanguage->activated(3);
        return Ok(d);
    });
    EXPECT_EQ(ConfigInfo.Language, 1036);
}

TEST_F(Config, ANoteLookChangeRebuildsTheCacheWithProgressPastFiveNotes) {
    ProgressWatch watch;
    qApp->installEventFilter(&watch);
    // The counts sit around the limit: 1 and 5 notes rebuild without the progress window, 6 notes
    // show it once.
    for (int notes : {1, 5, 6}) {
        board->PrepareNew();
        while (int(NoteList.size()) < notes)
            board->LoadNote(1);
        // Reset after the notes are loaded, so a progress window shown during loading would not be
        // counted.
        watch.shown = 0;
        // The colour alternates 15 to 8, 8 to 15, 15 to 8 over the three rounds. ConfigInfo
        // carries over between them, and a repeated colour would be no change and trigger no
        // rebuild.
        const int colour = ConfigInfo.NoteColor == 15 ? 8 : 15;
        Run([colour](TfrmConfig& d) {
            d.cbNoteColor->setCurrentIndex(colour);
            return Ok(d);
        });
        EXPECT_EQ(ConfigInfo.NoteColor, colour);
        EXPECT_EQ(watch.shown, notes > 5 ? 1 : 0) << notes << " notes";
        EXPECT_EQ(int(CacheNoteList.size()), notes);
    }
    // Nothing changed on the note tab: nothing rebuilt.
    const QStringList cache = CacheNoteList;
    // Ok serves as the whole edit here: it confirms the controls exactly as the dialog filled
    // them.
    Run(Ok);
    EXPECT_EQ(CacheNoteList, cache);
    qApp->removeEventFilter(&watch);
}

TEST_F(Config, OnlyTheKeyboardTheDialogStartedIsEnded) {
    QFile script(dir.path() + "/fake-osk");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script sleeps far longer than the checks take, so if it has stopped by then, something
    // ended it.
    script.write("#!/bin/sh\nsleep 30\n");
    // Closing writes out the buffer and gives up the write handle; Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The dialog is pointed at the same script that the test starts itself. Both keyboards
    // therefore run the same program, and only who started them tells them apart.
    qputenv("VANTORIX_OSK", script.fileName().toLocal8Bit());
    // A keyboard the user started before: closing the dialog must leave it alone.
    QProcess users;
    users.start(script.fileName(), {});
    ASSERT_TRUE(users.waitForStarted());
    Run([](TfrmConfig& d) {
        d.edtDocFolderEnter(); // entering a text field opens the keyboard
        return Ok(d);
    });
    // Waiting 300 ms gives a termination sent by the dialog time to arrive; false means the
    // process was still running at the end of it.
    EXPECT_FALSE(users.waitForFinished(300)) << "a keyboard someone else started stays";
    EXPECT_EQ(users.state(), QProcess::Running);
    users.kill();
    users.waitForFinished();
    // The environment belongs to the whole test process, so the variable is taken back for the
    // tests that follow.
    qunsetenv("VANTORIX_OSK");
}

namespace {

// The options dialog with the synthetic capture card of three inputs as the board's camera.
struct ConfigWithCamera : Config {
    void SetUp() override {
        // Set before the base SetUp, because the board is built there and has to find the variable
        // already in place. The device index comes after it, since the base SetUp resets
        // ConfigInfo.
        qputenv("VANTORIX_CAPTURE_TEST", "1");
        Config::SetUp();
        ConfigInfo.VideoDevice = 0;
    }
    void TearDown() override {
        Config::TearDown();
        qunsetenv("VANTORIX_CAPTURE_TEST");
    }
};

QStringList Items(const QComboBox* Box) {
    QStringList items;
    for (int i = 0; i < Box->count(); ++i)
        items << Box->itemText(i);
    return items;
}

} // namespace

TEST_F(ConfigWithCamera, TheCameraInputChoiceIsOfferedAndKeptThroughOk) {
    const QStringList inputs{"Video Composite", "S-Video", "Video USB"};
    // Input 2 is the third entry, "Video USB". A choice other than the first shows that the stored
    // value is selected and not merely the default of a filled box.
    ConfigInfo.InputType = 2;
    Run([&](TfrmConfig& d) {
        EXPECT_EQ(d.cbVideoDevice->currentIndex(), 0);
        EXPECT_TRUE(d.cbInputType->isEnabled());
        EXPECT_EQ(Items(d.cbInputType), inputs);
        EXPECT_EQ(d.cbInputType->currentIndex(), 2) << "the stored input is selected";
        EXPECT_FALSE(d.chkUseDVAudio->isEnabled()) << "a capture card is not a DV camcorder";
        return Ok(d); // nothing changed
    });
    EXPECT_EQ(ConfigInfo.InputType, 2);

    // Another input chosen and confirmed is stored.
    Run([](TfrmConfig& d) {
        // No activated() is emitted here, unlike for the language: OK is expected to take the
        // input from the box's current index.
        d.cbInputType->setCurrentIndex(1);
        return Ok(d);
    });
    EXPECT_EQ(ConfigInfo.InputType, 1);

    // Choosing the camera in the device list looks at it again: its inputs, the stored one selected.
    Run([&](TfrmConfig& d) {
        // The box is emptied and disabled first, so the entries checked below can only come from
        // looking at the camera again.
        d.cbInputType->clear();
        d.cbInputType->setEnabled(false);
        emit d.cbVideoDevice->activated(0);
        EXPECT_TRUE(d.cbInputType->isEnabled());
        EXPECT_EQ(Items(d.cbInputType), inputs);
        EXPECT_EQ(d.cbInputType->currentIndex(), 1);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(ConfigInfo.InputType, 1);

    // The DV camcorder has no inputs to route; its own sound can stand for the microphone.
    ConfigInfo.UseDVAudio = true;
    Run([&](TfrmConfig& d) -> int {
        EXPECT_GE(d.cbVideoDevice->count(), 2);
        // A failed EXPECT does not stop the function, and ASSERT cannot be used in a lambda that
        // returns a value, so this guard keeps index 1 from being used when it does not exist.
        if (d.cbVideoDevice->count() < 2) return int(QDialog::Rejected);
        d.cbVideoDevice->setCurrentIndex(1);
        emit d.cbVideoDevice->activated(1);
        EXPECT_FALSE(d.cbInputType->isEnabled());
        EXPECT_EQ(d.cbInputType->count(), 0);
        EXPECT_TRUE(d.chkUseDVAudio->isEnabled());
        EXPECT_TRUE(d.chkUseDVAudio->isChecked());
        EXPECT_FALSE(d.cbAudioDevice->isEnabled()) << "the camcorder's sound is taken";
        // click() toggles the box and emits clicked() as a user would, so giving up the
        // camcorder's sound must hand the choice of audio device back.
        d.chkUseDVAudio->click();
        EXPECT_TRUE(d.cbAudioDevice->isEnabled());
        // Back to the capture card: its inputs again, no DV sound.
        d.cbVideoDevice->setCurrentIndex(0);
        emit d.cbVideoDevice->activated(0);
        EXPECT_EQ(Items(d.cbInputType), inputs);
        EXPECT_FALSE(d.chkUseDVAudio->isEnabled());
        // The dialog is confirmed on the camcorder, whose input box is empty and so has index -1.
        // The stored input must stay 1 and not become -1.
        d.cbVideoDevice->setCurrentIndex(1);
        emit d.cbVideoDevice->activated(1);
        return Ok(d);
    });
    EXPECT_EQ(ConfigInfo.VideoDevice, 1);
    EXPECT_EQ(ConfigInfo.InputType, 1) << "a camera without inputs leaves the stored choice";
}

TEST_F(Config, NotePreviewShowsTheLookBeingEdited) {
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString logoFile = dir.path() + "/logo.png";
    ASSERT_TRUE(logo.save(logoFile));
    int shown = 0;
    // This runs nested inside the options dialog's own function, when the preview button is
    // clicked there. Counting the calls proves that the checks in it were reached at all.
    TfrmPreview::ModalAnswerer = [&](TfrmPreview& p) {
        ++shown;
        EXPECT_EQ(p.BColor, NoteColors[3]);
        EXPECT_EQ(p.LogoFile, logoFile);
        EXPECT_TRUE(p.BGFile.isEmpty()) << "a background that is not there is left out";
        EXPECT_EQ(p.LogoPos, 5);
        EXPECT_EQ(p.LogoTrans, 120);
        EXPECT_EQ(p.BGTrans, 60);
        EXPECT_EQ(p.BoardSize, board->size());
        // With the timer stopped the picture is drawn once, by the direct call, and the test does
        // not depend on when the timer would fire.
        p.Timer1->stop();
        p.DrawImage(); // what the window shows once its timer has run
        // The colours hold red in the lowest byte, then green, then blue: 0xC08040 would be red
        // 0x40, green 0x80, blue 0xC0. The pixel lies near the top edge, clear of the logo in the
        // middle.
        EXPECT_EQ(QColor(p.Preview.pixel(200, 5)),
                  QColor(int(NoteColors[3] & 0xFF), int((NoteColors[3] >> 8) & 0xFF),
                         int((NoteColors[3] >> 16) & 0xFF)));
        return int(QDialog::Accepted);
    };
    Run([&](TfrmConfig& d) {
        EXPECT_TRUE(d.btnNotePreview->isEnabled());
        EXPECT_EQ(d.btnNotePreview->text(), LangText("NotePreview", 1600));
        d.cbNoteColor->setCurrentIndex(3);
        d.edtLogoFile->setText(logoFile);
        d.edtBGFile->setText(dir.path() + "/gone.png");
        // The buttons count from 0 and the stored position from 1, so button 4 gives LogoPos 5.
        d.btnLogoPos[4]->setChecked(true);
        d.tbLogoTrans->setValue(120);
        d.tbBGTrans->setValue(60);
        d.btnNotePreview->click();
        return int(QDialog::Rejected);
    });
    // The fixture's TearDown does not clear this hook, and the function refers to locals of this
    // test.
    TfrmPreview::ModalAnswerer = {};
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ConfigInfo.NoteColor, 15) << "previewing stores nothing";
}
