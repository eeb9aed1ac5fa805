/*
 * Chooses the server for the player's update check, prepares the shared update thread for it and
 * starts the separate updater. The server is the built-in address or one line of the stored list,
 * and the thread is given the path of that same list. Setting the thread up only fills its fields
 * and does not start it.
 */
#include "player/files/player_update.h"

#include "platform/programfolder.h"
#include "player/files/player_config.h"
#include "player/files/player_folders.h"
#include "whiteboard/documents/update_check.h"
#include "whiteboard/model/process_helpers.h"

#include <QDir>
#include <QFileInfo>

QString PlayerServerListPath() {
    // Plain joining: the data folder's text has to end with a separator.
    return PlayerDataFolder() + QStringLiteral("ServerList.dat");
}

QString PlayerUpdateServer(const TPlayerConfig& Config) {
    if (Config.UseDefaultServer) return QString::fromLatin1(kPlayerUpdateServer);
    return PlayerListServer(Config.ServerIndex);
}

QString PlayerListServer(int ServerIndex) {
    // Only -1 is replaced; other negative numbers reach the line lookup unchanged.
    return ServerOfLine(ReadServerListFile(PlayerServerListPath()), ServerIndex == -1 ? 0 : ServerIndex);
}

QString PlayerUpdateLanguageSection(int LanguageId) {
    // The player's server lists have no Bulgarian, Indonesian or Lithuanian sections, and
    // both Mongolian identifiers read the Mongolian one.
    if (LanguageId == 1026 || LanguageId == 1057 || LanguageId == 1063) return QStringLiteral("ENU");
    if (LanguageId == 2128) return QStringLiteral("MNN");
    return UpdateLanguageSection(LanguageId);
}

void SetUpPlayerUpdateThread(TUpdateThread& Thread, const QString& Server, const QString& OwnVersion,
                             int SystemLanguageId) {
    Thread.isGetList = false;
    Thread.UpdateServer = Server;
    Thread.OwnVersion = OwnVersion;
    Thread.LanguageID = SystemLanguageId;
    Thread.ServerListName = QString::fromLatin1(kPlayerServerListName);
    Thread.UpgradeName = QString::fromLatin1(kPlayerUpgradeName);
    // Only the section is mapped: for 1026 LanguageID stays 1026 while ListSection becomes "ENU".
    Thread.ListSection = PlayerUpdateLanguageSection(SystemLanguageId);
    Thread.ListPath = PlayerServerListPath();
}

QString PlayerUpdaterPath() {
    const QString path = QDir(vx::ProgramFolder()).filePath(QStringLiteral("Upkeeper"));
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? path : QString();
}

QStringList PlayerUpdaterArguments(const QString& Server) {
    return {QStringLiteral("2") + Server};
}

bool StartPlayerUpdater(const QString& Server) {
    const QString updater = PlayerUpdaterPath();
    // The updater is the installed program beside the player; nothing downloaded is run here.
    if (updater.isEmpty() || !IsUpdateServerAddress(Server)) return false;
    // Zero counts as not started; true does not tell how the update itself went.
    return StartChildProgram(updater, PlayerUpdaterArguments(Server)) != 0;
}
