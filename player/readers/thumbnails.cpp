#include "player/readers/thumbnails.h"

#include "player/readers/lesson_archive.h"
#include "whiteboard/model/image_files.h"

#include "platform/numeric.h"

#include <QFile>
#include <QMetaObject>
#include <QPainter>

#include <cstdlib>
#include <exception>

namespace {

// The image list's design size and the note list's design width.
constexpr int kDesignThumbWidth = 281;
constexpr int kDesignThumbHeight = 210;
constexpr int kDesignListWidth = 325;
constexpr int kFittedInset = 30;

// The plain note picture as the cache entry when the drawn one could not be saved.
void CopyPlainNote(const QString& From, const QString& To) {
    if (From.isEmpty() || To.isEmpty()) return;
    QFile::remove(To);
    QFile::copy(From, To);
}

} // namespace

TDrawNoteList::TDrawNoteList(QObject* WindowContext, TThumbnailSink* Sink)
    : Context(WindowContext), Sink(Sink) {}

TDrawNoteList::~TDrawNoteList() {
    Stop();
}

bool TDrawNoteList::StartNoteThumbnails(TThumbnailJob Job, QStringList& CacheNoteList) {
    if (Busy.load()) return false;
    JoinThread(); // the thread of a build that has ended on its own
    // Set here, not in the thread, so that a second start right after this one is refused.
    Busy.store(true);
    Current = std::make_shared<TRun>();
    const bool isListUpdate = CacheNoteList.isEmpty();
    Worker =
        std::thread(&TDrawNoteList::Execute, this, std::move(Job), &CacheNoteList, Current, isListUpdate);
    return true;
}

void TDrawNoteList::Stop() {
    if (Current) {
        {
            std::lock_guard<std::mutex> lk(Current->Lock);
            Current->Stop.store(true);
        }
        Current->Wake.notify_all();
    }
    JoinThread();
    Current.reset();
    Busy.store(false);
}

void TDrawNoteList::JoinThread() {
    if (Worker.joinable()) Worker.join();
}

bool TDrawNoteList::Synchronize(const std::shared_ptr<TRun>& Run, std::function<void(TThumbnailSink&)> F) {
    QObject* ctx = Context.data();
    if (!ctx || !Sink) return false;
    auto done = std::make_shared<bool>(false); // guarded by Run->Lock
    TThumbnailSink* sink = Sink;
    // The call is posted with the lock held and runs only once it has taken the lock, so all
    // the builder did before (the cache list's new name) is visible to the window thread.
    std::unique_lock<std::mutex> lk(Run->Lock);
    QMetaObject::invokeMethod(
        ctx,
        [Run, F = std::move(F), done, sink] {
            {
                // A stopped build's late call does nothing: its lesson may be gone already.
                std::lock_guard<std::mutex> g(Run->Lock);
                if (Run->Stop.load()) return;
            }
            F(*sink);
            {
                std::lock_guard<std::mutex> g(Run->Lock);
                *done = true;
            }
            Run->Wake.notify_all();
        },
        Qt::QueuedConnection);
    Run->Wake.wait(lk, [&] { return *done || Run->Stop.load(); });
    return *done;
}

TDrawNoteList::TNoteResult TDrawNoteList::BuildNote(const TThumbnailJob& Job, int Index,
                                                    QStringList& CacheNoteList, const TRun& Run) {
    const QString name = Job.NoteList.at(Index);
    const QString source = WorkFile(Job.WorkFolder, name);
    QImage note = source.isEmpty() ? QImage() : QImage(source);
    if (note.isNull()) return TNoteResult::Unreadable;
    note = note.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Job.DrawNote) {
        try {
            Job.DrawNote(note, Index, Run.Stop);
        } catch (const std::exception&) {
            // The note is saved with what was drawn before the failure.
        }
    }
    if (Run.Stop.load()) return TNoteResult::Stopped;
    const QString target = WorkFile(Job.CacheFolder, name);
    if (!SaveBitmapAsJpeg(note, target)) CopyPlainNote(source, target);
    // Every note gets its entry, so the list never skips one.
    CacheNoteList.append(name);
    return TNoteResult::Built;
}

void TDrawNoteList::Execute(TThumbnailJob Job, QStringList* CacheNoteList, std::shared_ptr<TRun> Run,
                            bool isListUpdate) {
    if (isListUpdate) {
        for (int i = 0; i < Job.NoteList.size(); ++i) {
            // A note picture that cannot be read ends the build; the notes before it stay listed.
            if (BuildNote(Job, i, *CacheNoteList, *Run) != TNoteResult::Built) break;
            if (!Synchronize(Run, [](TThumbnailSink& s) { s.AddLastThumbnail(); })) break;
        }
        if (Job.SelectNoteAtEnd && !Run->Stop.load())
            Synchronize(Run, [](TThumbnailSink& s) { s.SetNoteIndex(); });
    } else {
        Synchronize(Run, [](TThumbnailSink& s) { s.FillNotesFromCache(); });
    }
    Busy.store(false);
}

QSize ThumbnailSize(int ViewChoice, int ListWidth) {
    if (ViewChoice == 0) {
        const int w = std::abs(vx::RoundHalfEven(double(ListWidth) * kDesignThumbWidth / kDesignListWidth) -
                               kFittedInset);
        const int h = std::abs(vx::RoundHalfEven(double(w) * kDesignThumbHeight / kDesignThumbWidth));
        return QSize(w, h);
    }
    if (ViewChoice == 1) return QSize(160, 120);
    return QSize();
}

QImage ThumbnailItemImage(const QString& CachedFile, QSize Size) {
    if (Size.isEmpty()) return QImage();
    QImage item(Size, QImage::Format_ARGB32_Premultiplied);
    item.fill(Qt::white);
    const QImage note(CachedFile);
    QPainter g(&item);
    if (!note.isNull())
        g.drawImage(QPoint(0, 0), note.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRect(0, 0, Size.width() - 1, Size.height() - 1));
    return item;
}

QString ThumbnailCaption(const QString& NoteTime, int K, int Count) {
    return QString("%1 %2 / %3").arg(NoteTime).arg(K).arg(Count);
}
