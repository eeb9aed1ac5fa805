// The journal of a lesson being recorded, and the recovery of a lesson whose recording ended
// with the program (a crash, a kill, a forced log-out): the record files are kept on disk beside
// the lesson's media as they are made, and the next start turns them into a lesson archive.
#pragma once

#include "whiteboard/documents/doc_headers.h"
#include "whiteboard/documents/html5_library.h"
#include "whiteboard/model/event_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

// What a recovery needs that the records do not hold, written once when the recording starts.
struct TJournalHeader {
    QString LessonFileName;   // where the lesson would have gone
    TQWTWideInfo LessonInfo;  // its header so far (media kind, video size, start note and event)
    QByteArray ProjectHeader; // the encoded QWP.dat of the board at the start
    QStringList ExtraFiles;   // the logo and background files the headers name (full paths)
};

// Keeps the record files of slot lists in Folder (made with mode 0700): each file only grows by
// what was added since the last flush while the lists only grew, and is replaced whole (through
// a temporary file and a rename) when something before its end changed. The details go to disk
// before the masters that name them, so a master on disk always has its strokes. Every flush
// makes what it wrote durable (the files' data, and the folder after a create or a rename).
class TLessonJournal {
  public:
    explicit TLessonJournal(const QString& Folder);
    // Writes the header files and the note pictures so far. False when the folder cannot be used.
    bool Begin(const TJournalHeader& Header);
    // Brings the files in line with the lists, the note list and the inserted pictures (linked
    // from WorkFolder, which replaces its files and never rewrites them). False on a write error.
    bool Flush(TEventModel& M, const QStringList& Notes, const QString& WorkFolder);
    // Removes the journal folder.
    void Discard();
    const QString& Folder() const { return FFolder; }

  private:
    bool WriteFile(const QString& Name, const QByteArray& Bytes);
    bool SyncNames();
    QString FFolder;
    bool FNamesChanged = false;
    std::map<QString, QByteArray> FOnDisk;
};

// The interrupted recordings (folders, "/" at the end): those set aside in TempFolder, then the
// folders of RecordingsFolder that still hold a journal and that no running board records into,
// oldest first.
QStringList FindInterruptedRecordings(const QString& TempFolder, const QString& RecordingsFolder = {});

// The lesson file an interrupted recording was meant for (empty when unreadable).
QString InterruptedLessonFileName(const QString& Folder);

struct TRecoveryOptions {
    QStringList FallbackFolders; // tried in order when the lesson's own folder cannot take it
    THtml5Tracker Tracker;       // of the lesson's HTML5 page
};

struct TRecoveryResult {
    QString LessonPath;        // the lesson written; empty when none could be
    QString Error;             // why not, for the user
    bool MediaMissing = false; // the lesson has no usable sound or video (told to the user)
    int Masters = 0;           // events recovered
};

// Makes a lesson archive of the interrupted recording in Folder: the records cut at the last
// event on disk, its note pictures, its media made whole again (what was recorded up to the end),
// its header with the recorded length, and its HTML5 page. The lesson goes where it was meant
// to go (a name of its own beside an existing file), else into the first fallback folder that
// takes it. Folder itself is left as it is.
TRecoveryResult RecoverInterruptedLesson(const QString& Folder, const TRecoveryOptions& Options);
