// The player's files of one run and the open of a lesson or descriptor in the order the player
// keeps: the current lesson written back first, the new one opened, the recent list dated.
#pragma once

#include "player/files/lesson_download.h"
#include "player/files/lesson_open.h"
#include "player/files/player_config.h"
#include "player/files/recent_files.h"

// Everything the player keeps on disk for one run.
struct TPlayerFiles {
    TPlayerFolders Folders;
    TOpenLesson Lesson;
    TRecentFiles RecentFiles;
    TPlayerConfig Config;
};

// At the main window's creation: the folders set, what earlier runs left removed, the settings
// (from ConfigPath) and the recent list read.
TPlayerFiles StartPlayerFiles(const QString& ConfigPath = PlayerConfigPath());

// What OpenContents did.
struct TContentsResult {
    TContentsKind Kind = TContentsKind::None;
    bool Attempted = false; // false: nothing changed (another extension, or nothing was downloaded)
    TOpenResult Open;       // when Attempted: Unsupported asks for [Messages] 100, Failed for Open.Error
};

// Opens Path by its extension. A lesson file: the current lesson's bookmarks and view position
// (SeekSeconds) are written back, the lesson is opened and its recent entry dated (also when it
// was refused, as the caption names it). A descriptor: its lesson is downloaded first, and only
// when that yields a file is the current state written back and the download opened; downloaded
// lessons never enter the recent list. The caller has stopped and closed the media before.
// Throws std::runtime_error for a descriptor that cannot be read.
TContentsResult OpenContents(TPlayerFiles& Files, const QString& Path, double SeekSeconds,
                             const TLessonDownloadOptions& Download = {},
                             const vx::ZipProgressFn& Progress = {});

// The second half of a descriptor's open, for a window that downloads on a worker thread
// (OpenDownloadDescriptor there, with Cancel and Progress): the current state written back and
// the downloaded lesson at Local opened in open mode 2. Nothing happens when Local is empty.
TContentsResult OpenDownloadedContents(TPlayerFiles& Files, const QString& DescriptorPath,
                                       const TLessonDescriptor& Descriptor, const QString& Local,
                                       double SeekSeconds, const vx::ZipProgressFn& Progress = {});

// At the main window's close: the open lesson's state written back, the recent list and the
// settings (to ConfigPath) saved, the work folders deleted.
void ClosePlayerFiles(TPlayerFiles& Files, double SeekSeconds,
                      const QString& ConfigPath = PlayerConfigPath());
