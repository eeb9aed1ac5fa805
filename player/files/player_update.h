// The player's update check: the board's update thread run with the player's descriptor names
// and language sections, and the hand-over to the outside updater beside the program.
#pragma once

#include "whiteboard/documents/update_thread.h"

#include <QString>
#include <QStringList>

inline constexpr const char* kPlayerServerListName = "ScriboraPlayer4Server.inf";
inline constexpr const char* kPlayerUpgradeName = "ScriboraPlayerUpgrade.inf";

// The built-in update folder address (ending with "/"), a setting of the build.
inline constexpr const char* kPlayerUpdateServer = "http://update.vantorix.com/ScriboraPlayer4/";

struct TPlayerConfig;

// The update folder in effect: the built-in one with UseDefaultServer, else the address of
// line ServerIndex of ServerList.dat (-1 taken as 0); empty when that line is missing or unfit.
QString PlayerUpdateServer(const TPlayerConfig& Config);
// The address of line ServerIndex of the player's ServerList.dat (-1 taken as 0); empty when the
// list or that line is missing or unfit.
QString PlayerListServer(int ServerIndex);

// The player's ServerList.dat: in its data folder, since the folder of the programs holds the
// board's list of the same name.
QString PlayerServerListPath();

// The server list section for a language identifier ("ENU" for every one not listed).
QString PlayerUpdateLanguageSection(int LanguageId);

// Sets a thread up for the player's check: its descriptor names, section, server and version.
void SetUpPlayerUpdateThread(TUpdateThread& Thread, const QString& Server, const QString& OwnVersion,
                             int SystemLanguageId);

// The updater "Upkeeper" beside the program; empty when it is not there (or not executable).
QString PlayerUpdaterPath();
// The updater's one argument: "2" followed directly by the server address.
QStringList PlayerUpdaterArguments(const QString& Server);
// Starts the updater (no shell) when it exists and Server is an http(s) address; false otherwise.
bool StartPlayerUpdater(const QString& Server);
