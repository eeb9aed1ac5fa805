// Opening a lesson archive for the readers: the version probe on its header entry and the
// extraction of the whole archive into a fresh work folder, plain entry names only.
#pragma once

#include "platform/zipfile.h"
#include "player/readers/lesson_header.h"

#include <QString>

#include <cstdint>

// The reader code of the lesson (LessonVersionOf of its header's version), read from the entry
// "QWT.dat" alone. Throws vx::ZipError for an unreadable archive or a missing entry and
// EDocVersionError for a version that is not four numbers.
uint8_t ProbeLessonVersion(const QString& LessonPath);

// Extracts every entry with a plain name into WorkFolder (bounded by the archive's size and the
// folder's free space) and returns the header read from its "QWT.dat". Throws vx::ZipError
// (the files written are removed again) and std::runtime_error when the header is missing.
// Progress hears the extraction's reports.
TQWTInfo ExtractLesson(const QString& LessonPath, const QString& WorkFolder,
                       const vx::ZipProgressFn& Progress = {});

// WorkFolder + Name when Name is a plain file name (no folder part, no ".."); empty otherwise.
// Names taken from records and lists become paths only through this.
QString WorkFile(const QString& WorkFolder, const QString& Name);
