// ZIP archives of the board's projects and lessons on libzip: building an archive from the files
// of one folder (safely replacing the destination), reading single entries and extracting an
// archive into a folder with plain entry names only.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace vx {

// An archive could not be built, opened or read.
class ZipError : public std::runtime_error {
  public:
    explicit ZipError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// What a progress report says (the kinds the board's progress display tells apart).
enum class ZipProgressKind {
    TotalSize2Process, // Size: bytes the whole operation will process
    ProgressUpdate,    // Size: bytes processed since the previous update
    EndOfBatch,        // the operation is over
    NewFile,           // Name: the entry now being processed
};
using ZipProgressFn = std::function<void(ZipProgressKind Kind, const QString& Name, int64_t Size)>;

// A name that may be used as a file inside one folder: not empty, not "." or "..", without "/",
// "\" or NUL. Entries and listed names that are not plain are never used as paths.
bool IsPlainEntryName(const QString& Name);

// True when an entry of this name is stored without compression (pictures, media and archives,
// by extension and without regard to case); every other entry is deflated.
bool IsStoredEntryName(const QString& Name);

// Builds an archive of every regular file directly in Folder (no subfolders, no links; entry
// names are the file names) and puts it at Target. The archive is written under a temporary
// name in Target's folder and renamed over Target only when complete, so a failure leaves an
// existing Target as it was. Throws ZipError.
void ZipFolderFiles(const QString& Folder, const QString& Target, const ZipProgressFn& Progress = {});

// One entry to put into an archive: its plain name and its bytes.
struct TZipEntryData {
    QString Name;
    QByteArray Bytes;
};

// Puts the entries into an existing archive (deflated), replacing entries of the same name and
// adding the others at the end. Every other entry is copied as it stands (same compressed bytes,
// same CRC). The new archive is written beside the old one and renamed over it only when
// complete, keeping the old file's mode; on any failure the archive is unchanged. Throws
// ZipError (also for an entry name that is not plain).
void ZipReplaceEntries(const QString& Archive, const QList<TZipEntryData>& Entries);

// Removes what an interrupted build or rewrite of Archive left beside it: only the temporary
// files this program names itself (hidden, "." + name + "." + 8 hex digits + ".part", and
// libzip's file behind such a name), regular files of this user, never links. Never throws.
void RemoveStaleArchiveTemps(const QString& Archive);

// The names of the archive's entries, in archive order. Throws ZipError.
QStringList ZipEntryNames(const QString& Archive);
// The size each entry states for itself once extracted, by name. Throws ZipError.
QMap<QString, int64_t> ZipEntrySizes(const QString& Archive);

// The bytes of the entry named Name (at most MaxSize bytes are read). Throws ZipError when the
// archive cannot be read or has no such entry.
QByteArray ZipReadEntry(const QString& Archive, const QString& Name, int64_t MaxSize = 64 * 1024 * 1024);

// What an extraction did.
struct TZipExtractResult {
    QStringList Extracted; // plain names written into the folder
    QStringList Refused;   // entries left out: folder parts, "..", absolute paths, folders
};

// Bounds on an extraction, so that a small hostile archive cannot fill the disk.
struct TZipLimits {
    int64_t MaxEntryBytes = 0;   // an entry larger than this is refused (0: no bound)
    bool CheckFreeSpace = false; // refuse when the entries would not fit the folder's free space
};

// A bound of TZipLimits was hit; the message names the entry or the space needed.
class ZipLimitError : public ZipError {
  public:
    using ZipError::ZipError;
};

// The entry bound for an archive of ArchiveBytes: 100 times its size, at least 64 MiB and at
// most 1 GiB (no real project entry comes near it; a compression bomb does).
int64_t ZipEntryBoundFor(int64_t ArchiveBytes);

// Extracts the entries named in Only (every entry when Only is empty) into Folder, replacing
// files of the same name. Only entries with a plain name are written, each as a new regular file
// directly in Folder (an existing link of that name is replaced, never followed); the others
// are listed as refused. Throws ZipError when the archive cannot be opened or an entry cannot be
// read or written, and ZipLimitError when a bound is hit (checked on the sizes the archive
// states before anything is written, and again on the bytes really written); on either, the
// files this call wrote are removed again.
// With Threads above 1 the entries of a megabyte or more are extracted side by side with the
// others, on up to that many threads, each with its own handle on the archive; the files, the
// result and the error thrown are those of one thread extracting in archive order (the fault of
// the first entry that fails), and Progress is still called on the calling thread only.
TZipExtractResult ZipExtract(const QString& Archive, const QString& Folder, const QStringList& Only = {},
                             const ZipProgressFn& Progress = {}, const TZipLimits& Limits = {},
                             int Threads = 1);

} // namespace vx
