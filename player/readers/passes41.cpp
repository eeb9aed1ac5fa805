// The drawing passes of the 4.1.18x reader: which recorded states a due action draws, in which
// order, when the note is rebuilt first, and which marks change.
#include "player/readers/media_control.h"
#include "player/readers/playback41.h"

#include <exception>
#include <unordered_map>
#include <vector>

namespace {

bool Stroke(TDrawTool K) {
    return K == ntFree || K == ntBrush;
}

// What a figure drawer of a stream does besides drawing.
TFigureRules41 Rules(int Stream, TDrawTool Kind) {
    TFigureRules41 r;
    if (Stream == 0) {
        if (Kind == ntRect || Kind == ntFillRect) r.ScrollAlways = r.RefreshAlways = false;
        return r;
    }
    r.NeverScroll = true;
    if (Kind == ntRect || Kind == ntFillRect) {
        r.Rotate = false; // user-stream rectangles are drawn unturned
        r.RefreshAlways = false;
    }
    return r;
}

// The latest state of each object in the order the objects are first met.
struct TLatest {
    std::vector<TRecDetailInfo*> List;
    std::unordered_map<int32_t, size_t> At;
    void Put(TRecDetailInfo& D) {
        const auto it = At.find(D.EventID);
        if (it == At.end()) {
            At.emplace(D.EventID, List.size());
            List.push_back(&D);
        } else {
            List[it->second] = &D;
        }
    }
};

} // namespace

void TPlayback41::DrawRecDetail(int Stream, const TRecDetailInfo& D, bool Live) {
    if (D.BGName != CurrBGName) return;
    if (Stroke(D.Kind)) {
        DrawRecStroke(Stream, const_cast<TRecDetailInfo&>(D), false);
        return;
    }
    if (Stream != 0 && D.Kind == ntImage) return;
    Draw.DrawRecFigure(D, Live, Rules(Stream, D.Kind));
}

bool TPlayback41::DrawRecStroke(int Stream, TRecDetailInfo& D, bool Live) {
    if (!Stroke(D.Kind) || D.BGName != CurrBGName) return false;
    auto& pts = L.Streams[size_t(Stream)].RecPointsList;
    TStroke41& st = StrokeState[size_t(Stream)];
    const TStrokeTarget41 t = Target(Stream, Live);
    auto point = [&](const TPtsInfo& P) {
        return D.Kind == ntFree ? Strokes.FreePoint(st, D, P, t) : Strokes.BrushPoint(st, D, P, t);
    };
    if (!Live) {
        for (const TRecPtsInfo& p : pts)
            if (p.DetailParentNum == D.DetailID) point(p);
        st.InProgress = false;
        return false;
    }
    bool left = false;
    if (TRecPtsInfo* p = TakeDuePoint41(pts, D.DetailID, M.CurrentPosition(), left)) return point(*p);
    // Every point is drawn and none was an up point: the stroke is over all the same.
    if (!left) {
        st.InProgress = false;
        return true;
    }
    return false;
}

void TPlayback41::DrawMainEvent(const TDrawInfo& O, bool Live, double Pos) {
    auto& details = L.Main().RecDetailObjList;
    bool tookPart = false;
    for (TRecDetailInfo& d : details) {
        if (d.EventID != O.EventID || d.Drawed) continue;
        tookPart = true;
        if (d.BGName == CurrBGName) {
            if (d.SubKind == ntMove || d.SubKind == ntResize || d.SubKind == ntRotate) {
                d.Drawed = true;
                TLatest latest;
                for (TRecDetailInfo& e : details)
                    if (e.MediaPos <= Pos && e.BGName == CurrBGName && e.Drawed && !e.Deleted) latest.Put(e);
                // Every drawn object is in the list: the note is rebuilt from its clean image (a
                // state saved on leaving the note would still show the object where it was).
                ReloadCleanNote(CurrBGName);
                for (TRecDetailInfo* e : latest.List) {
                    try {
                        DrawRecDetail(0, *e, true);
                    } catch (const std::exception&) {
                    }
                }
                ReplayUserStreams(Pos);
                ++PlayIndex[0];
            } else if (Stroke(O.Kind)) {
                try {
                    if (d.SubKind == ntPaste) {
                        DrawRecStroke(0, d, false);
                        d.Drawed = true;
                        ++PlayIndex[0];
                    } else if (DrawRecStroke(0, d, Live)) {
                        d.Drawed = true;
                        ++PlayIndex[0];
                    }
                } catch (const std::exception&) {
                    d.Drawed = true;
                    ++PlayIndex[0];
                }
            } else {
                d.Drawed = true;
                ++PlayIndex[0];
                try {
                    DrawRecDetail(0, d, true);
                } catch (const std::exception&) {
                    // A picture that cannot be read leaves its place empty.
                }
            }
        } else if (Live) {
            // A state on another note waits undrawn for its note; the timeline goes on.
            ++PlayIndex[0];
        }
        if (Live) return;
    }
    // A main record without a state to draw does not hold the timeline.
    if (!tookPart && Live) ++PlayIndex[0];
}

void TPlayback41::DrawUserEvent(int Stream, const TDrawInfo& O, bool Live, double) {
    auto& idx = PlayIndex[size_t(Stream)];
    bool tookPart = false;
    for (TRecDetailInfo& d : L.Streams[size_t(Stream)].RecDetailObjList) {
        if (d.EventID != O.EventID || d.Drawed) continue;
        tookPart = true;
        if (d.BGName == CurrBGName) {
            if (Stroke(O.Kind) && d.SubKind != ntPaste) {
                try {
                    if (DrawRecStroke(Stream, d, Live)) {
                        d.Drawed = true;
                        ++idx;
                    }
                } catch (const std::exception&) {
                    d.Drawed = true;
                    ++idx;
                }
            } else {
                d.Drawed = true;
                ++idx;
                try {
                    DrawRecDetail(Stream, d, true);
                } catch (const std::exception&) {
                }
            }
        } else if (Live) {
            ++idx;
        }
        if (Live) return;
    }
    if (!tookPart && Live) ++idx;
}

void TPlayback41::RedrawNoteLatest(const TDrawInfo& O, double Pos) {
    LoadNoteOf(O);
    TLatest latest;
    for (TRecDetailInfo& d : L.Main().RecDetailObjList) {
        if (d.BGName == CurrBGName && d.MediaPos <= Pos) latest.Put(d);
        if (d.NoteIndex > O.NoteIndex) break;
    }
    for (TRecDetailInfo* d : latest.List) {
        try {
            DrawRecDetail(0, *d, true);
        } catch (const std::exception&) {
        }
        d->Drawed = true;
    }
}

void TPlayback41::ApplyDelAll(const TDrawInfo& O, bool LoadNote, double Pos) {
    if (O.BGName != CurrBGName) return;
    // The note as it was before anything was drawn on it.
    if (LoadNote) ReloadCleanNote(O.BGName);
    for (TRecDetailInfo& d : L.Main().RecDetailObjList)
        if (d.BGName == CurrBGName && d.MediaPos <= Pos) d.Deleted = true;
}

void TPlayback41::ApplyMoveAll(const TDrawInfo& O, bool Live, double Pos) {
    // Each state of the move-all draws every due state of the note not drawn yet; the main
    // stream reloads the note first when live, the user streams draw over it.
    auto drawDue = [&](int Stream, int32_t EventID, bool Reload) {
        auto& details = L.Streams[size_t(Stream)].RecDetailObjList;
        for (const TRecDetailInfo& d : details) {
            if (d.EventID != EventID || d.Drawed || d.BGName != CurrBGName) continue;
            if (Reload) {
                LoadNoteOf(O);
                Invalidate();
            }
            for (TRecDetailInfo& e : details) {
                if (e.MediaPos > Pos || e.BGName != CurrBGName || e.Deleted || e.Drawed) continue;
                e.Drawed = true;
                try {
                    DrawRecDetail(Stream, e, Live);
                } catch (const std::exception&) {
                }
            }
        }
    };
    drawDue(0, O.EventID, Live);
    for (int k = 1; k < kStreams; ++k)
        for (const TDrawInfo& u : L.Streams[size_t(k)].DrawObjList)
            if (u.Kind == ntMoveAll) drawDue(k, u.EventID, false);
}

void TPlayback41::DrawEventDetails(const TDrawInfo& O, double Pos) {
    for (TRecDetailInfo& d : L.Main().RecDetailObjList) {
        if (d.EventID != O.EventID || d.MediaPos > Pos || d.Drawed || d.BGName != CurrBGName) continue;
        d.Drawed = true;
        try {
            DrawRecDetail(0, d, false);
        } catch (const std::exception&) {
        }
    }
}
