/*
 * Runs the setup wizard: a general paged dialog, the pages, and the start wizard that joins them.
 * CWizardDlg switches pages through ShowPage, where the page being left can refuse. Next and Back
 * first let the derived dialog copy page choices into the engine settings, through takeOverOnNext
 * and takeOverOnBack; the options page reads the model from there. The pages reach texts, settings
 * and actions through one shared MainDialogLink, which must outlive the dialog. preset fills the
 * controls and then shows the first page.
 */
#include "pointer1/windows/wizard.h"

#include "platform/msgbox.h"
#include "pointer1/shell/language.h"
#include "pointer1/windows/picture_button.h"
#include "pointer1/windows/pictures.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace vx::p1 {

namespace {

bool farsi(const MainDialogLink& link) {
    return link.languageIndex() == kFarsiIndex;
}

// Places a control at its spot, or with Farsi at its right-to-left spot.
// A label whose text is wider than its place (another language, or a font of other metrics
// than the one the places were measured for) grows away from its aligned edge, up to the page's
// edge, so its text is never cut.
void place(QWidget* w, const MainDialogLink& link, QRect normal, QRect rtl) {
    QRect r = farsi(link) ? rtl : normal;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setAlignment((farsi(link) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // Measures with the label's current font, so the font must be set first, as label() does.
        // Text needing 200 pixels at {215, 36, 150, 15} on a 500 wide page gets width min(200,
        // 285) = 200. With Farsi, 130 pixels at {360, 36, 95, 15} keep the right edge: left
        // becomes 455 - 130 = 325.
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        const int page = w->parentWidget() ? w->parentWidget()->width() : 500;
        if (needed > r.width()) {
            if (farsi(link))
                r.setLeft(std::max(0, r.right() + 1 - needed));
            else
                r.setWidth(std::min(needed, page - r.left()));
        }
    } else if (farsi(link)) {
        w->setLayoutDirection(Qt::RightToLeft);
    }
    w->setGeometry(r);
}

QLabel* label(QWidget* parent, const QString& text, int languageIndex, bool small) {
    auto* l = new QLabel(text, parent);
    l->setFont(shellFont(languageIndex, small));
    return l;
}

// The edition is tested first: the vision edition uses the normal picture in every language.
// Otherwise Farsi and Polish have pictures of their own.
int pagePicture(const MainDialogLink& link, int normal, int forFarsi, int forTessamir) {
    if (link.edition().visionShell) return normal;
    if (link.languageIndex() == kFarsiIndex) return forFarsi;
    if (link.languageIndex() == kPolishIndex) return forTessamir;
    return normal;
}

PictureButton* startButton(QWidget* parent, const MainDialogLink& link, int up, int down) {
    const bool japanese = link.languageIndex() == kJapaneseIndex;
    auto* b = new PictureButton(parent, p1Picture(japanese ? 205 : up), p1Picture(japanese ? 206 : down));
    b->move(265, 225);
    return b;
}

} // namespace

// Korean has a single size, so small has no effect there.
QFont shellFont(int languageIndex, bool small) {
    if (languageIndex == kKoreanIndex) {
        QFont f(QStringLiteral("Gulim"));
        f.setPointSize(9);
        return f;
    }
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(small ? 8 : 10);
    return f;
}

// The size is set before a derived page places its labels, because place() limits them to the
// parent's width. The page stays hidden until ShowPage.
CWizardPage::CWizardPage(int id, QPixmap background) : id_(id), background_(std::move(background)) {
    resize(500, 300);
    hide();
}

void CWizardPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawPixmap(0, 0, background_);
}

CWizardDlg::CWizardDlg(QWidget* parent) : QDialog(parent) {
    setFixedSize(510, 380);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    back_ = new QPushButton(this);
    next_ = new QPushButton(this);
    finish_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    // Next and Finish share one place; ShowFinish makes just one of them visible at a time.
    const std::pair<QPushButton*, QRect> buttons[] = {{back_, {190, 310, 90, 25}},
                                                      {next_, {290, 310, 90, 25}},
                                                      {cancel_, {390, 310, 90, 25}},
                                                      {finish_, {290, 310, 90, 25}}};
    for (const auto& [b, r] : buttons) {
        b->setGeometry(r);
        b->setFont(font);
        b->setAutoDefault(false);
    }
    connect(back_, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(next_, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(finish_, &QPushButton::clicked, this, [this] { OnFinish(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CWizardPage* CWizardDlg::FindPage(int id) const {
    for (CWizardPage* p : pages_)
        if (p->id() == id) return p;
    return nullptr;
}

CWizardPage* CWizardDlg::GetActivePage() const {
    for (CWizardPage* p : pages_)
        if (p->active_) return p;
    return nullptr;
}

int CWizardDlg::GetActiveIndex() const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->active_) return static_cast<int>(i);
    return -1;
}

// The first showing attaches the page to the dialog and calls OnCreatePage. wizard_ must be set
// before OnSetActive, since pages call the wizard from there. The old page is asked to leave
// before the new one is shown, so a refusal leaves the display as it was. During OnSetActive no
// page counts as active yet.
bool CWizardDlg::ShowPage(CWizardPage* page) {
    if (!page) return false;
    if (!page->created_) {
        page->setParent(this);
        page->wizard_ = this;
        page->created_ = true;
        if (!page->OnCreatePage()) return false;
    }
    if (!HideActivePage()) return false;
    page->move(placeholder_.topLeft());
    page->setEnabled(true);
    page->show();
    page->update();
    page->OnSetActive();
    page->active_ = true;
    return true;
}

bool CWizardDlg::HideActivePage() {
    CWizardPage* active = GetActivePage();
    if (!active) return true;
    if (!active->OnKillActive()) return false;
    active->hide();
    active->active_ = false;
    return true;
}

// Button states are set before ShowPage, so that the page's OnSetActive has the last word on
// whether Next or Finish is visible.
bool CWizardDlg::ShowFirstPage() {
    HideActivePage();
    EnableBack(false);
    EnableFinish(false);
    ShowFinish(0);
    if (pages_.size() < 2) {
        EnableFinish(true);
        EnableNext(false);
    } else {
        EnableNext(true);
    }
    return !pages_.empty() && ShowPage(pages_.front());
}

void CWizardDlg::ShowFinish(int flag) {
    finish_->setVisible(flag == 1);
    next_->setVisible(flag != 1);
}

void CWizardDlg::EnableBack(bool on) {
    back_->setEnabled(on);
}
void CWizardDlg::EnableNext(bool on) {
    next_->setEnabled(on);
}
void CWizardDlg::EnableFinish(bool on) {
    finish_->setEnabled(on);
}

void CWizardDlg::OnBack() {
    CWizardPage* active = GetActivePage();
    if (!active) return;
    // The answer steers the move: -1 stays, 0 goes to the neighbouring page, another value is the
    // id of the page to open. Only 0 runs the take-over. On the first page, index 0 has no page
    // before it, so nothing moves.
    const int r = active->OnWizardBack();
    if (r == -1) return;
    CWizardPage* target = nullptr;
    if (r == 0) {
        takeOverOnBack();
        const int i = GetActiveIndex();
        if (i > 0) target = pages_[static_cast<size_t>(i - 1)];
    } else {
        target = FindPage(r);
    }
    if (!target || !ShowPage(target)) return;
    if (target == pages_.front()) {
        EnableBack(false);
        EnableFinish(false);
    }
    EnableNext(true);
}

void CWizardDlg::OnNext() {
    CWizardPage* active = GetActivePage();
    if (!active) return;
    const int r = active->OnWizardNext();
    if (r == -1) return;
    CWizardPage* target = nullptr;
    if (r == 0) {
        const int i = GetActiveIndex();
        // Must run before ShowPage: the options page reads the model from the settings when it
        // becomes active. A false answer, such as after a question answered No, keeps the current
        // page.
        if (!takeOverOnNext(i)) return;
        if (i + 1 < static_cast<int>(pages_.size())) target = pages_[static_cast<size_t>(i + 1)];
    } else {
        target = FindPage(r);
    }
    if (!target || !ShowPage(target)) return;
    if (target == pages_.back()) {
        EnableNext(false);
        EnableFinish(true);
    }
    EnableBack(true);
}

// The active page can take over its controls in OnKillActive first; then each page created so far
// may refuse, and the first refusal keeps the dialog open. Pages never shown are not asked.
void CWizardDlg::OnFinish() {
    CWizardPage* active = GetActivePage();
    if (active && !active->OnKillActive()) return;
    for (CWizardPage* p : pages_)
        if (p->created_ && !p->OnWizardFinish()) return;
    done(kFinish);
}

void CWizardDlg::OnCancel() {
    for (CWizardPage* p : pages_)
        if (p->created_ && !p->OnQueryCancel()) return;
    done(QDialog::Rejected);
}

void CWizardDlg::closeEvent(QCloseEvent* event) {
    // The event is ignored because OnCancel decides: a page may refuse, and otherwise done()
    // closes the dialog.
    event->ignore();
    OnCancel();
}

CModelPage::CModelPage(MainDialogLink& link)
    : CWizardPage(193, p1Picture(pagePicture(link, 179, 216, 211))), link_(link) {
    const int lang = link.languageIndex();
    place(label(this, link.text(QStringLiteral("W1")), lang, false), link, {215, 36, 150, 15},
          {360, 36, 95, 15});
    lens_ = new QRadioButton(QStringLiteral("  ") + link.text(QStringLiteral("W16")), this);
    projective_ = new QRadioButton(QStringLiteral("  ") + link.text(QStringLiteral("W15")), this);
    lens_->setFont(shellFont(lang, false));
    projective_->setFont(shellFont(lang, false));
    place(lens_, link, {215, 65, 170, 15}, {290, 65, 170, 15});
    place(label(this, link.text(QStringLiteral("W14")), lang, true), link, {225, 85, 254, 15},
          {206, 85, 270, 15});
    place(projective_, link, {215, 105, 170, 15}, {290, 105, 170, 15});
    place(label(this, link.text(QStringLiteral("W13")), lang, true), link, {225, 125, 254, 15},
          {206, 125, 270, 15});
    connect(lens_, &QRadioButton::clicked, this, [this] { choice_ = 0; });
    connect(projective_, &QRadioButton::clicked, this, [this] { choice_ = 1; });
}

// Sets choice_ itself because setChecked does not emit clicked. The radio buttons share a parent
// and so exclude each other: checking one clears the other, while setChecked(false) on the checked
// one has no effect.
void CModelPage::setChoice(int choice) {
    choice_ = choice;
    lens_->setChecked(choice == 0);
    projective_->setChecked(choice == 1);
}

void CModelPage::transfer() {
    choice_ = lens_->isChecked() ? 0 : projective_->isChecked() ? 1 : -1;
}

void CModelPage::OnSetActive() {
    wizard()->SetTitle(link_.text(QStringLiteral("W1")));
    wizard()->ShowFinish(0);
    transfer();
}

bool CModelPage::OnKillActive() {
    transfer();
    return true;
}

COptionPage::COptionPage(MainDialogLink& link)
    : CWizardPage(201, p1Picture(pagePicture(link, 179, 216, 179))), link_(link) {
    const int lang = link.languageIndex();
    place(label(this, link.text(QStringLiteral("W3")), lang, false), link, {215, 36, 150, 15},
          {358, 36, 100, 15});
    startBox_ = new QCheckBox(QStringLiteral(" ") + link.text(QStringLiteral("W4")), this);
    ceilingBox_ = new QCheckBox(QStringLiteral(" ") + link.text(QStringLiteral("W5")), this);
    rearBox_ = new QCheckBox(QStringLiteral(" ") + link.text(QStringLiteral("C6")), this);
    const std::pair<QCheckBox*, int> boxes[] = {{startBox_, 65}, {ceilingBox_, 95}, {rearBox_, 125}};
    for (const auto& [box, y] : boxes) {
        box->setFont(shellFont(lang, true));
        place(box, link, {215, y, 250, 15}, {280, y, 180, 15});
    }
    // This box writes to the program's settings at once; ceiling and rear only reach the page's
    // fields and wait for Next or the calibration button.
    connect(startBox_, &QCheckBox::clicked, this,
            [this](bool on) { link_.program().startProgram = on ? 1 : 0; });
    connect(ceilingBox_, &QCheckBox::clicked, this, [this] { transfer(); });
    connect(rearBox_, &QCheckBox::clicked, this, [this] { transfer(); });
}

// Boxes and fields are set together, as setChecked does not run the clicked handlers; for the same
// reason program().startProgram is not touched here.
void COptionPage::preset(bool c, bool s, bool r) {
    ceiling = c;
    startProgram = s;
    rear = r;
    ceilingBox_->setChecked(c);
    startBox_->setChecked(s);
    rearBox_->setChecked(r);
}

void COptionPage::transfer() {
    ceiling = ceilingBox_->isChecked();
    startProgram = startBox_->isChecked();
    rear = rearBox_->isChecked();
}

// Hidden boxes keep their check marks, so transfer() still reads them with model 1.
void COptionPage::OnSetActive() {
    wizard()->ShowFinish(0);
    transfer();
    wizard()->SetTitle(link_.text(QStringLiteral("W3")));
    // The 9-point model needs no mounting: its boxes go while it is chosen.
    const bool mounting = link_.edition().visionShell || link_.engine().settings().model != 1;
    ceilingBox_->setVisible(mounting);
    rearBox_->setVisible(mounting);
}

bool COptionPage::OnKillActive() {
    transfer();
    return true;
}

CAlignmentPage::CAlignmentPage(MainDialogLink& link)
    : CWizardPage(192, p1Picture(pagePicture(link, 176, 217, 209))), link_(link) {
    place(label(this, link.text(QStringLiteral("W6")), link.languageIndex(), false), link, {215, 36, 150, 15},
          {360, 36, 95, 15});
    button_ = startButton(this, link, 200, 199);
    connect(button_, &QAbstractButton::clicked, this, [this] { startAlignment(); });
}

void CAlignmentPage::OnSetActive() {
    wizard()->ShowFinish(0);
    wizard()->SetTitle(link_.text(QStringLiteral("W6")));
}

// Only a wizard opened from the tray asks first; any answer but Yes returns without opening the
// camera view.
void CAlignmentPage::startAlignment() {
    if (link_.wizardSource() == wizardsource::Tray &&
        link_.ask(link_.text(QStringLiteral("M3")), MB_ICONQUESTION | MB_YESNO, QStringLiteral("Lucetra")) !=
            IDYES)
        return;
    link_.runCameraView();
}

CCalibrationPage::CCalibrationPage(MainDialogLink& link, COptionPage& options)
    : CWizardPage(191, p1Picture(pagePicture(link, 178, 218, 210))), link_(link), options_(options) {
    place(label(this, link.text(QStringLiteral("W8")), link.languageIndex(), false), link, {215, 36, 250, 15},
          {360, 36, 95, 15});
    button_ = startButton(this, link, 183, 182);
    connect(button_, &QAbstractButton::clicked, this, [this] { startCalibration(); });
}

void CCalibrationPage::OnSetActive() {
    wizard()->ShowFinish(1);
    wizard()->SetTitle(link_.text(QStringLiteral("W7")));
    if (link_.edition().visionShell) options_.transfer();
}

// Writes the options to the settings before posting the recalibration, so they are in place
// whenever it runs. Taking over the model is left to Next and Back.
void CCalibrationPage::startCalibration() {
    DialogSettings& s = link_.engine().settings();
    s.ceiling = options_.ceiling;
    link_.program().startProgram = options_.startProgram ? 1 : 0;
    s.rear = options_.rear;
    link_.postRecalibrate();
}

CStartWizardDlg::CStartWizardDlg(MainDialogLink& link, QWidget* parent) : CWizardDlg(parent), link_(link) {
    setWindowIcon(p1Picture(pic::Icon));
    if (link.languageIndex() == kFarsiIndex) setLayoutDirection(Qt::RightToLeft);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        move(s.width() / 2 - 250, s.height() / 2 - 150);
    }
    // Created first because the calibration page keeps a reference to it.
    options_ = new COptionPage(link);
    calibration_ = new CCalibrationPage(link, *options_);
    // The plain edition runs model, options, alignment, calibration; the vision edition only
    // options and calibration. takeOverOnNext relies on this order for its positions.
    if (!link.edition().visionShell) {
        model_ = new CModelPage(link);
        alignment_ = new CAlignmentPage(link);
        AddPage(model_);
        AddPage(options_);
        AddPage(alignment_);
    } else {
        AddPage(options_);
    }
    AddPage(calibration_);
    // Gives the dialog ownership of all pages now, including those that are never shown; ShowPage
    // would adopt a page only on its first showing.
    for (CWizardPage* p : pages_)
        p->setParent(this);
    backButton()->setText(link.text(QStringLiteral("W9")));
    nextButton()->setText(link.text(QStringLiteral("W10")));
    cancelButton()->setText(link.text(QStringLiteral("W11")));
    finishButton()->setText(link.text(QStringLiteral("W12")));
}

// The controls come first because showing a page calls transfer(), which reads the fields back
// from them. The model is ignored in the vision edition, which has no model page.
void CStartWizardDlg::preset(int model, bool ceiling, bool startProgram, bool rear) {
    if (model_) model_->setChoice(model);
    options_->preset(ceiling, startProgram, rear);
    ShowFirstPage();
}

// Runs on Back from whichever page is active; a choice other than 1 is stored as 0.
void CStartWizardDlg::takeOverOnBack() {
    if (model_) link_.engine().settings().model = model_->choice() == 1 ? 1 : 0;
}

bool CStartWizardDlg::takeOverOnNext(int position) {
    DialogSettings& s = link_.engine().settings();
    const bool fromTray = link_.wizardSource() == wizardsource::Tray;
    const int optionsAt = model_ ? 1 : 0;
    if (model_ && position == 0) {
        // A wizard from the tray asks only about a real change. With s.model 0 and choice 1, Yes
        // stores 1 and stops the cameras, while No returns false and OnNext stays on the page;
        // with equal values nothing is asked or written. Other sources store the choice without a
        // question.
        if (fromTray && model_->choice() != s.model) {
            if (link_.ask(link_.text(QStringLiteral("M9")), MB_ICONINFORMATION | MB_YESNO) != IDYES)
                return false;
            s.model = model_->choice();
            link_.engine().StopCameras();
        } else if (!fromTray) {
            s.model = model_->choice();
        }
    } else if (position == optionsAt) {
        options_->transfer();
        // The vision edition's option question is its M9, the plain edition's M10.
        const QString question = link_.edition().visionShell ? QStringLiteral("M9") : QStringLiteral("M10");
        // One question covers both options. startProgram is not compared or stored here: its box
        // handler and startCalibration write it.
        if (fromTray && (options_->ceiling != s.ceiling || options_->rear != s.rear)) {
            if (link_.ask(link_.text(question), MB_ICONINFORMATION | MB_YESNO) != IDYES) return false;
            s.ceiling = options_->ceiling;
            s.rear = options_->rear;
            link_.engine().StopCameras();
        } else if (!fromTray) {
            s.ceiling = options_->ceiling;
            s.rear = options_->rear;
        }
    }
    return true;
}

} // namespace vx::p1
