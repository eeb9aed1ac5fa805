/*
 * Extracts a lesson archive into a fresh work folder and answers questions about the lesson then
 * open. Both open functions record the mode and paths in the caller's TOpenLesson, hand the
 * archive to OpenArchive and, once it reports Opened, read the bookmarks from the work folder.
 * OpenArchive turns a standard exception from its steps into a Failed result; the media functions
 * here and the write-back depend on the Loaded flag it sets. The caption goes by mode, titles and
 * path instead, so a refused open still has one.
 */
#include "player/files/lesson_open.h"

#include "player/readers/lesson_archive.h"
#include "whiteboard/documents/media_helpers.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

#include <stdexcept>

namespace {

const QString kProduct = QStringLiteral("Scribora Player 4");

// The probe, the fresh work folder and the extraction shared by both open modes. Loaded is
// set only when all of it succeeded.
TOpenResult OpenArchive(TOpenLesson& Lesson, TPlayerFolders& Folders, const QString& ArchivePath,
                        const vx::ZipProgressFn& Progress) {
    TOpenResult result;
    // Cleared before the first step that can fail: until the new lesson is extracted, Lesson still
    // holds the previous header and bookmarks, and SaveLessonState must not pair those with the
    // new path.
    Lesson.Loaded = false;
    try {
        Lesson.LessonVersion = ProbeLessonVersion(ArchivePath);
        if (Lesson.LessonVersion == 0) {
            // Nothing is extracted: the previous work folder, header and bookmarks stay.
            result.Outcome = TOpenOutcome::Unsupported;
            return result;
        }
        // A lesson names its files plainly; an archive with any other entry ("../x", "/x",
        // "a/b") was not made by the board and is refused whole.
        for (const QString& name : vx::ZipEntryNames(ArchivePath))
            if (!vx::IsPlainEntryName(name))
                throw std::runtime_error(QStringLiteral("The lesson holds an entry outside its folder: %1")
                                             .arg(name)
                                             .toStdString());
        // The refusals above come first because this call deletes the previous work folder; a
        // failure from here on can leave the old extraction gone.
        CreateWorkFolders(Folders);
        Lesson.LessonHeader = ExtractLesson(ArchivePath, Folders.WorkFolder, Progress);
    } catch (const std::exception& e) {
        // The probe may already have stored a code: a version 2 lesson holding the entry "a/b"
        // arrives here with 2, and a failed open must not name a reader.
        Lesson.LessonVersion = 0;
        result.Outcome = TOpenOutcome::Failed;
        result.Error = QString::fromStdString(e.what());
        return result;
    }
    Lesson.Loaded = true;
    result.Outcome = TOpenOutcome::Opened;
    return result;
}

} // namespace

TContentsKind ContentsKindOf(const QString& Path) {
    // suffix() takes the text after the last dot, so "unit.1.qwt" is a Lesson, while
    // "unit.qwt.bak" and a name without a dot are None.
    const QString ext = QFileInfo(Path).suffix().toUpper();
    if (ext == QLatin1String("QWT")) return TContentsKind::Lesson;
    if (ext == QLatin1String("QWX")) return TContentsKind::Descriptor;
    return TContentsKind::None;
}

TOpenResult OpenLessonFile(TOpenLesson& Lesson, TPlayerFolders& Folders, const QString& Path,
                           const vx::ZipProgressFn& Progress) {
    Lesson.OpenMode = kOpenModeLesson;
    // Path is a reference and must not be Lesson's own LessonPath or DescriptorPath: both are
    // emptied before Path is read.
    Lesson.LessonPath.clear();
    Lesson.DescriptorPath.clear();
    // A bookmark write-back that was killed midway left its copy beside the lesson.
    vx::RemoveStaleArchiveTemps(Path);
    const TOpenResult result = OpenArchive(Lesson, Folders, Path, Progress);
    if (result.Outcome == TOpenOutcome::Opened)
        Lesson.Bookmarks = LoadBookmarks(kOpenModeLesson, Folders.WorkFolder, QString());
    // The caption and the recent list name the file whatever came of it; Loaded tells the rest.
    Lesson.LessonPath = Path;
    return result;
}

TOpenResult OpenDownloadedLesson(TOpenLesson& Lesson, TPlayerFolders& Folders, const QString& DescriptorPath,
                                 const TLessonDescriptor& Descriptor, const QString& ArchivePath,
                                 const vx::ZipProgressFn& Progress) {
    Lesson.OpenMode = kOpenModeDescriptor;
    Lesson.LessonPath.clear();
    Lesson.DescriptorPath = DescriptorPath;
    Lesson.Descriptor = Descriptor;
    const TOpenResult result = OpenArchive(Lesson, Folders, ArchivePath, Progress);
    if (result.Outcome == TOpenOutcome::Opened)
        Lesson.Bookmarks = LoadBookmarks(kOpenModeDescriptor, Folders.WorkFolder, DescriptorPath);
    // LessonPath now names the descriptor, not an archive; the OpenMode test in SaveLessonState
    // keeps a write-back from treating it as one.
    Lesson.LessonPath = DescriptorPath;
    return result;
}

QString LessonCaption(const TOpenLesson& Lesson) {
    // arg() with two strings fills both places in one pass, so a title that itself contains "%1"
    // is shown as written.
    if (Lesson.OpenMode == kOpenModeDescriptor)
        return QStringLiteral("%1 - [ %2 ]").arg(kProduct, Lesson.Descriptor.Title);
    if (Lesson.OpenMode == kOpenModeLesson && !Lesson.LessonPath.isEmpty()) {
        if (!Lesson.LessonHeader.Title.isEmpty())
            return QStringLiteral("%1 - [ %2 ]").arg(kProduct, Lesson.LessonHeader.Title);
        return QStringLiteral("%1  - [ %2 ]").arg(kProduct, QFileInfo(Lesson.LessonPath).fileName());
    }
    return kProduct;
}

QString LessonMediaSource(const TOpenLesson& Lesson, const QString& WorkFolder) {
    if (!Lesson.Loaded) return {};
    if (Lesson.OpenMode == kOpenModeDescriptor)
        return IsDescriptorAddress(Lesson.Descriptor.MediaUrl) ? Lesson.Descriptor.MediaUrl : QString();
    // A kind other than 2, 0 included, looks for the sound names; LessonMediaProblem therefore
    // sorts out the kinds before it calls this.
    const bool video = Lesson.LessonHeader.MediaKind == 2;
    const QString first = video ? QStringLiteral("$Video.wmv") : QStringLiteral("$Audio.wma");
    const QString second = video ? QStringLiteral("$Video.mp4") : QStringLiteral("$Audio.mp3");
    // The order is the preference: with both "$Audio.wma" and "$Audio.mp3" present the first wins.
    // isFile() also passes over a folder of that name.
    for (const QString& name : {first, second}) {
        const QString path = WorkFile(WorkFolder, name);
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

QString LessonMediaProblem(const TOpenLesson& Lesson, const QString& WorkFolder) {
    if (!Lesson.Loaded || Lesson.OpenMode != kOpenModeLesson) return {};
    const uint8_t kind = Lesson.LessonHeader.MediaKind;
    if (kind != 1 && kind != 2) return {};
    const QString what = kind == 2 ? QStringLiteral("video") : QStringLiteral("sound");
    const QString path = LessonMediaSource(Lesson, WorkFolder);
    QString fault;
    // The size is tested before the duration so that a file of 0 bytes is reported as empty and
    // not as unreadable.
    if (path.isEmpty())
        fault = QStringLiteral("The lesson has no %1 file");
    else if (QFileInfo(path).size() == 0)
        fault = QStringLiteral("The lesson's %1 file is empty");
    else if (MediaFileDuration(path) <= 0.0)
        fault = QStringLiteral("The lesson's %1 file cannot be read");
    if (fault.isEmpty()) return {};
    // Both halves take the same word: kind 2 without a file gives "The lesson has no video file,
    // so the lesson plays without video."
    return fault.arg(what) + QStringLiteral(", so the lesson plays without %1.").arg(what);
}

vx::ZipProgressFn ExtractionPercent(std::function<void(int Percent)> Percent) {
    struct TState {
        int64_t Total = 0;
        int64_t Done = 0;
        // Below 0, so that a first report of 0 percent still passes the rising test.
        int Shown = -1;
    };
    // Held by shared pointer so that copies of the returned callable go on counting in one place.
    auto state = std::make_shared<TState>();
    return [state, Percent = std::move(Percent)](vx::ZipProgressKind Kind, const QString&, int64_t Size) {
        if (Kind == vx::ZipProgressKind::TotalSize2Process) {
            state->Total = Size;
            state->Done = 0;
        } else if (Kind == vx::ZipProgressKind::ProgressUpdate) {
            state->Done += Size;
        } else if (Kind == vx::ZipProgressKind::EndOfBatch) {
            // Ends at 100 even when the updates added up to less than the announced total.
            state->Done = state->Total;
        } else {
            return;
        }
        // Rounded down and capped: 299 of 300 bytes give 99, and updates beyond the total stay at
        // 100. A total of 0 counts as finished, which also avoids the division.
        const int percent =
            state->Total > 0 ? int(std::min<int64_t>(100, state->Done * 100 / state->Total)) : 100;
        // Shown is not reset by a new total, so one callable serves one extraction: after 100 it
        // reports nothing more.
        if (percent <= state->Shown) return;
        state->Shown = percent;
        Percent(percent);
    };
}

QString ExtractionCaption(const QString& Caption, int Percent) {
    return QStringLiteral("%1 (%2%)").arg(Caption).arg(Percent);
}

void CloseLesson(TOpenLesson& Lesson) {
    // OpenMode 0 and Loaded false make a later SaveLessonState return NotOpen, so a wanted
    // write-back must come before this.
    Lesson = TOpenLesson{};
}
