#include "player/files/recent_files.h"

#include "whiteboard/documents/text_lists.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString kRecentFiles = QStringLiteral("RecentFiles.dat");

} // namespace

TRecentFiles LoadRecentFiles(const QString& DataFolder) {
    TRecentFiles rows;
    const QString path = DataFolder + kRecentFiles;
    if (!QFileInfo::exists(path)) return rows;
    QStringList lines;
    try {
        lines = ReadTextList(path);
    } catch (const std::exception&) {
        return rows;
    }
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() != 3) continue;
        rows.push_back(TRecentFile{fields[0], fields[1], fields[2]});
    }
    return rows;
}

bool SaveRecentFiles(const QString& DataFolder, const TRecentFiles& Rows) {
    // UTF-8 with its byte-order mark: a lesson's path may hold any character, and the code page
    // would turn those it lacks into "?" and lose the lesson from the list. Reading tells the
    // encodings apart by the mark, so lists written in the code page still load.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const TRecentFile& row : Rows)
        bytes +=
            (row.Date + QLatin1Char(';') + row.FileName + QLatin1Char(';') + row.Folder).toUtf8() + "\r\n";
    QSaveFile out(DataFolder + kRecentFiles);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(bytes);
    return out.commit();
}

void UpdateRecentEntry(TRecentFiles& Rows, const QString& LessonPath, const QDate& Today) {
    const QString date = Today.toString(QStringLiteral("yyyy-MM-dd"));
    for (TRecentFile& row : Rows)
        if (row.Path() == LessonPath) {
            row.Date = date;
            return;
        }
    const QFileInfo info(LessonPath);
    QString folder = info.path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    Rows.push_back(TRecentFile{date, info.fileName(), folder});
}

void DeleteCheckedRecentFiles(TRecentFiles& Rows) {
    Rows.erase(std::remove_if(Rows.begin(), Rows.end(), [](const TRecentFile& r) { return r.Checked; }),
               Rows.end());
}
