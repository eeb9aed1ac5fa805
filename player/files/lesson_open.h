// Opening a lesson for the player: the choice by extension, the version probe and refusal, the
// extraction into a fresh work folder, the player-wide state of the open lesson and its caption.
#pragma once

#include "platform/zipfile.h"
#include "player/files/bookmarks.h"
#include "player/files/descriptor.h"
#include "player/files/player_folders.h"
#include "player/readers/lesson_header.h"

#include <QString>

#include <cstdint>
#include <functional>

// What OpenContents does with a path, by its extension (without regard to case).
enum class TContentsKind { None, Lesson, Descriptor };
TContentsKind ContentsKindOf(const QString& Path);

inline constexpr uint8_t kOpenModeLesson = 1;
inline constexpr uint8_t kOpenModeDescriptor = 2;

// The player-wide state of the open lesson.
struct TOpenLesson {
    uint8_t OpenMode = 0;      // 1 lesson file, 2 download descriptor
    uint8_t LessonVersion = 0; // reader code 1, 2, 3; 0 not supported
    QString LessonPath;        // the lesson file, or the descriptor in open mode 2
    QString DescriptorPath;    // the descriptor in open mode 2
    TLessonDescriptor Descriptor;
    TQWTInfo LessonHeader;
    // True only while the lesson of LessonPath is the one extracted into the work folder: a
    // refused or failed open clears it, and nothing is ever written back without it.
    bool Loaded = false;
    TBookmarkList Bookmarks;
};

// How an open ended.
enum class TOpenOutcome {
    Opened,      // extracted; the window loads the reader of LessonVersion and the media
    Unsupported, // version code 0: [Messages] 100, nothing extracted
    Failed,      // unreadable archive, missing header, bad version text, an entry that is no plain name
};
struct TOpenResult {
    TOpenOutcome Outcome = TOpenOutcome::Failed;
    QString Error; // for Failed: what the user is told
};

// Opens a lesson file (open mode 1): the probe, then for a supported version a fresh work
// folder, the extraction (plain entry names only, bounded) and the header and bookmarks.
// LessonPath becomes Path whatever the outcome (the caption and recent list show it), but only
// an Opened lesson is Loaded. The caller has written back the previous lesson's state before.
TOpenResult OpenLessonFile(TOpenLesson& Lesson, TPlayerFolders& Folders, const QString& Path,
                           const vx::ZipProgressFn& Progress = {});

// Opens a lesson downloaded through a descriptor (open mode 2): the archive at ArchivePath,
// with LessonPath and DescriptorPath the descriptor's path and the descriptor's fields kept.
TOpenResult OpenDownloadedLesson(TOpenLesson& Lesson, TPlayerFolders& Folders, const QString& DescriptorPath,
                                 const TLessonDescriptor& Descriptor, const QString& ArchivePath,
                                 const vx::ZipProgressFn& Progress = {});

// The main window's caption for the open lesson ("Scribora Player 4" while none is open).
QString LessonCaption(const TOpenLesson& Lesson);

// The media file of the extracted lesson: "$Audio.wma", else "$Audio.mp3" for sound, "$Video.wmv",
// else "$Video.mp4" for video; in open mode 2 the descriptor's media address. Empty for none.
QString LessonMediaSource(const TOpenLesson& Lesson, const QString& WorkFolder);

// What the user must be told about the open lesson's own sound or video file: missing, empty or
// not a media file that can be read (the lesson then plays without it). Empty when the file is
// fine, when the lesson has no media, and in open mode 2 (the media is on a server).
QString LessonMediaProblem(const TOpenLesson& Lesson, const QString& WorkFolder);

// A progress report for OpenLessonFile that tells Percent (0 to 100) of the bytes extracted, each
// value once, in rising order.
vx::ZipProgressFn ExtractionPercent(std::function<void(int Percent)> Percent);
// The progress window's caption while extracting: "<caption> (<percent>%)".
QString ExtractionCaption(const QString& Caption, int Percent);

// Forgets the open lesson (nothing is written).
void CloseLesson(TOpenLesson& Lesson);
