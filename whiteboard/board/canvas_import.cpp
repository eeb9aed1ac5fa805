// Documents into notes: the document command with its routes (pictures to the virtual printer,
// PDF documents through Ghostscript, other documents to their own programs), the imported pages
// as new notes, and the board's side of the TIFF import window.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/imported_pages.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/documents/printers.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/run_osk.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/import_dialogs.h"
#include "whiteboard/widgets/imported_page_maker.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/print_dialogs.h"
#include "whiteboard/widgets/tiff_import.h"

#include "platform/msgbox.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QUrl>

#include <stdexcept>

// The board is off screen while a document is open in its own program (cleared on activation).
extern bool ParkedForDocument;

std::function<bool(const QString&)> TfrmCanvas::DocumentOpener;

namespace {

constexpr int kOffScreenLeft = -10000;

bool IsPrintedPictureExtension(const QString& Ext) {
    static const QStringList kinds{QStringLiteral(".JPG"), QStringLiteral(".BMP"),  QStringLiteral(".GIF"),
                                   QStringLiteral(".PNG"), QStringLiteral(".TIFF"), QStringLiteral(".WMF"),
                                   QStringLiteral(".EMF")};
    return kinds.contains(Ext);
}

} // namespace

void TfrmCanvas::DocumentPrint() {
    QFileDialog dlg(this);
    dlgOpen = &dlg;
    dlg.setFileMode(QFileDialog::ExistingFile);
    QStringList filters{QStringLiteral("All file (*)"),
                        QStringLiteral("MS Office PowerPoint (*.ppt *.pptx)"),
                        QStringLiteral("MS Office Word (*.doc *.docx *.DOC *.DOCX)"),
                        QStringLiteral("MS Office Excel (*.xls *.xlsx *.XLS *.XLSX)"),
                        LanguageID == 1042 ? QStringLiteral("Acrobat File (*.pdf)")
                                           : QStringLiteral("Acrobat file (*.pdf)"),
                        QStringLiteral("Image file (*.bmp *.jpg *.gif *.png *.wmf *.emf *.tiff)"),
                        QStringLiteral("txt file (*.txt)"),
                        QStringLiteral("Html file (*.html *.htm)")};
    if (LanguageID == 1042) filters << QStringLiteral("HWP file (*.hwp)");
    dlg.setNameFilters(filters);

    SetFormFloat();
    try {
        if (ConfigInfo.ShowImportMsg) {
            TfrmImportMsg hint(this);
            hint.ShowModal();
            ConfigInfo.ShowImportMsg = !hint.chkShowMsg->isChecked();
        }
        const QStringList chosen = RunFileDialog(&dlg);
        if (!chosen.isEmpty()) {
            const QString file = chosen.first();
            CloseFloatingPalettes();
            // Whatever the route, the pages may come back through the virtual printer (a document's
            // own program prints on it too): its page defaults, and no old printed files that are
            // not this job's.
            const QString queue = CupsPrinters().FindPrinter(QString::fromLatin1(kVirtualPrinterName));
            if (!queue.isEmpty()) CupsPrinters().SetPrinterDefaults(queue, true);
            const QString out = VirtualPrinterOutputFolder();
            if (QFileInfo(out).isDir()) DeleteFolderFiles(out);
            TWaitCursor wait;
            const QString ext = QLatin1Char('.') + QFileInfo(file).suffix().toUpper();
            if (IsPrintedPictureExtension(ext)) {
                PictureImport = true;
                wait.Pause();
                PrintPictureToVirtualPrinter(file);
            } else if (ext == QLatin1String(".PDF")) {
                // The pages are made into notes while the next ones convert, at the board's size.
                if (BGScale() != 1.0f) SetZoom(4);
                TImportedPageMaker maker(size(), LogoPicture(), ConfigInfo.LogoPos, ConfigInfo.LogoTrans);
                TfrmImportDlg import(this);
                import.ImportType = itPDF;
                import.OnPageReady = [&maker](int k, const QString& page, bool whole) {
                    maker.Submit(k, page, whole);
            };
            import.GetPageCount(file);
            wait.Pause();
            if (!import.ErrorText.isEmpty()) {
                DisplayMsg(import.ErrorText, vx::MB_ICONERROR, vx::MB_OK);
            } else if (import.ShowModal() == QDialog::Accepted && !import.ImportList.isEmpty()) {
                wait.Resume();
                const QStringList made = maker.Finish(int(import.ImportList.size()));
                MemBmpToCache(fNotes.FCurrNote);
                const int n = int(NoteList.size());
                try {
                    for (int k = 0; k < import.ImportList.size(); ++k) {
                        QString name;
                        if (made[k].isEmpty())
                            AddImportedPage(import.ImportList[k], name); // says why it failed
                        else
                            AdoptImportedNote(made[k], name);
                    }
                } catch (const std::exception& e) {
                    wait.Pause();
                    ShowOperationError(e); // the pages added so far stay
                    wait.Resume();
                }
                if (NoteList.size() > n) {
                    SetCurrNote(n + 1);
                    TEventMaster* em = AppendMaster(ekNoteChange, 0, false);
                    em->Scale = 1.0f;
                    LoadCurrNote(1);
                    if (fRecording.FRecState != rcRecording) MarkModified();
                }
            } else if (!import.ErrorText.isEmpty()) {
                DisplayMsg(import.ErrorText, vx::MB_ICONERROR, vx::MB_OK);
            }
            // The dialog takes its scratch folder (and the page files) with it.
        } else {
            if (QWidget* palette = frmFloatMain()) palette->hide();
            ParkedForDocument = true;
            move(kOffScreenLeft, y());
            const bool opened =
                DocumentOpener ? DocumentOpener(file) : QDesktopServices::openUrl(QUrl::fromLocalFile(file));
            if (!opened) {
                ParkedForDocument = false;
                move(0, y());
                wait.Pause();
                DisplayMsg(
                    QStringLiteral("No program is set up to open \"%1\".").arg(QFileInfo(file).fileName()),
                    vx::MB_ICONERROR, vx::MB_OK);
            }
        }
        // A spotlight or curtain left open would hide the imported pages.
        CloseSpotAndWarp();
        // The figure tool's face and cursor come back after the document's windows.
        btnFigureClick();
    }
}
catch (const std::exception& e) {
    ShowOperationError(e);
}
UnSetFormFloat();
CloseOsk();
}

bool TfrmCanvas::PrintPictureToVirtualPrinter(const QString& FileName) {
    const QString queue = CupsPrinters().FindPrinter(QString::fromLatin1(kVirtualPrinterName));
    std::unique_ptr<QPrinter> printer =
        queue.isEmpty() && !TfrmPrint::PrinterFactory ? nullptr : TfrmPrint::MakePrinter(queue, 0);
    if (!printer) {
        PictureImport = false;
        DisplayMsg(QStringLiteral("The printer \"%1\" is not installed, so the picture cannot be imported.")
                       .arg(QString::fromLatin1(kVirtualPrinterName)),
                   vx::MB_ICONERROR, vx::MB_OK);
        return false;
    }
    const QImage picture = ReadPictureFile(FileName);
    if (picture.isNull() || !PrintPictureJob(*printer, picture)) {
        PictureImport = false;
        DisplayMsg(
            QStringLiteral("The picture \"%1\" could not be printed.").arg(QFileInfo(FileName).fileName()),
            vx::MB_ICONERROR, vx::MB_OK);
        return false;
    }
    return true;
}

namespace {

// The name of an imported note: the note count as three digits and the page's extension; a name
// another note has already (after deletions) is skipped.
QString ImportedNoteName(const QString& Ext) {
    const int count = int(NoteList.size());
    return FreeNoteName(
        [&](int i) { return QStringLiteral("%1.%2").arg(count + i, 3, 10, QLatin1Char('0')).arg(Ext); });
}

} // namespace

QImage TfrmCanvas::LogoPicture() const {
    if (ConfigInfo.LogoFile.isEmpty() || !QFileInfo::exists(ConfigInfo.LogoFile)) return {};
    return ReadPictureFile(ConfigInfo.LogoFile);
}

void TfrmCanvas::AddImportedPage(const QString& FileName, QString& NoteName) {
    NoteName = ImportedNoteName(QFileInfo(FileName).suffix());
    TImportedPageMaker::MakeNoteFiles(FileName, size(), LogoPicture(), ConfigInfo.LogoPos,
                                      ConfigInfo.LogoTrans, NoteName);
    CacheNoteList.append(NoteName);
    NoteList.append(NoteName);
}

void TfrmCanvas::AdoptImportedNote(const QString& MadeName, QString& NoteName) {
    NoteName = ImportedNoteName(QStringLiteral("bmp"));
    if (!QFile::rename(WorkFolder + MadeName, WorkFolder + NoteName) ||
        !QFile::rename(CacheFolder + MadeName, CacheFolder + NoteName))
        throw std::runtime_error(QStringLiteral("Cannot name the note \"%1\"").arg(NoteName).toStdString());
    CacheNoteList.append(NoteName);
    NoteList.append(NoteName);
}

// ---- The TIFF import window ------------------------------------------------------------------------

TfrmTiffImport* TfrmCanvas::TiffImportWindow() {
    if (!frmTiffImport) frmTiffImport = new TfrmTiffImport(*this, this);
    return frmTiffImport;
}

void TfrmCanvas::BeginPageImport() {
    if (BGScale() != 1.0f) SetZoom(4);
    MemBmpToCache(fNotes.FCurrNote);
}

void TfrmCanvas::DrawNoteLogo(QImage& Bmp) {
    DrawLogo(Bmp);
}

void TfrmCanvas::RecordNoteChange(const QString& NoteFile) {
    TEventMaster* em = AppendMaster(ekNoteChange, 0, false);
    em->NoteName = NoteNameOf(NoteFile).left(21);
    em->Scale = 1.0f;
}

void TfrmCanvas::EndPageImport(int FirstNew) {
    // Without a new page the current note stays as it is.
    if (FirstNew < 1 || FirstNew > NoteList.size()) return;
    SetCurrNote(FirstNew);
    LoadCurrNote(1);
    if (fRecording.FRecState != rcRecording) MarkModified();
}
