// The note cache: every note as last shown (paper, objects, logo) in the cache folder, so that
// switching notes costs one picture save and one load. After an open it is filled on worker
// threads while the first note is already on the board; a note not filled yet is replayed when
// it is shown.
#include "whiteboard/board/canvas.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/model/work_folders.h"
#include "whiteboard/render/note_replay.h"
#include "whiteboard/render/replay_graph.h"
#include "whiteboard/widgets/note_canvas_helpers.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/progress_window.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProgressBar>
#include <QScrollBar>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace {

void ShowCacheProgress(bool Show, int Position) {
    if (Show && frmProgress) {
        frmProgress->ProgressBar->setValue(Position);
        QCoreApplication::processEvents();
    }
}

// What the cache pictures are drawn from: each note's objects with their details (slot by slot,
// in list order; a name standing on several lines belongs to the first) and every stroke's
// points by event.
struct TNoteSources {
    struct TObject {
        const TEventMaster* Master;
        const TEventDetail* Detail;
    };
    std::vector<std::vector<TObject>> ObjectsOfNote;
    TStrokePointIndex Points;

    TNoteSources(const TEventModel& M, const QStringList& Notes) : ObjectsOfNote(size_t(Notes.size())) {
        QHash<QString, int> noteOfName;
        for (int i = int(Notes.size()) - 1; i >= 0; --i)
            noteOfName.insert(Notes[i], i);
        const TDetailLookup details(M);
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& em : M.EMLists[slot]) {
                if (em->Kind == ekNone) continue;
                const int i = noteOfName.value(em->NoteName + QStringLiteral(".bmp"), -1);
                if (i >= 0) ObjectsOfNote[size_t(i)].push_back({em.get(), details.OfMaster(em.get())});
            }
        // The replay finds each stroke's points through this index (as a full redraw does),
        // not by scanning the slot's every point per stroke.
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& fp : M.FreePtsLists[slot])
                Points[slot][fp->EventID].push_back(fp.get());
    }

    // Note i's cache picture: its paper, its objects, the logo; a renderer of its own, so that
    // notes can be drawn side by side. Null when the paper cannot be read.
    QImage Picture(const TEventModel& M, int i, const QString& Work, const QString& Note,
                   const TInfo& Config) const {
        QImage bitmap = ReadPictureFile(Work + Note);
        if (bitmap.isNull()) return bitmap;
        TNoteRenderer renderer;
        for (const TObject& o : ObjectsOfNote[size_t(i)])
            renderer.DrawObject(M, *o.Master, o.Detail, IsNoteOf(*o.Master, Note), bitmap, Work, &Points);
        renderer.DrawLogo(bitmap, Config.LogoFile, Config.LogoPos, Config.LogoTrans);
        return bitmap;
    }
};

// The file a worker writes a finished cache picture to, beside the one it becomes.
QString FillFileOf(const QString& Cache, const QString& Note) {
    return Cache + QStringLiteral(".fill-") + Note;
}

} // namespace

// Fills the cache pictures of a project's notes on a few threads of its own. The workers read
// only their own copy of the records and the note pictures, and each writes a picture file of
// its own beside the cache picture; the window thread moves them into place (TakeFilledNotes),
// so no worker touches the board. At most Threads note pictures are in memory at once.
class TNoteCacheFill {
  public:
    TNoteCacheFill(std::unique_ptr<TEventModel> Snapshot, QStringList Notes, QString Work, QString Cache,
                   TInfo Config, int Threads, std::function<void()> Wake)
        : FModel(std::move(Snapshot)), FNotes(std::move(Notes)), FWork(std::move(Work)),
          FCache(std::move(Cache)), FConfig(std::move(Config)), FThreads(Threads), FWake(std::move(Wake)),
          FDone(size_t(FNotes.size()), false) {}
    ~TNoteCacheFill() {
        Stop();
        for (const auto& [note, file] : TakeFinished())
            QFile::remove(file);
    }
    TNoteCacheFill(const TNoteCacheFill&) = delete;
    TNoteCacheFill& operator=(const TNoteCacheFill&) = delete;

    // Starts the workers on every note not done yet: the notes after First, then those before.
    void Start(int First) {
        Stop();
        std::vector<int> order;
        const int n = int(FNotes.size());
        for (int k = 1; k <= n; ++k) {
            const int i = (First + k) % n;
            if (!FDone[size_t(i)]) order.push_back(i);
        }
        if (order.empty()) return;
        FStop = false;
        FRunning = true;
        FLead = std::thread([this, order = std::move(order)] {
            try {
                if (!FSources) FSources = std::make_unique<TNoteSources>(*FModel, FNotes);
                ForEachNoteFile(
                    int(order.size()), [&](int k) { Fill(order[size_t(k)]); }, FThreads);
            } catch (const std::exception& e) {
                // Out of memory for the index: the notes are replayed when they are shown.
                TraceLine(QStringLiteral("Note cache: ") + QString::fromStdString(e.what()));
            }
            FRunning = false;
            FWake();
        });
    }
    // Stops the workers after the notes they are drawing and joins them.
    void Stop() {
        FStop = true;
        if (FLead.joinable()) FLead.join();
        FRunning = false;
    }
    // Waits for the workers to end.
    void Join() {
        if (FLead.joinable()) FLead.join();
    }
    bool Running() const { return FRunning; }
    bool Complete() const {
        std::lock_guard<std::mutex> g(FLock);
        return std::all_of(FDone.begin(), FDone.end(), [](bool d) { return d; });
    }
    // The notes finished since the last call, with the files their pictures are in.
    std::vector<std::pair<QString, QString>> TakeFinished() {
        std::lock_guard<std::mutex> g(FLock);
        return std::exchange(FFinished, {});
    }

  private:
    void Fill(int i) {
        if (FStop) return;
        const QString& note = FNotes.at(i);
        const QString file = FillFileOf(FCache, note);
        try {
            const QImage picture = FSources->Picture(*FModel, i, FWork, note, FConfig);
            // A note whose paper cannot be read is left to the replay when it is shown.
            if (!picture.isNull()) SaveDerivedNoteBitmap(picture, file);
            std::lock_guard<std::mutex> g(FLock);
            FDone[size_t(i)] = true;
            if (!picture.isNull()) FFinished.emplace_back(note, file);
        } catch (const std::exception& e) {
            TraceLine(QStringLiteral("Note cache: ") + QString::fromStdString(e.what()));
            std::lock_guard<std::mutex> g(FLock);
            FDone[size_t(i)] = true;
        }
        FWake();
    }

    const std::unique_ptr<TEventModel> FModel;
    const QStringList FNotes;
    const QString FWork, FCache;
    const TInfo FConfig;
    const int FThreads;
    const std::function<void()> FWake;
    std::unique_ptr<TNoteSources> FSources; // made by the first start's lead thread
    std::thread FLead;
    std::atomic<bool> FStop{false}, FRunning{false};
    mutable std::mutex FLock;
    std::vector<bool> FDone; // guarded by FLock
    std::vector<std::pair<QString, QString>> FFinished;
};

void TfrmCanvas::ShowOperationError(const std::exception& E) {
    DisplayMsg(QString::fromStdString(E.what()), vx::MB_ICONERROR, vx::MB_OK);
}

void TfrmCanvas::FitPaintBoxToNote() {
    if (!pb || !ScrollBox1) return;
    pb->resize(MemBMP.size());
    // A note as high as the screen needs no vertical scrolling; taller notes (portrait pages)
    // do. The width never scrolls at scale 1.0.
    const QSize screen = ScreenSize();
    ScrollBox1->setVerticalScrollBarPolicy(MemBMP.height() == screen.height() ? Qt::ScrollBarAlwaysOff
                                                                              : Qt::ScrollBarAsNeeded);
    ScrollBox1->setHorizontalScrollBarPolicy(MemBMP.width() <= width() ? Qt::ScrollBarAlwaysOff
                                                                       : Qt::ScrollBarAsNeeded);
}

void TfrmCanvas::MemBmpToCache(int iNote) {
    if (iNote <= 0) return;
    if (BGScale() != 1.0f) SetZoom(4);
    if (CacheNoteList.size() < iNote) {
        QDateTime t = QDateTime::currentDateTime();
        QString name = TimeStampText(t) + QStringLiteral(".bmp");
        // Two cache pictures made within one millisecond must not share a file.
        while (CacheNoteList.contains(name) || QFileInfo::exists(CacheFolder + name)) {
            t = t.addMSecs(1);
            name = TimeStampText(t) + QStringLiteral(".bmp");
        }
        SaveNoteBitmap(MemBMP, CacheFolder + name);
        CacheNoteList.append(name);
    } else {
        SaveNoteBitmap(MemBMP, CacheFolder + CacheNoteList[iNote - 1]);
    }
}

void TfrmCanvas::LoadCurrNote(int /*FromImport*/) {
    if (CacheNoteList.isEmpty()) return;
    const int i = fNotes.FCurrNote - 1;
    TakeFilledNotes();
    QImage pic;
    if (i >= 0 && i < CacheNoteList.size()) pic = ReadPictureFile(CacheFolder + CacheNoteList[i]);
    ShowCurrNote(pic);
}

void TfrmCanvas::ShowCurrNote(const QImage& Cached, const QImage& Paper) {
    const int i = fNotes.FCurrNote - 1;
    QImage pic = Cached;
    ReleaseSlotPainters();
    if (!pic.isNull()) {
        MemBMP = pic;
    } else {
        // No cache picture for the note (not filled yet): draw it at once from its paper and its
        // objects, as its cache picture is drawn.
        if (i >= 0 && i < NoteList.size())
            pic = Paper.isNull() ? ReadPictureFile(WorkFolder + NoteList[i]) : Paper;
        if (pic.isNull()) {
            pic = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
            pic.fill(Qt::white);
        }
        MemBMP = pic;
        CreateSlotPens();
        DrawBS();
    }
    fZoom.NoteRect = MemBMP.rect();
    CreateSlotPens();
    if (BackBmp.size() != MemBMP.size()) BackBmp = BackBmp.scaled(MemBMP.size());
    FitPaintBoxToNote();
    const double s = fZoom.FBGScale > 0 ? fZoom.FBGScale : 1.0;
    const int H = HScrollPos(), V = VScrollPos();
    RefreshRect(
        QRect(QPoint(H, V), QPoint(H + vx::RoundHalfEven(width() / s), V + vx::RoundHalfEven(height() / s))));
    SetEventKind(ekFree);
    UndoRedoClear();
}

void TfrmCanvas::RebuildNoteCache(bool ShowProgress) {
    PauseNoteCacheFill();
    fNotes.FCacheFill.reset();
    const int n = int(NoteList.size());
    const QString work = WorkFolder;
    const QStringList notes = NoteList;
    const TNoteSources sources(Events(), notes);

    // A fresh cache folder.
    ShowCacheProgress(ShowProgress, 0);
    CacheNoteList.clear();
    const QString folder = TempFolder + QStringLiteral("$tmp_CacheNote");
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) DeleteFolder(folder);
    if (TempFolder.isEmpty() || mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw std::runtime_error("Cannot Create Cache Area!");
    CacheFolder = folder + QLatin1Char('/');
    const QString cache = CacheFolder;

    // The notes are replayed side by side, each by a renderer of its own from start to end (its
    // paper, its objects, the logo, its cache picture), at most kInFlight at once, so that only
    // that many pictures are in memory (a project of hundreds of notes would otherwise need
    // gigabytes). The replays only read the records.
    constexpr int kInFlight = 8;
    const TEventModel& model = Events();
    const TInfo config = ConfigInfo;
    ForEachNoteFile(
        n,
        [&](int i) {
            const QImage bitmap = sources.Picture(model, i, work, notes.at(i), config);
            if (bitmap.isNull())
                throw std::runtime_error(
                    QStringLiteral("Cannot open the note picture \"%1\"").arg(notes.at(i)).toStdString());
            SaveDerivedNoteBitmap(bitmap, cache + notes.at(i));
        },
        std::min(kInFlight, RedrawThreadCount()));
    CacheNoteList = notes;
    ShowCacheProgress(ShowProgress, n);
}

// ---- The fill after an open ---------------------------------------------------------------------

void TfrmCanvas::StartNoteCacheFill(std::unique_ptr<TEventModel> Snapshot) {
    fNotes.FCacheFill.reset();
    const QString folder = TempFolder + QStringLiteral("$tmp_CacheNote");
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) DeleteFolder(folder);
    if (TempFolder.isEmpty() || mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw std::runtime_error("Cannot Create Cache Area!");
    CacheFolder = folder + QLatin1Char('/');
    CacheNoteList = NoteList;
    // Every finished note wakes the window thread, which takes what is there. (The fill is
    // joined before the board goes, so the board outlives every wake.)
    TfrmCanvas* board = this;
    auto wake = [board] {
        QMetaObject::invokeMethod(
            board, [board] { board->TakeFilledNotes(); }, Qt::QueuedConnection);
    };
    // A few notes at once: the fill runs while the teacher works, and each note in flight holds
    // its pictures in memory.
    constexpr int kInFlight = 4;
    fNotes.FCacheFill =
        std::make_shared<TNoteCacheFill>(std::move(Snapshot), NoteList, WorkFolder, CacheFolder, ConfigInfo,
                                         std::min(kInFlight, RedrawThreadCount()), std::move(wake));
}

void TfrmCanvas::TakeFilledNotes() {
    if (!fNotes.FCacheFill) return;
    // Whether the fill is over is read before its pictures are taken: a note finishing in between
    // would otherwise be dropped with the fill, its picture never taken.
    const bool over = !fNotes.FCacheFill->Running() && fNotes.FCacheFill->Complete();
    for (const auto& [note, file] : fNotes.FCacheFill->TakeFinished()) {
        // A note shown and left since the open has its own cache picture, which counts; so does
        // a note deleted meanwhile, which has none any more.
        const QString target = CacheFolder + note;
        if (!CacheNoteList.contains(note) || QFileInfo::exists(target) || !QFile::rename(file, target))
            QFile::remove(file);
    }
    if (over) fNotes.FCacheFill.reset();
}

void TfrmCanvas::FinishNoteCacheFill() {
    if (!fNotes.FCacheFill) return;
    if (!fNotes.FCacheFill->Running() && !fNotes.FCacheFill->Complete()) ResumeNoteCacheFill();
    fNotes.FCacheFill->Join();
    TakeFilledNotes();
    fNotes.FCacheFill.reset();
}

void TfrmCanvas::PauseNoteCacheFill() {
    if (fNotes.FCacheFill) fNotes.FCacheFill->Stop();
}

void TfrmCanvas::ResumeNoteCacheFill() {
    if (fNotes.FCacheFill && !fNotes.FCacheFill->Running())
        fNotes.FCacheFill->Start(std::max(0, fNotes.FCurrNote - 1));
}

bool TfrmCanvas::NoteCacheFilling() const {
    return fNotes.FCacheFill && fNotes.FCacheFill->Running();
}
