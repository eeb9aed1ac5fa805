// The journal of a camera or sound lesson while it records (its record files kept on disk beside
// the media, every second and at every note change), and the question at the next start that
// turns a lesson interrupted by a crash, a kill or a forced log-out back into a lesson file.
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/html5_page.h"
#include "whiteboard/documents/lesson_journal.h"
#include "whiteboard/documents/lesson_state.h"
#include "whiteboard/documents/settings_file.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/widgets/note_canvas_helpers.h"

#include "platform/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <unistd.h>

struct TfrmCanvas::TRecordingJournal {
    std::unique_ptr<TLessonJournal> Journal;
    QTimer Timer;
    bool FailureTraced = false;
    // The lesson's own folder on disk (media and journal), "/" at the end; empty when the
    // recording is kept in SaveFolder.
    QString Folder;
    int FolderLock = -1; // held while this board records into Folder
    ~TRecordingJournal() { Unlock(); }
    void Unlock() {
        if (FolderLock >= 0) ::close(FolderLock);
        FolderLock = -1;
    }
};

void TfrmCanvas::MakeJournalState() {
    if (fJournal) return;
    fJournal = std::make_shared<TRecordingJournal>();
    fJournal->Timer.setInterval(1000);
    QObject::connect(&fJournal->Timer, &QTimer::timeout, this, [this] { FlushRecordingJournal(); });
}

QString TfrmCanvas::LessonMediaFile(const QString& Name) {
    CloseRecordingJournal();
    MakeJournalState();
    // The runtime folder behind SaveFolder lives in memory and goes at a log-out; a folder on
    // disk keeps the lesson through a power cut or a forced log-out.
    fJournal->Folder = MakeRecordingFolder();
    if (!fJournal->Folder.isEmpty() && (fJournal->FolderLock = LockRecordingFolder(fJournal->Folder)) < 0) {
        DeleteFolder(fJournal->Folder);
        fJournal->Folder.clear();
    }
    if (fJournal->Folder.isEmpty()) {
        TraceLine(QStringLiteral("LessonMediaFile: no folder on disk for the recording; it is kept in ") +
                  SaveFolder);
        return SaveFolder + Name;
    }
    return fJournal->Folder + Name;
}

bool TfrmCanvas::BringLessonMediaHome(const QString& Name) {
    if (!fJournal || fJournal->Folder.isEmpty()) return true;
    const QString from = fJournal->Folder + Name, to = SaveFolder + Name;
    if (!QFileInfo(from).isFile()) return true;
    QFile::remove(to);
    // The recording's own copy stays until the lesson is saved (CloseRecordingJournal): a crash
    // during the save still leaves it to recover.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ||
        QFile::copy(from, to))
        return true;
    QFile::remove(to);
    TraceLine(QStringLiteral("BringLessonMediaHome: cannot copy ") + from + QStringLiteral(" into ") +
              SaveFolder);
    return false;
}

void TfrmCanvas::FollowRecordingJournal() {
    const TRecState state = fRecording.FRecState;
    const bool lesson = state == rcRecording || state == rcPauseRecording;
    if (!fJournal) {
        if (!lesson) return;
        MakeJournalState();
    }
    if (!lesson) {
        // At the stop the lesson is being saved; its journal stays until that is done. Any other
        // state has no lesson of its own to keep.
        fJournal->Timer.stop();
        if (state == rcStop)
            FlushRecordingJournal();
        else
            CloseRecordingJournal();
        return;
    }
    if (!fJournal->Journal) {
        const QString folder = fJournal->Folder.isEmpty() ? SaveFolder : fJournal->Folder;
        auto journal = std::make_unique<TLessonJournal>(folder + QLatin1String(kRecordingJournalFolder));
        TJournalHeader header;
        header.LessonFileName = LessonFileName;
        header.LessonInfo = LessonInfo;
        CompleteLessonHeader(header.LessonInfo);
        header.ProjectHeader = ProjectHeaderBytes();
        header.ExtraFiles = QStringList{ConfigInfo.LogoFile, ConfigInfo.BGFile};
        if (!journal->Begin(header)) {
            TraceLine(QStringLiteral("FollowRecordingJournal: the journal cannot be written in ") + folder);
            journal->Discard();
            return;
        }
        fJournal->Journal = std::move(journal);
        fJournal->FailureTraced = false;
    }
    FlushRecordingJournal();
    if (!fJournal->Timer.isActive()) fJournal->Timer.start();
}

void TfrmCanvas::FlushRecordingJournal() {
    if (!fJournal || !fJournal->Journal) return;
    if (!fJournal->Journal->Flush(Events(), NoteList, WorkFolder) && !fJournal->FailureTraced) {
        fJournal->FailureTraced = true;
        TraceLine(QStringLiteral("FlushRecordingJournal: the journal could not be written"));
    }
}

void TfrmCanvas::CloseRecordingJournal() {
    if (!fJournal) return;
    fJournal->Timer.stop();
    if (fJournal->Journal) fJournal->Journal->Discard();
    fJournal->Journal.reset();
    if (!fJournal->Folder.isEmpty()) DeleteFolder(fJournal->Folder);
    fJournal->Folder.clear();
    fJournal->Unlock();
}

void TfrmCanvas::OfferLessonRecovery() {
    for (const QString& folder : FindInterruptedRecordings(TempFolder, RecordingsFolder())) {
        const QString meant = InterruptedLessonFileName(folder);
        const QString name = QFileInfo(meant).fileName();
        const QString question =
            QStringLiteral(
                "Scribora ended while a lesson was being recorded%1.\n\nDo you want to recover the "
                "lesson?\n\nYes: save what was recorded up to the interruption as a lesson.\nNo: "
                "delete the interrupted recording.")
                .arg(name.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(name));
        if (DisplayMsg(question, vx::MB_ICONQUESTION, vx::MB_YESNO) != vx::IDYES) {
            DeleteFolder(folder);
            continue;
        }
        TRecoveryOptions options;
        options.FallbackFolders = {ConfigInfo.RecFolder, ProgramDocumentsFolder()};
        options.Tracker = ReadHtml5Tracker(ConfigFilePath());
        TRecoveryResult result;
        {
            TWaitCursor wait;
            result = RecoverInterruptedLesson(folder, options);
        }
        if (result.LessonPath.isEmpty()) {
            // Nothing is deleted: the next start asks again.
            DisplayMsg(
                QStringLiteral("The interrupted lesson could not be recovered:\n%1\n\nThe recording is kept, "
                               "and Scribora offers it again at its next start.")
                    .arg(result.Error),
                vx::MB_ICONWARNING, vx::MB_OK);
            continue;
        }
        DeleteFolder(folder);
        QString text = QStringLiteral("The interrupted lesson was recovered and saved as:\n%1")
                           .arg(QDir::toNativeSeparators(result.LessonPath));
        if (result.MediaMissing)
            text +=
                QStringLiteral("\n\nIts sound or video could not be read, so the lesson plays without it.");
        DisplayMsg(text, vx::MB_ICONINFORMATION, vx::MB_OK);
    }
}
