// The start wizard: pages, the confirmation of a new lens, cancel and the language list.
#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/text_fit.h"
#include "pointer2/windows/tests/lang_fixture.h"
#include "pointer2/windows/wizarddlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace vx::p2;

namespace {

// Answers the message boxes in place of a user. What was asked is kept as the text, a bar and the
// button texts, so tests can check both the question and that none was put.
struct Wizard : ::testing::Test {
    Wizard() {
        vx::testing::TestApp();
        // The answer is read when a box comes up, so a test can change it between two clicks.
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            asked << r.text + "|" + r.buttons.join(',');
            return answer;
        });
    }
    // The answerer holds a pointer to this fixture; left installed, it would be called after the
    // fixture is gone.
    ~Wizard() override { vx::SetMessageAnswerer({}); }
    p2test::LanguageFolder lang;
    QTemporaryDir dir;
    PointerConfig config{dir.path()};
    QStringList asked;
    int answer = vx::IDOK;
};

TEST_F(Wizard, PagesRunForwardAndBackAndTheLastNextEndsIt) {
    // Set before the wizard is prepared, so the page opens with the stored lens and the first Next
    // finds no change.
    config.settings().LensSelect = 1;
    WizardDlg w(config);
    QSignalSpy done(&w, &WizardDlg::workingDoneFile);
    QSignalSpy firm(&w, &WizardDlg::workingDoneFirm);
    // The arguments are whether this is the first set-up, the number of units and the firmware
    // text. With one unit the box for changing the device is hidden.
    w.prepare(false, 1, QStringLiteral("2.5"));
    w.show();
    const auto& f = w.form();
    EXPECT_EQ(w.page(), 0);
    EXPECT_EQ(w.windowTitle(), "C1");
    EXPECT_FALSE(f.pushPre->isEnabled());
    EXPECT_EQ(f.pushNext->text(), "C12");
    EXPECT_TRUE(f.checkChangeDevice->isHidden());
    EXPECT_EQ(f.pushView->text(), "T2");
    EXPECT_EQ(f.textEditInfo1->toPlainText(), "M9");
    f.pushNext->click();
    EXPECT_TRUE(asked.isEmpty()) << "nothing changed, nothing asked";
    // Leaving the first page raises this signal even when nothing was changed.
    EXPECT_EQ(firm.count(), 1);
    EXPECT_EQ(w.page(), 1);
    EXPECT_EQ(f.stackedWidget->currentIndex(), 1);
    EXPECT_EQ(w.windowTitle(), "C2");
    EXPECT_TRUE(f.pushPre->isEnabled());
    f.pushNext->click();
    EXPECT_EQ(w.windowTitle(), "C3");
    // On the last page the button changes its text; going back must restore it, as checked below.
    EXPECT_EQ(f.pushNext->text(), "C14");
    f.pushPre->click();
    EXPECT_EQ(f.pushNext->text(), "C12");
    EXPECT_EQ(w.windowTitle(), "C2");
    f.pushPre->click();
    EXPECT_EQ(w.windowTitle(), "C1");
    EXPECT_FALSE(f.pushPre->isEnabled());
    // From the first page, two clicks reach the last page and the third ends the wizard.
    f.pushNext->click();
    f.pushNext->click();
    f.pushNext->click();
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(w.isVisible());
    // Reopened, it starts on page 1 again.
    w.prepare(false, 2, QString());
    EXPECT_EQ(w.page(), 0);
    // Asks isHidden because the window is closed at this point: isVisible would be false for all
    // its children, whatever their own state.
    EXPECT_FALSE(f.checkChangeDevice->isHidden());
}

TEST_F(Wizard, ANewLensIsConfirmedAndTheSecondButtonStaysOnPageOne) {
    config.settings().LensSelect = 2;
    config.settings().CheckCeiling = true;
    WizardDlg w(config);
    QSignalSpy firm(&w, &WizardDlg::workingDoneFirm);
    w.prepare(false, 1, QString());
    w.show();
    const auto& f = w.form();
    // This button stands for lens 0, as the stored value shows once the change is confirmed.
    f.radioTBLens->click();
    // The first lens has no mounting choices; they keep their states.
    EXPECT_FALSE(f.checkCelling->isEnabled());
    EXPECT_TRUE(f.checkCelling->isChecked());
    answer = vx::IDCANCEL;
    f.pushNext->click();
    ASSERT_EQ(asked.size(), 1);
    // The question offers two buttons, and IDCANCEL stands for the second, C13.
    EXPECT_EQ(asked[0], "M5|C14,C13");
    EXPECT_EQ(w.page(), 0);
    // A refused change leaves the stored lens alone and raises no signal, but the new choice stays
    // selected: the next click asks again.
    EXPECT_EQ(config.settings().LensSelect, 2);
    EXPECT_EQ(firm.count(), 0);
    answer = vx::IDOK;
    f.pushNext->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(config.settings().LensSelect, 0);
    // The ceiling box is disabled for this lens, yet its stored value must survive the change.
    EXPECT_TRUE(config.settings().CheckCeiling);
    EXPECT_EQ(firm.count(), 1);
    EXPECT_EQ(w.page(), 1);
}

TEST_F(Wizard, LanguageAndAutoStartNeedNoConfirmation) {
    WizardDlg w(config);
    w.prepare(false, 1, QString());
    const auto& f = w.form();
    EXPECT_EQ(f.comboLanguage->count(), 23);
    // The list counts from 0 and the languages from 1, so entry 22 is number 23, the last name in
    // the test folder's index.
    EXPECT_EQ(f.comboLanguage->itemText(22), "Language 23");
    EXPECT_EQ(config.settings().LanguageID, 7) << "filling the list stores the current language";
    f.comboLanguage->setCurrentIndex(9);
    // Stored as soon as the entry is chosen, without waiting for Next: entry 9 becomes language
    // 10.
    EXPECT_EQ(config.settings().LanguageID, 10);
    f.checkAutoStart->click();
    EXPECT_TRUE(config.settings().startProgram);
    f.pushNext->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(w.page(), 1);
}

TEST_F(Wizard, CancelEndsTheProgramOnlyOnTheFirstSetUp) {
    WizardDlg w(config);
    QSignalSpy close(&w, &WizardDlg::callClose);
    QSignalSpy laser(&w, &WizardDlg::startLPMenu);
    w.prepare(false, 1, QString());
    w.show();
    w.form().pushCancel->click();
    EXPECT_FALSE(w.isVisible());
    // Outside the first set-up, Cancel just closes the window.
    EXPECT_EQ(close.count(), 0);

    // From here on it is the first set-up, where Cancel ends the program. The service key must
    // raise its own signal and leave the wizard open.
    w.prepare(true, 1, QString());
    w.show();
    QKeyEvent service(QEvent::KeyPress, WizardDlg::kServiceKey, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &service);
    EXPECT_EQ(laser.count(), 1);
    w.close(); // the close button leaves the program running
    EXPECT_EQ(close.count(), 0);
    // The close button has hidden the window, so it is shown again before Escape, which counts as
    // Cancel.
    w.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &escape);
    EXPECT_EQ(close.count(), 1);
    EXPECT_FALSE(w.isVisible());
}

} // namespace

namespace {

// Stands outside the fixture because that one loads key texts such as "C1", which are too short to
// show whether real sentences fit.
TEST(WizardTexts, EveryPageReadsWholeAndInOrderWithTheShippedEnglishTexts) {
    vx::testing::TestApp();
    p2test::LanguageFolder texts(p2test::LanguageFolder::shippedEnglish());
    // If the shipped file cannot be read, its contents come back empty and blank texts would fit
    // anywhere; stopping here keeps the test from passing for that reason.
    ASSERT_FALSE(LanguageTables::configText(14).isEmpty()); // C15, from the shipped file
    QTemporaryDir dir;
    PointerConfig config{dir.path()};
    config.settings().LensSelect = 2;
    WizardDlg w(config);
    // Two units, so the first page is measured with its device box showing.
    w.prepare(false, 2, "2.07");
    w.show();
    const auto& f = w.form();
    for (int page = 0; page < 3; ++page) {
        const QStringList cut = vx::testing::textsThatDoNotFit(&w);
        EXPECT_TRUE(cut.isEmpty()) << "page " << page + 1 << ":\n" << cut.join('\n').toStdString();
        // Two clicks serve three pages; a third would end the wizard before the checks below.
        if (page < 2) f.pushNext->click();
    }
    ASSERT_EQ(f.stackedWidget->currentIndex(), 2);
    // The Part's places stay the anchors: the buttons keep their centres and do not overlap.
    EXPECT_NEAR(f.pushAutoCalib->geometry().center().x(), QRect(130, 200, 100, 30).center().x(), 1);
    // QRect::center halves the sum of the left and right edges: 130 and 229 give 179, 300 and 399
    // give 349. The tolerance of 1 covers the rounding when a button's width changes by an odd
    // number.
    EXPECT_NEAR(f.pushManualCalib->geometry().center().x(), QRect(300, 200, 100, 30).center().x(), 1);
    EXPECT_LT(f.pushAutoCalib->geometry().right(), f.pushManualCalib->geometry().left());
    // Reading order, top to bottom: the heading, the sentence that starts, the one that goes on.
    EXPECT_NE(f.labelInfo3->text(), f.groupCalib->title());
    // Checked first, since the texts tested next only make sense in this order: "Choose ..."
    // above, "or ..." below.
    ASSERT_LT(f.textEditInfo3->y(), f.textEditInfo4->y());
    EXPECT_TRUE(f.textEditInfo3->toPlainText().startsWith("Choose"))
        << f.textEditInfo3->toPlainText().toStdString();
    EXPECT_TRUE(f.textEditInfo4->toPlainText().startsWith("or "))
        << f.textEditInfo4->toPlainText().toStdString();
    // The first sentence names the left button, the second the right one.
    EXPECT_TRUE(f.textEditInfo3->toPlainText().contains(f.pushAutoCalib->text()));
    // Compares with the button's current text, so renaming a button in the language file without
    // changing its sentence fails here.
    EXPECT_TRUE(f.textEditInfo4->toPlainText().contains(f.pushManualCalib->text()));
    w.hide();
}

} // namespace
