/*
 * Builds the player's options window in fixed pixels and carries the settings between its controls
 * and a TPlayerConfig. The constructor makes the controls and wires the buttons but does not load
 * the settings, so a caller runs Fill, then ShowModal, then Apply. Two results bypass Apply: a
 * language choice lands in ChosenLanguage as soon as it is picked, and the Update button is
 * reported through Tag. Panel3 holds the settings and Panel2 the shortcut sheet; ShowPage shows
 * one of them at a time.
 */
#include "player/shell/config_window.h"

#include "player/files/player_texts.h"
#include "whiteboard/model/system_info.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace player {

// Shared by every window of this class and empty until set, so a test that installs a runner must
// clear it again.
std::function<int(TfrmConfig&)> TfrmConfig::ModalRunner;

namespace {
QString T(int Key) {
    return PlayerText("Config", Key);
}
} // namespace

TfrmConfig::TfrmConfig(int LanguageInUse, bool UpdateOffered, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConfig"));
    setFixedSize(539, 608);
    setWindowTitle(T(900));
    const auto button = [this](const QString& text, QWidget* owner, QRect r) {
        auto* b = new QPushButton(text, owner);
        b->setGeometry(r);
        return b;
    };
    btnConfig = button(T(901), this, {8, 8, 137, 33});
    btnShortkey = button(T(902), this, {8, 45, 137, 33});
    btnHelp = button(T(903), this, {8, 82, 137, 33});
    btnHelp->hide();
    btnClose = button(PlayerText("Common", 4), this, {8, 567, 137, 33});
    for (QPushButton* b : {btnConfig, btnShortkey})
        b->setCheckable(true);
    // The group is exclusive by default, so the two checkable buttons act as tabs: checking one
    // releases the other, and clicking the checked one leaves it down.
    auto* pages = new QButtonGroup(this);
    pages->addButton(btnConfig);
    pages->addButton(btnShortkey);
    btnConfig->setChecked(true);

    Panel3 = new QWidget(this);
    Panel3->setGeometry(153, 8, 378, 592);
    Panel2 = new QWidget(this);
    Panel2->hide();
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setReadOnly(true);

    gbGeneral = new QGroupBox(T(904), Panel3);
    gbGeneral->setGeometry(0, 0, 378, 110);
    chkUsePlayPos = new QCheckBox(T(905), gbGeneral);
    chkUsePlayPos->setGeometry(12, 22, 350, 20);
    auto* lblLanguage = new QLabel(T(922), gbGeneral);
    lblLanguage->setGeometry(12, 60, 120, 20);
    cbLanguage = new QComboBox(gbGeneral);
    cbLanguage->setGeometry(140, 58, 220, 24);
    for (const TPlayerLanguageChoice& c : PlayerLanguageChoices())
        cbLanguage->addItem(QString::fromUtf8(c.Text));

    gbPlay = new QGroupBox(T(906), Panel3);
    gbPlay->setGeometry(0, 118, 378, 170);
    auto* lblPlay = new QLabel(T(907), gbPlay);
    lblPlay->setGeometry(12, 20, 350, 18);
    // The loop stores each new edit through these addresses, so their order must match the
    // captions 908, 909 and 910. The rows start at 44, 74 and 104, which leaves room for the
    // button at 136.
    QLineEdit** fields[] = {&edtJumpTime, &edtCtrlJumpTime, &edtShiftJumpTime};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(T(908 + i), gbPlay);
        l->setGeometry(12, 44 + i * 30, 180, 22);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* e = new QLineEdit(gbPlay);
        e->setGeometry(200, 44 + i * 30, 80, 22);
        e->setAlignment(Qt::AlignRight);
        // Only digits may be typed.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        *fields[i] = e;
        auto* sec = new QLabel(T(917), gbPlay);
        sec->setGeometry(288, 44 + i * 30, 60, 22);
    }
    btnInitPlayPos = button(T(911), gbPlay, {200, 136, 160, 26});

    gbShortkey = new QGroupBox(T(912), Panel3);
    gbShortkey->setGeometry(0, 296, 378, 56);
    chkUseShortkey = new QCheckBox(T(913), gbShortkey);
    chkUseShortkey->setGeometry(12, 24, 350, 20);

    gbUpkeeper = new QGroupBox(T(914), Panel3);
    gbUpkeeper->setGeometry(0, 360, 378, 60);
    chkUseAutoUpgrade = new QCheckBox(T(915), gbUpkeeper);
    chkUseAutoUpgrade->setGeometry(12, 26, 240, 20);
    btnUpdate = button(T(918), gbUpkeeper, {260, 22, 104, 26});
    btnUpdate->setEnabled(UpdateOffered);

    gbUpdate = new QGroupBox(T(919), Panel3);
    gbUpdate->setGeometry(0, 428, 378, 100);
    rbDefaultServer = new QRadioButton(T(920), gbUpdate);
    rbDefaultServer->setGeometry(12, 22, 350, 20);
    rbOtherServer = new QRadioButton(T(921), gbUpdate);
    rbOtherServer->setGeometry(12, 46, 150, 20);
    cbServerList = new QComboBox(gbUpdate);
    cbServerList->setGeometry(170, 44, 194, 24);

    lblVersion = new QLabel(Panel3);
    lblVersion->setGeometry(0, 540, 240, 20);
    QString version;
    GetFileVersionText(QString(), version);
    lblVersion->setText(QStringLiteral("Scribora Player 4 ver ") + version);
    btnInitConfig = button(T(916), Panel3, {250, 536, 128, 26});

    // The shortcut sheet of the language in use, beside the program.
    QFile sheet(QDir(vx::ProgramFolder()).filePath(ShortcutSheetName(LanguageInUse)));
    if (sheet.open(QIODevice::ReadOnly)) Memo1->setPlainText(QString::fromUtf8(sheet.readAll()));

    const int index = PlayerLanguageIndex(LanguageInUse);
    cbLanguage->setCurrentIndex(index);
    // activated comes only from the user's own choice, so setting the index in code never runs
    // cbLanguageChange and its message.
    connect(cbLanguage, &QComboBox::activated, this, &TfrmConfig::cbLanguageChange);
    connect(btnConfig, &QPushButton::clicked, this, [this] { ShowPage(false); });
    connect(btnShortkey, &QPushButton::clicked, this, [this] { ShowPage(true); });
    connect(btnInitPlayPos, &QPushButton::clicked, this, &TfrmConfig::btnInitPlayPosClick);
    connect(btnInitConfig, &QPushButton::clicked, this, &TfrmConfig::btnInitConfigClick);
    // Update and Close both end in accept, so the dialog result cannot tell them apart; Tag must
    // be set before the window closes.
    connect(btnUpdate, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Moves no check mark: the button group does that on a click, so a call from code leaves the tabs
// as they were.
void TfrmConfig::ShowPage(bool Shortcuts) {
    Panel3->setVisible(!Shortcuts);
    Panel2->setGeometry(Panel3->geometry());
    Memo1->setGeometry(0, 0, Panel3->width(), Panel3->height());
    Panel2->setVisible(Shortcuts);
}

void TfrmConfig::Fill(const TPlayerConfig& C) {
    chkUsePlayPos->setChecked(C.UsePlayPos);
    chkUseShortkey->setChecked(C.UseShortKey);
    chkUseAutoUpgrade->setChecked(C.UseUpkeeper);
    edtJumpTime->setText(QString::number(C.JumpTime));
    edtCtrlJumpTime->setText(QString::number(C.CtrlJumpTime));
    edtShiftJumpTime->setText(QString::number(C.ShiftJumpTime));
    rbDefaultServer->setChecked(C.UseDefaultServer);
    // Qt refuses to uncheck the checked button of an exclusive pair. Going from the default server
    // to another, the line above therefore changes nothing, and checking rbOtherServer is what
    // releases rbDefaultServer.
    rbOtherServer->setChecked(!C.UseDefaultServer);
    // Emptying the list first keeps a second Fill from doubling the entries; the index is chosen
    // last because it needs the new count.
    cbServerList->clear();
    cbServerList->addItems(ServerListAliases());
    cbServerList->setCurrentIndex(ServerListSelection(C.ServerIndex, cbServerList->count()));
}

// Writes only the settings that have controls here. The numbers 10, 60 and 300 also stand in
// btnInitPlayPosClick, so change both together. With an empty server list ServerIndex becomes -1.
void TfrmConfig::Apply(TPlayerConfig& C) const {
    C.UsePlayPos = chkUsePlayPos->isChecked();
    C.JumpTime = StepTimeFromText(edtJumpTime->text(), 10);
    C.CtrlJumpTime = StepTimeFromText(edtCtrlJumpTime->text(), 60);
    C.ShiftJumpTime = StepTimeFromText(edtShiftJumpTime->text(), 300);
    C.UseShortKey = chkUseShortkey->isChecked();
    C.UseUpkeeper = chkUseAutoUpgrade->isChecked();
    C.UseDefaultServer = rbDefaultServer->isChecked();
    C.ServerIndex = cbServerList->currentIndex();
}

void TfrmConfig::btnInitPlayPosClick() {
    edtJumpTime->setText(QStringLiteral("10"));
    edtCtrlJumpTime->setText(QStringLiteral("60"));
    edtShiftJumpTime->setText(QStringLiteral("300"));
}

// Works on the controls alone, so nothing reaches the settings before Apply. The language and the
// server choice keep their state.
void TfrmConfig::btnInitConfigClick() {
    chkUsePlayPos->setChecked(true);
    chkUseShortkey->setChecked(true);
    chkUseAutoUpgrade->setChecked(true);
    btnInitPlayPosClick();
}

// The index fits because the list was filled from the same PlayerLanguageChoices in the same
// order. What is kept is the LanguageId, not the index.
void TfrmConfig::cbLanguageChange(int Index) {
    const auto choices = PlayerLanguageChoices();
    if (Index < 0 || Index >= int(choices.size())) return;
    ChosenLanguage = choices[size_t(Index)].LanguageId;
    vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), PlayerText("Messages", 106),
                       vx::MB_ICONINFORMATION | vx::MB_TOPMOST);
}

int TfrmConfig::ShowModal() {
    if (ModalRunner) return ModalRunner(*this);
    return exec();
}

} // namespace player
