// The pieces of one job of the virtual printer: its output folder, the exclusive creation of its
// files there, and the Ghostscript command that renders the job into a multi-page TIFF file.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace vx::vprinter {

// Resolution of the printed pages (the board scales them to its own size).
inline constexpr int kTiffDpi = 150;

// Creates Folder when missing (mode 0700) and checks that it is a folder of Owner, reached
// without a link at its last step. False with Error otherwise.
bool PrepareOutputFolder(const QString& Folder, uid_t Owner, QString* Error);

// Creates a new empty file Folder/Stem + Suffix (or Stem-2 + Suffix, -3, ... when taken) that did
// not exist before, mode 0600, never through a link. Its path; empty with Error on failure.
QString CreateExclusiveFile(const QString& Folder, const QString& Stem, const QString& Suffix,
                            QString* Error);

// A job title as a plain file name stem: no folder part, no control characters, at most 60
// characters; "print" when nothing is left.
QString JobFileStem(const QString& Title, int JobId);

// The Ghostscript arguments (safe mode) that render Input (PDF or PostScript) into the 24-bit
// multi-page LZW-compressed TIFF file Output.
QStringList TiffArgs(const QString& Input, const QString& Output);

} // namespace vx::vprinter
