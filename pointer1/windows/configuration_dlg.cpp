/*
 * Builds the settings window at fixed positions, fills it from the engine's and the program's
 * settings, and handles its buttons. Clicks on the model and server controls update the public
 * members at once, and OnOK() reads the controls again through transfer() before it decides
 * anything. Most choices are only left in those members for the caller to read; the start option
 * and the language are written to the program settings directly. A changed model, ceiling or rear
 * option clears the engine's save flag, and that makes OnOK() ask before it queues a
 * recalibration.
 */
#include "pointer1/windows/configuration_dlg.h"

#include "platform/msgbox.h"
#include "pointer1/shell/language.h"
#include "pointer1/windows/pictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace vx::p1 {

namespace {

// Dialog units of the window's layout to pixels.
QRect du(int x, int y, int w, int h) {
    // A unit is 3/2 pixels across and 13/8 down, with fractions dropped: du(143, 126, 50, 14)
    // gives x 214, y 204, width 75 and height 22.
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}

} // namespace

CConfigurationDlg::CConfigurationDlg(MainDialogLink& link, QWidget* parent) : QDialog(parent), link_(link) {
    const bool vision = link.edition().visionShell;
    const int lang = link.languageIndex();
    const bool farsi = lang == kFarsiIndex;
    // The plain edition puts two spaces before its box and radio texts.
    const QString pad = vision ? QString() : QStringLiteral("  ");
    auto t = [&](const char* key) { return link.text(QLatin1String(key)); };
    const DialogSettings& s = link.engine().settings();
    const ProgramSettings& p = link.program();
    model = s.model;
    serverChoice = p.radioServer;
    ceiling = s.ceiling;
    startProgram = p.startProgram != 0;
    rear = s.rear;
    // Counts from 1, with 0 for no entry chosen, while the combo box counts from 0; hence the
    // offsets of one wherever the two meet.
    selectedServer = p.selectServer;

    setWindowTitle(t("C1"));
    setWindowIcon(p1Picture(pic::Icon));
    // This turns the contents of the controls only; their positions are set by setGeometry() and
    // are not mirrored.
    if (farsi) setLayoutDirection(Qt::RightToLeft);
    const QFont font = shellFont(lang, false);
    auto group = [&](const QString& text, QRect r) {
        auto* g = new QGroupBox(text, this);
        g->setGeometry(r);
        g->setFont(font);
        return g;
    };
    auto box = [&](const QString& text, QRect r) {
        auto* b = new QCheckBox(pad + text, this);
        b->setGeometry(r);
        b->setFont(font);
        return b;
    };
    auto radio = [&](const QString& text, QRect r) {
        auto* b = new QRadioButton(pad + text, this);
        b->setGeometry(r);
        b->setFont(font);
        return b;
    };
    auto label = [&](const QString& text, QRect r, bool small = false) {
        auto* l = new QLabel(text, this);
        l->setGeometry(r);
        l->setFont(shellFont(lang, small));
        return l;
    };
    // All groups below are placed relative to this offset, and so is the window's height: 280
    // units (455 pixels) in the vision edition, 375 units (609 pixels) in the plain one.
    const int top = vision ? 0 : 95; // the plain edition's model group comes first
    // In the vision edition lens_ and projective_ stay null, so any use of them has to test for
    // that first, as the presets below and transfer() do.
    if (!vision) {
        group(t("C2"), du(10, 10, 200, 80));
        lens_ = radio(t("W16"), du(20, 24, 180, 12));
        label(t("W14"), du(32, 37, 170, 10), true);
        projective_ = radio(t("W15"), du(20, 52, 180, 12));
        label(t("W13"), du(32, 65, 170, 10), true);
        // The group boxes are siblings of the radio buttons, not their parents. All radio buttons
        // therefore share the dialog as parent, and without separate button groups choosing a
        // server would uncheck the model.
        auto* models = new QButtonGroup(this);
        models->addButton(lens_);
        models->addButton(projective_);
        connect(lens_, &QRadioButton::clicked, this, [this] { setModel(0); });
        connect(projective_, &QRadioButton::clicked, this, [this] { setModel(1); });
    }
    group(t("C3"), du(10, top + 10, 200, 90));
    ceilingBox_ = box(t("C5"), du(25, top + 30, 170, 12));
    rearBox_ = box(t("C6"), du(25, top + 50, 170, 12));
    startBox_ = box(t("C4"), du(25, top + 70, 170, 12));
    group(t("C8"), du(10, top + 110, 200, 60));
    builtIn_ = radio(t("C9"), du(25, top + 128, 110, 12));
    update_ = new QPushButton(t("C7"), this);
    update_->setGeometry(du(143, top + 126, 50, 14));
    list_ = radio(vision ? QString() : t("C10"), du(25, top + 150, 8, 12));
    servers_ = new QComboBox(this);
    servers_->setGeometry(du(40, top + 147, 155, 14));
    auto* serverGroup = new QButtonGroup(this);
    serverGroup->addButton(builtIn_);
    serverGroup->addButton(list_);
    group(t("C11"), du(10, top + 180, 200, 60));
    label(t("C12"), du(25, top + 198, 65, 10));
    current_ = label(QString(), du(95, top + 198, 100, 10));
    current_->setAlignment(Qt::AlignCenter);
    current_->setEnabled(false);
    label(t("C13"), du(25, top + 220, 40, 10));
    languages_ = new QComboBox(this);
    languages_->setGeometry(du(85, top + 217, 110, 14));
    ok_ = new QPushButton(t("W12"), this);
    ok_->setGeometry(du(56, top + 255, 50, 14));
    cancel_ = new QPushButton(t("W11"), this);
    cancel_->setGeometry(du(114, top + 255, 50, 14));
    for (QWidget* w : {static_cast<QWidget*>(servers_), static_cast<QWidget*>(languages_)})
        w->setFont(font);
    setFixedSize(du(0, 0, 220, top + 280).size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The controls show the preset values.
    if (lens_) {
        lens_->setChecked(model == 0);
        projective_->setChecked(model == 1);
    }
    ceilingBox_->setChecked(ceiling);
    startBox_->setChecked(startProgram);
    rearBox_->setChecked(rear);
    builtIn_->setChecked(serverChoice == 0);
    list_->setChecked(serverChoice == 1);
    // setChecked() does not emit clicked, so setModel() and setServerChoice() have not run for the
    // presets, and the dependent controls are enabled or disabled here by the same rules.
    const bool mounting = vision || model != 1;
    ceilingBox_->setEnabled(mounting);
    rearBox_->setEnabled(mounting);
    servers_->setEnabled(serverChoice != 0);
    const QStringList aliases = link.serverAliases();
    servers_->addItems(aliases);
    // With 0 the member stays 0, although the box shows its first entry.
    if (selectedServer != 0) servers_->setCurrentIndex(selectedServer - 1);
    update_->setEnabled(link.newVersionFound());
    for (int i = 0; i < kLanguageCount; ++i)
        languages_->addItem(QString::fromUtf8(languageRow(i).name));
    languages_->setCurrentIndex(lang);
    current_->setText(QString::fromUtf8(languageRow(lang).name));

    connect(builtIn_, &QRadioButton::clicked, this, [this] { setServerChoice(0); });
    connect(list_, &QRadioButton::clicked, this, [this] { setServerChoice(1); });
    // The activated signal comes from the user's choice and not from setCurrentIndex(); picking
    // the third entry stores 3.
    connect(servers_, &QComboBox::activated, this, [this](int i) { selectedServer = i + 1; });
    // A language chosen here is the main dialog's at once; it applies from the next start.
    connect(languages_, &QComboBox::activated, this, [this](int i) { link_.program().languageId = i + 1; });
    connect(update_, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    // Cancel leaves the start option and the engine's settings alone, but a language picked before
    // it has already been stored.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Model 1 locks the two mounting boxes. They keep their check marks while disabled, and transfer()
// still reads them.
void CConfigurationDlg::setModel(int m) {
    model = m;
    ceilingBox_->setEnabled(m != 1);
    rearBox_->setEnabled(m != 1);
}

void CConfigurationDlg::setServerChoice(int choice) {
    serverChoice = choice;
    servers_->setEnabled(choice != 0);
    // Returning to the built-in server forgets the list entry, so selectedServer stays 0 until an
    // entry is activated again.
    if (choice == 0) selectedServer = 0;
}

void CConfigurationDlg::transfer() {
    // Without model radios, or with neither of them checked, the preset model is kept.
    // selectedServer is not read here because the signal handlers maintain it.
    if (lens_) model = lens_->isChecked() ? 0 : projective_->isChecked() ? 1 : model;
    ceiling = ceilingBox_->isChecked();
    startProgram = startBox_->isChecked();
    rear = rearBox_->isChecked();
    serverChoice = list_->isChecked() ? 1 : 0;
}

void CConfigurationDlg::OnOK() {
    // Written before the question below, so the start option is kept even when the user answers
    // no.
    link_.program().startProgram = startBox_->isChecked() ? 1 : 0;
    transfer();
    DialogSettings& s = link_.engine().settings();
    const bool vision = link_.edition().visionShell;
    // The comparison needs the engine's old values, which this method never overwrites; the new
    // ones stay in the dialog's members. In the vision edition the model cannot be changed here,
    // so it is left out.
    if (ceiling != s.ceiling || rear != s.rear || (!vision && model != s.model)) s.save = false;
    // The flag may also have been false before the dialog opened; the question then comes up even
    // if nothing was changed.
    if (!s.save) {
        const QString question = vision ? QStringLiteral("M10") : QStringLiteral("M11");
        if (link_.ask(link_.text(question), MB_ICONINFORMATION | MB_YESNO) != IDYES) {
            // Anything but yes sets the flag again and leaves the dialog open with the user's
            // choices. Since those still differ from the engine's settings, pressing OK once more
            // asks again.
            s.save = true;
            return;
        }
        // Only queues the message, so the dialog is accepted before the calibration starts.
        link_.postRecalibrate();
    }
    accept();
}

void CConfigurationDlg::OnUpdate() {
    if (link_.ask(link_.text(QStringLiteral("M8")), MB_ICONINFORMATION | MB_YESNO) == IDYES)
        link_.launchUpdater();
}

} // namespace vx::p1
