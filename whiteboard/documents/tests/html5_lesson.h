// Lessons built directly in the event model for the HTML5 page tests and benchmark: note
// changes, strokes with timed points, figures, pictures, erasers and edits of slot 0.
#pragma once

#include "whiteboard/model/event_model.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace html5_test {

// Builds a lesson in memory by appending records to the slot 0 lists of one event model. Each
// event starts as a master with the next ID, and its detail, points or erase points carry the same
// ID, which ties the separate lists together. The master returned is what a test passes on to
// Detail or Modify. Nothing is sorted, so list order is call order whatever times are given.
struct TimedPoint {
    float T; // seconds
    int X, Y;
};

class Lesson {
  public:
    TEventModel M;

    TEventMaster* Master(TEventKind Kind, float T, const QString& Note) {
        auto em = std::make_unique<TEventMaster>();
        em->Kind = Kind;
        em->MediaPos = T;
        em->NoteName = Note;
        // IDs count up from 0 in 16 bits, so they repeat after 65536 masters in one lesson.
        em->EventID = FNextId++;
        em->StrData = 0xFFFF;
        em->Scale = 1.0f;
        return M.EMLists[0].Add(std::move(em));
    }
    TEventMaster* NoteChange(float T, const QString& Note, TEventKind Kind = ekNoteChange) {
        return Master(Kind, T, Note);
    }
    TEventDetail* Detail(const TEventMaster* EM, TMyRect R, int32_t Color = 255, int16_t Width = 3,
                         uint8_t Alpha = 255) {
        auto ed = std::make_unique<TEventDetail>();
        ed->EventID = EM->EventID;
        // A new detail is unmoved, so original and bound geometry agree: a rectangle at 10,20
        // sized 30 x 40 runs from 10,20 to 40,60 in both.
        ed->OriginRF = ed->BoundRF = R;
        ed->osP = ed->msP = TMyPoint{R.X, R.Y};
        ed->oeP = ed->meP = TMyPoint{R.X + R.Width, R.Y + R.Height};
        ed->PenColor = Color;
        ed->PenWidth = Width;
        ed->Transparent = Alpha;
        ed->NoteWidth = 1024;
        ed->NoteHeight = 768;
        return M.EDLists[0].Add(std::move(ed));
    }
    // A free stroke: down at the first point, moves, up at the last point's place and time.
    TEventMaster* Stroke(const QString& Note, const std::vector<TimedPoint>& Pts, int32_t Color = 255,
                         int16_t Width = 3, uint8_t Alpha = 255, TEventKind Kind = ekFree) {
        // Pts must hold at least one point, since front() and back() are taken unchecked.
        TEventMaster* em = Master(Kind, Pts.front().T, Note);
        int x0 = Pts.front().X, y0 = Pts.front().Y, x1 = x0, y1 = y0;
        for (const TimedPoint& p : Pts) {
            x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
        }
        // The box spans the bare points without the pen width: 10,20 and 50,80 give 40 x 60, and a
        // single point gives 0 x 0.
        Detail(em, TMyRect{x0, y0, uint16_t(x1 - x0), uint16_t(y1 - y0)}, Color, Width, Alpha);
        for (size_t i = 0; i < Pts.size(); ++i)
            Point(em->EventID, i == 0 ? mobDown : mobMove, Pts[i]);
        // The up repeats the last point, so three points make four records and a single one makes
        // a down and an up.
        Point(em->EventID, mobUp, Pts.back());
        return em;
    }
    void Point(uint16_t Id, TMouseBtn Action, TimedPoint P) {
        auto pt = std::make_unique<TFreePenPoints>();
        pt->EventID = Id;
        pt->MediaPos = P.T;
        pt->MouseAction = Action;
        pt->oP = pt->mP = TMyPoint{P.X, P.Y};
        M.FreePtsLists[0].Add(std::move(pt));
    }
    TEventMaster* Eraser(const QString& Note, const std::vector<TimedPoint>& Pts, int16_t Size) {
        TEventMaster* em = Master(ekFreeEraser, Pts.front().T, Note);
        // The rectangle is a fixed 1 x 1 that does not follow the path; the eraser's size travels
        // as the pen width.
        Detail(em, TMyRect{0, 0, 1, 1}, 0, Size);
        for (size_t i = 0; i < Pts.size(); ++i) {
            auto e = std::make_unique<TErasePoints>();
            e->EventID = em->EventID;
            e->MediaPos = Pts[i].T;
            e->MouseAction = i == 0 ? mobDown : mobMove;
            e->oP = TMyPoint{Pts[i].X, Pts[i].Y};
            M.ErasePtsLists[0].Add(std::move(e));
        }
        return em;
    }
    TEventMaster* Figure(TEventKind Kind, float T, const QString& Note, TMyRect R, int32_t Color = 255) {
        TEventMaster* em = Master(Kind, T, Note);
        Detail(em, R, Color);
        return em;
    }
    TEventMaster* Picture(float T, const QString& Note, const QString& File, TMyRect R) {
        TEventMaster* em = Master(ekImage, T, Note);
        Detail(em, R);
        // The index is read before the name is appended, so the first picture gets 0; the other
        // order would point one past its name.
        em->StrData = uint16_t(M.StrDataList.size());
        M.StrDataList << File;
        return em;
    }
    TModifyEvent* Modify(const TEventMaster* Of, float T, TMyRect Bound, float Angle = 0.0f) {
        auto me = std::make_unique<TModifyEvent>();
        // The edit refers to the event by its master's ID and leaves that master and its detail
        // unchanged.
        me->DetailID = Of->EventID;
        me->MediaPos = T;
        me->Kind = Of->Kind;
        me->BoundRF = Bound;
        me->msP = TMyPoint{Bound.X, Bound.Y};
        me->meP = TMyPoint{Bound.X + Bound.Width, Bound.Y + Bound.Height};
        me->StrData = Of->StrData;
        me->Angle = Angle;
        return M.ModifyEventLists[0].Add(std::move(me));
    }

  private:
    uint16_t FNextId = 0;
};

} // namespace html5_test
