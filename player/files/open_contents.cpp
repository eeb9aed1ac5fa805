/*
 * Runs the player's files from start to close and keeps the order in which one lesson gives way to
 * the next. TPlayerFiles is the state passed through: the start fills it, each open writes back
 * its current lesson before replacing it, and the close saves and then clears it. A descriptor can
 * be opened in one call, or downloaded elsewhere and finished by OpenDownloadedContents, with the
 * same steps after the download.
 */
#include "player/files/open_contents.h"

#include "player/files/lesson_writeback.h"

TPlayerFiles StartPlayerFiles(const QString& ConfigPath) {
    TPlayerFiles files;
    files.Folders = InitPlayerFolders();
    // Must run before this run makes a work folder, since it deletes the real folders named in the
    // list.
    DeleteOldWorkFolders(files.Folders);
    files.Config = LoadPlayerConfig(ConfigPath);
    files.RecentFiles = LoadRecentFiles(files.Folders.DataFolder);
    return files;
}

TContentsResult OpenContents(TPlayerFiles& Files, const QString& Path, double SeekSeconds,
                             const TLessonDownloadOptions& Download, const vx::ZipProgressFn& Progress) {
    TContentsResult result;
    result.Kind = ContentsKindOf(Path);
    switch (result.Kind) {
    case TContentsKind::Lesson:
        // Opening replaces LessonPath and can delete the work folder, so the write-back needs the
        // old state first. Reopening the same lesson thus reads the bookmarks just saved.
        SaveLessonState(Files.Lesson, Files.Folders.WorkFolder, SeekSeconds, Files.Config.UsePlayPos);
        result.Open = OpenLessonFile(Files.Lesson, Files.Folders, Path, Progress);
        UpdateRecentEntry(Files.RecentFiles, Path);
        result.Attempted = true;
        break;
    case TContentsKind::Descriptor: {
        TLessonDescriptor descriptor;
        const QString local =
            OpenDownloadDescriptor(Path, descriptor, DescriptorKeyOf(Files.Config), Download);
        // The current lesson is still untouched here, and Attempted stays false.
        if (local.isEmpty()) break;
        SaveLessonState(Files.Lesson, Files.Folders.WorkFolder, SeekSeconds, Files.Config.UsePlayPos);
        result.Open = OpenDownloadedLesson(Files.Lesson, Files.Folders, Path, descriptor, local, Progress);
        result.Attempted = true;
        break;
    }
    case TContentsKind::None:
        break;
    }
    return result;
}

TContentsResult OpenDownloadedContents(TPlayerFiles& Files, const QString& DescriptorPath,
                                       const TLessonDescriptor& Descriptor, const QString& Local,
                                       double SeekSeconds, const vx::ZipProgressFn& Progress) {
    TContentsResult result;
    result.Kind = TContentsKind::Descriptor;
    if (Local.isEmpty()) return result;
    SaveLessonState(Files.Lesson, Files.Folders.WorkFolder, SeekSeconds, Files.Config.UsePlayPos);
    result.Open =
        OpenDownloadedLesson(Files.Lesson, Files.Folders, DescriptorPath, Descriptor, Local, Progress);
    result.Attempted = true;
    return result;
}

void ClosePlayerFiles(TPlayerFiles& Files, double SeekSeconds, const QString& ConfigPath) {
    // Comes first because it needs the work folder's path and the loaded lesson, which the last
    // two calls clear.
    SaveLessonState(Files.Lesson, Files.Folders.WorkFolder, SeekSeconds, Files.Config.UsePlayPos);
    SaveRecentFiles(Files.Folders.DataFolder, Files.RecentFiles);
    SavePlayerConfig(Files.Config, ConfigPath);
    DeleteWorkFolders(Files.Folders);
    CloseLesson(Files.Lesson);
}
