// The note-thumbnail builder: a worker thread that draws each note's events onto its picture,
// saves it into the cache folder, records it in the cache list and hands each finished note to
// the window thread. At most one build runs; opening another lesson stops and joins it first.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// What the window thread does with the builder's results. Every call runs on the window thread
// while the builder waits, so the cache list may be read there without locks.
class TThumbnailSink {
  public:
    virtual ~TThumbnailSink() = default;
    // The newest note's picture is the last name of the cache list.
    virtual void AddLastThumbnail() = 0;
    // The cache list already held the lesson's notes: the whole list is shown from it.
    virtual void FillNotesFromCache() = 0;
    // A format 4.3 build has ended: the current note's entry is selected.
    virtual void SetNoteIndex() = 0;
};

// Draws the events of note Index onto its picture, on the builder's thread. It reads the open
// lesson's lists only, never the window's drawing state, and returns early once Stop is set.
using TNoteDrawer = std::function<void(QImage& NoteBmp, int Index, const std::atomic<bool>& Stop)>;

// One build: the lesson's folders and notes and the drawing of its format.
struct TThumbnailJob {
    QString WorkFolder;  // ends in '/'
    QString CacheFolder; // ends in '/'
    QStringList NoteList;
    TNoteDrawer DrawNote;
    // Format 4.3 selects the current note once the build ends; the 4.1 formats do not.
    bool SelectNoteAtEnd = false;
};

class TDrawNoteList {
  public:
    // Sink's calls are delivered through WindowContext's event loop (an object of the window
    // thread); both outlive the builder or are destroyed after it.
    TDrawNoteList(QObject* WindowContext, TThumbnailSink* Sink);
    ~TDrawNoteList();
    TDrawNoteList(const TDrawNoteList&) = delete;
    TDrawNoteList& operator=(const TDrawNoteList&) = delete;

    // Starts a build of Job; CacheNoteList is the open lesson's cache list, to which each built
    // note is appended. When it is empty the notes are drawn; otherwise the list is only shown
    // from it. Refused (False) while a build runs. Job and the lists its drawer reads must stay
    // unchanged until the build ends or Stop returns.
    bool StartNoteThumbnails(TThumbnailJob Job, QStringList& CacheNoteList);
    // Ends a running build after its current event and waits for the thread; the note being
    // drawn is neither saved nor listed. Call before the lesson's lists change or go away.
    void Stop();
    // A build is running (set from its start until its thread's last step).
    bool ThumbnailsBusy() const { return Busy.load(); }

  private:
    // One build's stop flag and the wake-up of its waits for the window thread.
    struct TRun {
        std::mutex Lock;
        std::condition_variable Wake;
        std::atomic<bool> Stop{false};
    };
    enum class TNoteResult { Built, Stopped, Unreadable };

    void Execute(TThumbnailJob Job, QStringList* CacheNoteList, std::shared_ptr<TRun> Run, bool isListUpdate);
    TNoteResult BuildNote(const TThumbnailJob& Job, int Index, QStringList& CacheNoteList, const TRun& Run);
    // Runs F on the window thread and waits for it; False when the build was stopped meanwhile
    // (F then never runs).
    bool Synchronize(const std::shared_ptr<TRun>& Run, std::function<void(TThumbnailSink&)> F);
    void JoinThread();

    QPointer<QObject> Context;
    TThumbnailSink* Sink;
    std::atomic<bool> Busy{false};
    std::shared_ptr<TRun> Current;
    std::thread Worker;
};

// The fitted thumbnail size of the note list: view choice 0 fits the list's width, 1 is
// 160 x 120; 2 (details) and others have no pictures (an empty size).
QSize ThumbnailSize(int ViewChoice, int ListWidth);
// The list entry's picture: the cached note stretched to Size with a 1-pixel black frame; a
// blank framed picture when the file cannot be read.
QImage ThumbnailItemImage(const QString& CachedFile, QSize Size);
// "<note time> <k> / <count>".
QString ThumbnailCaption(const QString& NoteTime, int K, int Count);
