/*
 * Asks for the folder, name, format and range of notes to save, and checks them before closing. No
 * note is written here: the caller sets NoteCount before ShowModal and, after an accepted result,
 * reads the fields and SelectedExt. btnOkClick leaves the dialog open whenever a check fails or
 * the user declines, so the entries can be corrected. The one change it makes on disk is creating
 * a missing folder.
 */
#include "whiteboard/widgets/save_note_dialog.h"
#include "whiteboard/widgets/osk_start.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/widgets/language_windows.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

std::function<int(TfrmSelSlideSave&)> TfrmSelSlideSave::ModalRunner;
std::function<QString()> TfrmSelSlideSave::FolderAnswerer;

namespace {

// A typed "." is dropped.
class TNoDot : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Only key presses are tested, so text set by the program, such as a chosen folder, keeps its
    // dots. Returning true swallows the key before the field sees it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->text() == QLatin1String("."))
            return true;
        return QObject::eventFilter(o, e);
    }
};

// Shows a message under the common caption and returns the identifier of the button pressed, such
// as vx::IDYES.
int Ask(QWidget* owner, const QString& text, int style) {
    return vx::ShowMessageBox(owner, QStringLiteral("Scribora 4"), text, style);
}

} // namespace

TfrmSelSlideSave::TfrmSelSlideSave(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelSlideSave"));
    lblFolder = new QLabel(this);
    edtFolderName = new QLineEdit(this);
    btnFolder = new QPushButton(QStringLiteral("..."), this);
    lblFileName = new QLabel(this);
    edtFileName = new QLineEdit(QStringLiteral("noname"), this);
    gbSelFileType = new QGroupBox(this);
    rbJpg = new QRadioButton(gbSelFileType);
    rbPng = new QRadioButton(gbSelFileType);
    rbBmp = new QRadioButton(gbSelFileType);
    rbPdf = new QRadioButton(gbSelFileType);
    gbSelSlide = new QGroupBox(this);
    gbCurrSlide = new QRadioButton(gbSelSlide);
    gbEntireSlide = new QRadioButton(gbSelSlide);
    btnOk = new QPushButton(this);
    btnCancel = new QPushButton(this);
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setText(QStringLiteral("⌨"));
    AttachOsk(this, SpeedButton3, {edtFolderName, edtFileName});
    // Each field owns its filter, which is therefore freed together with the field.
    for (QLineEdit* e : {edtFolderName, edtFileName})
        e->installEventFilter(new TNoDot(e));
    // Radio buttons exclude one another within one parent, so the two group boxes keep file type
    // and note range as independent choices, each with one button checked from the start.
    rbJpg->setChecked(true);
    gbCurrSlide->setChecked(true);

    auto* types = new QHBoxLayout(gbSelFileType);
    for (QRadioButton* r : {rbBmp, rbPng, rbJpg, rbPdf})
        types->addWidget(r);
    auto* notes = new QHBoxLayout(gbSelSlide);
    notes->addWidget(gbCurrSlide);
    notes->addWidget(gbEntireSlide);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblFolder, 0, 0);
    grid->addWidget(edtFolderName, 0, 1);
    grid->addWidget(btnFolder, 0, 2);
    grid->addWidget(lblFileName, 1, 0);
    grid->addWidget(edtFileName, 1, 1);
    grid->addWidget(SpeedButton3, 1, 2);
    grid->addWidget(gbSelFileType, 2, 0, 1, 3);
    grid->addWidget(gbSelSlide, 3, 0, 1, 3);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    grid->addLayout(row, 4, 0, 1, 3);
    connect(btnFolder, &QPushButton::clicked, this, &TfrmSelSlideSave::btnFolderClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSelSlideSave::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSelSlideSave::btnCancelClick);
    FormCreate();
}

// Needs all the widgets, so the constructor calls it last. The proposed name ends up focused and
// selected, and typing replaces it at once.
void TfrmSelSlideSave::FormCreate() {
    SetLanguageFont(this);
    setWindowTitle(LangText("Save Note", 700));
    lblFolder->setText(LangText("Save Note", 701));
    lblFileName->setText(LangText("Save Note", 702));
    gbSelFileType->setTitle(LangText("Save Note", 703));
    rbBmp->setText(LangText("Save Note", 704));
    rbPng->setText(LangText("Save Note", 705));
    rbJpg->setText(LangText("Save Note", 706));
    rbPdf->setText(LangText("Save Note", 710));
    gbSelSlide->setTitle(LangText("Save Note", 707));
    gbCurrSlide->setText(LangText("Save Note", 708));
    gbEntireSlide->setText(LangText("Save Note", 709));
    btnOk->setText(LangText("Common", 1));
    btnCancel->setText(LangText("Common", 2));
    edtFolderName->setText(vx::ProgramFolder());
    edtFileName->setFocus();
    edtFileName->selectAll();
}

// The four types exclude one another and one is checked from construction on, so the last case
// needs no test.
QString TfrmSelSlideSave::SelectedExt() const {
    if (rbBmp->isChecked()) return QStringLiteral(".bmp");
    if (rbPng->isChecked()) return QStringLiteral(".png");
    if (rbJpg->isChecked()) return QStringLiteral(".jpg");
    return QStringLiteral(".pdf");
}

void TfrmSelSlideSave::btnFolderClick() {
    const QString chosen = FolderAnswerer
                               ? FolderAnswerer()
                               : QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"),
                                                                   edtFolderName->text());
    // Cancelling the folder browser gives an empty string, and the old folder stays.
    if (chosen.isEmpty()) return;
    // The folder is shown with a closing slash; btnOkClick removes it again before building paths.
    edtFolderName->setText(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
}

// Checks run from cheap to costly: empty fields, then the folder, then existing files. Each early
// return leaves the dialog open.
void TfrmSelSlideSave::btnOkClick() {
    if (edtFileName->text().isEmpty()) {
        Ask(this, LangText("Messages", 110), vx::MB_ICONINFORMATION | vx::MB_OK);
        edtFileName->setFocus();
        return;
    }
    if (edtFolderName->text().isEmpty()) {
        Ask(this, LangText("Messages", 110), vx::MB_ICONINFORMATION | vx::MB_OK);
        return;
    }
    QString folder = edtFolderName->text();
    // "/data/notes/" becomes "/data/notes", so that the slash added below is not doubled. The
    // length test keeps a lone "/" from turning into an empty path.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    edtFolderName->setText(folder);
    if (!QFileInfo(folder).isDir()) {
        if (Ask(this, LangText("Messages", 111), vx::MB_ICONINFORMATION | vx::MB_YESNO) != vx::IDYES) return;
        // mkpath also creates missing parent folders. A folder made here remains even if the user
        // then refuses to overwrite a file.
        if (!QDir().mkpath(folder)) {
            Ask(this, LangText("Messages", 112), vx::MB_ICONINFORMATION | vx::MB_OK);
            return;
        }
    }
    const QString base = folder + QLatin1Char('/') + edtFileName->text();
    const QString ext = SelectedExt();
    QStringList names;
    // A PDF is a single file even for all notes, so one name is enough. Separate pictures of all
    // notes need one name for each note.
    if (gbCurrSlide->isChecked() || ext == QLatin1String(".pdf")) {
        names << base + ext;
    } else {
        // Numbers start at 1 and are padded to three digits: "lesson" with three notes as JPG
        // gives lesson001.jpg to lesson003.jpg. From note 1000 on the number simply grows longer.
        // arg applies to the "%1" literal alone, so a percent sign in the typed name is left as it
        // is.
        for (int k = 1; k <= NoteCount; ++k)
            names << base + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')) + ext;
    }
    // Asks separately for each name that exists. The first answer other than Yes ends the check
    // with the dialog still open; names not yet taken pass without a question.
    for (const QString& n : names)
        if (QFileInfo::exists(n) &&
            Ask(this, LangText("Messages", 105), vx::MB_ICONQUESTION | vx::MB_YESNO) != vx::IDYES)
            return;
    done(QDialog::Accepted);
}

void TfrmSelSlideSave::btnCancelClick() {
    done(QDialog::Rejected);
}

int TfrmSelSlideSave::ShowModal() {
    if (ModalRunner) return ModalRunner(*this);
    return exec();
}
