#include "whiteboard/documents/fit_details.h"

#include "platform/numeric.h"
#include "platform/parallel_for.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

// Threads that scale the points of a large project.
constexpr int kFitThreads = 4;

int32_t Scaled(double v, double r) {
    return vx::RoundHalfEven(v * r);
}
uint16_t Scaled16(double v, double r) {
    return uint16_t(vx::RoundHalfEvenClamped(v * r, 0, 65535));
}

void ScalePoint(TMyPoint& p, double rx, double ry) {
    p.X = Scaled(p.X, rx);
    p.Y = Scaled(p.Y, ry);
}
void ScaleRect(TMyRect& r, double rx, double ry) {
    r.X = Scaled(r.X, rx);
    r.Y = Scaled(r.Y, ry);
    r.Width = Scaled16(r.Width, rx);
    r.Height = Scaled16(r.Height, ry);
}

// Scalings by event number, each number's in the order they were added.
class TPointScalings {
  public:
    bool IsEmpty() const { return FScalings.empty(); }
    void Add(uint16_t Id, double Rx, double Ry) {
        if (FFirst.empty()) {
            FFirst.assign(kIds, kNone);
            FLast.assign(kIds, kNone);
        }
        const uint32_t at = uint32_t(FScalings.size());
        FScalings.push_back({Rx, Ry, kNone});
        if (FLast[Id] == kNone)
            FFirst[Id] = at;
        else
            FScalings[FLast[Id]].Next = at;
        FLast[Id] = at;
    }
    template <class Fn> void ForEach(uint16_t Id, Fn&& fn) const {
        for (uint32_t i = FFirst[Id]; i != kNone; i = FScalings[i].Next)
            fn(FScalings[i].Rx, FScalings[i].Ry);
    }

  private:
    static constexpr size_t kIds = 65536; // event numbers are 16 bits
    static constexpr uint32_t kNone = UINT32_MAX;
    struct TScaling {
        double Rx, Ry;
        uint32_t Next;
    };
    std::vector<uint32_t> FFirst, FLast;
    std::vector<TScaling> FScalings;
};

} // namespace

void FitDetailsToBoard(TEventModel& M, const QStringList& NoteList,
                       const std::function<QSize(const QString&)>& NoteSize, int BoardWidth,
                       int BoardHeight) {
    // Note name -> first line with that name; picture sizes are read once per note.
    QHash<QString, int> lineOfName;
    for (int i = 0; i < NoteList.size(); ++i) {
        const QString name = NoteList[i].section(QLatin1Char('.'), 0, 0); // up to the first dot
        if (!lineOfName.contains(name)) lineOfName.insert(name, i);
    }
    QHash<int, QSize> sizeOfLine;
    QSize noteSize(0, 0);

    // Gathered once: large projects have tens of thousands of objects.
    const TDetailLookup details(M);
    // The scalings each stroke's points get, by slot and event number in the order of the
    // masters; applied in one pass over each slot's points at the end (a point's scalings do
    // not depend on anything else the fit changes).
    std::array<TPointScalings, kSlotCount> pointScalings;

    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (const auto& em : M.EMLists[slot]) {
            if (em->Kind < ekImage || em->Kind > ekEArrow) continue;
            TEventDetail* ed = details.OfMaster(em.get());
            if (!ed || ed->Deleted) continue;
            const auto line = lineOfName.constFind(em->NoteName);
            if (line != lineOfName.constEnd()) {
                auto known = sizeOfLine.constFind(*line);
                if (known == sizeOfLine.constEnd())
                    known = sizeOfLine.insert(*line, NoteSize ? NoteSize(NoteList[*line]) : QSize());
                noteSize = *known;
            }
            // No size to scale from: the object stays as stored (it is not drawn either).
            if (ed->NoteWidth == 0 || ed->NoteHeight == 0) continue;
            const double rx = double(BoardWidth) / ed->NoteWidth;
            const double ry = double(BoardHeight) / ed->NoteHeight;
            ScalePoint(ed->osP, rx, ry);
            ScalePoint(ed->oeP, rx, ry);
            ScalePoint(ed->msP, rx, ry);
            ScalePoint(ed->meP, rx, ry);
            ScaleRect(ed->OriginRF, rx, ry);
            ScaleRect(ed->BoundRF, rx, ry);
            ed->NoteWidth = Scaled16(std::max(0, noteSize.width()), rx);
            ed->NoteHeight = Scaled16(std::max(0, noteSize.height()), ry);
            for (TPointF& p : ed->mRPts) {
                p.X = float(Scaled(p.X, rx));
                p.Y = float(Scaled(p.Y, ry));
            }
            // A scaling by 1 leaves every point as it is (whole numbers stay whole): a project
            // opened on a board of the size it was saved on has no points to go through.
            if ((em->Kind == ekFree || em->Kind == ekBrush) && !M.FreePtsLists[slot].IsEmpty() &&
                (rx != 1.0 || ry != 1.0))
                pointScalings[slot].Add(ed->EventID, rx, ry);
        }
    }
    // Each point is scaled on its own: a list of hundreds of thousands is cut into pieces
    // scaled side by side.
    constexpr int kPiece = 1 << 15;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (pointScalings[slot].IsEmpty()) continue;
        const auto& points = M.FreePtsLists[slot];
        const int count = points.Count();
        vx::ParallelFor((count + kPiece - 1) / kPiece,
                        [&, slot](int Piece) {
                            const auto from = points.begin() + std::ptrdiff_t(Piece) * kPiece;
                            const auto to = points.begin() + std::min<std::ptrdiff_t>(
                                                                 count, std::ptrdiff_t(Piece + 1) * kPiece);
                            for (auto it = from; it != to; ++it) {
                                TFreePenPoints* pt = it->get();
                                pointScalings[slot].ForEach(pt->EventID, [&](double rx, double ry) {
                                    ScalePoint(pt->oP, rx, ry);
                                    ScalePoint(pt->mP, rx, ry);
                                });
                            }
                        },
                        kFitThreads);
    }
}

void ResolveErasedSlots(TEventModel& M) {
    if (std::all_of(M.EDSubLists.begin(), M.EDSubLists.end(), [](const auto& l) { return l.IsEmpty(); }))
        return;
    const TDetailLookup details(M);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (const auto& es : M.EDSubLists[slot]) {
            // Drawable objects with the record's event number, in slot order.
            std::vector<const TEventMaster*> objects;
            for (int s = 0; s < kSlotCount; ++s)
                for (const auto& em : M.EMLists[s])
                    if (IsDrawableKind(em->Kind) && em->EventID == es->EventID && details.OfMaster(em.get()))
                        objects.push_back(em.get());
            if (objects.empty()) continue;
            if (objects.size() == 1) {
                es->ErasedSlot = int8_t(objects.front()->TouchIndex);
                continue;
            }
            // The eraser stroke: the master of the record's slot with its erase number.
            const TEventMaster* eraser = nullptr;
            for (const auto& em : M.EMLists[slot])
                if (em->EventID == es->EraseID && em->Kind == ekFreeEraser) eraser = em.get();
            if (!eraser) continue;
            const TEventDetail* eraserDetail = details.OfMaster(eraser);
            const int pageW = eraserDetail ? eraserDetail->NoteWidth : 0;
            const int pageH = eraserDetail ? eraserDetail->NoteHeight : 0;
            const int half = es->Size / 2;
            for (const TEventMaster* em : objects) {
                if (em->NoteName != eraser->NoteName) continue;
                const TEventDetail* ed = details.OfMaster(em);
                if (!ed || ed->NoteWidth == 0 || ed->NoteHeight == 0 || pageW == 0 || pageH == 0) continue;
                // The object's bounds in the eraser's page coordinates, grown by half the eraser.
                const double sx = double(pageW) / ed->NoteWidth, sy = double(pageH) / ed->NoteHeight;
                const double l = ed->BoundRF.X * sx - half, t = ed->BoundRF.Y * sy - half;
                const double r = (double(ed->BoundRF.X) + ed->BoundRF.Width) * sx + half;
                const double b = (double(ed->BoundRF.Y) + ed->BoundRF.Height) * sy + half;
                bool crossed = false;
                for (const auto& ep : M.ErasePtsLists[slot]) {
                    if (ep->EventID != es->EraseID) continue;
                    if (ep->oP.X >= l && ep->oP.X <= r && ep->oP.Y >= t && ep->oP.Y <= b) {
                        crossed = true;
                        break;
                    }
                }
                if (crossed) {
                    es->ErasedSlot = int8_t(em->TouchIndex);
                    break;
                }
            }
        }
    }
}
