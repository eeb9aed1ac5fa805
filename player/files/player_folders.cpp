/*
 * Makes, records and removes the folders a run of the player works in. CreateWorkFolders gives
 * each lesson a new randomly named folder and adds its name to a list in the data folder;
 * DeleteOldWorkFolders goes through that list at the next start and empties it. Deletions by path
 * first check that a real folder stands there, so a link is not followed into someone else's
 * files. TempFolder and DataFolder must be set before the rest can work.
 */
#include "player/files/player_folders.h"

#include "platform/tempfolder.h"
#include "whiteboard/documents/text_lists.h"
#include "whiteboard/model/work_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <stdexcept>

namespace {

const QString kWorkFolderList = QStringLiteral("WorkFolder.dat");

// An empty folder stays empty: a slash added to it would name the root.
QString WithSlash(const QString& Folder) {
    return Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

// A folder that really is one (not a link to one elsewhere).
bool IsRealFolder(const QString& Path) {
    // isDir() follows a link to its target, so the link has to be ruled out separately.
    const QFileInfo info(Path);
    return info.isDir() && !info.isSymLink();
}

// Makes Folder afresh: whatever stood there is removed first.
bool MakeFreshFolder(const QString& Folder) {
    const QFileInfo info(Folder);
    // The link test comes before isDir(), which would be true for a link to a folder; remove()
    // takes away the link and leaves its target alone.
    if (info.isSymLink() || info.isFile())
        QFile::remove(Folder);
    else if (info.isDir())
        DeleteFolder(Folder);
    // mkdir() fails if something still stands there, so true means a new folder, open to its owner
    // alone.
    return QDir().mkdir(Folder) &&
           QFile::setPermissions(Folder,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList ReadWorkFolderList(const QString& DataFolder) {
    const QString path = DataFolder + kWorkFolderList;
    if (!QFileInfo::exists(path)) return {};
    try {
        return ReadTextList(path);
    } catch (const std::exception&) {
        // An unreadable list counts as empty, so it stops neither the start nor the opening of a
        // lesson.
        return {};
    }
}

} // namespace

QString PlayerTempFolder() {
    return vx::PrivateTempFolder();
}

QString PlayerDataFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = WithSlash(base) + QStringLiteral("Scribora Player 4/");
    QDir().mkpath(folder);
    return folder;
}

TPlayerFolders InitPlayerFolders() {
    TPlayerFolders f;
    f.TempFolder = PlayerTempFolder();
    f.DataFolder = PlayerDataFolder();
    return f;
}

bool IsWorkFolderName(const QString& Name) {
    // The anchored pattern has no room for a slash or "..", so a matching name appended to
    // TempFolder stays directly inside it.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\$\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return pattern.match(Name).hasMatch();
}

void CreateWorkFolders(TPlayerFolders& Folders) {
    if (Folders.TempFolder.isEmpty()) throw std::runtime_error("Cannot Create Work Folder!");
    if (!Folders.WorkFolder.isEmpty() && IsRealFolder(Folders.WorkFolder)) DeleteFolder(Folders.WorkFolder);
    // Must keep the form IsWorkFolderName accepts, or the next start would drop the name and leave
    // the folder behind.
    const QString name = QLatin1Char('$') + QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    const QString work = Folders.TempFolder + name;
    if (!MakeFreshFolder(work)) throw std::runtime_error("Cannot Create Work Folder!");
    Folders.WorkFolder = work + QLatin1Char('/');
    if (!Folders.DataFolder.isEmpty()) {
        // Recorded so that a run that ends abnormally leaves the folder only until the next start.
        QStringList list = ReadWorkFolderList(Folders.DataFolder);
        // Only the name is stored, not the path. Names of folders already deleted stay listed
        // until the next start, which finds no folder and skips them.
        list << name;
        WriteTextList(Folders.DataFolder + kWorkFolderList, list);
    }
    // These names are fixed, unlike the work folder's, so what the previous lesson cached is
    // removed here.
    for (QString* cache : {&Folders.CacheFolder, &Folders.Cache2Folder}) {
        const QString folder = Folders.TempFolder + (cache == &Folders.CacheFolder
                                                         ? QStringLiteral("$tmp_ScriboraPlayer4Cache")
                                                         : QStringLiteral("$tmp_ScriboraPlayer4Cache2"));
        if (!MakeFreshFolder(folder)) throw std::runtime_error("Cannot Create Cache Folder!");
        *cache = folder + QLatin1Char('/');
    }
}

void DeleteOldWorkFolders(const TPlayerFolders& Folders) {
    if (Folders.DataFolder.isEmpty()) return;
    const QString listPath = Folders.DataFolder + kWorkFolderList;
    if (!QFileInfo::exists(listPath)) return;
    const QStringList lines = ReadWorkFolderList(Folders.DataFolder);
    if (!Folders.TempFolder.isEmpty()) {
        for (const QString& raw : lines) {
            const QString name = raw.trimmed();
            // Only folders the player made itself, directly in its own temporary folder: a line
            // that names anything else is dropped from the list and touches nothing.
            if (!IsWorkFolderName(name)) continue;
            const QString folder = Folders.TempFolder + name;
            if (IsRealFolder(folder)) DeleteFolder(folder);
        }
    }
    // Emptied even when TempFolder is unknown or a line was skipped, so no line is tried twice.
    WriteTextList(listPath, {});
}

void DeleteWorkFolders(TPlayerFolders& Folders) {
    // Pointers, so that clear() empties the caller's fields; a second call then finds nothing to
    // delete.
    for (QString* folder : {&Folders.WorkFolder, &Folders.CacheFolder, &Folders.Cache2Folder}) {
        if (!folder->isEmpty() && IsRealFolder(*folder)) DeleteFolder(*folder);
        folder->clear();
    }
}

void ClearCache2Folder(const TPlayerFolders& Folders) {
    // The folder itself is kept, so Cache2Folder stays valid for further use.
    if (Folders.Cache2Folder.isEmpty() || !IsRealFolder(Folders.Cache2Folder)) return;
    DeleteFolderFiles(Folders.Cache2Folder);
}
