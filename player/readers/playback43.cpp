/*
 * Plays a lesson slot by slot against the media clock and rebuilds the picture after a seek.
 * PlayStep43 looks at the event master under a slot's cursor and, once it is due, shows a note,
 * draws or applies a change; passing a master means moving that cursor. JumpContents43 redraws the
 * note from its clean image and sets the cursors again, while JumpContentsSimulate43 sets the
 * cursors without drawing the events. Live play and seeks share MemBmp and the cursors, and both
 * take the time from the media control. The remaining methods find note times and turn seconds
 * into text.
 */
#include "player/readers/playback43.h"

#include "player/readers/draw43.h"
#include "player/readers/lesson43.h"
#include "player/readers/lesson_archive.h"
#include "player/readers/media_control.h"
#include "player/readers/player_surface.h"

#include "platform/numeric.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <exception>

namespace {

// Two note changes this close together are one quick pass through the first note.
constexpr double kNotePassOver = 1.0;

// One rule for live play and for seeks, so both agree on what has become due (also on
// masters and points stamped exactly 0).
bool Due(float MediaPos, double T) {
    // Inclusive, so a stamp of 2.5 is due at 2.5; a stamp of -1 is due from the very start.
    return double(MediaPos) <= T;
}

// The index of the first point stamped after T, or the list's length.
template <class List> int FirstAfter(const List& Pts, double T) {
    // Expects stamps in rising order: 1, 2, 2, 5 with T at 2 gives 3, the index of the 5.
    for (int i = 0; i < Pts.Count(); ++i)
        if (!Due(Pts[i]->MediaPos, T)) return i;
    return Pts.Count();
}

bool ModifyKind(TEventKind K) {
    return K >= ekMove && K <= ekDel;
}

bool DrawnKind(TEventKind K) {
    return (K >= ekImage && K <= ekEArrow) || K == ekFreeEraser;
}

} // namespace

TPlayback43::TPlayback43(TLesson43& Lesson, TPlayerSurface& Surface, TMediaControl& Media)
    : L(Lesson), S(Surface), M(Media) {}

TPlayback43::~TPlayback43() = default;

QRect TPlayback43::TakeScreenDirty() {
    const QRect r = ScreenDirty;
    ScreenDirty = QRect();
    return r;
}

void TPlayback43::PlayStep43(int Slot) {
    if (Slot < 0 || Slot >= kSlots) return;
    const auto s = size_t(Slot);
    const TMediaPlayState state = M.PlayState();
    if (state == mpsStopped || state == mpsPaused) return;
    const double t = M.CurrentPosition();
    if (Slot == 0) ShowPlayTime43(t);
    SlotBusy[s] = true;
    try {
        if (Slot == 0 && SelEnd != -1.0 && M.CurrentPosition() >= SelEnd) {
            SlotBusy[s] = false;
            M.Stop();
            return;
        }
        auto& list = L.Events.EMLists[s];
        const int c = PlayCursors[s];
        if (c >= 0 && c < list.Count() && Due(list[c]->MediaPos, t)) {
            const TEventMaster& em = *list[c];
            if (em.Kind == ekNoteChange) {
                // A note change is slot 0's; anywhere else it is passed over so the slot
                // plays on.
                if (Slot == 0)
                    NoteChange43(em);
                else
                    ++PlayCursors[s];
            } else if (DrawnKind(em.Kind)) {
                DrawNextEvent43(em);
            } else if (ModifyKind(em.Kind)) {
                // The media is held so that its position stands still while the note is rebuilt.
                // The inner try lets Play follow a failed change; the outer one would skip it and
                // leave the media paused.
                M.Pause();
                try {
                    ApplyModify43(em);
                } catch (const std::exception&) {
                }
                M.Play();
            } else {
                // A kind not handled above must still move the cursor, or the slot would stop here
                // for good.
                ++PlayCursors[s];
            }
        }
    } catch (const std::exception&) {
    }
    SlotBusy[s] = false;
}

void TPlayback43::ShowPlayTime43(double T) {
    TimeLabel = M.CurrentPositionString();
    SeekValue = T;
}

// Into is written on success alone; callers count on it keeping its old picture when the file is
// missing or unreadable.
bool TPlayback43::LoadNoteImage(const QString& File, QImage& Into) const {
    if (File.isEmpty()) return false;
    QImage img(File);
    if (img.isNull()) return false;
    Into = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

void TPlayback43::RefreshWholeView() {
    if (S.MemBmp.isNull()) return;
    S.ResizeCanvasBmp(BoxWidth, BoxHeight);
    ScreenDirty = S.CanvasBmp.rect();
}

void TPlayback43::NoteChange43(const TEventMaster& EV) {
    const auto slot = size_t(EV.TouchIndex < kSlots ? EV.TouchIndex : 0);
    const auto& list = L.Events.EMLists[0];
    // Looks two places on from the master being played. With the cursor at 4, a note change at
    // place 6 stamped 10.8 against 10.0 here is within the limit, so this note is not shown;
    // places 5 and 7 are not considered.
    const int ahead = PlayCursors[slot] + 2;
    const bool passOver = ahead < list.Count() && list[ahead]->Kind == ekNoteChange &&
                          double(list[ahead]->MediaPos) - double(EV.MediaPos) <= kNotePassOver;
    if (!passOver) {
        // The note being left is saved with its drawing, 3.jpg as 3.bmp, so ShowNote43 can bring
        // it back later. This must come before ShowNote43, which replaces both MemBmp and
        // CurrNoteFile.
        const QString snap = WorkFile(Cache2Folder, QFileInfo(CurrNoteFile).completeBaseName() + ".bmp");
        if (!Cache2Folder.isEmpty() && !snap.isEmpty() && !CurrNoteFile.isEmpty() && !S.MemBmp.isNull()) {
            QDir().mkpath(Cache2Folder);
            S.MemBmp.save(snap, "BMP");
        }
        ShowNote43(EV.NoteName);
    }
    ++PlayCursors[slot];
}

// Prefers the saved drawing of the note and falls back to the clean image. A name not in NoteList
// leaves the picture alone but still becomes CurrNoteFile.
void TPlayback43::ShowNote43(const QString& NoteName) {
    const int i = L.NoteList.indexOf(NoteName + ".jpg");
    if (i >= 0) {
        const QString clean = WorkFile(L.WorkFolder, NoteName + ".jpg");
        const QString snap = WorkFile(Cache2Folder, NoteName + ".bmp");
        QImage img;
        const bool fromSnapshot =
            !Cache2Folder.isEmpty() && !snap.isEmpty() && QFileInfo::exists(snap) && LoadNoteImage(snap, img);
        if (fromSnapshot || LoadNoteImage(clean, img)) S.MemBmp = img;
        // The erasers of the new note restore its own clean image, not the last note's.
        QImage back;
        if (LoadNoteImage(clean, back)) S.NoteBackBmp = back;
        S.SkipCanvasBackCopy = 0;
        S.SetCurrNote(i);
        RefreshWholeView();
    }
    CurrNoteFile = NoteName + ".jpg";
    S.CreateSmoothObject();
}

void TPlayback43::ApplyModifyRecords(QImage& Bmp, const TEventMaster& EV) {
    for (const auto& me : L.Events.ModifyEventLists[0]) {
        // A record belongs to the master when their stamps are exactly equal and its kind is a
        // figure.
        if (me->MediaPos != EV.MediaPos || me->Kind < ekImage || me->Kind > ekEArrow) continue;
        const TEventDetail* ed = L.FindDetailOfModify(*me);
        if (!ed) continue;
        DrawModified43(Bmp, me->Kind, *ed, *me, EV, L, &S);
    }
}

void TPlayback43::ApplyModify43(const TEventMaster& EV) {
    // Slot 0 starts again from the clean image, so what the note is to show has to be among the
    // records of this moment; other slots draw over the present picture.
    if (EV.TouchIndex == 0) LoadNoteImage(WorkFile(L.WorkFolder, CurrNoteFile), S.MemBmp);
    ApplyModifyRecords(S.MemBmp, EV);
    RefreshWholeView();
    Scroll.Position = 0;
    const auto slot = size_t(EV.TouchIndex < kSlots ? EV.TouchIndex : 0);
    ++PlayCursors[slot];
    ResetSubCursors(int(slot));
}

void TPlayback43::ResetSubCursors(int Slot) {
    DetailCursors[size_t(Slot)] = 0;
    PointCursors[size_t(Slot)] = 0;
    EraserCursors[size_t(Slot)] = 0;
}

void TPlayback43::ClearCache2Folder() {
    // QDir takes an empty path as the working directory, whose bitmaps would otherwise be deleted.
    if (Cache2Folder.isEmpty()) return;
    QDir dir(Cache2Folder);
    for (const QString& f : dir.entryList({"*.bmp"}, QDir::Files))
        dir.remove(f);
}

void TPlayback43::RewindLesson43() {
    S.CurrBGScale = 1.0f;
    S.ResizeMemBmp(Header.CanvasWidth, Header.CanvasHeight, uint32_t(Header.NoteColor));
    int count = 0;
    for (const auto& em : L.Events.EMLists[0]) {
        // Masters stamped -1 precede the recording and are passed over: three of them ahead of the
        // ekStartRec master put the cursor at 3.
        if (em->MediaPos == -1.0f) ++count;
        if (em->MediaPos == 0.0f && em->Kind == ekStartRec) {
            // Snapshots of an earlier run must go first, or ShowNote43 would show the note with
            // its old drawing.
            ClearCache2Folder();
            ShowNote43(em->NoteName);
            break;
        }
    }
    PlayCursors[0] = count;
    for (int s = 1; s < kSlots; ++s)
        PlayCursors[size_t(s)] = 0;
}

void TPlayback43::ClearDrawedFlags43() {
    for (int s = 0; s < kSlots; ++s) {
        for (auto& p : L.Events.FreePtsLists[size_t(s)])
            p->Drawed = false;
        for (auto& p : L.Events.ErasePtsLists[size_t(s)])
            p->Drawed = false;
    }
}

// The position argument is not used: the media control must already stand at the target when this
// is called.
void TPlayback43::JumpContents43(bool isFromNoteList, double) {
    ClearDrawedFlags43();
    RedrawToPosition43();
    if (!InSimulatedSeek && WasIdleBeforeSeek && isFromNoteList && S.CurrNote() < L.NoteList.size()) {
        if (LoadNoteImage(WorkFile(CacheFolder, L.NoteList.value(S.CurrNote())), S.MemBmp))
            RefreshWholeView();
    }
    ScreenDirty = S.CanvasBmp.rect();
}

void TPlayback43::RedrawToPosition43() {
    const double t = M.CurrentPosition();
    if (L.TotalPlayTime != 0.0)
        ShowPlayRangeTime43(t);
    else
        TimeLabel = M.CurrentPositionString();

    // The note is built in W and installed at the end, so MemBmp still has the old size and colour
    // for the blank sheet below.
    QImage W;
    try {
        QString note;
        const bool found = NoteAt(t, note);
        CurrNoteFile = found ? note + ".jpg" : QString();
        const int i = L.NoteList.indexOf(CurrNoteFile);
        if (found && i >= 0) S.SetCurrNote(i);

        if (!LoadNoteImage(WorkFile(L.WorkFolder, CurrNoteFile), W)) {
            W = QImage(std::max(S.MemBmp.width(), 1), std::max(S.MemBmp.height(), 1),
                       QImage::Format_ARGB32_Premultiplied);
            W.fill(S.MemBmp.isNull() ? QColor(Qt::white) : QColor(S.MemBmp.pixel(0, 0)));
        }
        // Copied before anything is drawn, because the erasers and the backdrop below need the
        // clean note.
        S.NoteBackBmp = W.copy();

        for (int s = 0; s < kSlots; ++s) {
            PlayCursors[size_t(s)] = 0;
            for (const auto& em : L.Events.EMLists[size_t(s)]) {
                if (!Due(em->MediaPos, t)) continue;
                // Masters on other notes are not drawn but still move the cursor, which ends up as
                // the number of due masters.
                if (found && em->NoteName + ".jpg" == CurrNoteFile) {
                    if (DrawnKind(em->Kind)) {
                        DrawEventWhole43(W, *em, true, L, &S);
                    } else if (ModifyKind(em->Kind)) {
                        // A change starts from the clean image, so it discards what earlier
                        // masters put into W.
                        LoadNoteImage(WorkFile(L.WorkFolder, CurrNoteFile), W);
                        ApplyModifyRecords(W, *em);
                    }
                }
                ++PlayCursors[size_t(s)];
            }
            ResetSubCursors(s);
            // The masters still to play start after t and their points after them (a slot's
            // points lie in time order), so the searches need not walk the points played.
            PointCursors[size_t(s)] = FirstAfter(L.Events.FreePtsLists[size_t(s)], t);
            EraserCursors[size_t(s)] = FirstAfter(L.Events.ErasePtsLists[size_t(s)], t);
        }
    } catch (const std::exception&) {
    }
    // What was drawn is installed even after a failure; the view's backdrop is the clean note.
    if (!W.isNull()) S.MemBmp = W;
    S.SkipCanvasBackCopy = 0;
    S.ResizeCanvasBmp(BoxWidth, BoxHeight);
    S.CanvasBackBmp = QImage(S.CanvasBmp.size(), QImage::Format_ARGB32_Premultiplied);
    S.CanvasBackBmp.fill(Qt::black);
    {
        QPainter g(&S.CanvasBackBmp);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(S.NoteViewRect, S.NoteBackBmp);
    }
    S.SkipCanvasBackCopy = 2;
    S.CreateSmoothObject();
    PreviewOverlay = QImage();
    for (auto& st : FStrokes)
        st = TSlotStroke43{};
}

bool TPlayback43::NoteAt(double T, QString& Note) const {
    bool found = false;
    // The last due master of slot 0 decides, whatever its kind; Note is untouched when none is
    // due.
    for (const auto& em : L.Events.EMLists[0])
        if (Due(em->MediaPos, T)) {
            Note = em->NoteName;
            found = true;
        }
    return found;
}

void TPlayback43::JumpContentsSimulate43(bool isFromNoteList, double) {
    ClearDrawedFlags43();
    SkipToPosition43();
    if (!InSimulatedSeek && WasIdleBeforeSeek) {
        const QString file = isFromNoteList ? WorkFile(CacheFolder, L.NoteList.value(S.CurrNote()))
                                            : WorkFile(L.WorkFolder, CurrNoteFile);
        if (LoadNoteImage(file, S.MemBmp)) RefreshWholeView();
        Scroll.Position = 0;
    }
}

// Moves the cursors past the due masters without drawing them, leaving the clean note in view.
void TPlayback43::SkipToPosition43() {
    const double t = M.CurrentPosition();
    TimeLabel = M.CurrentPositionString();
    S.ResizeCanvasBmp(BoxWidth, BoxHeight);
    QString note;
    if (NoteAt(t, note)) LoadNoteImage(WorkFile(L.WorkFolder, note + ".jpg"), S.MemBmp);
    for (int s = 0; s < kSlots; ++s) {
        int n = 0;
        for (const auto& em : L.Events.EMLists[size_t(s)])
            n += Due(em->MediaPos, t) ? 1 : 0;
        PlayCursors[size_t(s)] = n;
    }
    RefreshWholeView();
}

QString TPlayback43::GetNoteTime43(int NoteIndex) const {
    const QString file = L.NoteList.value(NoteIndex - 1);
    QString text;
    if (file.isEmpty()) return text;
    for (const auto& em : L.Events.EMLists[0]) {
        if (em->NoteName + ".jpg" != file || (em->Kind != ekNoteChange && em->Kind != ekStartRec)) continue;
        if (em->MediaPos == -1.0f) {
            // A note shown before the recording gets dashes for now; if it comes up again at 75
            // seconds, the answer becomes 0:01:15.
            text = "--:--";
            continue;
        }
        return SecondsToTimeStr(em->MediaPos);
    }
    return text;
}

// NoteIndex counts from 0 here but from 1 in GetNoteTime43. Masters at 0 or -1 do not count, so
// the opening note gives -1 unless it returns later.
double TPlayback43::GetNotePos43(int NoteIndex) const {
    const QString file = L.NoteList.value(NoteIndex);
    if (file.isEmpty()) return -1.0;
    for (const auto& em : L.Events.EMLists[0])
        if (em->NoteName + ".jpg" == file && (em->Kind == ekNoteChange || em->Kind == ekStartRec) &&
            em->MediaPos > 0.0f)
            return em->MediaPos;
    return -1.0;
}

void TPlayback43::SplitSeconds(double Seconds, int& H, int& M, int& S) {
    // Converting a huge or non-finite value to int is undefined, so such input reads as zero.
    // 3725.9 splits into 1, 2 and 5, dropping the fraction.
    if (!std::isfinite(Seconds) || Seconds < 0.0 || Seconds > 1e9) Seconds = 0.0;
    H = int(Seconds / 3600.0);
    M = int((Seconds - 3600.0 * H) / 60.0);
    S = int(Seconds - 3600.0 * H - 60.0 * M);
}

QString TPlayback43::MediaTimeStr(double Seconds) {
    int h, m, s;
    SplitSeconds(Seconds, h, m, s);
    if (h > 0) return QString::asprintf("%d:%.2d:%.2d", h, m, s);
    return QString::asprintf("%.2d:%.2d", m, s);
}

QString TPlayback43::SecondsToTimeStr(double Seconds) {
    if (!std::isfinite(Seconds)) Seconds = 0;
    // 100-ns units, rounded; then whole milliseconds, truncated; then a time of day.
    const double units = std::nearbyint(Seconds * 10000000.0);
    const double ms = std::trunc(units / 10000.0);
    const int64_t day = 86400000;
    // The sign is dropped and whole days fall away: 90000 seconds, 25 hours, read as 1:00:00.
    const int64_t inDay = vx::GuardedToInt64(std::fmod(std::fabs(ms), static_cast<double>(day)), 0, day - 1);
    const int64_t totalSeconds = inDay / 1000;
    return QString::asprintf("%d:%02d:%02d", static_cast<int>(totalSeconds / 3600),
                             static_cast<int>(totalSeconds / 60 % 60), static_cast<int>(totalSeconds % 60));
}

bool TPlayback43::PlayRangeTime(double T, double& PlayTime) const {
    const auto& r = L.PlayRanges;
    if (r.empty()) return false;
    // A single range is not checked against its ends, so T before its start gives a negative time.
    if (r.size() == 1) {
        PlayTime = T - r[0].StartPos;
        return true;
    }
    double before = 0.0;
    for (size_t k = 0; k < r.size() && k < 3; ++k) {
        // With ranges 10 to 20 and 30 to 50, T at 35 gives 5 plus the 10 already played, 15; T at
        // 25 lies in the gap and gives false. Ranges after the third are not considered.
        if (r[k].StartPos <= T && T <= r[k].EndPos) {
            PlayTime = T - r[k].StartPos + before;
            return true;
        }
        before += r[k].EndPos - r[k].StartPos;
    }
    return false;
}

void TPlayback43::ShowPlayRangeTime43(double T) {
    double p = 0.0;
    // In a gap between ranges the label and the seek value stay as they were.
    if (!PlayRangeTime(T, p)) return;
    SeekValue = p;
    int h, m, s;
    SplitSeconds(p, h, m, s);
    TimeLabel = QString::asprintf("%d:%.2d:%.2d", h, m, s);
}
