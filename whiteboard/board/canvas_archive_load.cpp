// Opening a project archive: the format generation from its header, the conversion of old
// projects (after asking), extraction into the work folder with plain entry names only, the
// record files of every slot, the note and picture lists, fitting to the board, note pictures
// and the note cache.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/doc_version.h"
#include "whiteboard/documents/fit_details.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/old_project.h"
#include "whiteboard/documents/slot_files.h"
#include "whiteboard/documents/text_lists.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/system_info.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/progress_window.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"
#include "platform/zipfile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSaveFile>

#include <stdexcept>
#include <sys/stat.h>

namespace {

[[noreturn]] void Fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// A folder of TempFolder deleted with its content and made again; Error when that fails.
QString FreshTempSubfolder(const QString& Name, const char* Error) {
    const QString folder = TempFolder + Name;
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) DeleteFolder(folder);
    if (TempFolder.isEmpty() || mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw std::runtime_error(Error);
    return folder + QLatin1Char('/');
}

} // namespace

// ---- Version ---------------------------------------------------------------------------------

bool TfrmCanvas::CheckDocVersion(const QString& FileName, QString& ConvertedName) {
    TWaitCursor wait;
    InitTempFolder();
    // Only the header is read here (no progress display).
    const QByteArray header = vx::ZipReadEntry(FileName, QStringLiteral("QWP.dat"), TQWPInfo::RecSize);
    switch (ClassifyDocVersion(QWPVersionText(header))) {
    case TDocGeneration::Old1:
    case TDocGeneration::Old2: {
        wait.Pause();
        const QString text =
            QStringLiteral("%1 - %2 ").arg(QFileInfo(FileName).fileName(), LangText("Messages", 156));
        if (DisplayMsg(text, vx::MB_ICONQUESTION, vx::MB_YESNO) != vx::IDYES) return false;
        wait.Resume();
        ConvertOldDoc(FileName, ConvertedName);
        return true;
    }
    case TDocGeneration::Current:
        return true;
    case TDocGeneration::Early43:
        ConvertedName = QStringLiteral("1");
        return true;
    default:
        return false;
    }
}

// ---- Opening ---------------------------------------------------------------------------------

bool TfrmCanvas::LoadDoc(const QString& FileName) {
    if (FSaving) return false;
    TWaitCursor wait;
    bool prepared = false, opened = false;
    try {
        QString converted;
        FConvertedCopy.clear();
        if (CheckDocVersion(FileName, converted)) {
            const bool early = converted == QStringLiteral("1");
            const QString archive = converted.isEmpty() || early ? FileName : converted;
            const QString copy = FConvertedCopy;
            PrepareNew(archive);
            prepared = true;
            // A converted project belongs to its "upgrade_" copy beside the original, not to the
            // temporary archive that the next conversion deletes.
            if (!copy.isEmpty()) {
                DocState.FileName = copy;
                FConvertedCopy = copy;
            }

            SetFormFloat();
            delete frmProgress;
            frmProgress = new TfrmProgress(this);
            frmProgress->setWindowTitle(LangText("Progress", 1100));
            frmProgress->lblStatus->setText(LangText("Progress", 1104) + QStringLiteral(" - ") +
                                            QFileInfo(FileName).fileName());
            QCoreApplication::processEvents();
            frmProgress->show();

            ExtractDoc(archive);
            if (early)
                LoadEMFiles432();
            else
                LoadEMFiles();
            LoadEDFiles();
            LoadFreePtsFiles();
            LoadModifyEventFiles();
            LoadErasePtsFiles();
            LoadEDSubFiles();
            ResolveErasedSlots(Events());

            // Names from the lists are used only as plain names inside the work folder.
            QStringList strings = ReadTextList(WorkFolder + QStringLiteral("StrData.dat"));
            for (QString& s : strings)
                if (!vx::IsPlainEntryName(s)) s.clear();
            Events().StrDataList = strings;
            const QStringList notes = ReadTextList(WorkFolder + QStringLiteral("Notes.inx"));
            for (const QString& n : notes)
                if (!vx::IsPlainEntryName(n)) Fail(QStringLiteral("Invalid note name \"%1\"").arg(n));
            if (notes.isEmpty()) Fail(QStringLiteral("The project has no notes"));
            NoteList = notes;

            FitDetailsToBoard();

            // Note pictures: JPEG files become bitmaps of the board's width.
            const QSize screen = ScreenSize();
            const int boardWidth = width();
            const QString work = WorkFolder;
            QStringList bitmaps = NoteList;
            for (QString& line : bitmaps) {
                const qsizetype dot = line.lastIndexOf(QLatin1Char('.'));
                line = (dot < 0 ? line : line.left(dot)) + QStringLiteral(".bmp");
            }
            // The jobs only read the lists (const access: no copy is made behind their backs).
            const QStringList& jpegs = NoteList;
            const QStringList& names = bitmaps;
            ForEachNoteFile(int(jpegs.size()), [&](int i) {
                const QImage jpg = ReadPictureFile(work + jpegs.at(i));
                if (jpg.isNull())
                    Fail(QStringLiteral("Cannot open the note picture \"%1\"").arg(jpegs.at(i)));
                QImage bmp;
                if (jpg.width() == boardWidth) {
                    bmp = jpg;
                } else {
                    const int w = screen.width();
                    const int h =
                        jpg.width() > jpg.height()
                            ? screen.height()
                            : vx::RoundHalfEven(double(screen.width()) * jpg.height() / jpg.width());
                    bmp = QImage(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
                    bmp.fill(Qt::white);
                    QPainter g(&bmp);
                    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    g.drawImage(bmp.rect(), jpg);
                }
                SaveNoteBitmap(bmp, work + names.at(i));
            });
            for (int i = 0; i < NoteList.size(); ++i)
                if (bitmaps[i] != NoteList[i]) QFile::remove(WorkFolder + NoteList[i]);
            NoteList = bitmaps;

            frmProgress->ProgressBar->setRange(0, int(NoteList.size()));
            RebuildNoteCache(true);
            SetCurrNote(1);
            LoadCurrNote();
            opened = true;
        }
    } catch (const std::exception& e) {
        delete frmProgress;
        frmProgress = nullptr;
        // A document always has a note: an open that failed after emptying the document leaves
        // a new one rather than none.
        if (prepared && NoteList.isEmpty()) {
            try {
                PrepareNew();
            } catch (...) {
            }
        } else if (prepared && FCurrNote < 1) {
            SetCurrNote(1);
        }
        wait.Pause();
        ShowOperationError(e);
    }
    delete frmProgress;
    frmProgress = nullptr;
    if (prepared) UnSetFormFloat();
    if (opened) UpdateCanvas(false, true);
    return opened;
}

void TfrmCanvas::ExtractDoc(const QString& FileName) {
    vx::ZipExtract(FileName, WorkFolder, {},
                   [this](vx::ZipProgressKind k, const QString& n, int64_t s) { ZipProgress(int(k), n, s); });
}

void TfrmCanvas::LoadEMFiles() {
    ::LoadEMFiles(Events(), WorkFolder, false);
}
void TfrmCanvas::LoadEMFiles432() {
    ::LoadEMFiles(Events(), WorkFolder, true);
}
void TfrmCanvas::LoadEDFiles() {
    ::LoadEDFiles(Events(), WorkFolder);
}
void TfrmCanvas::LoadFreePtsFiles() {
    ::LoadFreePtsFiles(Events(), WorkFolder);
}
void TfrmCanvas::LoadModifyEventFiles() {
    ::LoadModifyEventFiles(Events(), WorkFolder);
}
void TfrmCanvas::LoadErasePtsFiles() {
    ::LoadErasePtsFiles(Events(), WorkFolder);
}
void TfrmCanvas::LoadEDSubFiles() {
    ::LoadEDSubFiles(Events(), WorkFolder);
}

void TfrmCanvas::FitDetailsToBoard() {
    ::FitDetailsToBoard(
        Events(), NoteList,
        [](const QString& line) {
            QImageReader reader(WorkFolder + line);
            reader.setDecideFormatFromContent(true);
            const QSize s = reader.size();
            return s.isValid() ? s : QSize(0, 0);
        },
        width(), height());
}

// ---- Old projects ------------------------------------------------------------------------------

void TfrmCanvas::ConvertOldDoc(const QString& FileName, QString& ConvertedName) {
    TWaitCursor wait;
    const QFileInfo original(FileName);
    const QString newName = QStringLiteral("upgrade_") + original.fileName();
    const QString source = FreshTempSubfolder(QStringLiteral("$Scribora_QWP_UpgradeSour"),
                                              "Cannot Create QWP Upgrade Source Folder!");
    const QString dest = FreshTempSubfolder(QStringLiteral("$Scribora_QWP_UpgradeDestest"),
                                            "Cannot Create QWP Upgrade Destination Folder!");
    vx::ZipExtract(FileName, source);
    QString version;
    GetFileVersionText(QString(), version);
    ConvertOldEvents(source, dest, original.fileName(), QDate::currentDate());
    ConvertOldPoints(source, dest);
    ConvertOldNotes(source, dest);
    ConvertOldHeader(source, dest, version);
    WriteEmptyModifyEvents(dest);
    const QString archive = dest + newName;
    vx::ZipFolderFiles(dest, archive);
    const QString copy = original.absolutePath() + QLatin1Char('/') + newName;
    if (!CopyFileReplacing(archive, copy)) Fail(QStringLiteral("Cannot write \"%1\"").arg(copy));
    ConvertedName = archive;
    FConvertedCopy = copy;
}
