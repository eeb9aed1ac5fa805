// The player's folders: the private temporary folder, the fresh work folder of each lesson, the
// two cache folders, the data folder, and the list of work folders that the next start cleans up.
#pragma once

#include <QString>

// Every folder ends with "/". Empty until set.
struct TPlayerFolders {
    QString TempFolder;   // the user's private temporary folder
    QString WorkFolder;   // TempFolder + "$" + "{GUID}" + "/", fresh for each lesson
    QString CacheFolder;  // TempFolder + "$tmp_ScriboraPlayer4Cache/"
    QString Cache2Folder; // TempFolder + "$tmp_ScriboraPlayer4Cache2/"
    QString DataFolder;   // the player's data folder (WorkFolder.dat, RecentFiles.dat)
};

// The private temporary folder with its "/" (vx::PrivateTempFolder); empty when there is none.
QString PlayerTempFolder();

// The player's data folder ("Scribora Player 4" in the user's data folder), made when missing,
// with its "/".
QString PlayerDataFolder();

// TempFolder and DataFolder set; the other three empty.
TPlayerFolders InitPlayerFolders();

// True for a work folder name the player makes: "$" followed by a GUID in registry form.
bool IsWorkFolderName(const QString& Name);

// Deletes the previous work folder, makes a fresh one (recorded in DataFolder's WorkFolder.dat)
// and makes both cache folders anew. Throws std::runtime_error "Cannot Create Work Folder!" or
// "Cannot Create Cache Folder!".
void CreateWorkFolders(TPlayerFolders& Folders);

// Deletes the work folders listed in WorkFolder.dat that earlier runs left behind (only plain
// work folder names directly in TempFolder, never a link) and leaves the list empty.
void DeleteOldWorkFolders(const TPlayerFolders& Folders);

// Deletes the work folder and both cache folders (when the main window goes).
void DeleteWorkFolders(TPlayerFolders& Folders);

// Deletes every file directly in Cache2Folder; subfolders stay, a file that cannot go is skipped.
void ClearCache2Folder(const TPlayerFolders& Folders);
