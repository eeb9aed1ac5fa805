/*
 * Fetches two small files in turn, a server list from the built-in folder and then an upgrade
 * descriptor from that folder or from the list entry the request selects, and compares the
 * announced version with the running one. Both downloads land in the request's temporary folder
 * and are read back as ini files. A failed list does not end the check; it only affects which
 * folder the second download uses.
 */
#include "pointer1/shell/update_check.h"

#include "platform/inifile.h"
#include "pointer1/shell/http_download.h"
#include "pointer1/shell/settings_file.h"

#include <QDir>

namespace vx::p1 {

namespace {

QString readKey(const QString& file, const QString& section, const QString& key, int maxChars) {
    TIniStringForm form;
    form.maxLength = maxChars;
    return TIniFile(file).ReadString(section, key, QString(), form);
}

} // namespace

QString formatVersion(const FileVersion& v) {
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

FileVersion parseVersion(const QString& text) {
    FileVersion v{};
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        v[static_cast<size_t>(i)] = SettingsFile::leadingInt(parts[i].trimmed(), 10);
    return v;
}

bool isNewVersion(const FileVersion& current, const QString& newVersion) {
    const FileVersion n = parseVersion(newVersion);
    for (size_t i = 0; i < 4; ++i)
        if (n[i] > current[i]) return true;
    return false;
}

QString serverListFileName(const Edition& edition) {
    return QLatin1String(edition.name) + QStringLiteral("Server.inf");
}

QString upgradeFileName(const Edition& edition) {
    return QLatin1String(edition.name) + QStringLiteral("Upgrade.inf");
}

UpdateResult runUpdateCheck(const UpdateRequest& r) {
    UpdateResult out;
    const QDir temp(r.tempFolder);
    const QString listFile = temp.filePath(r.serverListFile);
    const DownloadResult list = downloadToFile(r.builtInFolder + r.serverListFile, listFile, r.cancel);
    // A list that was not requested leaves the count at 0. The -1 set here passes the nonzero test
    // below but runs no loop turn, so a selected server then finds no entry.
    if (list.requested && !list.fileMade) {
        out.fileError = true;
        out.serverCount = -1;
    } else if (list.requested) {
        out.serverCount =
            SettingsFile::leadingInt(readKey(listFile, r.languageCode, QStringLiteral("Count"), 4));
    }
    QString folder = r.builtInFolder;
    if (out.serverCount != 0) {
        for (int n = 1; n <= out.serverCount && n <= kMaxServers; ++n) {
            out.aliases << readKey(listFile, r.languageCode, QStringLiteral("Alias%1").arg(n), 1023);
            out.servers << readKey(listFile, r.languageCode, QStringLiteral("Server%1").arg(n), 1023);
        }
        const int select = r.selectServer > kMaxServers ? 0 : r.selectServer;
        // The selection is 1-based, so 2 takes servers[1]. A selection past the entries read gives
        // an empty folder, not the built-in one.
        if (select > 0) folder = select <= out.servers.size() ? out.servers[select - 1] : QString();
    }
    out.checkedFolder = folder;
    out.currentText = formatVersion(r.current);
    const QString upgrade = temp.filePath(r.upgradeFile);
    const DownloadResult desc =
        downloadToFile(folder.isEmpty() ? QString() : folder + r.upgradeFile, upgrade, r.cancel);
    if (!desc.requested) return out;
    if (!desc.fileMade) {
        out.fileError = true;
        return out;
    }
    out.checked = true;
    out.newVersion = readKey(upgrade, QStringLiteral("Update"), QStringLiteral("NewVersion"), 9);
    out.isNew = isNewVersion(r.current, out.newVersion);
    return out;
}

} // namespace vx::p1
