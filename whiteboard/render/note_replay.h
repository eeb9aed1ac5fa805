// The note replay engine: draws a note's stored objects from the event model onto a bitmap (the
// board's full redraw, the note cache, the lesson player), with no window involved.
#pragma once

#include "whiteboard/model/event_model.h"
#include "whiteboard/render/picture_cache.h"
#include "whiteboard/render/replay_graph.h"

#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

// Stroke points by slot and event number, for callers that replay many single objects in a row.
using TStrokePointIndex =
    std::array<std::unordered_map<uint16_t, std::vector<const TFreePenPoints*>>, kSlotCount>;

// How the page around a note's objects is drawn.
struct TPageLook {
    QString Folder;     // the folder of the note pictures and inserted pictures (ends in '/')
    double Scale = 1.0; // the board's zoom, by which the note picture is scaled
    QString LogoFile;   // empty or missing: no logo
    int LogoPos = 0;    // 1..9, anything else: no logo
    int LogoTrans = 255;
    // Keep the layers of single-fill strokes for the next redraw of the note (the board's own
    // redraws; a one-off replay of another note would only push them out).
    bool KeepLayers = false;
};

struct TObjectLayer;
struct TLaterLayers;

// Replays notes onto bitmaps, keeping the decoded picture files and the worker threads of a
// parallel replay from one call to the next. Used from one thread at a time.
class TNoteRenderer {
  public:
    TNoteRenderer();
    ~TNoteRenderer();
    TNoteRenderer(const TNoteRenderer&) = delete;
    TNoteRenderer& operator=(const TNoteRenderer&) = delete;

    // The whole note whose note-list entry is NoteEntry (null: no valid note, only the logo is
    // drawn): the note's picture, every object of the note slot by slot in list order, the logo.
    // Threads: how many threads replay (1: the calling thread alone); the picture is the same,
    // pixel for pixel, for every count.
    void DrawNote(const TEventModel& M, const QString* NoteEntry, QImage& Bmp, const TPageLook& Look,
                  int Threads);

    // One object onto Bmp (nothing unless OfNote). Its stroke points are found through Index
    // when one is given, else by searching its slot's list.
    void DrawObject(const TEventModel& M, const TEventMaster& EM, bool OfNote, QImage& Bmp,
                    const QString& Folder, const TStrokePointIndex* Index = nullptr);
    // The same with EM's detail (what M.FindDetailOfMaster(&EM) finds) already looked up.
    void DrawObject(const TEventModel& M, const TEventMaster& EM, const TEventDetail* Detail, bool OfNote,
                    QImage& Bmp, const QString& Folder, const TStrokePointIndex* Index);

    // The note picture of EM's note under everything (Bmp keeps its pixels when it is unreadable;
    // otherwise every pixel is replaced).
    void DrawBackground(QImage& Bmp, const TEventMaster& EM, const QString& Folder, double Scale);
    // The logo file at its position over everything.
    void DrawLogo(QImage& Bmp, const QString& LogoFile, int LogoPos, int LogoTrans);
    // The background picture file stretched over the whole bitmap.
    void DrawBGFile(QImage& Bmp, const QString& File, int Trans);

    // A picture file decoded once and kept while the file stays unchanged; null when unreadable.
    QImage CachedPicture(const QString& Path) { return FPictures.Get(Path); }
    TPictureCache& Pictures() { return FPictures; }

    // Memory held by the kept layers (bytes), those still being made included.
    size_t KeptLayerBytes();

  private:
    // The page the note picture of EM painted last, when the same picture at the same zoom on
    // a page like Bmp paints the very same pixels again; null otherwise.
    const QImage* KeptPaper(const TEventMaster& EM, const QString& Folder, double Scale, const QImage& Bmp);

    using TLayers = std::unordered_map<const TEventMaster*, std::shared_ptr<TObjectLayer>>;
    TPictureCache FPictures;
    // The layers of the last redraw, and those of the last redraw at another page size (zooming
    // in and back out finds its layers again).
    TLayers FLayers, FOtherLayers;
    QSize FLayersSize, FOtherLayersSize;
    std::unique_ptr<TReplayPool> FPool; // made by the first replay that runs in parallel
    // Layers of pressure-brush strokes made after the redraw that drew the strokes directly,
    // on the pool's threads, from copies of what they are drawn from; the next call that
    // needs the pool or the layers stops what is not yet begun and waits for the rest.
    std::unique_ptr<TLaterLayers> FLater;
    std::thread FLaterThread;
    std::atomic<bool> FStopLater{false};
    void FinishLaterLayers();
    // The page as the note picture last painted it: the same picture at the same zoom on a page
    // of the same size paints the very same pixels, so the next redraw copies them instead of
    // scaling the picture again.
    struct TPaper {
        qint64 Picture = 0; // the picture's cache key
        double Scale = 0.0;
        QImage Page;
    } FPaper;
};

// Whether a note-list entry names the note of a master (its note name followed by ".bmp").
bool IsNoteOf(const TEventMaster& EM, const QString& Entry);
