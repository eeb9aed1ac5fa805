// The pieces of one job of the virtual printer: its output folder, the exclusive creation of its
// files there, the Ghostscript command that renders the job into a multi-page TIFF file, the check
// of that file, and what the job's programs may say to the print server.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace vx::vprinter {

// Resolution of the printed pages (the board scales them to its own size).
inline constexpr int kTiffDpi = 150;
// The descriptor under which Ghostscript finds the already created output file.
inline constexpr int kOutputFd = 3;

// Opens the output folder Folder of the user Owner whose home is Home, creating the missing
// folders below the home (mode 0700). Each step from "/" is opened without following a link and
// must be a folder owned by root or by Owner that neither the group nor others may write to; the
// folder itself must be Owner's. The open folder's descriptor (the
// caller holds it and creates files only through it); -1 with Error otherwise.
int OpenOutputFolder(const QString& Home, const QString& Folder, uid_t Owner, QString* Error);

// Creates a new empty file Stem + Suffix (or Stem-2 + Suffix, -3, ... when taken) in the open
// folder FolderFd that did not exist before, mode 0600, never through a link. Its descriptor
// (read and write, closed on exec) and its name in Name; -1 with Error on failure.
int CreateExclusiveFile(int FolderFd, const QString& Stem, const QString& Suffix, QString* Name,
                        QString* Error);

// A job title as a plain file name stem: no folder part, no control or format characters (a
// right-to-left override would show the name reversed), at most 60 characters; "print" when
// nothing is left.
QString JobFileStem(const QString& Title, int JobId);

// The Ghostscript arguments (safe mode) that render Input (PDF or PostScript) into the 24-bit
// multi-page LZW-compressed TIFF file open as descriptor kOutputFd.
QStringList TiffArgs(const QString& Input);

// Whether the file open as Fd holds something and begins as a TIFF file does.
bool IsNonEmptyTiff(int Fd);

// One line a program of the job wrote to its standard error, as the print server may see it: a
// "DEBUG:" line (which only goes into the log), without control characters, so that no job can
// set printer states, alerts or the printer description. Program names the writer.
QByteArray DebugLine(const QString& Program, const QByteArray& Line);

} // namespace vx::vprinter
