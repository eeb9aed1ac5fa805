/*
 * Builds and runs a settings dialog whose widgets sit at fixed pixel places. The constructor
 * creates the form and wires its signals once; prepare() then loads texts and checks from the
 * settings and goes to the first page. Lens, ceiling and rear choices wait as drafts in lens_,
 * ceiling_ and rear_ until Next leaves the first page, while server, automatic start and language
 * go into the settings at the click. page_ drives the title, the buttons and the visible page
 * through showPageTitle(), and the outcome leaves the dialog as signals.
 */
#include "pointer2/windows/wizarddlg.h"

#include "platform/msgbox.h"
#include "pointer2/lang/language_tables.h"
#include "pointer2/windows/pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace vx::p2 {

namespace {

// A zero-based index as LanguageTables::currentIndex() gives it; changeLanguage() stores index +
// 1, so picking this entry writes LanguageID 15.
constexpr int kKorean = 14;

// x and y count from the parent's corner, not the dialog's. The parent owns the new widget, so
// nothing here is deleted by hand.
template <typename T> T* make(QWidget* parent, const char* name, int x, int y, int w, int h) {
    T* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QTextEdit* readOnlyText(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* e = make<QTextEdit>(parent, name, x, y, w, h);
    e->setReadOnly(true);
    e->setFrameShape(QFrame::NoFrame);
    // The dialog's own face colour, so the texts read as part of the page.
    e->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    return e;
}

} // namespace

WizardDlg::WizardDlg(PointerConfig& config, QWidget* parent) : QDialog(parent), config_(config) {
    // Must come first: it fills the pointers in ui_, which are null until then and are the senders
    // in the connects below.
    setupForm();
    // CustomizeWindowHint drops the default title bar controls, so just the title, system menu and
    // close button listed here remain.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    page_ = 0;
    setup_ = false;
    update_ = false;
    ui_.label->setPixmap(lucetra2Picture(QStringLiteral(":/Lucetra2/vis")));
    // clicked fires for the user's clicks but not for setChecked(), so prepare() can set the
    // buttons and boxes without running these slots.
    connect(ui_.pushCancel, &QPushButton::clicked, this, &WizardDlg::clickCancel);
    connect(ui_.pushPre, &QPushButton::clicked, this, &WizardDlg::clickPre);
    connect(ui_.pushNext, &QPushButton::clicked, this, &WizardDlg::clickNext);
    connect(ui_.pushUpdate, &QPushButton::clicked, this, &WizardDlg::clickUpdate);
    connect(ui_.pushView, &QPushButton::clicked, this, &WizardDlg::clickView);
    connect(ui_.pushAutoCalib, &QPushButton::clicked, this, &WizardDlg::clickAutoCalib);
    connect(ui_.pushManualCalib, &QPushButton::clicked, this, &WizardDlg::clickManualCalib);
    connect(ui_.radioTBLens, &QRadioButton::clicked, this, &WizardDlg::clickTBLens);
    connect(ui_.radioTALens, &QRadioButton::clicked, this, &WizardDlg::clickTALens);
    connect(ui_.radioTULens, &QRadioButton::clicked, this, &WizardDlg::clickTULens);
    connect(ui_.radioModelA, &QRadioButton::clicked, this, &WizardDlg::clickModelA);
    connect(ui_.radioModelB, &QRadioButton::clicked, this, &WizardDlg::clickModelB);
    connect(ui_.radioDefaultServer, &QRadioButton::clicked, this, &WizardDlg::clickDefaultServer);
    connect(ui_.radioOtherServer, &QRadioButton::clicked, this, &WizardDlg::clickOtherServer);
    connect(ui_.checkAutoStart, &QCheckBox::clicked, this, &WizardDlg::clickAutoStart);
    connect(ui_.checkCelling, &QCheckBox::clicked, this, &WizardDlg::clickCelling);
    connect(ui_.checkRear, &QCheckBox::clicked, this, &WizardDlg::clickRear);
    connect(ui_.checkChangeDevice, &QCheckBox::clicked, this, &WizardDlg::clickConvert);
    // Unlike clicked, currentIndexChanged also fires when code changes the index, so refilling the
    // box in prepare() runs changeLanguage() too.
    connect(ui_.comboLanguage, &QComboBox::currentIndexChanged, this, &WizardDlg::changeLanguage);
    connect(ui_.comboServerList, &QComboBox::currentIndexChanged, this, &WizardDlg::changeServerList);
    // The system's Korean font where the texts are Korean (fontconfig picks an installed one).
    setFont(QFont(LanguageTables::currentIndex() == kKorean ? QStringLiteral("Malgun Gothic")
                                                            : QStringLiteral("Tahoma")));
    ui_.radioTBLens->show();
    ui_.radioTALens->show();
    ui_.radioTULens->show();
    // The model buttons lie across the lens buttons, and the info text and version labels lie
    // across the update group. Hiding them explicitly keeps them hidden when their page is shown.
    ui_.radioModelA->hide();
    ui_.radioModelB->hide();
    ui_.textEditInfo->hide();
    ui_.labelHWVersion->hide();
    ui_.labelSWVersion->hide();
    ui_.checkRear->show();
}

// The child widgets go with the dialog through Qt's parent links; the raw pointers in ui_ own
// nothing.
WizardDlg::~WizardDlg() = default;

void WizardDlg::setupForm() {
    setObjectName(QStringLiteral("WizardDlg"));
    setFixedSize(560, 450);
    setFont(QFont(QStringLiteral("Tahoma")));
    setWindowTitle(QStringLiteral("WizardDlg"));
    Form& f = ui_;
    f.label = make<QLabel>(this, "label", 0, 0, 560, 81);
    f.label->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    f.pushCancel = make<QPushButton>(this, "pushCancel", 20, 410, 100, 30);
    f.pushPre = make<QPushButton>(this, "pushPre", 360, 410, 80, 30);
    f.pushNext = make<QPushButton>(this, "pushNext", 460, 410, 80, 30);
    f.stackedWidget = make<QStackedWidget>(this, "stackedWidget", 0, 100, 560, 290);
    f.stackedWidget->setFrameShape(QFrame::Box);

    // The page has no parent until addWidget() hands it to the stack, which then owns it. The
    // order of the three addWidget() calls gives the indexes 0 to 2 that page_ uses.
    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("page"));
    f.groupLens = make<QGroupBox>(page1, "groupLens", 20, 10, 221, 120);
    f.radioTBLens = make<QRadioButton>(f.groupLens, "radioTBLens", 20, 30, 180, 16);
    f.radioTALens = make<QRadioButton>(f.groupLens, "radioTALens", 20, 60, 180, 16);
    f.radioTULens = make<QRadioButton>(f.groupLens, "radioTULens", 20, 90, 180, 16);
    f.radioModelA = make<QRadioButton>(f.groupLens, "radioModelA", 100, 20, 90, 16);
    f.radioModelB = make<QRadioButton>(f.groupLens, "radioModelB", 100, 50, 90, 16);
    f.groupLanguage = make<QGroupBox>(page1, "groupLanguage", 20, 160, 221, 110);
    f.labelUse = make<QLabel>(f.groupLanguage, "labelUse", 10, 30, 111, 16);
    f.labelUseL = make<QLabel>(f.groupLanguage, "labelUseL", 125, 30, 90, 16);
    f.labelUseL->setEnabled(false);
    f.labelUseL->setAlignment(Qt::AlignCenter);
    f.labelSel = make<QLabel>(f.groupLanguage, "labelSel", 10, 68, 111, 16);
    f.comboLanguage = make<QComboBox>(f.groupLanguage, "comboLanguage", 125, 65, 90, 22);
    f.groupBasic = make<QGroupBox>(page1, "groupBasic", 250, 10, 290, 120);
    f.checkAutoStart = make<QCheckBox>(f.groupBasic, "checkAutoStart", 20, 30, 260, 16);
    f.checkCelling = make<QCheckBox>(f.groupBasic, "checkCelling", 20, 60, 260, 16);
    f.checkRear = make<QCheckBox>(f.groupBasic, "checkRear", 20, 90, 260, 16);
    f.groupUpdate = make<QGroupBox>(page1, "groupUpdate", 250, 160, 290, 110);
    f.radioDefaultServer = make<QRadioButton>(f.groupUpdate, "radioDefaultServer", 10, 30, 195, 16);
    f.radioOtherServer = make<QRadioButton>(f.groupUpdate, "radioOtherServer", 10, 60, 230, 16);
    f.comboServerList = make<QComboBox>(f.groupUpdate, "comboServerList", 30, 80, 250, 22);
    f.pushUpdate = make<QPushButton>(f.groupUpdate, "pushUpdate", 210, 23, 71, 31);
    QFont small = f.pushUpdate->font();
    small.setPointSize(8);
    f.pushUpdate->setFont(small);
    f.pushUpdate->setEnabled(false);
    f.textEditInfo = readOnlyText(f.groupUpdate, "textEditInfo", 10, 15, 275, 90);
    f.textEditInfo->setEnabled(false);
    f.labelHWVersion = make<QLabel>(page1, "labelHWVersion", 350, 250, 200, 30);
    f.labelSWVersion = make<QLabel>(page1, "labelSWVersion", 350, 220, 200, 30);
    f.labelHWVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.labelSWVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.stackedWidget->addWidget(page1);

    auto* page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page_2"));
    f.groupAdjust = make<QGroupBox>(page2, "groupAdjust", 20, 20, 520, 250);
    QFont nine = font();
    // A copy of the dialog font set above, with its own size; the label fonts on this page and the
    // next are both taken from it.
    nine.setPointSize(9);
    f.labelInfo1 = make<QLabel>(f.groupAdjust, "labelInfo1", 30, 50, 471, 20);
    f.labelInfo2 = make<QLabel>(f.groupAdjust, "labelInfo2", 30, 110, 471, 20);
    f.labelInfo1->setFont(nine);
    f.labelInfo2->setFont(nine);
    // Siblings created later are stacked on top, so this text box covers labelInfo1, and
    // textEditInfo2 covers labelInfo2. The third page does the same with labelInfo4 and
    // labelInfo5.
    f.textEditInfo1 = readOnlyText(f.groupAdjust, "textEditInfo1", 30, 40, 470, 60);
    f.textEditInfo2 = readOnlyText(f.groupAdjust, "textEditInfo2", 30, 110, 470, 60);
    f.pushView = make<QPushButton>(f.groupAdjust, "pushView", 160, 200, 190, 30);
    f.checkChangeDevice = make<QCheckBox>(f.groupAdjust, "checkChangeDevice", 161, 175, 171, 16);
    f.stackedWidget->addWidget(page2);

    auto* page3 = new QWidget;
    page3->setObjectName(QStringLiteral("page_3"));
    f.groupCalib = make<QGroupBox>(page3, "groupCalib", 20, 20, 520, 250);
    f.labelInfo3 = make<QLabel>(f.groupCalib, "labelInfo3", 30, 30, 480, 20);
    f.labelInfo4 = make<QLabel>(f.groupCalib, "labelInfo4", 30, 80, 480, 20);
    f.labelInfo5 = make<QLabel>(f.groupCalib, "labelInfo5", 30, 140, 480, 20);
    f.labelInfo4->setFont(nine);
    f.labelInfo5->setFont(nine);
    f.pushAutoCalib = make<QPushButton>(f.groupCalib, "pushAutoCalib", 130, 200, 100, 30);
    f.pushManualCalib = make<QPushButton>(f.groupCalib, "pushManualCalib", 300, 200, 100, 30);
    f.textEditInfo3 = readOnlyText(f.groupCalib, "textEditInfo3", 30, 70, 470, 40);
    f.textEditInfo4 = readOnlyText(f.groupCalib, "textEditInfo4", 30, 120, 470, 60);
    f.stackedWidget->addWidget(page3);

    // The form's own texts, which stand until prepare() sets the language's.
    f.pushCancel->setText(QStringLiteral("Cancel"));
    f.pushPre->setText(QStringLiteral("Pre"));
    f.pushNext->setText(QStringLiteral("Next"));
    f.groupLens->setTitle(QStringLiteral("Lens"));
    f.radioTBLens->setText(QStringLiteral("TB"));
    f.radioTALens->setText(QStringLiteral("TA"));
    f.radioTULens->setText(QStringLiteral("TU"));
    f.radioModelA->setText(QStringLiteral("Model A"));
    f.radioModelB->setText(QStringLiteral("Model B"));
    f.groupLanguage->setTitle(QStringLiteral("Language"));
    f.labelUse->setText(QStringLiteral("Current Language"));
    f.labelUseL->setText(QStringLiteral("TextLabel"));
    f.labelSel->setText(QStringLiteral("Select"));
    f.groupBasic->setTitle(QStringLiteral("Basic"));
    f.checkAutoStart->setText(QStringLiteral("Auto Start"));
    f.checkCelling->setText(QStringLiteral("Celling"));
    f.checkRear->setText(QStringLiteral("Rear"));
    f.groupUpdate->setTitle(QStringLiteral("Update"));
    f.radioDefaultServer->setText(QStringLiteral("www"));
    f.radioOtherServer->setText(QStringLiteral("Select"));
    f.pushUpdate->setText(QStringLiteral("Update"));
    f.labelHWVersion->setText(QStringLiteral("Firmware Version"));
    f.labelSWVersion->setText(QStringLiteral("Driver Version"));
    f.groupAdjust->setTitle(QStringLiteral("Adjust"));
    f.pushView->setText(QStringLiteral("View"));
    f.checkChangeDevice->setText(QStringLiteral("Change Device"));
    f.groupCalib->setTitle(QStringLiteral("Calib"));
    f.pushAutoCalib->setText(QStringLiteral("Auto"));
    f.pushManualCalib->setText(QStringLiteral("Manual"));
}

// Inserts at the start of the document and removes nothing, so the edit must be empty beforehand;
// prepare() clears it.
void WizardDlg::fillReadOnly(QTextEdit* edit, const QString& text) {
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::Start);
    QTextBlockFormat block = cursor.blockFormat();
    // The format is set before the text goes in, so that blocks made by line breaks in the text
    // inherit the same 20-pixel line height and justification.
    block.setLineHeight(20, QTextBlockFormat::FixedHeight);
    block.setAlignment(Qt::AlignJustify);
    cursor.setBlockFormat(block);
    cursor.insertText(text);
}

void WizardDlg::setTexts() {
    Form& f = ui_;
    // The keys below count from 1 and the tables from 0, so c(11) reads configText(10). Other
    // methods here call configText() directly with the zero-based index: showPageTitle()'s
    // configText(11) is the same text as c(12).
    auto c = [](int key) { return LanguageTables::configText(key - 1); };
    auto m = [](int key) { return LanguageTables::messageText(key - 1); };
    f.pushPre->setText(c(11));
    f.pushNext->setText(c(12));
    f.pushCancel->setText(c(13));
    f.groupLens->setTitle(c(25));
    f.radioTBLens->setText(c(17));
    f.radioTULens->setText(c(18));
    f.radioTALens->setText(c(21));
    f.groupBasic->setTitle(c(4));
    f.checkAutoStart->setText(c(5));
    f.checkCelling->setText(c(19));
    f.checkRear->setText(c(20));
    f.groupLanguage->setTitle(c(22));
    f.labelUse->setText(c(23));
    f.labelSel->setText(c(24));
    f.groupUpdate->setTitle(c(8));
    f.pushUpdate->setText(c(7));
    f.radioDefaultServer->setText(c(9));
    f.radioOtherServer->setText(c(10));
    f.groupAdjust->setTitle(c(26));
    // This index goes to the table as it stands, without the subtraction that c and m make.
    f.pushView->setText(LanguageTables::trayText(1));
    f.checkChangeDevice->setText(c(28));
    fillReadOnly(f.textEditInfo1, m(9));
    fillReadOnly(f.textEditInfo2, m(10));
    f.groupCalib->setTitle(c(27));
    f.labelInfo3->setText(m(11));
    fillReadOnly(f.textEditInfo3, m(13));
    fillReadOnly(f.textEditInfo4, m(12));
    f.pushAutoCalib->setText(c(16));
    f.pushManualCalib->setText(c(15));
}

void WizardDlg::fitTexts() {
    // The places were measured for a font this system may not have: a push button that needs
    // more room grows evenly on both sides (it stays centred where the form puts it), a label,
    // check box or radio button grows to the right; none grows past its parent's edge.
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        auto* label = qobject_cast<QLabel*>(w);
        // The banner label keeps its place because it spans the full width and shows a picture.
        if ((!button && !label) || !w->parentWidget() || w == ui_.label) continue;
        // Stored at the first call only, so each later call starts from the form's place and not
        // from a box widened for an earlier language. The resize for right-to-left languages at
        // the end of prepare() comes after this and does not get in.
        if (!formPlaces_.contains(w)) formPlaces_.insert(w, w->geometry());
        QRect r = formPlaces_.value(w);
        const int limit = w->parentWidget()->width();
        // Zero means no demand: an empty text or a label with a picture keeps the form's width.
        int needed = 0;
        if (button)
            needed = button->text().isEmpty() ? 0 : button->sizeHint().width();
        else if (!label->text().isEmpty() && label->pixmap().isNull())
            needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 2;
        if (needed > r.width()) {
            if (qobject_cast<QPushButton*>(w)) {
                const int grow = needed - r.width();
                // The odd pixel goes to the right: for 51 extra pixels the left edge moves out by
                // 25 and the right edge by 26, giving exactly the needed width.
                r.adjust(-(grow / 2), 0, grow - grow / 2, 0);
                // Near the parent's edge it grows inwards only, keeping the form's edge.
                const QRect form = formPlaces_.value(w);
                // Cancel sits at x = 20 and is 100 wide. If it needs 151, the even growth puts it
                // at -5, so it moves back to 20 and all the growth ends up on the right.
                if (r.left() < form.left() && r.left() < 0) r.moveLeft(form.left());
                // QRect::right() is left + width - 1, hence the >= against the parent's width.
                // Next spans 460 to 539 in a 560 wide dialog; needing 131, it would reach 565, so
                // it moves back to end at 539 and starts at 409.
                if (r.right() > form.right() && r.right() >= limit) r.moveRight(form.right());
                // Moving the right edge back can push a very wide button past the left side; its
                // start is then pinned to 0.
                if (r.left() < 0) r.moveLeft(0);
            } else {
                // The left edge stays put. The automatic start box at x = 20 in a 290 wide group
                // can get 270 pixels at most, even if its text asks for 300.
                r.setWidth(std::min(needed, limit - r.left()));
            }
        }
        // Also runs when the text fits, which takes a box widened by an earlier call back to the
        // form's size.
        w->setGeometry(r);
    }
}

// Brings the window in line with page_; whoever changes page_ calls this afterwards. Page indexes
// 0 to 2 are also the table indexes of the three titles.
void WizardDlg::showPageTitle() {
    setWindowTitle(LanguageTables::configText(page_));
    ui_.pushPre->setEnabled(page_ != 0);
    // The last page gives the button a different text, since clickNext() finishes there instead of
    // moving on.
    ui_.pushNext->setText(LanguageTables::configText(page_ == 2 ? 13 : 11));
    ui_.stackedWidget->setCurrentIndex(page_);
}

// Reloads the whole dialog and can be called repeatedly. With setup set, clickNext() applies the
// first page without asking and clickCancel() also emits callClose.
void WizardDlg::prepare(bool setup, int deviceCount, const QString& firmware) {
    Form& f = ui_;
    setup_ = setup;
    firmware_ = firmware;
    update_ = false;
    for (QTextEdit* e :
         {f.textEditInfo, f.textEditInfo1, f.textEditInfo2, f.textEditInfo3, f.textEditInfo4}) {
        // setTexts() inserts into these edits without clearing them, so skipping this would show
        // the texts twice after a second call.
        e->clear();
        e->setFont(font());
    }
    f.comboLanguage->clear();
    setTexts();
    // Has to follow setTexts(), because it measures the texts the widgets hold at that moment.
    fitTexts();
    const PointerSettings& s = config_.settings();
    // LensSelect 0 is TB, 1 is TA and 2 is TU, the same numbers the lens click slots put in lens_.
    // The ceiling and rear boxes are open for TA and TU only.
    switch (s.LensSelect) {
    case 0:
        f.radioTBLens->setChecked(true);
        f.checkCelling->setEnabled(false);
        f.checkRear->setEnabled(false);
        break;
    case 1:
    case 2:
        (s.LensSelect == 1 ? f.radioTALens : f.radioTULens)->setChecked(true);
        f.checkCelling->setEnabled(true);
        f.checkRear->setEnabled(true);
        break;
    default:
        // An unknown lens checks none of the three buttons.
        for (QRadioButton* r : {f.radioTBLens, f.radioTALens, f.radioTULens}) {
            // An exclusive radio button cannot be unchecked by setChecked(false) while it is the
            // checked one of its group, so exclusivity is lifted for a moment.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        break;
    }
    f.checkAutoStart->setChecked(s.startProgram);
    f.checkCelling->setChecked(s.CheckCeiling);
    f.checkRear->setChecked(s.CheckRear);
    for (int i = 0; i < LanguageTables::kLanguageCount; ++i)
        f.comboLanguage->addItem(LanguageTables::languageName(i));
    // Adding the first entry to the empty box selects it and runs changeLanguage(0), which sets
    // LanguageID to 1. Selecting the current language after the loop makes it currentIndex() + 1,
    // so this must stay behind the loop.
    f.comboLanguage->setCurrentIndex(LanguageTables::currentIndex());
    f.labelUseL->setText(LanguageTables::languageName(LanguageTables::currentIndex()));
    f.pushUpdate->setEnabled(update_);
    if (s.radioServer == 1) {
        f.radioOtherServer->setChecked(true);
        f.comboServerList->setEnabled(true);
    } else {
        f.radioDefaultServer->setChecked(true);
        f.comboServerList->setEnabled(false);
    }
    f.comboServerList->setCurrentIndex(s.selectServer);
    f.labelSWVersion->setText(QStringLiteral("Driver Version : ") + QApplication::applicationVersion());
    f.labelHWVersion->setText(QStringLiteral("Firmware Version : ") + firmware_);
    f.checkChangeDevice->setVisible(deviceCount == 2);
    page_ = 0;
    showPageTitle();
    // The drafts are loaded by hand because setChecked() does not run the click slots. Without
    // this, clickNext() would compare values from an earlier use of the dialog with the settings.
    lens_ = s.LensSelect;
    ceiling_ = s.CheckCeiling;
    rear_ = s.CheckRear;
    if (LanguageTables::isRightToLeft()) {
        for (QGroupBox* g :
             {f.groupLens, f.groupLanguage, f.groupBasic, f.groupUpdate, f.groupAdjust, f.groupCalib})
            g->setLayoutDirection(Qt::RightToLeft);
        // Right-to-left radio buttons draw their circle at the right edge. Both start at x = 10
        // but are 195 and 230 wide in the form, so equal widths line the circles up.
        f.radioOtherServer->resize(f.radioDefaultServer->width(), f.radioOtherServer->height());
    }
}

// Leaving page 0 may commit the drafts, page 1 just moves on, and page 2 finishes the wizard.
void WizardDlg::clickNext() {
    PointerSettings& s = config_.settings();
    if (page_ == 0) {
        bool apply = true;
        // The question comes up only outside setup and only if a draft differs from the settings.
        // With no difference apply stays true, so workingDoneFirm is emitted even when nothing
        // changed.
        if (!setup_ && (lens_ != s.LensSelect || ceiling_ != s.CheckCeiling || rear_ != s.CheckRear)) {
            const int answer = vx::ShowMessageBoxButtons(
                nullptr, windowTitle(), LanguageTables::messageText(4), vx::MB_ICONINFORMATION,
                LanguageTables::configText(13), LanguageTables::configText(12));
            // Three outcomes: cancel stays on this page, OK applies the drafts, and any other
            // answer moves on with the settings untouched. In that last case the drafts keep their
            // values, so coming back and pressing Next asks again.
            if (answer == vx::IDCANCEL) return;
            apply = answer == vx::IDOK;
        }
        if (apply) {
            // The settings are written before the signal, so a directly connected slot already
            // reads the new values.
            s.LensSelect = lens_;
            s.CheckCeiling = ceiling_;
            s.CheckRear = rear_;
            emit workingDoneFirm();
        }
        ui_.pushPre->setEnabled(true);
    } else if (page_ == 2) {
        // Cleared before the signal, so a directly connected slot sees setupFlag() false, and a
        // later cancel no longer emits callClose.
        setup_ = false;
        emit workingDoneFile();
        hide();
        return;
    }
    ++page_;
    showPageTitle();
}

void WizardDlg::clickPre() {
    // Keeps page_ from reaching -1, which is neither a page nor a title index.
    if (page_ == 0) return;
    --page_;
    showPageTitle();
}

// Closes the two mounting boxes but leaves ceiling_ and rear_ alone, so their ticks are still
// there after switching to TA or TU.
void WizardDlg::clickTBLens() {
    lens_ = 0;
    ui_.checkCelling->setEnabled(false);
    ui_.checkRear->setEnabled(false);
}

void WizardDlg::clickTALens() {
    lens_ = 1;
    ui_.checkCelling->setEnabled(true);
    ui_.checkRear->setEnabled(true);
}

void WizardDlg::clickTULens() {
    lens_ = 2;
    ui_.checkCelling->setEnabled(true);
    ui_.checkRear->setEnabled(true);
}

// Goes straight into the settings and is not undone by clickCancel(). The list selection is reset
// to 0 as well, whereas clickOtherServer() keeps the stored one.
void WizardDlg::clickDefaultServer() {
    config_.settings().radioServer = 0;
    config_.settings().selectServer = 0;
    ui_.comboServerList->setEnabled(false);
}

void WizardDlg::clickOtherServer() {
    config_.settings().radioServer = 1;
    ui_.comboServerList->setEnabled(true);
}

void WizardDlg::clickAutoStart() {
    config_.settings().startProgram = ui_.checkAutoStart->isChecked();
}

// Changes the draft only; clickNext() compares it with the settings and stores it.
void WizardDlg::clickCelling() {
    ceiling_ = ui_.checkCelling->isChecked();
}

void WizardDlg::clickRear() {
    rear_ = ui_.checkRear->isChecked();
}

// Converts the zero-based list index to the one-based LanguageID: index 0 gives 1, and -1, meaning
// no selection, gives 0. The texts on screen are not touched here.
void WizardDlg::changeLanguage(int index) {
    config_.settings().LanguageID = index + 1;
}

// Drops the drafts simply by not storing them; the next prepare() overwrites them.
void WizardDlg::clickCancel() {
    hide();
    if (setup_) emit callClose();
}

// The base class is not called, so Escape takes the same path as the Cancel button instead of
// QDialog::reject(), and an Enter key that reaches the dialog does not press a default button.
void WizardDlg::keyPressEvent(QKeyEvent* event) {
    if (!isVisible()) return;
    if (event->key() == Qt::Key_Escape) {
        clickCancel();
        return;
    }
    if (event->key() == kServiceKey) emit startLPMenu();
}

// Closing from the title bar does not pass through clickCancel() and emits no signal of this
// class.
void WizardDlg::closeEvent(QCloseEvent* event) {
    hide();
    // Frees the native window only. The object and its widgets live on, and Qt creates a new
    // native window at the next show.
    destroy();
    event->accept();
}

} // namespace vx::p2
