// The user's temporary folder, the three work folders of the open document and the folder
// operations the board runs inside them.
#pragma once

#include <QString>

// TempFolder := the user's private temporary folder ("/" at the end; empty when none can be had).
void InitTempFolder();

// The folder inside SaveFolder that holds the journal of a lesson being recorded; a staging
// folder that holds one is an interrupted recording.
inline constexpr const char* kRecordingJournalFolder = "$Journal";
// Interrupted recordings are kept under this prefix inside TempFolder, followed by a number.
inline constexpr const char* kInterruptedRecordingPrefix = "$tmp_Scribora4_rec";

// The folder of the recordings being made ("/" at the end; empty when none can be had): private
// to the user like TempFolder, but on disk (the user's state folder), so a lesson being recorded
// survives a power cut or a forced log-out, which empty the runtime folder behind TempFolder.
QString RecordingsFolder();
// A new folder of its own inside RecordingsFolder for one recording's media and journal ("/" at
// the end; empty when none can be made).
QString MakeRecordingFolder();
// Marks Folder (one of MakeRecordingFolder) as recorded into by this process until the returned
// descriptor is closed (a killed process lets go of it too); -1 when it cannot.
int LockRecordingFolder(const QString& Folder);
// True while a running board (this one, another session or another machine sharing the home)
// records into Folder: its recording is not interrupted and must be left alone.
bool RecordingFolderInUse(const QString& Folder);

// Makes WorkFolder ("$tmp_Scribora4"), SaveFolder ("$tmp_Scribora4_save") and CacheFolder
// ("$tmp_CacheNote") afresh inside TempFolder, deleting an old one first; an old SaveFolder that
// holds an interrupted recording is moved aside (kInterruptedRecordingPrefix) instead. Throws
// std::runtime_error "Cannot Create Work Area!" (first two) or "Cannot Create Cache Area!"
// (third) when one cannot be made; the folders made so far stay.
void CreateWorkFolders();

// Moves a staging folder that holds the journal of an interrupted lesson recording aside
// (kInterruptedRecordingPrefix and a number); true when it did.
bool KeepInterruptedRecording(const QString& SaveFolderPath);

// Deletes the three work folders (and a staging folder of an open) at a normal close, so the
// note pictures of a closed document do not stay behind. Never throws.
void RemoveWorkFolders();

// Deletes Folder with everything in it; a trailing "/" is dropped first. Only folders strictly
// inside the user's private temporary folder (where TempFolder points) or RecordingsFolder are
// deleted: an empty
// path, "/", the home folder, the temporary folder itself and anything outside are refused.
// Links inside are removed, never followed; a file in the folder's place is removed too.
// True on success; never throws.
bool DeleteFolder(const QString& Folder);

// Deletes every file directly inside Folder (links as links); subfolders stay, failures are
// ignored. An empty Folder is refused.
void DeleteFolderFiles(const QString& Folder);
