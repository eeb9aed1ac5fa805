/*
 * Keeps a copy of a lesson's records on disk during recording and rebuilds a lesson archive from
 * it after an interruption. Begin makes the folder and its header files; each Flush then encodes
 * the lists in full and hands them to WriteFile, which compares them with FOnDisk, the bytes it
 * last wrote, to skip, append or replace. RecoverInterruptedLesson reads such a folder back into
 * an event model, builds the lesson's files in a stage folder and zips them to the target.
 */
#include "whiteboard/documents/lesson_journal.h"

#include "whiteboard/documents/html5_page.h"
#include "whiteboard/documents/media_helpers.h"
#include "whiteboard/documents/slot_files.h"
#include "whiteboard/documents/text_lists.h"
#include "whiteboard/model/image_files.h"
#include "whiteboard/model/record_streams.h"
#include "whiteboard/model/work_folders.h"

#include "platform/zipfile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include "platform/oldformats.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the path of the meant lesson file as UTF-8; Begin writes it and InterruptedLessonFileName
// reads it back.
const QString kTargetName = QStringLiteral("Lesson.path");

// Encodes the whole list from a fresh storage each time. WriteFile can append only when the
// unchanged leading records give the same leading bytes as before.
template <class Storage, class List> QByteArray ListBytes(const List& L) {
    Storage s;
    for (const auto& item : L)
        s.SaveRec(*item);
    return s.Bytes();
}

// The point file as the slot writer makes it: an unfinished stroke followed by another gets its
// up point, so the journal's points read back as the lesson's would.
QByteArray PointBytes(const TOwnedList<TFreePenPoints>& List) {
    TFreePenStorage s;
    TMouseBtn last = mobNone;
    const TFreePenPoints* previous = nullptr;
    for (const auto& pt : List) {
        // Two downs followed by an up are written as down, up, down, up, where the added up
        // repeats the first down's record. A stroke still open at the end of the list gets no up
        // point, so a later flush can append the rest of it.
        if (pt->MouseAction == mobDown && last != mobNone && last != mobUp && previous) {
            TFreePenInfo up = RecordOf(*previous);
            up.MouseAction = mobUp;
            s.SaveRec(up);
        }
        s.SaveRec(*pt);
        last = pt->MouseAction;
        previous = pt.get();
    }
    return s.Bytes();
}

// Adds Bytes to the end of an existing file. On false the file may already hold part of them, so
// the caller has to replace it whole.
bool AppendBytes(const QString& Path, const QByteArray& Bytes, qint64 ExpectedSize) {
    const int fd = ::open(QFile::encodeName(Path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // A size other than the expected one means the file no longer matches what FOnDisk remembers,
    // and appending would put records in the wrong place.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == ExpectedSize;
    // One write may take fewer bytes than asked, so the loop goes on from what was taken; a call
    // interrupted by a signal is repeated.
    for (qsizetype done = 0; ok && done < Bytes.size();) {
        const ssize_t n = ::write(fd, Bytes.constData() + done, size_t(Bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    ok = ok && ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes what was written to Path (a file's data, or a folder's names after a create or a rename)
// durable, so a power cut keeps it.
bool SyncToDisk(const QString& Path) {
    // Opening for reading is enough for fsync and is the only mode that also works on a folder.
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A file of the user's folder, linked when the folder allows it (the source is never rewritten
// in place), else copied.
bool LinkOrCopy(const QString& From, const QString& To) {
    // A file already there counts as done, without a look at its contents.
    if (QFileInfo::exists(To)) return true;
    // A hard link can't cross file systems; the copy below covers that case.
    if (::link(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0) return true;
    return QFile::copy(From, To) && SyncToDisk(To);
}

// An empty name becomes "/", which is why Begin and Discard test the length before they make or
// delete FFolder.
QString Slash(const QString& Folder) {
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

// A file that can't be opened reads the same as an empty one.
QByteArray ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// ---- The journal ---------------------------------------------------------------------------------

TLessonJournal::TLessonJournal(const QString& Folder) : FFolder(Slash(Folder)) {}

bool TLessonJournal::WriteFile(const QString& Name, const QByteArray& Bytes) {
    auto it = FOnDisk.find(Name);
    if (it != FOnDisk.end() && it->second == Bytes) return true;
    const QString path = FFolder + Name;
    // If 100 bytes were written last time and the new 130 start with the same 100, only the last
    // 30 are appended, and the file must be 100 bytes long. When the append fails, control falls
    // through to the full replacement below.
    if (it != FOnDisk.end() && Bytes.size() > it->second.size() && Bytes.startsWith(it->second) &&
        AppendBytes(path, Bytes.mid(it->second.size()), it->second.size())) {
        it->second = Bytes;
        return true;
    }
    // QSaveFile syncs the new file before its rename; the folder is synced once per flush.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !f.commit()) return false;
    // Remembered only after the commit, so a failed write is tried again at the next flush.
    FOnDisk[Name] = Bytes;
    FNamesChanged = true;
    return true;
}

bool TLessonJournal::SyncNames() {
    if (!FNamesChanged) return true;
    FNamesChanged = false;
    return SyncToDisk(FFolder);
}

bool TLessonJournal::Begin(const TJournalHeader& Header) {
    // An existing journal has to go first, since mkdir fails on a folder that is already there;
    // this also empties FOnDisk, so each header file is written anew.
    Discard();
    // mkdir makes only the last folder of the path, so the parent must exist already.
    if (FFolder.size() < 2 || ::mkdir(QFile::encodeName(FFolder.chopped(1)).constData(), 0700) != 0)
        return false;
    // The folder's own name, and its parent's in the folder of recordings, reach the disk too.
    const QString parent = QFileInfo(FFolder.chopped(1)).path();
    SyncToDisk(parent);
    SyncToDisk(QFileInfo(parent).path());
    bool ok = WriteFile(kTargetName, Header.LessonFileName.toUtf8()) &&
              WriteFile(QStringLiteral("QWT.dat"), EncodeQWTWideInfo(Header.LessonInfo)) &&
              WriteFile(QStringLiteral("QWP.dat"), Header.ProjectHeader);
    // An extra file that is missing, has no plain name or can't be copied is passed over without
    // making Begin fail.
    for (const QString& extra : Header.ExtraFiles) {
        const QFileInfo info(extra);
        if (info.isFile() && vx::IsPlainEntryName(info.fileName()))
            if (QFile::copy(extra, FFolder + info.fileName())) SyncToDisk(FFolder + info.fileName());
    }
    // The extra files were copied without WriteFile, so the flag is set by hand to get their names
    // synced.
    FNamesChanged = true;
    return SyncNames() && ok;
}

bool TLessonJournal::Flush(TEventModel& M, const QStringList& Notes, const QString& WorkFolder) {
    if (!QFileInfo(FFolder).isDir()) return false;
    bool ok = true;
    // Pictures and lists first, the details next and the masters last: whatever a file on disk
    // names is on disk before it.
    for (const QStringList* names : {&Notes, const_cast<const QStringList*>(&M.StrDataList)})
        for (const QString& name : *names)
            if (vx::IsPlainEntryName(name) && QFileInfo(WorkFolder + name).isFile() &&
                !QFileInfo::exists(FFolder + name)) {
                // A picture is taken over once: names already in the journal are skipped on later
                // flushes.
                ok = LinkOrCopy(WorkFolder + name, FFolder + name) && ok;
                FNamesChanged = true;
            }
    // The call stands before "&& ok" here and below, so one failed write doesn't keep the
    // following files from being tried.
    ok = WriteFile(QStringLiteral("Notes.inx"), TextListBytes(Notes)) && ok;
    ok = WriteFile(QStringLiteral("StrData.dat"), TextListBytes(M.StrDataList)) && ok;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A slot that never had a master has no files, as in a saved lesson.
        if (M.EMLists[slot].IsEmpty() && !FOnDisk.count(SlotFileName("EM_", slot, ".dat"))) continue;
        // Works on the model's own details, and has to run before the ED_ file is encoded from
        // them.
        for (const auto& ed : M.EDLists[slot])
            RepairDetailBounds(*ed, M.FreePtsLists[slot]);
        ok = WriteFile(SlotFileName("FreePts_", slot, ".dat"), PointBytes(M.FreePtsLists[slot])) && ok;
        ok = WriteFile(SlotFileName("ED_", slot, ".dat"), ListBytes<TEDStorage>(M.EDLists[slot])) && ok;
        ok = WriteFile(SlotFileName("EDSub_", slot, ".dat"), ListBytes<TEDSubStorage>(M.EDSubLists[slot])) &&
             ok;
        ok = WriteFile(SlotFileName("ErasePts_", slot, ".dat"),
                       ListBytes<TErasePointsStorage>(M.ErasePtsLists[slot])) &&
             ok;
        ok = WriteFile(SlotFileName("ModifyEvent_", slot, ".dat"),
                       ListBytes<TModifyEventStorage>(M.ModifyEventLists[slot])) &&
             ok;
    }
    // A second pass over the slots, so the points and details of all slots come before the first
    // master file. A slot whose masters were all removed since an earlier flush is still written,
    // as an empty list; otherwise the old masters would stay on disk.
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!M.EMLists[slot].IsEmpty() || FOnDisk.count(SlotFileName("EM_", slot, ".dat")))
            ok = WriteFile(SlotFileName("EM_", slot, ".dat"), ListBytes<TEMStorage>(M.EMLists[slot])) && ok;
    // SyncNames comes first so that the folder is synced even after a failed write.
    return SyncNames() && ok;
}

void TLessonJournal::Discard() {
    // Forgetting the bytes makes the next WriteFile create its file instead of comparing with one
    // that is gone.
    FOnDisk.clear();
    if (FFolder.size() > 1 && QFileInfo(FFolder).isDir()) DeleteFolder(FFolder);
}

// ---- Finding and recovering -------------------------------------------------------------------

QStringList FindInterruptedRecordings(const QString& TempFolder, const QString& RecordingsFolder) {
    const QString prefix = QString::fromLatin1(kInterruptedRecordingPrefix);
    // A folder counts only when it belongs to the user running the program and neither it nor the
    // journal inside it is a symbolic link.
    const auto holdsJournal = [](const QFileInfo& f) {
        const QFileInfo journal(f.filePath() + QLatin1Char('/') + QLatin1String(kRecordingJournalFolder));
        return !f.isSymLink() && f.ownerId() == ::geteuid() && !journal.isSymLink() && journal.isDir();
    };
    // The first value is the sort key: the folder's number for TempFolder, the modification time
    // in milliseconds for RecordingsFolder.
    QList<QPair<qint64, QString>> found;
    if (!TempFolder.isEmpty())
        for (const QFileInfo& f : QDir(TempFolder)
                                      .entryInfoList({prefix + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // What follows the prefix must be a number as a whole. Sorting by its value puts 9
            // before 10, which sorting by name would not.
            bool number = false;
            const int n = f.fileName().mid(prefix.size()).toInt(&number);
            if (number && holdsJournal(f)) found.append({n, f.filePath() + QLatin1Char('/')});
        }
    std::sort(found.begin(), found.end());
    // Marks where the second group starts. The two kinds of key can't be compared, so each group
    // is sorted by itself and the TempFolder ones stay in front.
    const qsizetype old = found.size();
    // A recording on disk is a folder of its own, whatever its name.
    if (!RecordingsFolder.isEmpty())
        for (const QFileInfo& f :
             QDir(RecordingsFolder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (holdsJournal(f) && !RecordingFolderInUse(f.filePath()))
                found.append({f.lastModified().toMSecsSinceEpoch(), f.filePath() + QLatin1Char('/')});
    std::sort(found.begin() + old, found.end());
    QStringList folders;
    for (const auto& f : found)
        folders << f.second;
    return folders;
}

// Takes the recording's folder, not the journal folder inside it.
QString InterruptedLessonFileName(const QString& Folder) {
    return QString::fromUtf8(
        ReadAll(Slash(Folder) + QLatin1String(kRecordingJournalFolder) + QLatin1Char('/') + kTargetName));
}

namespace {

// Replaces only what follows the last dot: "a.b.png" becomes "a.b.jpg", and "note" becomes
// "note.jpg".
QString WithExtension(const QString& Name, const QString& Ext) {
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? Name : Name.left(dot)) + Ext;
}

// The lesson's own place when it can take a new file there, else a fallback folder; an existing
// file of the name is never replaced.
QString TargetPath(const QString& Meant, const QStringList& Fallbacks) {
    const QFileInfo meant(Meant);
    const QString base =
        meant.completeBaseName().isEmpty() ? QStringLiteral("Recovered lesson") : meant.completeBaseName();
    QStringList folders;
    // The absolute path of an empty name would be the current folder, so an empty Meant goes
    // straight to the fallbacks.
    if (!Meant.isEmpty()) folders << meant.absolutePath();
    folders << Fallbacks;
    for (const QString& folder : folders) {
        const QFileInfo dir(folder);
        if (folder.isEmpty() || !dir.isDir() || !dir.isWritable()) continue;
        const QString stem = QDir(folder).filePath(base);
        QString candidate = stem + QStringLiteral(".qwt");
        // If "Algebra.qwt" exists, "Algebra (2).qwt" is tried next, and so on up to "(999)". When
        // all of them are taken, the next folder gets its turn.
        for (int n = 2; QFileInfo::exists(candidate) && n < 1000; ++n)
            candidate = stem + QStringLiteral(" (%1).qwt").arg(n);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

} // namespace

TRecoveryResult RecoverInterruptedLesson(const QString& Folder, const TRecoveryOptions& Options) {
    TRecoveryResult result;
    const QString folder = Slash(Folder);
    const QString journal = folder + QLatin1String(kRecordingJournalFolder) + QLatin1Char('/');
    // The lesson is built here and reaches the target only through the zip step at the end, so a
    // failure before that leaves nothing at the target.
    const QString stage = folder + QStringLiteral("$Stage/");
    try {
        const QString meant = InterruptedLessonFileName(folder);
        TQWTWideInfo info = DecodeQWTWideInfo(ReadAll(journal + QStringLiteral("QWT.dat")));

        // The records as far as they reached the disk; a record cut short at the end is not read.
        TEventModel m;
        LoadEMFiles(m, journal, false);
        LoadEDFiles(m, journal);
        LoadFreePtsFiles(m, journal, kSlotCount, true);
        LoadModifyEventFiles(m, journal);
        LoadErasePtsFiles(m, journal);
        LoadEDSubFiles(m, journal);
        m.StrDataList = QFileInfo::exists(journal + QStringLiteral("StrData.dat"))
                            ? ReadTextList(journal + QStringLiteral("StrData.dat"))
                            : QStringList();
        const QStringList notes = ReadTextList(journal + QStringLiteral("Notes.inx"));
        // Counted right after loading, so Masters can be above 0 even when a later step fails and
        // LessonPath stays empty.
        for (int slot = 0; slot < kSlotCount; ++slot)
            result.Masters += int(m.EMLists[slot].Count());

        // A recovery that was itself cut short may have left its stage folder, and mkdir below
        // would fail on it.
        if (QFileInfo::exists(stage)) DeleteFolder(stage);
        if (::mkdir(QFile::encodeName(stage.chopped(1)).constData(), 0700) != 0)
            throw std::runtime_error("Cannot create the folder to rebuild the lesson in");
        // Chosen before the records are saved because SaveEMFile needs the target's file name.
        const QString target = TargetPath(meant, Options.FallbackFolders);
        if (target.isEmpty()) throw std::runtime_error("No folder could take the lesson");

        for (int slot = 0; slot < kSlotCount; ++slot) {
            SaveFreePtsFile(m, slot, stage);
            SaveEMFile(m, slot, stage, QFileInfo(target).fileName(), QDate::currentDate());
            SaveEDFile(m, slot, stage);
            SaveModifyEventFile(m, slot, stage);
            SaveErasePtsFile(m, slot, stage);
            SaveEDSubFile(m, slot, stage);
        }
        // Note pictures as JPEG files, as a saved lesson has them.
        QStringList jpegs;
        for (const QString& note : notes) {
            if (!vx::IsPlainEntryName(note)) continue;
            QImageReader reader(journal + note);
            // The picture's format is taken from its data, so a file name with a different
            // extension doesn't matter.
            reader.setDecideFormatFromContent(true);
            const QImage picture = reader.read();
            const QString jpg = WithExtension(note, QStringLiteral(".jpg"));
            // An unreadable note picture ends the whole recovery with an error, whereas an
            // inserted picture missing from the journal is merely left out below.
            if (picture.isNull() || !SaveBitmapAsJpeg(picture, stage + jpg))
                throw std::runtime_error(
                    QStringLiteral("Cannot save the note picture \"%1\"").arg(note).toStdString());
            jpegs << jpg;
        }
        for (const QString& name : m.StrDataList)
            if (vx::IsPlainEntryName(name) && QFileInfo(journal + name).isFile())
                QFile::copy(journal + name, stage + name);
        // The logo is in the journal only if Begin was given it among the extra files.
        for (const QString& name : {info.LogoFile})
            if (vx::IsPlainEntryName(name) && QFileInfo(journal + name).isFile())
                QFile::copy(journal + name, stage + name);
        // The note list gets the new JPEG names, not those in the journal, since only the JPEG
        // files are in the stage folder.
        if (!WriteTextList(stage + QStringLiteral("Notes.inx"), jpegs) ||
            !WriteTextList(stage + QStringLiteral("StrData.dat"), m.StrDataList))
            throw std::runtime_error("Cannot write the note list");
        const QByteArray project = ReadAll(journal + QStringLiteral("QWP.dat"));
        // Without a stored project header the lesson gets no QWP.dat, and that isn't an error.
        if (!project.isEmpty()) {
            QSaveFile f(stage + QStringLiteral("QWP.dat"));
            if (!f.open(QIODevice::WriteOnly) || f.write(project) != project.size() || !f.commit())
                throw std::runtime_error("Cannot write the lesson header");
        }

        // The media as far as it was written, made whole again.
        const QString mediaName =
            info.MediaKind == 2 ? QStringLiteral("$Video.wmv") : QStringLiteral("$Audio.wma");
        // Media that can't be made whole doesn't stop the recovery: the partial output is removed,
        // and the lesson is written with MediaMissing set and a duration of 0.
        if (!RemuxMediaFile(folder + mediaName, stage + mediaName)) {
            QFile::remove(stage + mediaName);
            result.MediaMissing = true;
        }
        info.MediaDuration = result.MediaMissing ? 0.0 : MediaFileDuration(stage + mediaName);
        info.SaveDate = vx::DateTimeToDelphiDate(QDateTime::currentDateTime());
        {
            // Written only now because the header carries the media duration, which isn't known
            // before the media has been rebuilt.
            QSaveFile f(stage + QStringLiteral("QWT.dat"));
            const QByteArray bytes = EncodeQWTWideInfo(info);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
                throw std::runtime_error("Cannot write the lesson header");
        }
        THtml5Options html;
        html.Title = info.Title;
        html.Width = info.CanvasWidth;
        html.Height = info.CanvasHeight;
        html.Tracker = Options.Tracker;
        // Has to come before the zip step, which packs what the stage folder holds at that moment.
        MakeHtml5(m, html, stage);

        vx::ZipFolderFiles(stage, target);
        // Set only once the archive has been written, so a path that isn't empty means success.
        result.LessonPath = target;
    } catch (const std::exception& e) {
        result.Error = QString::fromStdString(e.what());
    }
    // Reached after success and after a caught error alike; the journal and the recorded media
    // stay in Folder.
    if (QFileInfo::exists(stage)) DeleteFolder(stage);
    return result;
}
