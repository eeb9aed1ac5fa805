/*
 * Finds the program's folder and resolves relative paths below a folder, first as spelled and then
 * part by part against the directory listings.
 */
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace vx {

QString ProgramFolder() {
    const QString home = qEnvironmentVariable("VANTORIX_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(home);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Without an application object: the executable's own link.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString FindPathNoCase(const QString& folder, const QString& relativePath) {
    // Only names inside the folder are looked up.
    const QStringList parts = relativePath.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QLatin1String("..")) || parts.contains(QLatin1String(".")))
        return {};
    // The exact spelling is tried first and saves listing every directory on the way.
    const QString exact = QDir(folder).filePath(parts.join(u'/'));
    if (QFileInfo::exists(exact)) return exact;
    QString current = folder;
    for (const QString& part : parts) {
        const QDir dir(current);
        // Also ends the search when an earlier part turned out to be a file.
        if (!dir.exists()) return {};
        QString found;
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            // An exact name wins even after a looser match: looking for "Language", a listing of
            // "LANGUAGE" then "Language" gives the second. Without an exact one, the first loose
            // match stays.
            if (entry == part) {
                found = entry;
                break;
            }
            if (found.isEmpty() && entry.compare(part, Qt::CaseInsensitive) == 0) found = entry;
        }
        if (found.isEmpty()) return {};
        current = dir.filePath(found);
    }
    return current;
}

} // namespace vx
