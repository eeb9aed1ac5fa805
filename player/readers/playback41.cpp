/*
 * Replays a recorded lesson by holding its timelines against the media position. In a play step a
 * stream looks at the header its PlayIndex points to and, once that is due, finds the matching
 * action, draws it into the note bitmap and moves the index on. Opening first draws what was made
 * before the recording (media time -1) into the note image files, then rewinds. A seek clears the
 * Drawed and Deleted marks, rebuilds the note from its clean image and counts the indexes anew; it
 * redraws to the media control's position, so the control must already stand there.
 */
#include "player/readers/playback41.h"

#include "player/readers/lesson_archive.h"
#include "player/readers/media_control.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <exception>
#include <vector>

namespace {

// Two note changes this close together are one quick pass through the first note.
constexpr double kNotePassOver = 1.0;
// Deletions this close together repaint the view once, after the last.
constexpr double kDeleteBurst = 0.1;

// A range test that leans on the order of TDrawTool: a kind inserted between ntImage and ntEArrow
// counts as drawable here.
bool FigureOrStroke(TDrawTool K) {
    return K >= ntImage && K <= ntEArrow;
}
bool Stroke(TDrawTool K) {
    return K == ntFree || K == ntBrush;
}
bool Reshaped(TDrawTool K) {
    return K == ntMove || K == ntResize || K == ntRotate;
}
// Kinds a play step passes over on its search for the header's action.
bool GoOn(TDrawTool K, bool User) {
    // These records can share an EventID with the object they act on. Skipping them lets the
    // search reach the object's own action; if nothing else matches, the play step passes the
    // header over.
    if (K == ntSelect || Reshaped(K) || K == ntPaste) return true;
    if (User) return K == ntZoom || K == ntScroll;
    return false;
}

} // namespace

TPlayback41::TPlayback41(TLesson41& Lesson, TPlayerSurface& Surface, TMediaControl& Media)
    : Draw(Surface, Lesson.WorkFolder), Strokes(Draw), L(Lesson), S(Surface), M(Media) {
    Draw.Scroll = &Scroll;
}

// ---- Bitmaps ----

bool TPlayback41::LoadNoteImage(const QString& Name) {
    // A state saved while playing is a bitmap under the note's own name.
    const QString snap = Cache2Folder.isEmpty() ? QString() : WorkFile(Cache2Folder, Name);
    const QString path = !snap.isEmpty() && QFileInfo::exists(snap) ? snap : WorkFile(L.WorkFolder, Name);
    if (path.isEmpty()) return false;
    QImageReader r(path);
    // The content decides the format because a saved state is BMP data under the note's own name,
    // whatever suffix that name has.
    r.setDecideFormatFromContent(true);
    const QImage img = r.read();
    if (img.isNull()) return false;
    // Done only once the new image has been read, so a failed load leaves both the bitmap and the
    // running strokes as they were.
    AbandonStrokes();
    S.MemBmp = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

void TPlayback41::ReloadCleanNote(const QString& Name) {
    // LoadNoteImage prefers a saved state while Cache2Folder is set. Blanking the folder for this
    // one call makes it read the work folder's image.
    const QString saved = Cache2Folder;
    Cache2Folder.clear();
    LoadNoteImage(Name);
    Cache2Folder = saved;
    S.CreateSmoothObject();
    RecreateCanvas();
}

void TPlayback41::SaveNoteState() {
    const QString snap = Cache2Folder.isEmpty() ? QString() : WorkFile(Cache2Folder, CurrBGName);
    if (snap.isEmpty() || S.MemBmp.isNull()) return;
    QDir().mkpath(Cache2Folder);
    S.MemBmp.save(snap, "BMP");
}

void TPlayback41::RecreateCanvas() {
    if (S.MemBmp.isNull()) return;
    S.ResizeCanvasBmp(BoxWidth, BoxHeight);
}

void TPlayback41::Invalidate() {
    ++Repaints;
    if (!S.CanvasBmp.isNull()) Draw.ScreenDirty |= S.CanvasBmp.rect();
}

void TPlayback41::AbandonStrokes() {
    for (auto& st : StrokeState)
        TStrokeDrawer41::Abandon(st);
    Strokes.PreviewOverlay = QImage();
}

TStrokeTarget41 TPlayback41::Target(int Stream, bool Live) {
    TStrokeTarget41 t;
    t.Note = &S.MemBmp;
    t.View = S.CanvasBmp.isNull() ? nullptr : &S.CanvasBmp;
    // Only the main stream's strokes are turned, scroll the view and ask for a refresh; user
    // strokes do none of these.
    t.Rotate = Stream == 0;
    t.Live = Live;
    t.Scroll = t.Refresh = Stream == 0;
    return t;
}

// ---- Opening, rewind ----

void TPlayback41::OpenLesson() {
    QStringList notes;
    for (const TDrawInfo& o : L.Main().DrawObjList) {
        const bool baked = FigureOrStroke(o.Kind) || (o.Kind >= ntEraseAll && o.Kind <= ntAreaEraser) ||
                           o.Kind == ntDelAll || o.Kind == ntDel;
        // A note is listed once, however many early drawings it has, because its whole set is
        // drawn in one pass below.
        if (o.MediaPos != -1.0 || o.Deleted || !baked || notes.contains(o.BGName)) continue;
        const QString file = WorkFile(L.WorkFolder, o.BGName);
        if (!file.isEmpty() && QFileInfo::exists(file)) notes << o.BGName;
    }
    for (const QString& name : notes) {
        const QString file = WorkFile(L.WorkFolder, name);
        QImage bmp(file);
        if (bmp.isNull()) continue;
        bmp = bmp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        DrawPreRecordingNote(bmp, name);
        // The result replaces the work file, so later loads of the clean note already contain
        // these drawings, and replays leave out actions at -1. Running this twice on one work
        // folder would draw them twice. Without a suffix Qt cannot tell the format from the name,
        // hence BMP.
        bmp.save(file, QFileInfo(file).suffix().isEmpty() ? "BMP" : nullptr);
    }
    // Comes after the files are written, because the rewind loads the first note from them.
    RewindLesson();
}

void TPlayback41::DrawPreRecordingNote(QImage& Bmp, const QString& NoteName) {
    TStrokeTarget41 t;
    t.Note = &Bmp;
    t.Live = false;
    t.Scroll = t.Refresh = false;
    TStroke41 st;
    for (const TDrawInfo& o : L.Main().DrawObjList) {
        if (o.MediaPos != -1.0 || o.Deleted || o.BGName != NoteName) continue;
        if (!Stroke(o.Kind)) {
            try {
                Draw.DrawObjFigure(Bmp, o);
            } catch (const std::exception&) {
                // A missing picture leaves its place empty; the rest of the note is drawn.
            }
            continue;
        }
        t.Rotate = o.Kind == ntFree;
        for (const TPtsInfo& p : L.Main().PointsList) {
            if (p.ParentNum != o.EventID || p.MediaPos != -1.0) continue;
            const bool up =
                o.Kind == ntFree ? Strokes.FreePoint(st, o, p, t) : Strokes.BrushPoint(st, o, p, t);
            // Either the drawer's report or a recorded up action ends the stroke; points after it
            // are not drawn.
            if (up || p.MouseAction == makUp) break;
        }
        // The same stroke state serves the next object, so it is reset here to keep two strokes
        // from joining.
        TStrokeDrawer41::Abandon(st);
        st.InProgress = false;
    }
}

void TPlayback41::RewindLesson() {
    S.CurrBGScale = 1.0f;
    // QDir takes an empty path as the current directory, so without this test the loop would
    // delete the files there.
    if (!Cache2Folder.isEmpty()) {
        QDir dir(Cache2Folder);
        for (const QString& f : dir.entryList(QDir::Files))
            dir.remove(f);
    }
    AbandonStrokes();
    // A blank note comes first, so that a lesson with no background or note change at exactly 0.0
    // still starts on an empty page.
    S.ResizeMemBmp(Header.CanvasWidth, Header.CanvasHeight, uint32_t(Header.NoteColor));
    CurrBGName.clear();
    for (const TDrawInfo& o : L.Main().DrawObjList)
        if (o.MediaPos == 0.0 && (o.Kind == ntBackground || o.Kind == ntNoteChange)) {
            LoadNoteOf(o);
            break;
        }
    RecreateCanvas();
    PlayIndex.fill(0);
}

// ---- Notes ----

std::unordered_map<int32_t, const TRecDetailInfo*> TPlayback41::MarkDueDetails(double Pos) {
    // A later entry in the list overwrites an earlier one: with states of one object at 2.0 and
    // 5.0 and Pos 6.0, the one at 5.0 stays. Both are marked drawn, so play steps do not draw the
    // older one again. The pointers hold only while the detail list is not resized.
    std::unordered_map<int32_t, const TRecDetailInfo*> latest;
    for (TRecDetailInfo& d : L.Main().RecDetailObjList)
        if (d.MediaPos <= Pos && d.SubKind != ntMoveAll) {
            d.Drawed = true;
            latest[d.EventID] = &d;
        }
    return latest;
}

void TPlayback41::ReplayNote(const QString& Note, double Pos) {
    const auto latest = MarkDueDetails(Pos);
    for (const TDrawInfo& r : L.Main().DrawObjList) {
        // Actions at -1 are left out because opening has already drawn them into the image file.
        if (r.BGName != Note || !(r.MediaPos > -1.0 && r.MediaPos <= Pos)) continue;
        if (FigureOrStroke(r.Kind)) {
            // The object's latest state due at Pos, when the object itself was made before Pos.
            const auto it = latest.find(r.EventID);
            // NoteIndex counts from one and CurrNote from zero: an object with NoteIndex 3 belongs
            // to current note 2.
            if (r.MediaPos < Pos && r.NoteIndex - 1 == S.CurrNote() && it != latest.end()) {
                try {
                    DrawRecDetail(0, *it->second, false);
                } catch (const std::exception&) {
                }
            }
        } else if (r.Kind == ntDelAll) {
            // This wipes what the loop has drawn so far; actions further down the list are then
            // drawn on the clean note.
            ApplyDelAll(r, true, Pos);
        } else if (r.Kind == ntMoveAll) {
            LoadNoteImage(Note);
            RecreateCanvas();
            // MarkDueDetails leaves states with SubKind ntMoveAll unmarked, which is why they
            // still count as undrawn here.
            DrawEventDetails(r, Pos);
        }
    }
}

void TPlayback41::ReplayUserStreams(double Pos) {
    // What a second user drew on the note before Pos belongs to the note as much as the main
    // stream's drawing: a redraw from the clean image draws it again.
    for (int k = 1; k < kStreams; ++k) {
        for (TRecDetailInfo& d : L.Streams[size_t(k)].RecDetailObjList) {
            if (d.BGName != CurrBGName || !FigureOrStroke(d.Kind) || d.Deleted) continue;
            // The end is exclusive to match the header count in RedrawToPosition: a state at
            // exactly Pos is left to the next play step.
            if (!(d.MediaPos > -1.0 && d.MediaPos < Pos)) continue;
            d.Drawed = true;
            try {
                DrawRecDetail(k, d, false);
            } catch (const std::exception&) {
            }
        }
        TStrokeDrawer41::Abandon(StrokeState[size_t(k)]);
        StrokeState[size_t(k)].InProgress = false;
    }
}

void TPlayback41::LoadNoteOf(const TDrawInfo& O, bool Replay) {
    const int i = L.NoteList.indexOf(O.BGName);
    // A note that is not in the list changes nothing; the current note stays.
    if (i < 0) return;
    S.SetCurrNote(i);
    // A saved state already holds the drawings made during play, so the replay below is needed
    // only without one.
    const bool saved = !Cache2Folder.isEmpty() && !WorkFile(Cache2Folder, O.BGName).isEmpty() &&
                       QFileInfo::exists(WorkFile(Cache2Folder, O.BGName));
    // Must be taken before CurrBGName is overwritten on the next line.
    const bool changed = CurrBGName != O.BGName;
    CurrBGName = O.BGName;
    if (!LoadNoteImage(O.BGName)) {
        // A missing note image shows an empty note rather than the last note's drawing.
        if (changed) S.ResizeMemBmp(Header.CanvasWidth, Header.CanvasHeight, uint32_t(Header.NoteColor));
    }
    if (!saved && Replay) {
        // The media is held so that it does not run on during the replay. It plays again
        // afterwards only if it was playing before, and the catch makes sure that point is
        // reached.
        const bool paused = M.PlayState() == mpsPlaying;
        if (paused) M.Pause();
        try {
            ReplayNote(O.BGName, M.CurrentPosition());
        } catch (const std::exception&) {
        }
        if (paused) M.Play();
    }
    S.CreateSmoothObject();
    RecreateCanvas();
}

void TPlayback41::DrawNoteChange(const TDrawInfo& O) {
    LoadNoteOf(O);
    // The logo goes into the bitmap after the load, which would otherwise replace it; the canvas
    // is then made again because LoadNoteOf made it without the logo.
    TPlayerSurface::DrawLogo(S.MemBmp, L.WorkFolder, Header.LogoFile, Header.LogoPos, Header.LogoTrans);
    RecreateCanvas();
}

// ---- Play steps ----

void TPlayback41::PlayStreams() {
    PlayStep(0);
    for (int k = 1; k < kStreams; ++k)
        if (!L.Streams[size_t(k)].RecHeaderObjList.empty()) PlayStep(k);
}

void TPlayback41::PlayStep(int Stream) {
    if (Stream < 0 || Stream >= kStreams) return;
    const double p = M.CurrentPosition();
    try {
        if (Stream == 0)
            PlayMain(p);
        else
            PlayUser(Stream, p);
    } catch (const std::exception&) {
        // A broken action is passed over; the timeline goes on.
        if (Stream == 0 && StrokeInProgress()) return;
        ++PlayIndex[size_t(Stream)];
    }
}

// Counts the run of headers that share the current one's exact time: at 4.0, 4.0, 4.0 and 7.5 it
// gives 3 from the first. The index must point at an existing header, which the callers check
// first.
int TPlayback41::SameTimeHeaders(int Stream) const {
    const auto& hs = L.Streams[size_t(Stream)].RecHeaderObjList;
    const int at = PlayIndex[size_t(Stream)];
    int n = 1;
    while (size_t(at + n) < hs.size() && hs[size_t(at + n)].MediaPos == hs[size_t(at)].MediaPos)
        ++n;
    return n;
}

void TPlayback41::PlayMain(double P) {
    NoteJumpPending = false;
    SeekValue = P;
    TimeLabel = M.CurrentPositionString();
    // A SelEnd of -1 means no end is set. Otherwise playing stops here before anything due at this
    // step is drawn.
    if (SelEnd != -1.0 && M.CurrentPosition() >= SelEnd) {
        M.Stop();
        return;
    }
    auto& idx = PlayIndex[0];
    const auto& hs = L.Main().RecHeaderObjList;
    if (idx < 0 || size_t(idx) >= hs.size() || hs[size_t(idx)].MediaPos > P) return;
    const TRecHeaderInfo& h = hs[size_t(idx)];
    const auto& objs = L.Main().DrawObjList;
    for (size_t i = 0; i < objs.size(); ++i) {
        const TDrawInfo& r = objs[i];
        if (r.EventID != h.MainID || GoOn(r.Kind, false)) continue;
        if (FigureOrStroke(r.Kind)) {
            const int n = SameTimeHeaders(0);
            if (n == 1) {
                // DrawMainEvent moves the index itself. A live stroke gets one point per step and
                // keeps the index until it is finished, so there is no increment here.
                DrawMainEvent(r, true, P);
                if (!StrokeInProgress()) Invalidate();
            } else {
                // Actions at one moment are not drawn singly: the note is redrawn with each
                // object's latest state, and the index jumps over the whole group.
                RedrawNoteLatest(r, P);
                Invalidate();
                idx += n;
            }
        } else if (r.Kind == ntNoteChange) {
            // The next change is looked for two entries on: with this one at 10.0, a change there
            // at 10.6 skips this note, one at 11.5 does not.
            const bool passOver = i + 2 < objs.size() && objs[i + 2].Kind == ntNoteChange &&
                                  objs[i + 2].MediaPos - r.MediaPos <= kNotePassOver;
            if (!passOver) {
                // Saving uses CurrBGName and the present bitmap, both of which DrawNoteChange
                // replaces, so it has to come first.
                SaveNoteState();
                DrawNoteChange(r);
            }
            ++idx;
        } else if (r.Kind == ntDelAll) {
            ApplyDelAll(r, true, P);
            Invalidate();
            ++idx;
        } else if (r.Kind == ntDel) {
            // A single delete leaves the replayed picture as it is; a burst repaints once.
            if (!(i + 1 < objs.size() && objs[i + 1].MediaPos - r.MediaPos <= kDeleteBurst)) Invalidate();
            ++idx;
        } else if (r.Kind == ntMoveAll) {
            ApplyMoveAll(r, true, P);
            Invalidate();
            ++idx;
        } else {
            // Backgrounds, erasers, zooms, scrolls and kinds this reader does not know.
            ++idx;
        }
        return;
    }
    // No action for this header (an unknown main record): it is passed over.
    ++idx;
}

void TPlayback41::PlayUser(int Stream, double P) {
    auto& idx = PlayIndex[size_t(Stream)];
    const TStream41& st = L.Streams[size_t(Stream)];
    const auto& hs = st.RecHeaderObjList;
    if (idx < 0 || size_t(idx) >= hs.size() || hs[size_t(idx)].MediaPos > P) return;
    const TRecHeaderInfo& h = hs[size_t(idx)];
    for (size_t i = 0; i < st.DrawObjList.size(); ++i) {
        const TDrawInfo& r = st.DrawObjList[i];
        if (r.EventID != h.MainID || GoOn(r.Kind, true)) continue;
        if (FigureOrStroke(r.Kind)) {
            const int n = SameTimeHeaders(Stream);
            if (n == 1) {
                DrawUserEvent(Stream, r, true, P);
            } else {
                RedrawNoteLatest(r, P);
                idx += n;
            }
            Invalidate();
        } else if (r.Kind == ntNoteChange) {
            DrawNoteChange(r);
            ++idx;
        } else if (r.Kind == ntDel) {
            // Here a burst is told by kind, not by time: while the next entry is also a delete,
            // the repaint is left to it.
            if (!(i + 1 < st.DrawObjList.size() && st.DrawObjList[i + 1].Kind == ntDel)) Invalidate();
            ++idx;
        } else {
            ++idx;
        }
        return;
    }
    ++idx;
}

// ---- Seek ----

void TPlayback41::ClearDrawedFlags() {
    for (auto& st : L.Streams) {
        for (auto& d : st.RecDetailObjList) {
            // Deleted is cleared too, because a jump back may land before the delete; the replay
            // sets it again where one is due.
            d.Deleted = false;
            d.Drawed = false;
        }
        for (auto& p : st.RecPointsList)
            p.Drawed = false;
    }
}

void TPlayback41::JumpContents(double Pos, bool isFromNoteList) {
    const auto& objs = L.Main().DrawObjList;
    ClearDrawedFlags();
    if (!objs.empty()) {
        size_t k = objs.size() - 1;
        for (size_t i = 0; i < objs.size(); ++i)
            if (objs[i].MediaPos >= Pos) {
                // With objects at 0, 5 and 9 and Pos 7, a tracker seek takes the one at 5, other
                // jumps the one at 9. Past the last object, the last one is used.
                k = TrackerSeekActive && i > 0 ? i - 1 : i;
                break;
            }
        // No replay here, since RedrawToPosition reloads the note and replays it anyway.
        LoadNoteOf(objs[k], false);
    }
    RedrawToPosition();
    // A paused jump from the note list shows the cached picture of the note, if it can be read, in
    // place of the redrawn one.
    if (!TrackerSeekActive && SeekWhilePaused && isFromNoteList) {
        const QString cached = WorkFile(CacheFolder, CurrBGName);
        QImage img(cached);
        if (!cached.isEmpty() && !img.isNull()) {
            S.MemBmp = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            RecreateCanvas();
        }
    }
    Invalidate();
    Scroll.Position = 0;
}

void TPlayback41::RedrawToPosition() {
    const double p = M.CurrentPosition();
    TimeLabel = M.CurrentPositionString();
    PlayIndex[0] = 0;
    try {
        // The note of the position is made current, so that its objects match it.
        QString note;
        // The last entry in list order that is due wins, so this relies on the list running in
        // time order.
        for (const TDrawInfo& o : L.Main().DrawObjList)
            if (o.MediaPos <= p) note = o.BGName;
        const int i = L.NoteList.indexOf(note);
        if (i >= 0) {
            S.SetCurrNote(i);
            CurrBGName = note;
            ReloadCleanNote(note); // the seek rebuilds from the clean image
        }
        ReplayNote(CurrBGName, p);
        // User drawings follow the main replay, whose delete-all and move-all steps reload the
        // note and would wipe them.
        ReplayUserStreams(p);
    } catch (const std::exception&) {
    }
    // The main index is counted from states and actions before p, not from headers: four states
    // and three counted actions give 7. Move-all states are left out because their action is
    // counted below.
    int played = 0;
    for (const auto& d : L.Main().RecDetailObjList)
        if (d.MediaPos < p && d.SubKind != ntMoveAll) ++played;
    for (const auto& o : L.Main().DrawObjList) {
        const bool counted = o.Kind == ntBackground || (o.Kind >= ntSelect && o.Kind <= ntDelAll) ||
                             (o.Kind >= ntZoom && o.Kind <= ntMoveAll);
        if (o.MediaPos > -1.0 && o.MediaPos < p && counted) ++played;
    }
    PlayIndex[0] = played;
    // The user timelines go on from the position as well.
    for (int k = 1; k < kStreams; ++k) {
        int n = 0;
        for (const auto& h : L.Streams[size_t(k)].RecHeaderObjList)
            if (h.MediaPos < p) ++n;
        PlayIndex[size_t(k)] = n;
    }
    // Strokes cut off by the jump must not be joined to points drawn after it.
    AbandonStrokes();
    for (auto& st : StrokeState)
        st.InProgress = false;
    S.CreateSmoothObject();
    RecreateCanvas();
}

// ---- Note list ----

QString TPlayback41::GetNoteTime(int NoteIndex) const {
    QString candidate;
    for (const TDrawInfo& o : L.Main().DrawObjList) {
        if (o.NoteIndex != NoteIndex || o.Kind != ntNoteChange) continue;
        // A change made before the recording gives only a placeholder, and the search goes on for
        // one with a real time. A note without any change gives an empty text.
        if (o.MediaPos == -1.0)
            candidate = QStringLiteral("--:--");
        else
            return TPlayback43::SecondsToTimeStr(o.MediaPos);
    }
    return candidate;
}

// Unlike GetNoteTime this accepts a background as well, so a note opened by one at 0.0 gives 0.0;
// -1 means the note has no time on the timeline.
double TPlayback41::GetNotePos(int NoteIndex) const {
    for (const TDrawInfo& o : L.Main().DrawObjList)
        if (o.NoteIndex == NoteIndex && (o.Kind == ntBackground || o.Kind == ntNoteChange) &&
            o.MediaPos >= 0.0)
            return o.MediaPos;
    return -1.0;
}
