// Plain free-pen strokes written straight into a model's lists, as an opened project holds them:
// the large projects of the open and save tests and benchmarks.
#pragma once

#include "whiteboard/model/event_model.h"
#include "whiteboard/model/note_list.h"

#include <QRect>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <random>

namespace vx::testing {

// Strokes red free-pen strokes of Points points on each note of Notes (slot 0), each starting at
// a random point of Starts and running to the right; note coordinates of the size Note.
inline void AddPlainStrokes(TEventModel& M, const QStringList& Notes, int Strokes, int Points, QSize Note,
                            QRect Starts, uint32_t Seed) {
    std::mt19937 rng(Seed);
    std::uniform_int_distribution<int> px(Starts.left(), Starts.right()), py(Starts.top(), Starts.bottom()),
        step(-6, 6);
    for (const QString& line : Notes) {
        const QString note = NoteNameOf(line);
        for (int s = 0; s < Strokes; ++s) {
            auto em = std::make_unique<TEventMaster>();
            em->Kind = ekFree;
            em->NoteName = note;
            em->EventID = uint16_t(M.EMLists[0].Count());
            em->Scale = 1.0f;
            em->StrData = 0xFFFF;
            auto ed = std::make_unique<TEventDetail>();
            ed->EventID = em->EventID;
            ed->PenColor = 0x0000FF;
            ed->PenWidth = 3;
            ed->Transparent = 255;
            ed->NoteWidth = uint16_t(Note.width());
            ed->NoteHeight = uint16_t(Note.height());
            int x = px(rng), y = py(rng), minx = x, maxx = x, miny = y, maxy = y;
            for (int i = 0; i < Points; ++i) {
                TFreePenPoints p;
                p.EventID = em->EventID;
                p.MouseAction = i == 0 ? mobDown : (i == Points - 1 ? mobUp : mobMove);
                p.oP = p.mP = TMyPoint{x, y};
                M.FreePtsLists[0].Add(p);
                minx = std::min(minx, x), maxx = std::max(maxx, x);
                miny = std::min(miny, y), maxy = std::max(maxy, y);
                x += 4 + step(rng);
                y += step(rng);
            }
            ed->osP = ed->msP = TMyPoint{minx, miny};
            ed->oeP = ed->meP = TMyPoint{maxx, maxy};
            ed->OriginRF = ed->BoundRF =
                TMyRect{minx, miny, uint16_t(std::max(1, maxx - minx)), uint16_t(std::max(1, maxy - miny))};
            M.EMLists[0].Add(std::move(em));
            M.EDLists[0].Add(std::move(ed));
        }
    }
}

} // namespace vx::testing
