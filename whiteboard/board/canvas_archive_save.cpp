// Saving the open document as a project (.qwp) or lesson (.qwt) archive: the record files of the
// slots with their twins, the header entries, the note pictures and lists, all staged in
// SaveFolder and zipped; the save dialogs, the question before a document is replaced, and the
// progress display of the archive operations.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/documents/media_helpers.h"
#include "whiteboard/documents/slot_files.h"
#include "whiteboard/documents/text_lists.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/image_files.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/run_osk.h"
#include "whiteboard/model/system_info.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/render/replay_graph.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/osk_start.h"
#include "whiteboard/widgets/progress_window.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"
#include "platform/oldformats.h"
#include "platform/zipfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QScreen>
#include <QSet>

#include <stdexcept>
#include <sys/stat.h>

// Saves run through SaveDoc, which fills SaveFolder in stages and zips it to the destination.
// Record files and note pictures are written by parallel jobs, then the headers, inserted pictures
// and name lists follow on the calling thread. Helpers report failure by throwing, and SaveDoc
// turns that into a message and a false result. The menu commands reach it through SaveProjectAs
// or SaveToOwnFile, and code that replaces the document goes on only after a true result. Because
// ZipProgress processes events during a save, entry points check DocumentBusy before they touch
// the document.
std::function<QStringList(QFileDialog*)> TfrmCanvas::FileDialogAnswerer;

namespace {

[[noreturn]] void Fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

QString ProgramVersionText() {
    QString version;
    GetFileVersionText(QString(), version);
    return version;
}

// The staging folder emptied and made again ("Cannot Create Work Area!" when that fails).
void RenewSaveFolder() {
    const QString folder = TempFolder + QStringLiteral("$tmp_Scribora4_save");
    // exists() follows links and reports false for a dangling one, so isSymLink() is asked too.
    // Otherwise such a link would stay in place and make the mkdir below fail.
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) DeleteFolder(folder);
    // mkdir fails when anything still has that name, so a leftover that could not be deleted ends
    // here instead of mixing old files into the next archive. Mode 0700 keeps the folder to the
    // current user.
    if (TempFolder.isEmpty() || mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw std::runtime_error("Cannot Create Work Area!");
    // Set only once the folder exists. The trailing slash is part of the contract, since file
    // names are appended to SaveFolder directly throughout.
    SaveFolder = folder + QLatin1Char('/');
}

// Replaces only what follows the last dot: "a.b.bmp" with ".jpg" gives "a.b.jpg", and a name
// without a dot just gets the extension added.
QString WithExtension(const QString& Name, const QString& Ext) {
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? Name : Name.left(dot)) + Ext;
}

// Measures the recorded media where it lies while the lesson is saved: in the staging folder.
double StagedMediaDuration(QObject* Owner, int Kind) {
    // Puts the global WorkFolder back on every way out, including an exception from the measuring.
    // The swap is visible to all code that reads WorkFolder, so this must not run while other
    // threads use it; SaveDoc calls it after its parallel jobs.
    struct Restore {
        QString Work = WorkFolder;
        ~Restore() { WorkFolder = Work; }
    } restore;
    WorkFolder = SaveFolder;
    return GetRecordedMediaDuration(Owner, Kind);
}

} // namespace

// ---- Slot writers ------------------------------------------------------------------------------

void TfrmCanvas::SaveEMFiles(const QString& FileName, int Slot) {
    ::SaveEMFile(Events(), Slot, SaveFolder, QFileInfo(FileName).fileName(), QDate::currentDate());
}
void TfrmCanvas::SaveFreePtsFiles(int Slot) {
    ::SaveFreePtsFile(Events(), Slot, SaveFolder);
}
void TfrmCanvas::SaveEDFiles(int Slot) {
    ::SaveEDFile(Events(), Slot, SaveFolder);
}
void TfrmCanvas::SaveModifyEventFile(int Slot) {
    ::SaveModifyEventFile(Events(), Slot, SaveFolder);
}
void TfrmCanvas::SaveErasePtsFile(int Slot) {
    ::SaveErasePtsFile(Events(), Slot, SaveFolder);
}
void TfrmCanvas::SaveEDSubFiles(int Slot) {
    ::SaveEDSubFile(Events(), Slot, SaveFolder);
}

// ---- Header entries --------------------------------------------------------------------------

QByteArray TfrmCanvas::ProjectHeaderBytes() {
    TQWPInfo info;
    info.ModifyDate = vx::DateTimeToDelphiDate(QDateTime::currentDateTime());
    info.NoteCount = int32_t(NoteList.size());
    // Only the bare file name goes into the header, because SaveProjectHeader puts the picture
    // itself into the archive under that name.
    if (!ConfigInfo.LogoFile.isEmpty()) info.LogoFile = QFileInfo(ConfigInfo.LogoFile).fileName();
    info.LogoPos = ConfigInfo.LogoPos;
    info.LogoTrans = ConfigInfo.LogoTrans;
    if (!ConfigInfo.BGFile.isEmpty()) info.BGFile = QFileInfo(ConfigInfo.BGFile).fileName();
    info.BGTrans = ConfigInfo.BGTrans;
    info.Version = ProgramVersionText().left(TQWPInfo::VersionCapacity);
    info.CanvasWidth = width();
    info.CanvasHeight = height();
    // Records 1 only when the setting is on and at least two screens are connected at the time of
    // saving.
    info.DualMonitor = ConfigInfo.UseDual && QGuiApplication::screens().size() >= 2 ? 1 : 0;
    return EncodeQWPInfo(info);
}

void TfrmCanvas::SaveProjectHeader() {
    for (const QString& file : {ConfigInfo.LogoFile, ConfigInfo.BGFile}) {
        if (file.isEmpty()) continue;
        const QFileInfo info(file);
        // A configured picture that is no longer a file is passed over and does not stop the save,
        // though the header still carries its name.
        if (info.isFile()) CopyFileReplacing(info.absoluteFilePath(), SaveFolder + info.fileName());
    }
    QSaveFile f(SaveFolder + QStringLiteral("QWP.dat"));
    const QByteArray bytes = ProjectHeaderBytes();
    // QSaveFile puts the file in place only on commit, so a short write leaves no partial header
    // behind. All three steps must succeed or the save is abandoned.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        Fail(QStringLiteral("Cannot write file \"%1\"").arg(f.fileName()));
}

// Fills the fields that come from the current settings, canvas size and recording start.
// MediaDuration is left to SaveLessonHeader, which has to measure the staged media.
void TfrmCanvas::CompleteLessonHeader(TQWTWideInfo& Info) {
    Info.SaveDate = vx::DateTimeToDelphiDate(QDateTime::currentDateTime());
    Info.Version = ProgramVersionText();
    Info.CanvasWidth = width();
    Info.CanvasHeight = height();
    Info.NoteColor = ConfigInfo.NoteColor;
    Info.LogoTrans = ConfigInfo.LogoTrans;
    Info.LogoPos = ConfigInfo.LogoPos;
    Info.LogoFile = QFileInfo(ConfigInfo.LogoFile).fileName();
    Info.StartNote = RecStartNote;
    Info.StartEventIndex = RecStartEventIndex;
}

void TfrmCanvas::SaveLessonHeader(int iType) {
    if (iType != 1) return;
    CompleteLessonHeader(LessonInfo);
    // The recording must already lie in SaveFolder at this point, since that is where its length
    // is read. The value has to be set before the header is encoded below.
    LessonInfo.MediaDuration = StagedMediaDuration(this, LessonInfo.MediaKind);
    if (!LessonInfo.LogoFile.isEmpty())
        CopyFileReplacing(ConfigInfo.LogoFile, SaveFolder + LessonInfo.LogoFile);
    QSaveFile f(SaveFolder + QStringLiteral("QWT.dat"));
    const QByteArray bytes = EncodeQWTWideInfo(LessonInfo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        Fail(QStringLiteral("Cannot write file \"%1\"").arg(f.fileName()));
}

// ---- Saving ------------------------------------------------------------------------------------

bool TfrmCanvas::SaveDoc(const QString& FileName, int iType) {
    // The progress display lets the board take input while the archive is built; a second save
    // (or a new or opened document) must wait for this one.
    if (DocumentBusy()) return false;
    TDocumentOperation operation(*this, fDocument.FSaving);
    // The note cache fill waits while the project is written.
    TNoteCacheFillPause pauseFill(*this);
    TWaitCursor wait;

    // Taken before anything is staged, because the error path removes just the names missing from
    // this set. A file that was already there and gets overwritten keeps its name and so is not
    // removed.
    const QSet<QString> before = [] {
        const QStringList names = QDir(SaveFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        return QSet<QString>(names.begin(), names.end());
    }();
    try {
        // An existing staging folder is kept with its contents, as a lesson's media may already
        // wait there to be zipped. It is made anew only when there is none.
        if (SaveFolder.isEmpty() || !QFileInfo(SaveFolder).isDir()) RenewSaveFolder();
        // The record files of every slot and the note pictures are written side by side: each
        // job writes files of its own and reads only what no other job changes.
        const QString work = WorkFolder, staging = SaveFolder;
        const QStringList& lines = NoteList; // the jobs only read it
        std::vector<std::function<void()>> jobs;
        // Each slot gives two jobs and each note one, so the queue holds 2 * kSlotCount +
        // NoteList.size() entries.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            jobs.emplace_back([=, this] { SaveFreePtsFiles(slot); }); // the largest first
            // The five smaller record files of a slot share one job and are written one after
            // another.
            jobs.emplace_back([=, this] {
                SaveEMFiles(FileName, slot);
                SaveEDFiles(slot);
                SaveModifyEventFile(slot);
                SaveErasePtsFile(slot);
                SaveEDSubFiles(slot);
            });
        }
        // Note pictures as JPEG files; the in-memory list keeps its ".bmp" names.
        for (int i = 0; i < int(lines.size()); ++i)
            jobs.emplace_back([&, i] {
                // A line "page1.bmp" is read from the work folder and written as "page1.jpg" in
                // staging. The index is captured by value because the loop variable changes, while
                // the references need the locals to outlive the jobs.
                const QString line = lines.at(i);
                const QImage bmp = ReadPictureFile(work + line);
                const QString jpg = WithExtension(line, QStringLiteral(".jpg"));
                // The tests run left to right, so a name that is not a plain entry name is refused
                // before anything is written under it. One unreadable picture fails the save
                // instead of leaving a gap among the notes.
                if (bmp.isNull() || !vx::IsPlainEntryName(jpg) || !SaveBitmapAsJpeg(bmp, staging + jpg))
                    Fail(QStringLiteral("Cannot save the note picture \"%1\"").arg(line));
            });
        // The jobs hold references to locals of this function, so they must all be finished before
        // it goes on. The headers come afterwards, partly because the lesson header changes
        // WorkFolder for a while.
        ForEachNoteFile(
            int(jobs.size()), [&](int i) { jobs[size_t(i)](); }, RedrawThreadCount());
        SaveProjectHeader();
        if (iType == 1) {
            SaveLessonHeader(1);
            MakeHtml5();
        }
        // A copy is changed, so that Notes.inx names the staged JPEG files while NoteList goes on
        // naming the pictures in the work folder.
        QStringList notes = NoteList;
        for (QString& line : notes)
            line = WithExtension(line, QStringLiteral(".jpg"));
        // Inserted pictures (each file once).
        QSet<QString> copied;
        // Entries that are not plain names, or that have no file in the work folder, are skipped
        // without an error. StrData.dat below still receives the whole list, including those
        // entries and repeats.
        for (const QString& name : Events().StrDataList) {
            if (!vx::IsPlainEntryName(name) || copied.contains(name)) continue;
            copied.insert(name);
            if (QFileInfo::exists(WorkFolder + name)) CopyFileReplacing(WorkFolder + name, SaveFolder + name);
        }
        if (!WriteTextList(SaveFolder + QStringLiteral("Notes.inx"), notes) ||
            !WriteTextList(SaveFolder + QStringLiteral("StrData.dat"), Events().StrDataList))
            Fail(QStringLiteral("Cannot write the note list"));

        delete frmProgress;
        frmProgress = new TfrmProgress(this);
        frmProgress->setWindowTitle(LangText("Progress", 1100));
        frmProgress->lblStatus->setText(LangText("Progress", 1103) + QStringLiteral(" - ") +
                                        QFileInfo(FileName).fileName());
        QCoreApplication::processEvents();
        frmProgress->show();
        // Built under a temporary name beside the destination, which it replaces only when complete.
        vx::ZipFolderFiles(SaveFolder, FileName, [this](vx::ZipProgressKind k, const QString& n, int64_t s) {
            ZipProgress(int(k), n, s);
        });
        delete frmProgress;
        frmProgress = nullptr;

        // Only a project save marks the document as unmodified. Writing a lesson leaves the flag
        // alone, so the project's own changes are still offered for saving.
        if (iType == 0) {
            DocState.Modified = false;
            SetSaveItemEnabled(false);
        }
        // Emptied after success, so that nothing from this archive, lesson media included, gets
        // into the next one.
        RenewSaveFolder();
        return true;
    } catch (const std::exception& e) {
        delete frmProgress;
        frmProgress = nullptr;
        // What this save staged goes; what was there before (a lesson's media) stays for the
        // next attempt. The staging folder always exists afterwards.
        if (!SaveFolder.isEmpty() && QFileInfo(SaveFolder).isDir()) {
            for (const QString& name : QDir(SaveFolder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (!before.contains(name)) QFile::remove(SaveFolder + name);
        } else {
            try {
                // A second failure is swallowed here so that the message below still reports the
                // first one.
                RenewSaveFolder();
            } catch (...) {
            }
        }
        wait.Pause();
        DisplayMsg(QStringLiteral(
                       "%1\n\n%2\n\nThe document was not saved; an existing file of that name is unchanged.")
                       .arg(QFileInfo(FileName).fileName(), QString::fromStdString(e.what())),
                   vx::MB_ICONERROR, vx::MB_OK);
        return false;
    }
}

// FileSize depends on the kind: the total for TotalSize2Process, and the amount added since the
// last call for ProgressUpdate.
void TfrmCanvas::ZipProgress(int ProgrType, const QString& /*FileName*/, int64_t FileSize) {
    if (!frmProgress) return;
    QProgressBar* bar = frmProgress->ProgressBar;
    switch (vx::ZipProgressKind(ProgrType)) {
    case vx::ZipProgressKind::TotalSize2Process:
        bar->setRange(0, 10001);
        bar->setValue(1);
        fDocument.TotalSize1 = FileSize;
        fDocument.TotalProgress1 = 0;
        break;
    case vx::ZipProgressKind::ProgressUpdate:
        fDocument.TotalProgress1 += FileSize;
        // The bar runs from 1 to 10001. With a total of 2000 and 500 done, 500 * 10000 / 2000
        // gives 2500, plus 1 is 2501. An empty total shows a full bar and avoids dividing by zero.
        bar->setValue(
            fDocument.TotalSize1 == 0
                ? 10001
                : int(vx::RoundHalfEvenClamped(
                      double(fDocument.TotalProgress1) * 10000.0 / double(fDocument.TotalSize1), 0, 10000)) +
                      1);
        break;
    case vx::ZipProgressKind::EndOfBatch:
        bar->setValue(1);
        break;
    default:
        break;
    }
    // The bar moves with every piece of an entry, but is shown a few dozen times a second at
    // most: painting it for each piece cost an open more than extracting its records.
    const auto kind = vx::ZipProgressKind(ProgrType);
    constexpr qint64 kShowEveryMs = 30;
    // Kinds other than ProgressUpdate and NewFile drop the timer and are therefore shown at once.
    // Returning early below loses no progress, as the totals and the bar value have already been
    // updated.
    if (kind != vx::ZipProgressKind::ProgressUpdate && kind != vx::ZipProgressKind::NewFile) {
        fDocument.ProgressShown.invalidate();
    } else if (fDocument.ProgressShown.isValid() && fDocument.ProgressShown.elapsed() < kShowEveryMs) {
        return;
    }
    QCoreApplication::processEvents();
    // Started after the events are handled, so the 30 ms count from the end of the painting and
    // slow painting cannot use up the interval.
    fDocument.ProgressShown.start();
}

// ---- Dialogs and commands -----------------------------------------------------------------------

QStringList TfrmCanvas::RunFileDialog(QFileDialog* Dlg) {
    // When an answerer is set, it receives the fully prepared dialog and supplies the files
    // without exec() being called. An empty list means cancelled in both cases.
    if (FileDialogAnswerer) return FileDialogAnswerer(Dlg);
    if (Dlg->exec() != QDialog::Accepted) return {};
    return Dlg->selectedFiles();
}

bool TfrmCanvas::SaveProjectAs(const QString& Title) {
    QFileDialog dlg(this);
    dlgSave = &dlg;
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The dialog's own overwrite question is turned off because this method asks it below in the
    // program's language. Removing one without the other would give two questions or none.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDirectory(ConfigInfo.DocFolder);
    dlg.setNameFilter(QStringLiteral("Scribora Project File (*.qwp)"));
    dlg.setDefaultSuffix(QStringLiteral("qwp"));
    dlg.selectFile(TimeStampText(QDateTime::currentDateTime()) + QStringLiteral(".qwp"));
    dlg.setWindowTitle(Title);
    SetFormFloat();
    StartOsk(this, TOskRequest::TextField);
    bool result = false;
    const QStringList files = RunFileDialog(&dlg);
    // The result stays false when the dialog is cancelled, the overwrite is declined or SaveDoc
    // fails, so callers can treat true as "the file is written".
    if (!files.isEmpty()) {
        const QString file = files.first();
        if (QFileInfo::exists(file)) {
            if (DisplayMsg(LangText("Messages", 105), vx::MB_ICONQUESTION, vx::MB_YESNO) == vx::IDYES)
                result = SaveDoc(file, 0);
        } else {
            result = SaveDoc(file, 0);
        }
    }
    UnSetFormFloat();
    CloseOsk();
    return result;
}

// A document without a file name goes through the dialog, so the result can also be false because
// the user cancelled.
bool TfrmCanvas::SaveToOwnFile() {
    if (!DocState.FileName.isEmpty()) return SaveDoc(DocState.FileName, 0);
    return SaveProjectAs(LangText("Menu", 802));
}

// True means the caller may discard the current document: it was saved, the user declined to save,
// or a document of another kind than 0 had no changes. Cancel gives false.
bool TfrmCanvas::ConfirmSave(bool ConfirmClose) {
    // A save that fails does not let the caller go on: the document would be lost.
    if (DocState.Kind == 0) {
        // For kind 0 an unmodified document gives false without a question unless ConfirmClose is
        // set. mnuNewClick therefore tests Modified itself and calls this only when there are
        // changes.
        if (!ConfirmClose && !DocState.Modified) return false;
        switch (DisplayMsg(LangText("Messages", 103), vx::MB_ICONQUESTION, vx::MB_YESNOCANCEL)) {
        case vx::IDYES:
            // Kind 0 goes to the dialog even if a file name is set, whereas the other kinds save
            // to their own file below.
            return SaveProjectAs(LangText("Menu", 802));
        case vx::IDNO:
            return true;
        default:
            return false;
        }
    }
    if (!DocState.Modified) return true;
    switch (DisplayMsg(LangText("Messages", 103), vx::MB_ICONQUESTION, vx::MB_YESNOCANCEL)) {
    case vx::IDYES:
        return SaveToOwnFile();
    case vx::IDNO:
        return true;
    default:
        return false;
    }
}

void TfrmCanvas::mnuSaveClick() {
    SaveToOwnFile();
}

void TfrmCanvas::mnuSaveasClick() {
    SaveProjectAs(LangText("Menu", 803));
}

void TfrmCanvas::mnuNewClick() {
    if (DocumentBusy()) return;
    // An unmodified document skips the question and is replaced directly.
    if (DocState.Modified && !ConfirmSave(false)) return;
    try {
        PrepareNew();
    } catch (const std::exception& e) {
        ShowOperationError(e);
    }
}

void TfrmCanvas::mnuOpenClick() {
    if (DocumentBusy()) return;
    SetFormFloat();
    QFileDialog dlg(this);
    dlgOpen = &dlg;
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDirectory(ConfigInfo.DocFolder);
    dlg.setNameFilter(QStringLiteral("Scribora Project File (*.qwp)"));
    const QStringList files = RunFileDialog(&dlg);
    if (!files.isEmpty()) {
        const QString file = files.first();
        // The file is picked before the question about unsaved changes, so cancelling the dialog
        // leaves the document alone and asks nothing.
        if (!DocState.Modified) {
            LoadDoc(file);
        } else {
            switch (DisplayMsg(LangText("Messages", 103), vx::MB_ICONQUESTION, vx::MB_YESNOCANCEL)) {
            case vx::IDYES:
                // Loading depends on the save having succeeded. A cancelled dialog or failed write
                // keeps the current document open.
                if (SaveProjectAs(LangText("Menu", 802))) LoadDoc(file);
                break;
            case vx::IDNO:
                LoadDoc(file);
                break;
            default:
                break;
            }
        }
    }
    UnSetFormFloat();
    CloseOsk();
}

void TfrmCanvas::ConnectDocumentCommands() {
    // The property remembers that the actions are connected. Without it a second call would
    // connect them again, and one click would run each command twice.
    if (property("vxDocumentCommands").toBool()) return;
    setProperty("vxDocumentCommands", true);
    connect(mnuNew, &QAction::triggered, this, [this] { mnuNewClick(); });
    connect(mnuOpen, &QAction::triggered, this, [this] { mnuOpenClick(); });
    connect(mnuSave, &QAction::triggered, this, [this] { mnuSaveClick(); });
    connect(mnuSaveas, &QAction::triggered, this, [this] { mnuSaveasClick(); });
}
