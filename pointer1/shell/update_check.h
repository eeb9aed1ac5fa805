// The update check: the server list and the upgrade descriptor fetched from the update folder
// into a private temporary folder, and the version they announce compared with the program's.
#pragma once

#include "pointer1/edition/edition.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>

namespace vx::p1 {

constexpr int kMaxServers = 255;

using FileVersion = std::array<int, 4>;

// "%u.%u.%u.%u".
QString formatVersion(const FileVersion& v);
// The four parts of a "1.2.7.44" text (missing or unreadable parts are 0).
FileVersion parseVersion(const QString& text);
// New when any part is greater than the same part of `current`, each part on its own.
bool isNewVersion(const FileVersion& current, const QString& newVersion);

struct UpdateRequest {
    QString builtInFolder;                     // the built-in update folder address (ends with "/")
    int selectServer = 0;                      // "Select Server"
    QString languageCode;                      // section of the server list
    QString tempFolder;                        // where the downloads go (a private folder)
    FileVersion current{};                     // the program's version
    QString serverListFile;                    // "LucetraServer.inf"
    QString upgradeFile;                       // "LucetraUpgrade.inf"
    const std::atomic<bool>* cancel = nullptr; // set: the program is ending
};

struct UpdateResult {
    int serverCount = 0; // the list's Count; -1 when its file could not be made
    QStringList aliases, servers;
    bool fileError = false; // a downloaded file could not be made
    bool checked = false;   // a descriptor was read
    bool isNew = false;
    QString currentText, newVersion, checkedFolder;
};

// The whole check without a window (it may run on a worker thread): the server list, then the
// descriptor of the chosen folder.
UpdateResult runUpdateCheck(const UpdateRequest& request);

// Names of the edition's two files ("LucetraServer.inf", "LucetraUpgrade.inf").
QString serverListFileName(const Edition& edition);
QString upgradeFileName(const Edition& edition);

} // namespace vx::p1
