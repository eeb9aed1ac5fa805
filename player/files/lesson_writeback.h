// Writing the bookmarks and the view position back into the open lesson's archive.
#pragma once

#include "player/files/lesson_open.h"

// How a write-back ended.
enum class TWriteBackOutcome {
    Written,     // the archive holds the new Bookmark.dat (and ViewTime.dat)
    NotOpen,     // no lesson file loaded (none, refused, failed, or open mode 2): nothing written
    NotWritable, // the lesson file is missing or read-only: nothing written
    Failed,      // the archive could not be rewritten: it stays as it was
};

// Writes Bookmark.dat (and, with UsePlayPos, ViewTime.dat holding SeekSeconds) into the work
// folder and replaces those entries in the lesson archive. The archive is rewritten beside
// itself and renamed over the old one only when complete; every other entry keeps its bytes.
TWriteBackOutcome SaveLessonState(const TOpenLesson& Lesson, const QString& WorkFolder, double SeekSeconds,
                                  bool UsePlayPos);
