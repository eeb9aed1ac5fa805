/*
 * Shows the program's settings on tabbed pages and moves them between a TInfo record and the
 * controls. The constructor builds the controls, then sets their captions by object name and ties
 * the two volume bars to mixer lines. LoadSettings puts a record into the controls, and
 * StoreSettings writes the controls back into one. OK checks the folders and picture files first;
 * only when they pass are the volumes set and the dialog accepted. The dialog does not write the
 * record by itself: the caller uses StoreSettings, and NoteLook for the colour, logo and
 * background, which StoreSettings leaves out.
 */
#include "whiteboard/widgets/config_dialog.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/update_check.h"
#include "whiteboard/media/cmixer.h"
#include "whiteboard/media/video_cap.h"
#include "whiteboard/model/run_osk.h"
#include "whiteboard/model/system_info.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/osk_start.h"
#include "whiteboard/widgets/print_dialogs.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <tuple>

// The language box lists the entries in this order and keeps Id as the row's data. The language is
// found and stored by Id, not by row, so entries can be moved. The array size is fixed: a new
// entry needs a larger number here, and in the header's declaration.
const std::array<TConfigLanguage, 25> ConfigLanguages = {{
    {"한국어", 1042},   {"English", 1033},   {"日本語", 1041},    {"français", 1036}, {"Deutsch", 1031},
    {"italiano", 1040}, {"português", 1046}, {"简体中文", 2052},  {"español", 3082},  {"русский", 1049},
    {"dansk", 1030},    {"Indonesia", 1057}, {"български", 1026}, {"polski", 1045},   {"فارسی", 1065},
    {"Lietuvos", 1063}, {"Монгол", 1104},    {"Việt", 1066},      {"繁体中文", 1028}, {"Svenska", 1053},
    {"Norsk", 2068},    {"Suomi", 1035},     {"čeština", 1029},   {"العربية", 1025},  {"român", 1048},
}};

// While this is empty, RunModal shows the dialog with exec(); once set, the function gets the
// dialog and its return value is taken as the result.
std::function<int(TfrmConfig&)> TfrmConfig::ModalAnswerer;

namespace {

const char* const kHomePage = "https://www.vantorix.example/";

QString T(int Key) {
    return LangText("Config", Key);
}

// Takes the colour apart with red in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue
// 255. Index is not checked here, so the caller must keep it from 0 to below ColorTableSize.
QColor NoteColorOf(int Index) {
    const uint32_t c = NoteColors[size_t(Index)];
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// One entry of the note colour list: a swatch and the colour's name (mirrored for the
// right-to-left languages).
class TNoteColorDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        const QRect r = o.rect;
        // The pen and brush are changed below; save and restore keep that from reaching whatever
        // is painted next with the same painter.
        p->save();
        p->fillRect(r, (o.state & QStyle::State_Selected) ? Qt::white : o.palette.base().color());
        const bool rtl = LanguageID == 1065 || LanguageID == 1025;
        // Left to right, the text takes 88 pixels from left + 2, so it ends just before the swatch
        // at left + 90. For the languages 1065 and 1025 the swatch comes first and the text starts
        // at left + 100.
        const QRect swatch =
            rtl ? QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(90, r.bottom() - 1))
                : QRect(QPoint(r.left() + 90, r.top() + 1), QPoint(r.right(), r.bottom() - 1));
        // The row number is the colour index, so the list must hold the names in the order of
        // NoteColors. A row outside the table gets the outline without a fill.
        const int i = index.row();
        if (i >= 0 && i < ColorTableSize) p->fillRect(swatch, NoteColorOf(i));
        p->setPen(Qt::black);
        p->setBrush(Qt::NoBrush);
        p->drawRect(swatch);
        const QPoint at(rtl ? r.left() + 100 : r.left() + 2, r.top());
        p->drawText(QRect(at, QSize(88, r.height())), Qt::AlignVCenter | Qt::AlignLeft,
                    index.data().toString());
        p->restore();
    }
};

// Fills the box with the *.prx files of a folder below the program folder and returns the row to
// select, leaving the selecting to the caller. An empty Name gives the first file, or -1 when
// there is none; a Name that is no longer in the folder gives -1.
int FillProfiles(QComboBox* Box, const QString& Folder, const QString& Name) {
    Box->clear();
    const QDir dir(QDir(vx::ProgramFolder()).filePath(Folder));
    Box->addItems(dir.entryList({QStringLiteral("*.prx")}, QDir::Files, QDir::Name));
    if (Name.isEmpty()) return Box->count() > 0 ? 0 : -1;
    return Box->findText(Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void Grey(QWidget* W, bool Enabled) {
    W->setEnabled(Enabled);
}

QString SelectedText(const QComboBox* Box) {
    // No selection becomes an empty text. When that is stored and loaded again, FillProfiles picks
    // the first profile, so a profile whose file has gone is replaced by the first one at the next
    // load after a save.
    return Box->currentIndex() >= 0 ? Box->currentText() : QString();
}

} // namespace

TfrmConfig::TfrmConfig(TBoardLink& Board, const TConfigContext& Context, QWidget* parent)
    : QDialog(parent), fBoard(Board), fContext(Context) {
    setObjectName(QStringLiteral("frmConfig"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    // Must come first: ApplyTexts looks the controls up by name, and SetUpVolumes and the calls
    // below use their pointers.
    CreateControls();
    SetLanguageFont(this);
    pc->setCurrentIndex(0);
    ApplyTexts();
    // May show a message box through the board while the dialog is still being built, once for
    // each mixer line that fails.
    SetUpVolumes();
    QString version;
    GetFileVersionText(QString(), version);
    lblVersion->setText(QStringLiteral("Version: ") + version);
    btnUpdate->setEnabled(fContext.NewVersionFound);
    lblUpdate->setText(T(fContext.NewVersionFound ? 328 : 329));
    btnUpdate->setVisible(true);
    // Called by hand, because the box reports only the user's clicks; this brings the position
    // buttons in line with its first state.
    chkToolPosClick();
    if (fContext.ScreenRecording) edtRecFolder->setEnabled(false);
    rbDefaultServerClick();
    LoadPngResource(img1, QStringLiteral("about"));
    setFixedSize(428, 463);
}

TfrmConfig::~TfrmConfig() = default;

void TfrmConfig::CreateControls() {
    auto* top = new QVBoxLayout(this);
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    top->addWidget(pc);
    // Adds an empty page and returns its layout. The tab has no title yet; ApplyTexts finds the
    // tab by the page pointer and sets it.
    auto page = [this](QWidget*& Page, const char* Name) {
        Page = new QWidget;
        Page->setObjectName(QLatin1String(Name));
        pc->addTab(Page, QString());
        return new QVBoxLayout(Page);
    };
    // The object name is more than a label for tests: ApplyTexts finds the controls by it. A
    // control renamed here but not in the key table there silently keeps its old or empty caption.
    auto named = [](auto* W, const char* Name) {
        W->setObjectName(QLatin1String(Name));
        return W;
    };
    auto group = [&](QVBoxLayout* L, const char* Name) {
        auto* g = named(new QGroupBox, Name);
        L->addWidget(g);
        return g;
    };
    auto label = [&](const char* Name) { return named(new QLabel, Name); };

    // Folder.
    QVBoxLayout* l = page(tsFolder, "tsFolder");
    auto* gbDoc = group(l, "gbDoc");
    auto* row = new QHBoxLayout;
    edtDocFolder = named(new QLineEdit, "edtDocFolder");
    SpeedButton1 = named(new QToolButton, "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    row->addWidget(edtDocFolder);
    row->addWidget(SpeedButton1);
    auto* v = new QVBoxLayout(gbDoc);
    v->addWidget(label("lblDocFolder"));
    v->addLayout(row);
    l->addStretch();

    // Pen widths.
    l = page(tsPen, "tsPen");
    auto* form = new QFormLayout(group(l, "gbFPenWidth"));
    for (int k = 0; k < 4; ++k) {
        udFPenWidth[size_t(k)] =
            named(new QSpinBox, QByteArray("udFPenWidth" + QByteArray::number(k + 1)).constData());
        // A spin box limits what is put into it, so a stored width of 15 shows as 10 and is
        // written back as 10.
        udFPenWidth[size_t(k)]->setRange(1, 10);
        form->addRow(label(QByteArray("lblFPenWidth" + QByteArray::number(k + 1)).constData()),
                     udFPenWidth[size_t(k)]);
    }
    l->addStretch();

    // Note look.
    l = page(tsNote, "tsNote");
    auto* grid = new QGridLayout(group(l, "gbNoteColor"));
    cbNoteColor = named(new QComboBox, "cbNoteColor");
    cbNoteColor->setItemDelegate(new TNoteColorDelegate(cbNoteColor));
    grid->addWidget(label("lblNoteColor"), 0, 0);
    grid->addWidget(cbNoteColor, 0, 1, 1, 3);
    // A picture file row (edit, browse, clear) and an opacity row (track bar and its value).
    auto fileRow = [&](int Row, const char* Label, QLineEdit*& Edit, const char* EditName, QPushButton*& Pick,
                       const char* PickName, QPushButton*& Del, const char* DelName) {
        Edit = named(new QLineEdit, EditName);
        Pick = named(new QPushButton(QStringLiteral("...")), PickName);
        Del = named(new QPushButton(QStringLiteral("X")), DelName);
        grid->addWidget(label(Label), Row, 0);
        grid->addWidget(Edit, Row, 1);
        grid->addWidget(Pick, Row, 2);
        grid->addWidget(Del, Row, 3);
    };
    auto transRow = [&](int Row, const char* Label, QSlider*& Bar, const char* BarName, QLabel*& Value,
                        const char* ValueName) {
        Bar = named(new QSlider(Qt::Horizontal), BarName);
        // Opacity runs over one byte, 0 to 255. A stored value outside it is limited by the bar
        // and comes back limited from NoteLook.
        Bar->setRange(0, 255);
        Value = label(ValueName);
        grid->addWidget(label(Label), Row, 0);
        grid->addWidget(Bar, Row, 1);
        grid->addWidget(Value, Row, 2);
    };
    fileRow(1, "lblBGFile", edtBGFile, "edtBGFile", btnBGFile, "btnBGFile", btnDelBGFile, "btnDelBGFile");
    transRow(2, "lblBGTrans", tbBGTrans, "tbBGTrans", lblBGTransValue, "lblBGTransValue");
    fileRow(3, "lblLogoFile", edtLogoFile, "edtLogoFile", btnLogo, "btnLogo", btnDelLogoFile,
            "btnDelLogoFile");
    auto* posGrid = new QGridLayout;
    // The group is exclusive, so checking one position releases the one before, though tool
    // buttons are not exclusive by themselves.
    auto* posGroup = new QButtonGroup(this);
    for (int k = 0; k < 9; ++k) {
        auto* b = named(new QToolButton, QByteArray("btnLogoPos" + QByteArray::number(k + 1)).constData());
        b->setCheckable(true);
        // Tag is the stored logo position, 1 to 9, counted row by row. For k = 5 the button sits
        // in row 1, column 2 and has Tag 6. NoteLook reads it back.
        b->setProperty("Tag", k + 1);
        b->setFixedSize(18, 18);
        posGroup->addButton(b, k + 1);
        posGrid->addWidget(b, k / 3, k % 3);
        btnLogoPos[size_t(k)] = b;
    }
    grid->addWidget(label("lblLogoPos"), 4, 0);
    grid->addLayout(posGrid, 4, 1);
    transRow(5, "lblLogoTrans", tbLogoTrans, "tbLogoTrans", lblLogoTransValue, "lblLogoTransValue");
    btnNotePreview = named(new QPushButton, "btnNotePreview");
    grid->addWidget(btnNotePreview, 6, 1);
    l->addStretch();

    // Dual display.
    l = page(tsDual, "tsDual");
    v = new QVBoxLayout(group(l, "gbDual"));
    chkUseDual = named(new QCheckBox, "chkUseDual");
    v->addWidget(chkUseDual);
    auto* lblDual = label("lblDual");
    lblDual->setWordWrap(true);
    v->addWidget(lblDual);
    l->addStretch();

    // Recording.
    l = page(tsRec, "tsRec");
    form = new QFormLayout(group(l, "gbRec"));
    cbContentsType = named(new QComboBox, "cbContentsType");
    cbVideoDevice = named(new QComboBox, "cbVideoDevice");
    chkUseDVAudio = named(new QCheckBox(QStringLiteral("DV Audio")), "chkUseDVAudio");
    // Off until ShowDeviceInputs finds that the chosen camera is a DV device.
    chkUseDVAudio->setEnabled(false);
    cbInputType = named(new QComboBox, "cbInputType");
    cbVideoProfile = named(new QComboBox, "cbVideoProfile");
    cbVideoPos = named(new QComboBox, "cbVideoPos");
    cbAudioDevice = named(new QComboBox, "cbAudioDevice");
    cbAudioProfile = named(new QComboBox, "cbAudioProfile");
    edtRecFolder = named(new QLineEdit, "edtRecFolder");
    SpeedButton2 = named(new QToolButton, "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("..."));
    chkRecord = named(new QCheckBox, "chkRecord");
    chkConfirmRec = named(new QCheckBox, "chkConfirmRec");
    form->addRow(label("lblContentsType"), cbContentsType);
    form->addRow(label("lblVideoDevice"), cbVideoDevice);
    form->addRow(QString(), chkUseDVAudio);
    form->addRow(label("lblInputType"), cbInputType);
    form->addRow(label("lblVideoProfile"), cbVideoProfile);
    form->addRow(label("lblVideoPos"), cbVideoPos);
    form->addRow(label("lblAudioDevice"), cbAudioDevice);
    form->addRow(label("lblAudioProfile"), cbAudioProfile);
    row = new QHBoxLayout;
    row->addWidget(edtRecFolder);
    row->addWidget(SpeedButton2);
    form->addRow(label("lblRecFolder"), row);
    form->addRow(chkRecord);
    form->addRow(chkConfirmRec);

    // Contents server.
    l = page(tsUpload, "tsUpload");
    form = new QFormLayout(group(l, "gbUpload"));
    edtServerIP = named(new QLineEdit, "edtServerIP");
    edtServerPort = named(new QLineEdit, "edtServerPort");
    // Only digits can be typed into the port.
    edtServerPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    form->addRow(label("lblServerIP"), edtServerIP);
    form->addRow(label("lblServerPort"), edtServerPort);
    l->addStretch();

    // Volumes.
    l = page(tsVolume, "tsVolume");
    form = new QFormLayout(group(l, "gbVolume"));
    tbSound = named(new QSlider(Qt::Horizontal), "tbSound");
    tbMic = named(new QSlider(Qt::Horizontal), "tbMic");
    form->addRow(label("lblSndVolume"), tbSound);
    form->addRow(label("lblMicVolume"), tbMic);
    l->addStretch();

    // Options.
    l = page(tsOption, "tsOption");
    v = new QVBoxLayout(group(l, "gbEraser"));
    chkConfirmEraser = named(new QCheckBox, "chkConfirmEraser");
    chkShowCursor = named(new QCheckBox, "chkShowCursor");
    v->addWidget(chkConfirmEraser);
    v->addWidget(chkShowCursor);
    auto* posLayout = new QGridLayout(group(l, "grpToolPos"));
    rbTop = named(new QRadioButton, "rbTop");
    rbBottom = named(new QRadioButton, "rbBottom");
    rbLeft = named(new QRadioButton, "rbLeft");
    rbRight = named(new QRadioButton, "rbRight");
    rbFloating = named(new QRadioButton, "rbFloating");
    chkToolPos = named(new QCheckBox, "chkToolPos");
    posLayout->addWidget(rbTop, 0, 0);
    posLayout->addWidget(rbBottom, 0, 1);
    posLayout->addWidget(rbLeft, 0, 2);
    posLayout->addWidget(rbRight, 1, 0);
    posLayout->addWidget(rbFloating, 1, 1);
    posLayout->addWidget(chkToolPos, 2, 0, 1, 3);
    v = new QVBoxLayout(group(l, "gbShowImportMsg"));
    chkShowImportMsg = named(new QCheckBox, "chkShowImportMsg");
    v->addWidget(chkShowImportMsg);
    auto* gbLanguage = group(l, "gbLanguage");
    form = new QFormLayout(gbLanguage);
    cbLanguage = named(new QComboBox, "cbLanguage");
    // The language Id goes along as item data; LoadSettings searches by it and StoreSettings reads
    // it.
    for (const TConfigLanguage& lang : ConfigLanguages)
        cbLanguage->addItem(QString::fromUtf8(lang.Caption), lang.Id);
    form->addRow(label("lblLanguage"), cbLanguage);
    form->addRow(label("lblLanguage2"));
    gbLanguage->setVisible(true);

    // Update server.
    l = page(tsUpdate, "tsUpdate");
    v = new QVBoxLayout(group(l, "gbUpdate"));
    rbDefaultServer = named(new QRadioButton, "rbDefaultServer");
    rbOtherServer = named(new QRadioButton, "rbOtherServer");
    cbServerList = named(new QComboBox, "cbServerList");
    v->addWidget(rbDefaultServer);
    v->addWidget(rbOtherServer);
    v->addWidget(cbServerList);
    l->addStretch();

    // About.
    l = page(tsAbout, "tsAbout");
    img1 = label("img1");
    lblVersion = label("lblVersion");
    Label1 = label("Label1");
    Label1->setCursor(Qt::PointingHandCursor);
    lblUpdate = label("lblUpdate");
    btnUpdate = named(new QPushButton, "btnUpdate");
    for (QWidget* w :
         {static_cast<QWidget*>(img1), static_cast<QWidget*>(lblVersion), static_cast<QWidget*>(Label1),
          static_cast<QWidget*>(lblUpdate), static_cast<QWidget*>(btnUpdate)})
        l->addWidget(w);
    l->addStretch();

    // Buttons under the pages.
    row = new QHBoxLayout;
    btnVK = named(new QPushButton(QStringLiteral("Keyboard")), "btnVK");
    btnOk = named(new QPushButton, "btnOk");
    btnCancel = named(new QPushButton, "btnCancel");
    row->addWidget(btnVK);
    row->addStretch();
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    top->addLayout(row);

    // Wiring.
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnVK, &QPushButton::clicked, this, [this] { StartOsk(this, TOskRequest::Asked); });
    // The clicked signal, like activated of the boxes below, answers the user and not setChecked
    // or setCurrentIndex. LoadSettings therefore calls the matching handlers itself after it has
    // set the controls.
    connect(chkToolPos, &QCheckBox::clicked, this, [this] { chkToolPosClick(); });
    // Uses toggled, so it also runs when the other button is chosen and this one is released, and
    // when code changes the state.
    connect(rbDefaultServer, &QRadioButton::toggled, this, [this] { rbDefaultServerClick(); });
    connect(chkUseDVAudio, &QCheckBox::clicked, this, [this] { chkUseDVAudioClick(); });
    connect(cbVideoDevice, &QComboBox::activated, this, [this] { cbVideoDeviceChange(); });
    connect(btnNotePreview, &QPushButton::clicked, this, [this] { btnNotePreviewClick(); });
    // Runs only when the value changes. A loaded value equal to the bar's present one gives no
    // signal, which is why LoadSettings also writes the number itself.
    connect(tbBGTrans, &QSlider::valueChanged, this, [this](int p) { lblBGTransValue->setNum(p); });
    connect(tbLogoTrans, &QSlider::valueChanged, this, [this](int p) { lblLogoTransValue->setNum(p); });
    connect(btnDelBGFile, &QPushButton::clicked, edtBGFile, &QLineEdit::clear);
    connect(btnDelLogoFile, &QPushButton::clicked, edtLogoFile, &QLineEdit::clear);
    // Marks a choice made by the user. Without the mark StoreSettings leaves the stored language
    // alone.
    connect(cbLanguage, &QComboBox::activated, this, [this] { fLanguageTouched = true; });
    auto pickPicture = [this](QLineEdit* Edit) {
        const QString f = QFileDialog::getOpenFileName(
            this, QString(), Edit->text(), QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.gif)"));
        // A cancelled file dialog returns an empty name; the old path then stays.
        if (!f.isEmpty()) Edit->setText(f);
    };
    connect(btnBGFile, &QPushButton::clicked, this, [pickPicture, this] { pickPicture(edtBGFile); });
    connect(btnLogo, &QPushButton::clicked, this, [pickPicture, this] { pickPicture(edtLogoFile); });
    auto pickFolder = [this](QLineEdit* Edit) {
        const QString d =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), Edit->text());
        if (!d.isEmpty()) Edit->setText(d);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [pickFolder, this] { pickFolder(edtDocFolder); });
    connect(SpeedButton2, &QToolButton::clicked, this, [pickFolder, this] { pickFolder(edtRecFolder); });
    // A label has no clicked signal, so eventFilter watches for the mouse release on it.
    Label1->installEventFilter(this);
    // Entering any text field opens the on-screen keyboard.
    for (QLineEdit* e : {edtDocFolder, edtLogoFile, edtBGFile, edtRecFolder, edtServerIP, edtServerPort})
        e->installEventFilter(this);
}

// Call it once for a dialog: captions are replaced, but the entries of the contents type, video
// position and note colour boxes are appended, so a second call would double them.
void TfrmConfig::ApplyTexts() {
    setWindowTitle(T(300));
    btnOk->setText(LangText("Common", 1));
    btnCancel->setText(LangText("Common", 2));
    // The note look preview's button carries the preview window's own caption.
    btnNotePreview->setText(LangText("NotePreview", 1600));
    auto tab = [this](QWidget* Page, int Key) { pc->setTabText(pc->indexOf(Page), T(Key)); };
    // Finds the control by name and sets its title or text according to its kind. A name that is
    // not found, or a widget of another kind, is passed over without notice.
    auto text = [this](const char* Name, const QString& Text) {
        QWidget* w = findChild<QWidget*>(QLatin1String(Name));
        if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(Text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(Text);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(Text);
    };
    tab(tsFolder, 301);
    tab(tsNote, 312);
    tab(tsDual, 315);
    tab(tsRec, 319);
    tab(tsAbout, 323);
    tab(tsVolume, 324);
    tab(tsOption, 332);
    tab(tsPen, 342);
    tab(tsUpload, 375);
    tab(tsUpdate, 379);
    const std::pair<const char*, int> keys[] = {
        {"gbDoc", 302},
        {"lblDocFolder", 303},
        {"gbNoteColor", 313},
        {"lblNoteColor", 314},
        {"gbDual", 316},
        {"chkUseDual", 317},
        {"lblDual", 318},
        {"gbRec", 320},
        {"lblRecFolder", 321},
        {"chkRecord", 322},
        {"chkConfirmRec", 331},
        {"gbVolume", 325},
        {"lblSndVolume", 326},
        {"lblMicVolume", 327},
        {"gbEraser", 333},
        {"chkConfirmEraser", 334},
        {"btnUpdate", 330},
        {"grpToolPos", 335},
        {"rbTop", 336},
        {"rbBottom", 337},
        {"rbLeft", 338},
        {"rbRight", 339},
        {"rbFloating", 340},
        {"chkToolPos", 341},
        {"gbFPenWidth", 343},
        {"lblFPenWidth1", 344},
        {"lblFPenWidth2", 345},
        {"lblFPenWidth3", 346},
        {"lblFPenWidth4", 347},
        {"lblBGFile", 350},
        {"lblBGTrans", 351},
        {"lblLogoFile", 352},
        {"lblLogoPos", 353},
        {"lblLogoTrans", 354},
        {"lblContentsType", 355},
        {"lblVideoDevice", 360},
        {"lblInputType", 361},
        {"lblVideoProfile", 362},
        {"lblAudioDevice", 363},
        {"lblAudioProfile", 364},
        {"lblVideoPos", 365},
        {"gbShowImportMsg", 373},
        {"chkShowImportMsg", 374},
        {"gbUpload", 376},
        {"lblServerIP", 377},
        {"lblServerPort", 378},
        {"gbUpdate", 380},
        {"rbDefaultServer", 381},
        {"rbOtherServer", 382},
        {"lblLanguage2", 318},
        {"chkShowCursor", 386},
        {"Label1", 381},
    };
    for (const auto& [name, key] : keys)
        text(name, T(key));
    text("gbLanguage", LangText("Menu", 817));
    text("lblLanguage", LangText("Menu", 817));
    // The row number is what Info.ContentsType stores, so a changed order of the keys would give
    // saved settings another meaning. The same holds for the video positions below and
    // Info.VideoPos.
    for (int k : {356, 357, 358, 359})
        cbContentsType->addItem(T(k));
    for (int k : {366, 367, 368, 369})
        cbVideoPos->addItem(T(k));
    // Same order as NoteColors, since the delegate and the preview take the row as the index into
    // that table.
    for (const char* name : NoteColorNames)
        cbNoteColor->addItem(QString::fromLatin1(name));
}

void TfrmConfig::SetUpVolumes() {
    // The bars hold the mixer lines' own values (0..65535): the microphone line of a sound card,
    // else of the on-board device, and the wave playback line.
    CMixerRec = std::make_unique<TCMixer>(MixerLineMicrophone, dkPCICard);
    // The second attempt is made only when the sound card line is missing. If this one fails too,
    // the object is kept, and the loop below switches its bar off.
    if (!CMixerRec->IsFound) CMixerRec = std::make_unique<TCMixer>(MixerLineMicrophone, dkOnBoard);
    CMixerPlay = std::make_unique<TCMixer>(MixerLineWaveOut, dkWaveOut);
    for (const auto& [bar, mixer, failKey] :
         {std::tuple{tbSound, CMixerPlay.get(), 147}, std::tuple{tbMic, CMixerRec.get(), 148}}) {
        // The range must be set before the value: a new slider ends at 99 and would cut a volume
        // of 40000 down to that.
        bar->setRange(0, 65535);
        bar->setValue(int(mixer->GetVolume()));
        // A line that cannot be found would only pretend to work: its bar is off and the teacher told.
        if (!mixer->m_bOK || !mixer->IsFound) {
            // The disabled state is also what tbSoundChange and tbMicChange test, so no volume is
            // written to a line that was not found.
            bar->setEnabled(false);
            fBoard.DisplayMsg(LangText("Messages", failKey), vx::MB_ICONERROR, vx::MB_OK);
        }
    }
}

// Meant for one call per dialog: the video and audio device boxes are appended to, not cleared.
// The order of the steps matters for the devices, because ShowDeviceInputs reads members that have
// to be set before it.
void TfrmConfig::LoadSettings(const TInfo& Info) {
    edtDocFolder->setText(Info.DocFolder);
    const int widths[] = {Info.FPenWidth1, Info.FPenWidth2, Info.FPenWidth3, Info.FPenWidth4};
    for (int k = 0; k < 4; ++k)
        udFPenWidth[size_t(k)]->setValue(widths[k]);
    // A colour outside the table shows as no selection, and NoteLook then reports -1.
    cbNoteColor->setCurrentIndex(Info.NoteColor >= 0 && Info.NoteColor < ColorTableSize ? Info.NoteColor
                                                                                        : -1);
    edtLogoFile->setText(Info.LogoFile);
    // A logo position that names no button shows as the last one.
    btnLogoPos[size_t(Info.LogoPos >= 1 && Info.LogoPos <= 9 ? Info.LogoPos - 1 : 8)]->setChecked(true);
    tbLogoTrans->setValue(Info.LogoTrans);
    // Reads the value back from the bar, so the label shows the limited number and not the stored
    // one.
    lblLogoTransValue->setNum(tbLogoTrans->value());
    edtBGFile->setText(Info.BGFile);
    tbBGTrans->setValue(Info.BGTrans);
    lblBGTransValue->setNum(tbBGTrans->value());
    chkUseDual->setChecked(Info.UseDual);
    // With one screen the box cannot be changed, but it keeps its state, and StoreSettings writes
    // that state back.
    chkUseDual->setEnabled(QGuiApplication::screens().size() > 1);

    edtRecFolder->setText(Info.RecFolder);
    chkRecord->setChecked(Info.AskRecName);
    chkConfirmRec->setChecked(Info.ConfirmRec);
    cbContentsType->setCurrentIndex(Info.ContentsType);
    fVideoDevices = fContext.VideoDevices;
    // Set before ShowDeviceInputs runs, which looks at this list to decide whether the audio
    // device box may be used.
    fAudioDevices = fContext.AudioDevices;
    if (fVideoDevices.isEmpty()) {
        // These boxes stay empty, and StoreSettings skips them on the same condition, so the
        // stored choices survive.
        for (QWidget* w : {cbVideoDevice, cbInputType, cbVideoProfile, cbVideoPos})
            Grey(w, false);
    } else {
        cbVideoDevice->addItems(fVideoDevices);
        cbVideoDevice->setCurrentIndex(Info.VideoDevice);
        // Both wishes must be in place before the call below, which uses them to preselect the
        // input and the DV audio box.
        fInputType = Info.InputType;
        fUseDVAudio = Info.UseDVAudio;
        // A stored index beyond today's list, as after a camera was unplugged, must not be probed.
        // The device box then has no selection and the input box stays empty.
        if (Info.VideoDevice >= 0 && Info.VideoDevice < fVideoDevices.size()) ShowDeviceInputs();
        // The box is filled while the argument is worked out, so the returned row already exists
        // when it is selected.
        cbVideoProfile->setCurrentIndex(FillVideoProfile(Info.VideoProfile));
        cbVideoPos->setCurrentIndex(Info.VideoPos);
    }
    if (fAudioDevices.isEmpty()) {
        for (QWidget* w : {cbAudioDevice, cbAudioProfile})
            Grey(w, false);
    } else {
        cbAudioDevice->addItems(fAudioDevices);
        cbAudioDevice->setCurrentIndex(Info.AudioDevice);
        cbAudioProfile->setCurrentIndex(FillAudioProfile(Info.AudioProfile));
    }

    chkConfirmEraser->setChecked(Info.ConfirmAllEraser);
    chkShowCursor->setChecked(Info.ShowCursor);
    chkToolPos->setChecked(Info.RememberToolPos);
    // Indexed by the stored number: 1 is bottom, 2 top, 3 left, 4 right and 5 floating, so a
    // ToolPos of 3 checks rbLeft. The entry for 0 is null and is kept out by the range test below.
    QRadioButton* byPos[] = {nullptr, rbBottom, rbTop, rbLeft, rbRight, rbFloating};
    for (QRadioButton* rb : {rbTop, rbBottom, rbLeft, rbRight, rbFloating}) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusiveness
        // is lifted for the moment. Otherwise an old choice would remain when ToolPos is out of
        // range.
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
    }
    if (Info.ToolPos >= 1 && Info.ToolPos <= 5) byPos[Info.ToolPos]->setChecked(true);
    chkToolPosClick();
    chkShowImportMsg->setChecked(Info.ShowImportMsg);
    // The first row is only a fallback for display when the current language is not in the list.
    // It is not stored unless the user picks it, because fLanguageTouched is reset below.
    cbLanguage->setCurrentIndex(0);
    const int langIndex = cbLanguage->findData(LanguageID);
    if (langIndex >= 0) cbLanguage->setCurrentIndex(langIndex);
    fLanguageTouched = false;
    fLoadedLanguage = Info.Language;

    edtServerIP->setText(Info.ServerIP);
    edtServerPort->setText(QString::number(Info.ServerPort));

    rbDefaultServer->setChecked(Info.UseDefaultUpdateServer);
    rbOtherServer->setChecked(!Info.UseDefaultUpdateServer);
    cbServerList->clear();
    // One entry per line, so that an entry's index is the line the update check takes.
    for (const QString& line : ReadServerList())
        cbServerList->addItem(line.section(QLatin1Char(';'), 1, 1).trimmed());
    // The stored -1 stands for no choice and shows the first server. With an empty list nothing is
    // selected, and StoreSettings then writes -1 again.
    cbServerList->setCurrentIndex(Info.UpdateServerIndex == -1 ? 0 : Info.UpdateServerIndex);
    rbDefaultServerClick();
}

// Writes into a record that already holds the old settings. Some fields are skipped on purpose
// when there is nothing valid to store, so pass the loaded record, not an empty one.
void TfrmConfig::StoreSettings(TInfo& Info) const {
    Info.DocFolder = edtDocFolder->text();
    Info.FPenWidth1 = udFPenWidth[0]->value();
    Info.FPenWidth2 = udFPenWidth[1]->value();
    Info.FPenWidth3 = udFPenWidth[2]->value();
    Info.FPenWidth4 = udFPenWidth[3]->value();
    Info.UseDual = chkUseDual->isChecked();
    Info.RecFolder = edtRecFolder->text();
    Info.AskRecName = chkRecord->isChecked();
    Info.ConfirmRec = chkConfirmRec->isChecked();
    Info.ContentsType = cbContentsType->currentIndex();
    // Without device lists (no capture engine) the stored device choices are kept as they are.
    if (!fVideoDevices.isEmpty()) {
        Info.VideoDevice = cbVideoDevice->currentIndex();
        // A camera without inputs to choose from (or one unplugged for now) keeps the stored choice.
        if (cbInputType->count() > 0) Info.InputType = cbInputType->currentIndex();
        // Stored by file name rather than by row, since the rows shift when profiles are added to
        // or removed from the folder.
        Info.VideoProfile = SelectedText(cbVideoProfile);
        Info.VideoPos = cbVideoPos->currentIndex();
        Info.UseDVAudio = chkUseDVAudio->isChecked();
    }
    if (!fAudioDevices.isEmpty()) {
        Info.AudioDevice = cbAudioDevice->currentIndex();
        Info.AudioProfile = SelectedText(cbAudioProfile);
    }
    Info.ConfirmAllEraser = chkConfirmEraser->isChecked();
    Info.ShowCursor = chkShowCursor->isChecked();
    Info.RememberToolPos = chkToolPos->isChecked();
    // Without a checked button the old position stays. Buttons greyed by chkToolPos still count,
    // as only their checked state is asked.
    if (const TToolPosition p = ChosenToolPosition(); p != fpNone) Info.ToolPos = p;
    Info.ShowImportMsg = chkShowImportMsg->isChecked();
    // The language changes only when the user chose one: an unknown language the list cannot
    // show stays as it was.
    if (fLanguageTouched && cbLanguage->currentIndex() >= 0)
        Info.Language = cbLanguage->currentData().toInt();
    Info.ServerIP = edtServerIP->text();
    bool ok = false;
    const int port = edtServerPort->text().toInt(&ok);
    // An empty text, or digits too many for an int such as 99999999999, fails to convert and is
    // stored as 0.
    Info.ServerPort = ok ? port : 0;
    Info.UseDefaultUpdateServer = rbDefaultServer->isChecked();
    Info.UpdateServerIndex = cbServerList->currentIndex();
}

// Collects the look as it stands in the controls, saved or not; the preview uses it for the logo
// position. Files are given as typed, without a check that they exist.
TNoteLook TfrmConfig::NoteLook() const {
    TNoteLook look;
    look.NoteColor = cbNoteColor->currentIndex();
    look.LogoFile = edtLogoFile->text();
    for (QToolButton* b : btnLogoPos)
        if (b->isChecked()) {
            // At most one button is checked, so the search ends here. With none checked, LogoPos
            // keeps the value a new TNoteLook starts with.
            look.LogoPos = b->property("Tag").toInt();
            break;
        }
    look.LogoTrans = tbLogoTrans->value();
    look.BGFile = edtBGFile->text();
    look.BGTrans = tbBGTrans->value();
    return look;
}

TToolPosition TfrmConfig::ChosenToolPosition() const {
    if (rbTop->isChecked()) return fpTop;
    if (rbBottom->isChecked()) return fpBottom;
    if (rbRight->isChecked()) return fpRight;
    if (rbLeft->isChecked()) return fpLeft;
    if (rbFloating->isChecked()) return fpFloating;
    return fpNone;
}

int TfrmConfig::FillVideoProfile(const QString& Name) {
    return FillProfiles(cbVideoProfile, QStringLiteral("Video Profiles"), Name);
}

int TfrmConfig::FillAudioProfile(const QString& Name) {
    return FillProfiles(cbAudioProfile, QStringLiteral("Audio Profiles"), Name);
}

// Tells the message, then opens the page before setting the focus, because a field on a hidden
// page cannot take it. The focus in turn reaches eventFilter, which asks for the on-screen
// keyboard.
bool TfrmConfig::Fail(int Key, QWidget* Page, QWidget* Field) {
    fBoard.DisplayMsg(LangText("Messages", Key), vx::MB_ICONINFORMATION, vx::MB_OK);
    pc->setCurrentWidget(Page);
    Field->setFocus();
    return false;
}

void TfrmConfig::btnOkClick() {
    const auto isFile = [](const QString& f) { return QFileInfo(f).isFile(); };
    // The checks stop at the first failure, so the user sees one message at a time. Both folders
    // must exist, and an empty path fails as well, while the two picture files may be left empty.
    if (!QFileInfo(edtDocFolder->text()).isDir()) {
        Fail(108, tsFolder, edtDocFolder);
        return;
    }
    if (!QFileInfo(edtRecFolder->text()).isDir()) {
        Fail(109, tsRec, edtRecFolder);
        return;
    }
    if (!edtBGFile->text().isEmpty() && !isFile(edtBGFile->text())) {
        Fail(130, tsNote, edtBGFile);
        return;
    }
    if (!edtLogoFile->text().isEmpty() && !isFile(edtLogoFile->text())) {
        Fail(132, tsNote, edtLogoFile);
        return;
    }
    // The bars are not connected to the mixer while they move; the volumes are set here, after all
    // checks. Cancel therefore leaves them as they were.
    tbSoundChange();
    tbMicChange();
    accept();
}

void TfrmConfig::btnUpdateClick() {
    // Any answer but Yes returns to the dialog with its entries untouched.
    if (fBoard.DisplayMsg(LangText("Messages", 158), vx::MB_ICONQUESTION, vx::MB_YESNO) != vx::IDYES) return;
    btnOkClick();
    Tag = 1;
}

void TfrmConfig::chkToolPosClick() {
    // Only greys the buttons; the checked one stays checked and comes back unchanged when the box
    // is cleared.
    for (QRadioButton* rb : {rbTop, rbBottom, rbLeft, rbRight, rbFloating})
        rb->setEnabled(!chkToolPos->isChecked());
}

void TfrmConfig::rbDefaultServerClick() {
    cbServerList->setEnabled(!rbDefaultServer->isChecked());
}

// First puts the controls into the state of a camera without inputs and without DV audio, then
// opens what the probe finds. Without this reset the inputs of the camera chosen before would
// remain in the list.
void TfrmConfig::ShowDeviceInputs() {
    cbInputType->clear();
    Grey(cbInputType, false);
    chkUseDVAudio->setEnabled(false);
    cbAudioDevice->setEnabled(!fAudioDevices.isEmpty());
    // A passing look at the camera: what it can route and whether it is a DV camcorder.
    TVideoCap probe(this);
    // The probe is a local object, so it is gone when the method returns, although the dialog is
    // its parent. It looks at the device in the box, so the box must have its selection before
    // this method is called.
    probe.SetVideoDeviceIndex(cbVideoDevice->currentIndex());
    if (probe.IsCrossBar()) {
        Grey(cbInputType, true);
        cbInputType->addItems(probe.InputList());
        // No stored choice yet: the input the camera is routed to now.
        const int index =
            fInputType >= 0 && fInputType < cbInputType->count() ? fInputType : probe.RoutedIndex();
        // With three inputs a stored 2 is selected, while a stored -1 or 5 falls back to the
        // routed input.
        cbInputType->setCurrentIndex(index);
    } else if (probe.IsDV()) {
        chkUseDVAudio->setEnabled(true);
        chkUseDVAudio->setChecked(fUseDVAudio);
        // Needed because setChecked does not emit clicked; the handler greys the audio device box
        // when the sound comes from the camcorder.
        chkUseDVAudioClick();
    }
}

void TfrmConfig::cbVideoDeviceChange() {
    ShowDeviceInputs();
}

// Shows the values now in the controls, so a look can be judged before OK. A file that does not
// exist, or a missing colour choice, is not passed on, and the preview keeps its own starting
// value for it.
void TfrmConfig::btnNotePreviewClick() {
    TfrmPreview preview(this);
    preview.BGTrans = tbBGTrans->value();
    preview.LogoTrans = tbLogoTrans->value();
    if (QFileInfo(edtBGFile->text()).isFile()) preview.BGFile = edtBGFile->text();
    if (QFileInfo(edtLogoFile->text()).isFile()) preview.LogoFile = edtLogoFile->text();
    const int colour = cbNoteColor->currentIndex();
    if (colour >= 0 && colour < ColorTableSize) preview.BColor = NoteColors[size_t(colour)];
    preview.LogoPos = NoteLook().LogoPos;
    preview.BoardSize = fContext.BoardSize;
    preview.RunModal();
}

void TfrmConfig::chkUseDVAudioClick() {
    // Evaluates both conditions together, so unticking DV audio does not enable a box that has no
    // devices in it.
    cbAudioDevice->setEnabled(!chkUseDVAudio->isChecked() && !fAudioDevices.isEmpty());
}

void TfrmConfig::tbSoundChange() {
    // A disabled bar means SetUpVolumes had no working line, so nothing is written. The value
    // needs no conversion: the bar's range of 0 to 65535 is the mixer's own.
    if (tbSound->isEnabled() && CMixerPlay) CMixerPlay->SetVolume(uint32_t(tbSound->value()));
}

void TfrmConfig::tbMicChange() {
    if (tbMic->isEnabled() && CMixerRec) CMixerRec->SetVolume(uint32_t(tbMic->value()));
}

// Serves all the line edits that CreateControls gave the event filter, not just the document
// folder; eventFilter calls it on each focus.
void TfrmConfig::edtDocFolderEnter() {
    StartOsk(this, TOskRequest::TextField);
}

int TfrmConfig::RunModal() {
    if (ModalAnswerer) return ModalAnswerer(*this);
    return exec();
}

bool TfrmConfig::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::FocusIn && qobject_cast<QLineEdit*>(Watched)) edtDocFolderEnter();
    if (Watched == Label1 && Event->type() == QEvent::MouseButtonRelease)
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePage)));
    // The event goes on to the base class after both tests, so the watched fields still get their
    // focus and the label its mouse release.
    return QDialog::eventFilter(Watched, Event);
}

void TfrmConfig::closeEvent(QCloseEvent* e) {
    // Closing by the window's frame comes here first; the base class then rejects a visible
    // dialog, which leads to done and a second CloseOsk, so that call has to bear being repeated.
    CloseOsk();
    QDialog::closeEvent(e);
}

// Both accept and reject end here, which makes it the one place that sees OK and Cancel alike.
void TfrmConfig::done(int Result) {
    // However the dialog ends, a keyboard it started goes with it.
    CloseOsk();
    QDialog::done(Result);
}
