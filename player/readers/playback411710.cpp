/*
 * Steps the main stream of a lesson forward with the media clock and rebuilds the picture after a
 * seek. PlayStep takes the header at PlayIndex, finds its action by EventID and hands it to a pass
 * that paints onto S.MemBmp and moves the timeline on. JumpContents picks the note, clears the
 * marks, replays the actions up to the media position and works out PlayIndex anew. Both paths
 * share the Drawed and Deleted marks on the details, which decide what RedrawObjects puts back
 * after LoadCurrentNote has reloaded the note.
 */
#include "player/readers/playback411710.h"

#include "player/readers/lesson_archive.h"
#include "player/readers/media_control.h"

#include "platform/numeric.h"

#include <QPainter>

#include <algorithm>
#include <exception>

namespace {

bool Drawn(TDrawTool K) {
    return K >= ntImage && K <= ntEArrow;
}
bool Stroke(TDrawTool K) {
    return K == ntFree || K == ntBrush;
}

// The rules of this format's figures: no automatic scroll, always the screen copy.
TFigureRules41 Rules() {
    TFigureRules41 r;
    r.NeverScroll = true;
    return r;
}

} // namespace

TPlayback411710::TPlayback411710(TLesson41& Lesson, TPlayerSurface& Surface, TMediaControl& Media)
    : Draw(Surface, Lesson.WorkFolder), Strokes(Draw), L(Lesson), S(Surface), M(Media) {
    Draw.Scroll = &Scroll;
}

void TPlayback411710::RecreateCanvas() {
    if (!S.MemBmp.isNull()) S.ResizeCanvasBmp(BoxWidth, BoxHeight);
}

void TPlayback411710::Invalidate() {
    ++Repaints;
    if (!S.CanvasBmp.isNull()) Draw.ScreenDirty |= S.CanvasBmp.rect();
}

// Puts the stored image of the current note into MemBmp, so objects drawn there are gone and the
// caller has to redraw those that should stay. If no image can be read, MemBmp keeps its old
// content.
void TPlayback411710::LoadCurrentNote() {
    TStrokeDrawer41::Abandon(StrokeState);
    const int n = S.CurrNote();
    const QString plain = WorkFile(L.WorkFolder, L.NoteList.value(n));
    if (S.CurrBGScale == 1.0f) {
        const QImage img = plain.isEmpty() ? QImage() : QImage(plain);
        if (!img.isNull()) S.MemBmp = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        // An enlarged note is stretched from its cached image, or from its own when the lesson
        // has no cached one.
        const QString cached = WorkFile(L.WorkFolder, L.CacheNoteList.value(n));
        QImage img = cached.isEmpty() ? QImage() : QImage(cached);
        if (img.isNull() && !plain.isEmpty()) img = QImage(plain);
        if (!img.isNull() && !S.MemBmp.isNull()) {
            QPainter g(&S.MemBmp);
            g.drawImage(S.MemBmp.rect(), img);
        }
    }
    S.CreateSmoothObject();
    RecreateCanvas();
}

void TPlayback411710::RewindLesson() {
    S.CurrBGScale = 1.0f;
    S.SetCurrNote(std::max(Header.StartNote - 1, 0));
    // Sized before the load, since LoadCurrentNote leaves MemBmp as it is when the image cannot be
    // read.
    S.ResizeMemBmp(Header.CanvasWidth, Header.CanvasHeight, uint32_t(Header.NoteColor));
    LoadCurrentNote();
    PlayIndex = 0;
}

// Handles at most one header per call. PlayIndex stays put while the header is not yet due or its
// stroke still has points to come, so the next call takes up the same header.
void TPlayback411710::PlayStep() {
    const double p = M.CurrentPosition();
    SeekValue = p;
    TimeLabel = M.CurrentPositionString();
    if (SelEnd != -1.0 && M.CurrentPosition() >= SelEnd) {
        M.Stop();
        return;
    }
    const auto& hs = L.Main().RecHeaderObjList;
    if (PlayIndex < 0 || size_t(PlayIndex) >= hs.size() || hs[size_t(PlayIndex)].MediaPos > p) return;
    const TRecHeaderInfo& h = hs[size_t(PlayIndex)];
    try {
        for (const TDrawInfo& r : L.Main().DrawObjList) {
            if (r.EventID != h.MainID) continue;
            const TDrawTool k = r.Kind;
            // These kinds are not acted on here; the search goes on to another record with the
            // same EventID, and if there is none the header is passed over below.
            if (k == ntSelect || (k >= ntMove && k <= ntRotate) || k == ntMoveAll || k == ntPaste) continue;
            if (Drawn(k)) {
                // DrawMainEvent moves PlayIndex itself, because a live stroke holds its header for
                // several steps; a further increment here would skip a header.
                DrawMainEvent(r, true, p);
                Invalidate();
                return;
            }
            if (k == ntNoteChange)
                DrawNoteChange(r);
            else if (k == ntDelAll)
                ApplyDelAll(r, p);
            else if (k == ntDel)
                ApplyDel(r, p);
            else if (k == ntZoom)
                ApplyZoom(r, true, p);
            if (k == ntDelAll || k == ntDel) Invalidate();
            ++PlayIndex;
            return;
        }
    } catch (const std::exception&) {
    }
    // A header whose action is missing or failed is passed over.
    ++PlayIndex;
}

void TPlayback411710::DrawNoteChange(const TDrawInfo& R) {
    S.SetCurrNote(std::max(R.NoteIndex - 1, 0));
    LoadCurrentNote();
    TPlayerSurface::DrawLogo(S.MemBmp, L.WorkFolder, Header.LogoFile, Header.LogoPos, Header.LogoTrans);
    // LoadCurrentNote made the canvas before the logo was painted onto the note, so it has to be
    // made again.
    RecreateCanvas();
}

void TPlayback411710::DrawMainEvent(const TDrawInfo& O, bool Live, double Pos) {
    bool tookPart = false;
    for (TRecDetailInfo& d : L.Main().RecDetailObjList) {
        if (d.EventID != O.EventID || d.Drawed) continue;
        tookPart = true;
        if (d.NoteIndex == S.CurrNote()) {
            bool done = true;
            try {
                if (d.SubKind == ntMove || d.SubKind == ntResize || d.SubKind == ntRotate) {
                    // A changed state cannot be painted over the old one. The note is reloaded and
                    // built in three layers, smaller EventIDs, this state, larger EventIDs: a move
                    // of object 5 among 3, 5 and 8 paints 3, then 5, then 8.
                    LoadCurrentNote();
                    RedrawObjects(Pos, d.EventID, -1);
                    DrawRecDetail(d);
                    RedrawObjects(Pos, d.EventID, +1);
                } else if (!Stroke(O.Kind)) {
                    DrawRecDetail(d);
                } else {
                    // A pasted stroke is drawn whole even in live play. A false result leaves the
                    // state unmarked, so the next step comes back for its following points.
                    done = DrawRecStroke(d, Live && d.SubKind != ntPaste);
                }
            } catch (const std::exception&) {
                // A broken object counts as drawn; the timeline goes on.
            }
            if (done) {
                d.Drawed = true;
                ++PlayIndex;
            }
        } else if (Live) {
            ++PlayIndex;
        }
        if (Live) return;
    }
    // The states of this action were drawn already or there are none; without this step the
    // timeline would wait on the header for good.
    if (!tookPart && Live) ++PlayIndex;
}

void TPlayback411710::RedrawObjects(double Pos, int32_t Split, int Side) {
    // The latest drawn, undeleted state of each object of the note, searched from the end.
    const auto& details = L.Main().RecDetailObjList;
    std::unordered_map<int32_t, const TRecDetailInfo*> latest;
    for (auto it = details.rbegin(); it != details.rend(); ++it) {
        const TRecDetailInfo& d = *it;
        if (!d.Drawed || !(d.MediaPos < Pos) || d.Deleted || d.NoteIndex != S.CurrNote()) continue;
        // Side picks what lies below or above Split in EventID, leaving Split itself out; Side 0
        // ignores Split.
        if (Side < 0 && !(d.EventID < Split)) continue;
        if (Side > 0 && !(d.EventID > Split)) continue;
        // emplace does not replace an entry, so coming from the end the last state in the list
        // wins: for an object drawn and then moved, the moved one.
        latest.emplace(d.EventID, &d);
    }
    for (const TDrawInfo& r : L.Main().DrawObjList) {
        if (r.MediaPos > Pos || r.NoteIndex != S.CurrNote() || !Drawn(r.Kind)) continue;
        const auto it = latest.find(r.EventID);
        if (it == latest.end() || it->second->Kind == ntDel) continue;
        try {
            DrawRecDetail(*it->second);
        } catch (const std::exception&) {
        }
    }
}

void TPlayback411710::DrawRecDetail(const TRecDetailInfo& D) {
    if (D.NoteIndex != S.CurrNote()) return;
    if (Stroke(D.Kind)) {
        DrawRecStroke(const_cast<TRecDetailInfo&>(D), false);
        return;
    }
    Draw.DrawRecFigure(D, true, Rules());
}

// Returns whether the stroke is finished. The live path paints one due point per call; the other
// runs through the points of the detail, whatever their time, and returns the result of the last,
// or false when there is none.
bool TPlayback411710::DrawRecStroke(TRecDetailInfo& D, bool Live) {
    if (!Stroke(D.Kind) || D.NoteIndex != S.CurrNote()) return false;
    TStrokeTarget41 t;
    t.Note = &S.MemBmp;
    // Highlighters and brushes of this format go onto the note alone.
    t.View = D.Trans || D.Kind == ntBrush || S.CanvasBmp.isNull() ? nullptr : &S.CanvasBmp;
    t.Live = Live;
    t.Scroll = false;
    auto point = [&](const TPtsInfo& P) {
        TStrokeTarget41 pt = t;
        if (D.Kind == ntBrush) pt.View = S.CanvasBmp.isNull() ? nullptr : &S.CanvasBmp;
        return D.Kind == ntFree ? Strokes.FreePoint(StrokeState, D, P, t)
                                : Strokes.PlainBrushPoint(StrokeState, D, P, pt);
    };
    auto& pts = L.Main().RecPointsList;
    if (!Live) {
        bool last = false;
        for (const TRecPtsInfo& p : pts)
            if (p.DetailParentNum == D.DetailID) last = point(p);
        return last;
    }
    bool left = false;
    if (TRecPtsInfo* p = TakeDuePoint41(pts, D.DetailID, M.CurrentPosition(), left)) return point(*p);
    // All points drawn without an up point: the stroke is over all the same.
    if (!left) StrokeState.InProgress = false;
    return !left;
}

void TPlayback411710::ApplyDel(const TDrawInfo& R, double Pos) {
    if (R.NoteIndex != S.CurrNote()) return;
    // SubEventID names the object to delete. Its states are marked before the redraw, because
    // RedrawObjects leaves out what is marked Deleted.
    for (TRecDetailInfo& d : L.Main().RecDetailObjList)
        if (d.EventID == R.SubEventID) d.Deleted = true;
    LoadCurrentNote();
    RedrawObjects(Pos, 0, 0);
}

void TPlayback411710::ApplyDelAll(const TDrawInfo& R, double) {
    if (R.NoteIndex != S.CurrNote()) return;
    LoadCurrentNote();
    for (TRecDetailInfo& d : L.Main().RecDetailObjList)
        if (d.NoteIndex == R.NoteIndex) d.Deleted = true;
}

void TPlayback411710::ApplyZoom(const TDrawInfo& R, bool Live, double) {
    if (R.NoteIndex != S.CurrNote()) return;
    // A scale read from a damaged record is not applied.
    if (!vx::IsUsable(R.BGScale) || R.BGScale <= 0.0f) return;
    S.CurrBGScale = R.BGScale;
    const QImage old = S.MemBmp;
    S.ResizeMemBmp(Header.CanvasWidth, Header.CanvasHeight, uint32_t(Header.NoteColor));
    {
        // The enlarged note from its top left corner; what lies beyond the base size is cut.
        QPainter g(&S.MemBmp);
        // With a scale of 2 on an 800 by 600 canvas, the top left 400 by 300 pixels of old fill
        // the whole canvas.
        g.scale(S.CurrBGScale, S.CurrBGScale);
        g.drawImage(QPointF(0, 0), old);
    }
    RecreateCanvas();
    if (Live) Invalidate();
}

void TPlayback411710::ClearDrawedFlags(double Pos) {
    // Pos limits the clearing in the main stream alone; the user streams are cleared whole. With
    // Pos 10, a main state at 8 keeps its marks and one at 10 loses them.
    for (size_t k = 0; k < L.Streams.size(); ++k) {
        for (auto& d : L.Streams[k].RecDetailObjList)
            if (k > 0 || d.MediaPos >= Pos) {
                d.Deleted = false;
                d.Drawed = false;
            }
        for (auto& p : L.Streams[k].RecPointsList)
            if (k > 0 || p.MediaPos >= Pos) p.Drawed = false;
    }
}

// Pos serves to pick the note; the redraw goes by the media control's own position, which must
// already be at the target.
void TPlayback411710::JumpContents(double Pos) {
    const auto& objs = L.Main().DrawObjList;
    if (!objs.empty()) {
        size_t k = objs.size() - 1;
        for (size_t i = 0; i < objs.size(); ++i)
            if (objs[i].MediaPos >= Pos) {
                // The last record before Pos decides the note. With records at 0, 5 and 9, Pos 7
                // stops at 9 and takes 5; Pos 12 finds no stop and keeps the last record.
                k = i > 0 ? i - 1 : 0;
                break;
            }
        // A note change names the 1-based note it shows; every other record the 0-based note it
        // is on. Taking one for the other showed the note before when a seek landed after an
        // object of a later note.
        const TDrawInfo& r = objs[k];
        S.SetCurrNote(std::max(r.Kind == ntNoteChange ? r.NoteIndex - 1 : r.NoteIndex, 0));
    }
    // Must come before the load, which chooses the image by the scale; zooms that are due are
    // applied again by the redraw.
    S.CurrBGScale = 1.0f;
    LoadCurrentNote();
    // Every mark is cleared: a seek back before a delete brings the deleted object back.
    ClearDrawedFlags(0.0);
    RedrawToPosition();
}

void TPlayback411710::RedrawToPosition() {
    const double p = M.CurrentPosition();
    TimeLabel = M.CurrentPositionString();
    Invalidate();
    PlayIndex = 0;
    try {
        std::unordered_map<int32_t, const TRecDetailInfo*> latest;
        // The marks have to be set before the second loop: ApplyDel redraws through RedrawObjects,
        // which passes over states not marked Drawed. Later states overwrite earlier ones in the
        // map, so an object is painted where it last stood.
        for (TRecDetailInfo& d : L.Main().RecDetailObjList)
            if (d.MediaPos <= p) {
                d.Drawed = true;
                latest[d.EventID] = &d;
            }
        for (const TDrawInfo& r : L.Main().DrawObjList) {
            if (!(r.MediaPos > -1.0 && r.MediaPos <= p)) continue;
            if (Drawn(r.Kind)) {
                const auto it = latest.find(r.EventID);
                if (r.MediaPos < p && r.NoteIndex == S.CurrNote() && it != latest.end()) {
                    try {
                        DrawRecDetail(*it->second);
                    } catch (const std::exception&) {
                    }
                }
            } else if (r.Kind == ntDelAll) {
                ApplyDelAll(r, p);
            } else if (r.Kind == ntDel) {
                ApplyDel(r, p);
            } else if (r.Kind == ntZoom) {
                ApplyZoom(r, false, p);
            }
        }
    } catch (const std::exception&) {
    }
    // The next header is found by counting, one for each detail before p and one for each record
    // of the kinds listed below. Three details and one zoom before p give 4, the fifth header.
    int played = 0;
    for (const auto& d : L.Main().RecDetailObjList)
        if (d.MediaPos < p) ++played;
    for (const auto& o : L.Main().DrawObjList) {
        const bool counted = o.Kind == ntBackground || (o.Kind >= ntSelect && o.Kind <= ntDelAll) ||
                             (o.Kind >= ntZoom && o.Kind <= ntMoveAll);
        if (o.MediaPos > -1.0 && o.MediaPos < p && counted) ++played;
    }
    PlayIndex = played;
    TStrokeDrawer41::Abandon(StrokeState);
    StrokeState.InProgress = false;
    RecreateCanvas();
    Invalidate();
}

QString TPlayback411710::GetNoteTime(int NoteIndex) const {
    for (const TDrawInfo& o : L.Main().DrawObjList)
        if (o.NoteIndex == NoteIndex && o.Kind == ntNoteChange)
            return o.MediaPos == -1.0 ? QStringLiteral("00:00") : TPlayback43::SecondsToTimeStr(o.MediaPos);
    return {};
}

double TPlayback411710::GetNotePos(int NoteIndex) const {
    const auto& objs = L.Main().DrawObjList;
    for (size_t i = 0; i < objs.size(); ++i) {
        if (objs[i].NoteIndex != NoteIndex || objs[i].Kind != ntNoteChange) continue;
        if (objs[i].MediaPos == -1.0) return -1.0;
        // The seek takes the record before the one found, which is the note change itself.
        return i + 1 < objs.size() ? objs[i + 1].MediaPos : objs[i].MediaPos;
    }
    return -1.0;
}
