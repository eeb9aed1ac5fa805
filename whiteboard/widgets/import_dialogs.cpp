/*
 * Provides two import dialogs: a hint that shows a help text, and a page-range dialog that runs
 * the PDF conversion. For the second, ImportType has to be set before GetPageCount, which opens
 * the conversion, fills the range and enables OK. btnOkClick then converts the chosen pages, and
 * progress messages pass finished pages to OnPageReady while it is still running. FReadyPages
 * counts the pages handed over, so that none is handed over twice. ImportList and ErrorText hold
 * the outcome for the caller.
 */
#include "whiteboard/widgets/import_dialogs.h"

#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/pdf_import.h"
#include "whiteboard/documents/rtf_text.h"
#include "whiteboard/model/conversion_runner.h"
#include "whiteboard/widgets/language_windows.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

std::function<void(TfrmImportMsg&)> TfrmImportMsg::ModalRunner;
std::function<int(TfrmImportDlg&)> TfrmImportDlg::ModalRunner;

// ---- The hint ----------------------------------------------------------------------------------

TfrmImportMsg::TfrmImportMsg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImportMsg"));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setReadOnly(true);
    chkShowMsg = new QCheckBox(this);
    btnOk = new QPushButton(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(RichEdit1);
    auto* row = new QHBoxLayout;
    row->addWidget(chkShowMsg);
    row->addStretch();
    row->addWidget(btnOk);
    lay->addLayout(row);
    resize(520, 380);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it fills the widgets created above.
    FormCreate();
}

// Looks for the help file of the given language and falls back to the ENU file. The result is
// empty when neither is found.
QString TfrmImportMsg::HelpFileFor(int LanguageID) {
    const QString folder = vx::ProgramFolder();
    QString path =
        vx::FindPathNoCase(folder, QStringLiteral("HelpImport_%1.rtf").arg(HelpImportCode(LanguageID)));
    if (path.isEmpty()) path = vx::FindPathNoCase(folder, QStringLiteral("HelpImport_ENU.rtf"));
    return path;
}

void TfrmImportMsg::FormCreate() {
    SetLanguageFont(this);
    setWindowTitle(LangText("ShowImportMsg", 1900));
    chkShowMsg->setText(LangText("ShowImportMsg", 1901));
    btnOk->setText(LangText("Common", 1));
    // If the file cannot be opened, the text box stays empty and the dialog still works.
    QFile f(HelpFileFor(LanguageID));
    if (f.open(QIODevice::ReadOnly)) RichEdit1->setPlainText(RtfToPlainText(f.readAll()));
}

// With a runner installed the result is Accepted whatever the runner does; otherwise it comes from
// the modal loop.
int TfrmImportMsg::ShowModal() {
    if (ModalRunner) {
        ModalRunner(*this);
        return QDialog::Accepted;
    }
    return exec();
}

// ---- The page-range dialog ---------------------------------------------------------------------

namespace {

// The range fields take digits only; every other key (Backspace too) is dropped.
class TDigitsOnly : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            const bool digit = t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9');
            // These keys pass besides the digits: the arrows step the value, Tab leaves the field,
            // and Enter and Escape are there for the dialog.
            const bool step = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Tab ||
                              k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                              k->key() == Qt::Key_Escape;
            // Returning true ends the key press here, so the watched field never sees it.
            if (!digit && !step) return true;
        }
        return QObject::eventFilter(o, e);
    }
};

} // namespace

TfrmImportDlg::TfrmImportDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImportDlg"));
    lblSelDoc = new QLabel(this);
    lblSelected = new QLabel(this);
    lblTotalPage = new QLabel(this);
    lblTotal = new QLabel(this);
    lblSelPage = new QLabel(this);
    Label7 = new QLabel(QStringLiteral("~"), this);
    edtFrom = new QSpinBox(this);
    edtTo = new QSpinBox(this);
    for (QSpinBox* e : {edtFrom, edtTo}) {
        // The range 0 to 0 means that no document is loaded: a first page of 0 makes btnOkClick
        // return, and the handler for edtFrom tests the maximum for it.
        e->setRange(0, 0);
        e->findChild<QLineEdit*>()->installEventFilter(new TDigitsOnly(e));
    }
    btnOk = new QPushButton(this);
    btnCancel = new QPushButton(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblSelDoc, 0, 0);
    grid->addWidget(lblSelected, 0, 1, 1, 3);
    grid->addWidget(lblTotalPage, 1, 0);
    grid->addWidget(lblTotal, 1, 1, 1, 3);
    grid->addWidget(lblSelPage, 2, 0);
    grid->addWidget(edtFrom, 2, 1);
    grid->addWidget(Label7, 2, 2);
    grid->addWidget(edtTo, 2, 3);
    grid->addWidget(ProgressBar, 3, 0, 1, 4);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    grid->addLayout(row, 4, 0, 1, 4);
    setFixedSize(sizeHint().expandedTo(QSize(420, 180)));

    // Each up-down refuses to pass the other one's value.
    connect(edtFrom, &QSpinBox::valueChanged, this, [this](int v) {
        // With 4 in edtFrom, edtTo cannot go below 4. The test skips the unloaded state, where a
        // minimum of 1 would also push the maximum of 0 up to 1.
        if (edtTo->maximum() > 0) edtTo->setMinimum(std::max(1, v));
    });
    connect(edtTo, &QSpinBox::valueChanged, this, [this](int v) {
        // The opposite limit: with 7 in edtTo, edtFrom stops at 7.
        if (v > 0) edtFrom->setMaximum(v);
    });
    connect(btnOk, &QPushButton::clicked, this, &TfrmImportDlg::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmImportDlg::btnCancelClick);
    FormCreate();
}

TfrmImportDlg::~TfrmImportDlg() = default;

void TfrmImportDlg::FormCreate() {
    SetLanguageFont(this);
    setWindowTitle(LangText("Import", 1400));
    lblSelDoc->setText(LangText("Import", 1401) + QStringLiteral(": "));
    lblTotalPage->setText(LangText("Import", 1402) + QStringLiteral(": "));
    lblSelPage->setText(LangText("Import", 1403) + QStringLiteral(": "));
    btnOk->setText(LangText("Common", 1));
    btnCancel->setText(LangText("Common", 2));
}

// Shows the file name and keeps OK disabled until a page count is known. For a type other than
// itPDF it stops there. A count of zero and an exception both end with ErrorText shown in place of
// the total.
void TfrmImportDlg::GetPageCount(const QString& FileName) {
    DocName = FileName;
    lblSelected->setText(QFileInfo(DocName).fileName());
    btnOk->setEnabled(false);
    if (ImportType != itPDF) return;
    try {
        FConversion = std::make_unique<TPdfConversion>(DocName);
        const int count = FConversion->PageCount();
        if (count > 0) {
            SetPageRange(count);
            btnOk->setEnabled(true);
            return;
        }
        ErrorText =
            QStringLiteral("The pages of \"%1\" cannot be read. Is it a PDF document, and is Ghostscript "
                           "installed?")
                .arg(QFileInfo(DocName).fileName());
    } catch (const std::exception& e) {
        ErrorText = QString::fromStdString(e.what());
    }
    lblTotal->setText(ErrorText);
}

void TfrmImportDlg::SetPageRange(int Count) {
    // Signals are blocked so that the two linked handlers do not narrow one field while the other
    // is only half set. For 12 pages both ranges become 1 to 12, with 1 and 12 chosen.
    const QSignalBlocker a(edtFrom), b(edtTo);
    edtTo->setRange(1, Count);
    edtTo->setValue(Count);
    edtFrom->setRange(1, Count);
    edtFrom->setValue(1);
    lblSelected->setText(QFileInfo(DocName).fileName());
    lblTotal->setText(QString::number(Count));
}

void TfrmImportDlg::btnOkClick() {
    const int first = edtFrom->value(), last = edtTo->value();
    // Nothing to convert: either no conversion was opened or the range is still the unloaded 0.
    if (!FConversion || first < 1) return;
    if (last < first) {
        vx::ShowMessageBox(this, windowTitle(), QStringLiteral("Incorrect range"),
                           vx::MB_ICONERROR | vx::MB_OK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both buttons stay disabled from here on, since the dialog closes through done() at the end.
    btnOk->setEnabled(false);
    btnCancel->setEnabled(false);
    ImportList.clear();
    // One step for each chosen page: pages 3 to 7 give a maximum of 5.
    ProgressBar->setRange(0, last - first + 1);
    ProgressBar->setValue(0);
    ProgressBar->show();
    int result = QDialog::Accepted;
    try {
        int rc = 0;
        // Handles the step message only and answers 0 to the others.
        const vx::msg::TWindowMessageHandler progress = [this](uint32_t Msg, uintptr_t W,
                                                               intptr_t L) -> intptr_t {
            return Msg == vx::msg::WM_STEP_PROGRESS ? Handle_WM_STEP_PROGRESS(W, L) : 0;
        };
        // Reset before converting, because progress messages start handing over pages during
        // Convert.
        FReadyPages = 0;
        ImportList = FConversion->Convert(first, last, progress, &rc);
        // Hands over the pages that no progress message has covered yet; those already passed on
        // are skipped by the counter.
        if (!ImportList.isEmpty()) PagesReady(ImportList.size());
        if (ImportList.isEmpty())
            ErrorText = QStringLiteral("The pages of \"%1\" could not be converted (Ghostscript: %2).")
                            .arg(QFileInfo(DocName).fileName())
                            .arg(rc);
    } catch (const std::exception& e) {
        // Only an exception gives Rejected. An empty ImportList sets ErrorText but still ends as
        // Accepted, so a caller has to look at the list as well as the result.
        ErrorText = QString::fromStdString(e.what());
        result = QDialog::Rejected;
    }
    // Reached after success and after a caught exception alike, so the wait cursor set above is
    // removed in both cases.
    QApplication::restoreOverrideCursor();
    done(result);
}

void TfrmImportDlg::btnCancelClick() {
    done(QDialog::Rejected);
}

// Example for pages 5 to 8: a message for page 7 gives k = 3, so the bar shows 3 of 4 and pages 1
// and 2 of the selection are handed over as complete.
intptr_t TfrmImportDlg::Handle_WM_STEP_PROGRESS(uintptr_t, intptr_t LParam) {
    // Ghostscript numbers the pages as the document does; the bar counts from the first chosen.
    const int k = int(LParam) - edtFrom->value() + 1;
    // The clamp keeps a page number outside the chosen range from moving the bar past its ends.
    ProgressBar->setValue(std::clamp(k, 0, ProgressBar->maximum()));
    // The converter starts page k once page k - 1 is written.
    PagesReady(std::min(k - 1, ProgressBar->maximum()));
    // The last page is handed over as it begins, so that its note is made as soon as its file is
    // whole rather than once the converter has closed down.
    if (k == ProgressBar->maximum() && FReadyPages == k - 1 && FConversion) {
        // Counted here, so the closing PagesReady call in btnOkClick does not hand this page over
        // again, and a repeated message fails the test above. The false tells the receiver that
        // the file may still be being written.
        ++FReadyPages;
        if (OnPageReady) OnPageReady(k, PageFile(k), false);
    }
    return 0;
}

// k counts from the first chosen page, not from the start of the document, and is padded to three
// digits: 7 gives "007.bmp". The name is appended directly, so Folder() has to end with a
// separator.
QString TfrmImportDlg::PageFile(int k) const {
    return FConversion->Folder() + QStringLiteral("%1.bmp").arg(k, 3, 10, QLatin1Char('0'));
}

// Hands over pages up to Count, in order and once each: with 2 already passed on, a Count of 4
// gives pages 3 and 4. A Count not above FReadyPages does nothing, so overlapping calls do no
// harm. The counter advances even when no OnPageReady is set.
void TfrmImportDlg::PagesReady(int Count) {
    if (!FConversion) return;
    for (; FReadyPages < Count; ++FReadyPages)
        if (OnPageReady) OnPageReady(FReadyPages + 1, PageFile(FReadyPages + 1), true);
}

int TfrmImportDlg::ShowModal() {
    // Unlike the hint dialog, the runner's own result is returned here.
    if (ModalRunner) return ModalRunner(*this);
    return exec();
}
