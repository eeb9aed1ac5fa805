// RecentFiles.dat: the lessons played lately, one "YYYY-MM-DD;file name;folder/" line each.
#pragma once

#include <QDate>
#include <QString>
#include <QVector>

// One row of the recent-file page.
struct TRecentFile {
    QString Date;     // "YYYY-MM-DD" of the last play
    QString FileName; // the lesson's file name
    QString Folder;   // its folder, with a trailing "/"
    bool Checked = false;

    QString Path() const { return Folder + FileName; }
};
using TRecentFiles = QVector<TRecentFile>;

// The rows of DataFolder + "RecentFiles.dat"; a line without exactly three fields is dropped.
TRecentFiles LoadRecentFiles(const QString& DataFolder);

// Replaces RecentFiles.dat with the rows (UTF-8 with a byte-order mark, written whole or not at
// all); false on failure. Lists in the ANSI code page are read as well.
bool SaveRecentFiles(const QString& DataFolder, const TRecentFiles& Rows);

// The row of LessonPath (compared exactly) gets Today; without one a row is appended.
void UpdateRecentEntry(TRecentFiles& Rows, const QString& LessonPath,
                       const QDate& Today = QDate::currentDate());

// Removes every checked row (the lesson files stay).
void DeleteCheckedRecentFiles(TRecentFiles& Rows);
