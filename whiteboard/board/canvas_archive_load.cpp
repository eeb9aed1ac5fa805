// Opening a project archive: the format generation from its header, the conversion of old
// projects (after asking), extraction into the work folder with plain entry names only, the
// record files of every slot, the note and picture lists, fitting to the board, note pictures
// and the note cache.
#include "whiteboard/board/canvas.h"
#include "whiteboard/board/stage_project.h"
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
#include "whiteboard/render/replay_graph.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/progress_window.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"
#include "platform/zipfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSaveFile>
#include <QSet>

#include <exception>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <utility>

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
    const QString version = QWPVersionText(header);
    switch (ClassifyDocVersion(version)) {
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
        // A project of a later version than this board knows would otherwise just not open.
        if (version.section(QLatin1Char('.'), 0, 0).trimmed().toInt() > 4) {
            wait.Pause();
            DisplayMsg(
                QStringLiteral("%1 - This project was made by a newer version of Scribora and cannot be "
                               "opened here.")
                    .arg(QFileInfo(FileName).fileName()),
                vx::MB_ICONWARNING, vx::MB_OK);
        }
        return false;
    }
}

// ---- Opening ---------------------------------------------------------------------------------

namespace {

// Note pictures converted side by side while a project opens.
constexpr int kPicturesInFlight = 4;
// Threads that take a project's entries out of its archive and read its record files.
constexpr int kStageThreads = 4;
// The progress bar of an open is moved at most this often.
constexpr qint64 kBarEveryMs = 30;

// The notes whose picture cannot be read, the sizes of the others, and the first note's paper.
void CheckPictures(TStagedProject& P, const QString& Stage, const TNotePaperFn& FirstNotePaper) {
    for (const QString& n : P.Notes) {
        QImageReader reader(Stage + n);
        reader.setDecideFormatFromContent(true);
        if (!reader.canRead() || !reader.size().isValid() || reader.size().isEmpty())
            P.UnreadablePictures << n;
        else
            P.PictureSizes.insert(n, reader.size());
    }
    // The first note's paper is made here, so that the board can show the note at once.
    if (FirstNotePaper && !P.UnreadablePictures.contains(P.Notes.first())) {
        const QImage picture = ReadPictureFile(Stage + P.Notes.first());
        if (!picture.isNull()) P.FirstNotePaper = FirstNotePaper(P.Notes.first(), picture);
    }
}

} // namespace

TStagedProject StageProject(const QString& Archive, const QString& Stage, bool Early,
                            const vx::ZipProgressFn& Progress, const TNotePaperFn& FirstNotePaper) {
    vx::TZipLimits limits;
    limits.MaxEntryBytes = vx::ZipEntryBoundFor(QFileInfo(Archive).size());
    limits.CheckFreeSpace = true;
    // The entries are taken out of the archive side by side, each thread with a handle of its own.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kStageThreads);
    const QStringList entries = vx::ZipEntryNames(Archive);
    QStringList first;
    for (const QString& n : entries)
        if (n.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) || n == QLatin1String("Notes.inx"))
            first << n;
    vx::ZipExtract(Archive, Stage, first, Progress, limits, threads);

    TStagedProject p;
    // Names from the lists are used only as plain names inside the work folder.
    p.Strings = ReadTextList(Stage + QStringLiteral("StrData.dat"));
    for (QString& s : p.Strings)
        if (!vx::IsPlainEntryName(s)) s.clear();
    p.Notes = ReadTextList(Stage + QStringLiteral("Notes.inx"));
    if (p.Notes.isEmpty()) Fail(QStringLiteral("The project has no notes"));
    if (const QString fault = NoteListFault(p.Notes); !fault.isEmpty()) Fail(fault);

    // The record files are read once, here, so that a damaged one refuses the open before the
    // open document is given up; what is read here becomes the board's. They are read on other
    // threads while this one takes the pictures out of the archive (and tells the progress).
    p.Records = std::make_unique<TEventModel>();
    std::exception_ptr recordFault;
    std::thread records([&, model = p.Records.get()] {
        try {
            LoadAllSlotFiles(*model, Stage, Early, threads);
        } catch (...) {
            recordFault = std::current_exception();
        }
    });
    struct TJoin {
        std::thread& Thread;
        ~TJoin() {
            if (Thread.joinable()) Thread.join();
        }
    } joinRecords{records};

    QStringList second = p.Notes;
    for (const QString& s : p.Strings)
        if (!s.isEmpty()) second << s;
    const QByteArray header = [&] {
        QFile f(Stage + QStringLiteral("QWP.dat"));
        return f.open(QIODevice::ReadOnly) ? f.read(TQWPInfo::RecSize) : QByteArray();
    }();
    if (header.size() == TQWPInfo::RecSize) {
        const TQWPInfo info = DecodeQWPInfo(header);
        for (const QString& n : {info.LogoFile, info.BGFile})
            if (vx::IsPlainEntryName(n)) second << n;
    }
    QStringList present;
    for (const QString& n : second)
        if (entries.contains(n) && !present.contains(n) && !first.contains(n)) present << n;
    // A damaged record file refuses the open before anything the pictures would say.
    std::exception_ptr pictureFault;
    try {
        vx::ZipExtract(Archive, Stage, present, Progress, limits, threads);
    } catch (...) {
        pictureFault = std::current_exception();
    }
    if (!pictureFault) {
        try {
            // An entry the project does not use is never extracted; one far larger than any real
            // entry (a compression bomb) is named to the user rather than passed over without a
            // word.
            const QMap<QString, int64_t> sizes = vx::ZipEntrySizes(Archive);
            for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
                if (it.value() > limits.MaxEntryBytes && !first.contains(it.key()) &&
                    !present.contains(it.key()))
                    p.TooLarge << it.key();
            CheckPictures(p, Stage, FirstNotePaper);
        } catch (...) {
            pictureFault = std::current_exception();
        }
    }
    records.join();
    if (recordFault) std::rethrow_exception(recordFault);
    if (pictureFault) std::rethrow_exception(pictureFault);
    return p;
}

namespace {

// A note's paper from the picture stored in the project: a picture as wide as the board as it
// is; any other drawn, stretched, at the screen's width (and height when it is wider than high).
QImage NotePaperOf(const QImage& Stored, int BoardWidth, const QSize& Screen) {
    if (Stored.width() == BoardWidth) return Stored;
    const int w = Screen.width();
    const int h = Stored.width() > Stored.height()
                      ? Screen.height()
                      : vx::RoundHalfEven(double(Screen.width()) * Stored.height() / Stored.width());
    QImage bmp(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    bmp.fill(Qt::white);
    QPainter g(&bmp);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(bmp.rect(), Stored);
    return bmp;
}

// The name of a note's bitmap: its picture's name with the extension ".bmp".
QString BitmapNameOf(const QString& Line) {
    const qsizetype dot = Line.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? Line : Line.left(dot)) + QStringLiteral(".bmp");
}

// Moves every file of Stage into Folder (both in the private temporary folder).
void MoveStagedFiles(const QString& Stage, const QString& Folder) {
    const QStringList files = QDir(Stage).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& f : files) {
        QFile::remove(Folder + f);
        if (!QFile::rename(Stage + f, Folder + f))
            Fail(QStringLiteral("Cannot move \"%1\" into the work folder").arg(f));
    }
}

} // namespace

bool TfrmCanvas::LoadDoc(const QString& FileName) {
    if (DocumentBusy()) return false;
    TDocumentOperation operation(*this, fDocument.FOpening);
    // The open document's cache fill waits; it goes with the document, or goes on after a
    // failed open.
    PauseNoteCacheFill();
    TWaitCursor wait;
    bool prepared = false, opened = false, floated = false;
    QString stage, notice;
    try {
        QString converted;
        fDocument.FConvertedCopy.clear();
        // A name handed over by another program or a list may point at nothing any more.
        if (!QFileInfo(FileName).isFile())
            Fail(
                QStringLiteral("The project \"%1\" does not exist.").arg(QDir::toNativeSeparators(FileName)));
        if (CheckDocVersion(FileName, converted)) {
            const bool early = converted == QStringLiteral("1");
            const QString archive = converted.isEmpty() || early ? FileName : converted;
            const QString copy = fDocument.FConvertedCopy;

            SetFormFloat();
            floated = true;
            delete frmProgress;
            frmProgress = new TfrmProgress(this);
            frmProgress->setWindowTitle(LangText("Progress", 1100));
            frmProgress->lblStatus->setText(LangText("Progress", 1104) + QStringLiteral(" - ") +
                                            QFileInfo(FileName).fileName());
            QCoreApplication::processEvents();
            frmProgress->show();

            // 1. Everything the project needs is extracted and read beside the open document,
            //    which stays as it is when that fails.
            stage =
                FreshTempSubfolder(QStringLiteral("$tmp_OpenStage"), "Cannot create the folder to open in");
            // The first note's paper is made while the records are read, for the board's size
            // at that moment (checked again before it is used).
            int paperWidth = -1;
            QSize paperScreen;
            // The bar is moved a few dozen times a second at most: it repaints itself at once on
            // every move, which for the dozens of small pictures of a project cost more than
            // taking them out of the archive.
            QElapsedTimer barMoved;
            int64_t unshown = 0;
            const auto progress = [&](vx::ZipProgressKind k, const QString& n, int64_t s) {
                if (k == vx::ZipProgressKind::ProgressUpdate) {
                    unshown += s;
                    if (barMoved.isValid() && barMoved.elapsed() < kBarEveryMs) return;
                    s = std::exchange(unshown, 0);
                } else if (k == vx::ZipProgressKind::NewFile) {
                    return;
                } else if (unshown > 0) {
                    ZipProgress(int(vx::ZipProgressKind::ProgressUpdate), QString(),
                                std::exchange(unshown, 0));
                }
                ZipProgress(int(k), n, s);
                barMoved.start();
            };
            TStagedProject staged =
                StageProject(archive, stage, early, progress, [&](const QString& Name, const QImage& Stored) {
                    paperWidth = width();
                    paperScreen = ScreenSize();
                    QImage paper = NotePaperOf(Stored, paperWidth, paperScreen);
                    // Its bitmap file is written now too: drawing the note reads it.
                    try {
                        SaveDerivedNoteBitmap(paper, stage + BitmapNameOf(Name));
                    } catch (const std::exception&) {
                        return QImage();
                    }
                    return paper;
                });

            // 2. Only now is the open document given up.
            PrepareNew(archive);
            prepared = true;
            // A converted project belongs to its "upgrade_" copy beside the original, not to the
            // temporary archive that the next conversion deletes.
            if (!copy.isEmpty()) {
                DocState.FileName = copy;
                fDocument.FConvertedCopy = copy;
            }
            MoveStagedFiles(stage, WorkFolder);
            // The records as read in the staging become the board's: the files are read once.
            Events().TakeLists(*staged.Records);
            ResolveErasedSlots(Events());
            Events().StrDataList = staged.Strings;
            NoteList = staged.Notes;

            // A note whose picture cannot be read opens as an empty note of its kind, so the rest
            // of the project opens and can be saved again.
            for (const QString& n : staged.UnreadablePictures)
                SaveNoteBitmap(EmptyNotePicture(NoteKindOfName(n)), WorkFolder + n);

            // The sizes of the pictures read in the staging are not read again.
            FitDetailsToBoard({&Events()}, staged.PictureSizes);

            // Note pictures: JPEG files become bitmaps of the board's width. The first note's
            // (made in the staging) is drawn on from its records and shown at once; the other
            // notes' pictures are made, and the first one's written, while it is on screen, then
            // their cache pictures are filled on worker threads from a copy of the records.
            const QSize screen = ScreenSize();
            const int boardWidth = width();
            const QString work = WorkFolder;
            const QStringList jpegs = NoteList;
            QStringList bitmaps = NoteList;
            for (QString& line : bitmaps)
                line = BitmapNameOf(line);
            // The jobs only read the lists (const access: no copy is made behind their backs).
            const QStringList& names = bitmaps;
            const auto convert = [&](int i) {
                const QImage jpg = ReadPictureFile(work + jpegs.at(i));
                if (jpg.isNull())
                    Fail(QStringLiteral("Cannot open the note picture \"%1\"").arg(jpegs.at(i)));
                SaveDerivedNoteBitmap(NotePaperOf(jpg, boardWidth, screen), work + names.at(i));
            };
            // The first note's bitmap was written in the staging, for this board's size.
            QImage firstPaper = std::move(staged.FirstNotePaper);
            if (paperWidth != boardWidth || paperScreen != screen) firstPaper = QImage();
            if (firstPaper.isNull()) convert(0);
            NoteList = bitmaps;
            SetCurrNote(1);
            // The paper as the board reads it back from its file (which drops any alpha).
            ShowCurrNote(QImage(), firstPaper.isNull()
                                       ? QImage()
                                       : firstPaper.convertToFormat(QImage::Format_RGB32)
                                             .convertToFormat(QImage::Format_ARGB32_Premultiplied));
            UpdateCanvas(false, true);
            // The note cache is filled on worker threads from a copy of the records as fitted,
            // which the board's edits never touch.
            staged.Records->AddCopiesOfLists(Events());
            staged.Records->StrDataList = staged.Strings;
            ForEachNoteFile(
                int(jpegs.size()) - 1, [&](int i) { convert(i + 1); },
                // Each job holds two pictures of the screen's size: a few at once keep an open of
                // hundreds of notes within a small, fixed amount of memory.
                std::min(kPicturesInFlight, RedrawThreadCount()));
            for (int i = 0; i < jpegs.size(); ++i)
                if (bitmaps[i] != jpegs[i]) QFile::remove(WorkFolder + jpegs[i]);

            // The first note stays as shown: drawn from the same records its cache picture is.
            StartNoteCacheFill(std::move(staged.Records));
            ResumeNoteCacheFill();
            opened = true;
            if (!staged.UnreadablePictures.isEmpty())
                notice = QStringLiteral("These note pictures could not be read; their notes open empty:\n%1")
                             .arg(staged.UnreadablePictures.join(QLatin1Char('\n')));
            if (!staged.TooLarge.isEmpty())
                notice +=
                    (notice.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                    QStringLiteral("These entries of the project were left out, as they are far too large "
                                   "to be part of a project:\n%1")
                        .arg(staged.TooLarge.join(QLatin1Char('\n')));
        }
    } catch (const std::exception& e) {
        delete frmProgress;
        frmProgress = nullptr;
        // An open that failed after giving up the old document leaves a new, complete one: every
        // save after it must work.
        if (prepared) {
            try {
                PrepareNew();
            } catch (...) {
            }
        }
        wait.Pause();
        ShowOperationError(e);
    }
    if (!stage.isEmpty()) DeleteFolder(stage.chopped(1));
    if (!prepared) ResumeNoteCacheFill();
    delete frmProgress;
    frmProgress = nullptr;
    if (floated) UnSetFormFloat();
    if (opened) UpdateCanvas(false, true);
    // Told once the progress window is gone and the opened note is on screen.
    if (!notice.isEmpty()) {
        wait.Pause();
        DisplayMsg(notice, vx::MB_ICONWARNING, vx::MB_OK);
    }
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
    FitDetailsToBoard({&Events()});
}

void TfrmCanvas::FitDetailsToBoard(std::initializer_list<TEventModel*> Models,
                                   const QHash<QString, QSize>& Known) {
    // Each picture's size is read once, however many models are fitted.
    QHash<QString, QSize> sizes = Known;
    auto sizeOf = [&sizes](const QString& line) {
        const auto it = sizes.constFind(line);
        if (it != sizes.constEnd()) return *it;
        QImageReader reader(WorkFolder + line);
        reader.setDecideFormatFromContent(true);
        const QSize s = reader.size();
        return *sizes.insert(line, s.isValid() ? s : QSize(0, 0));
    };
    for (TEventModel* m : Models)
        ::FitDetailsToBoard(*m, NoteList, sizeOf, width(), height());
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
    // An old project is outside input like any other: the same bounds as a current one, so a
    // compression bomb is refused by name instead of filling the disk.
    vx::TZipLimits limits;
    limits.MaxEntryBytes = vx::ZipEntryBoundFor(original.size());
    limits.CheckFreeSpace = true;
    vx::ZipExtract(FileName, source, {}, {}, limits);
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
    fDocument.FConvertedCopy = copy;
}
