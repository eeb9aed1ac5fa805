// A varied note for redraw tests and benchmarks: free strokes, highlighter, plain and tablet
// brush strokes, every figure, rotated objects, partial erases, inserted pictures, objects over
// the bitmap's edges, several slots, a deleted object and one of another note.
#pragma once

#include "whiteboard/model/event_model.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cmath>
#include <random>

namespace vx::testing {

// Builds note "1" (and a little of note "2") in the model's lists, in note coordinates of
// NoteW x NoteH; the pictures it needs are written into Folder (which ends with "/").
class TVariedNote {
  public:
    TVariedNote(TEventModel& Model, const QString& Folder, int NoteW, int NoteH)
        : FModel(Model), FFolder(Folder), FNoteW(NoteW), FNoteH(NoteH) {}

    // An object (master and detail) in a slot, bounds r in note coordinates.
    TEventDetail* Add(TEventKind Kind, QRect r, uint32_t Colour, int Width = 5, int Slot = 0,
                      uint8_t Alpha = 255, const char* Note = "1") {
        TEventModel& m = FModel;
        auto em = std::make_unique<TEventMaster>();
        em->Kind = Kind;
        em->NoteName = Note;
        em->EventID = FNextId[size_t(Slot)]++;
        em->TouchIndex = uint8_t(Slot);
        em->Scale = 1.0f;
        em->StrData = 0xFFFF;
        auto ed = std::make_unique<TEventDetail>();
        ed->EventID = em->EventID;
        ed->BoundRF = ed->OriginRF = TMyRect{r.x(), r.y(), uint16_t(r.width()), uint16_t(r.height())};
        ed->osP = ed->msP = TMyPoint{r.left(), r.top()};
        ed->oeP = ed->meP = TMyPoint{r.x() + r.width(), r.y() + r.height()};
        ed->PenColor = int32_t(Colour);
        ed->PenWidth = int16_t(Width);
        ed->Transparent = Alpha;
        ed->NoteWidth = FNoteW;
        ed->NoteHeight = FNoteH;
        m.EMLists[size_t(Slot)].Add(std::move(em));
        return m.EDLists[size_t(Slot)].Add(std::move(ed));
    }

    // A wavy stroke of n points from (x0, y0) with its bounds taken from the points.
    TEventDetail* Stroke(TEventKind Kind, int x0, int y0, int n, double Step, double Amp, uint32_t Colour,
                         int Width, int Slot = 0, uint8_t Alpha = 255, bool Tablet = false) {
        std::vector<QPoint> pts;
        for (int i = 0; i < n; ++i)
            pts.emplace_back(x0 + int(i * Step), y0 + int(Amp * std::sin(i / 9.0)));
        QRect box;
        for (const QPoint& p : pts)
            box = box.isNull() ? QRect(p, QSize(1, 1)) : box.united(QRect(p, QSize(1, 1)));
        TEventDetail* ed =
            Add(Kind, QRect(box.topLeft(), box.size() - QSize(1, 1)), Colour, Width, Slot, Alpha);
        ed->isTablet = Tablet;
        TEventModel& m = FModel;
        for (int i = 0; i < n; ++i) {
            TFreePenPoints p;
            p.EventID = ed->EventID;
            p.MouseAction = i == 0 ? mobDown : i == n - 1 ? mobUp : mobMove;
            p.Press = float(2 + (i * 7) % 13);
            p.oP = p.mP = TMyPoint{pts[size_t(i)].x(), pts[size_t(i)].y()};
            m.FreePtsLists[size_t(Slot)].Add(p);
        }
        return ed;
    }

    // A partial erase of Target (slot 0) by an eraser stroke along the given points.
    void Erase(TEventDetail* Target, const std::vector<QPoint>& Path, int Size, int Slot = 0) {
        QRect box;
        for (const QPoint& p : Path)
            box = box.isNull() ? QRect(p, QSize(1, 1)) : box.united(QRect(p, QSize(1, 1)));
        TEventDetail* eraser = Add(ekFreeEraser, box, 0, Size, 0);
        TEventModel& m = FModel;
        for (size_t i = 0; i < Path.size(); ++i) {
            TErasePoints ep;
            ep.EventID = eraser->EventID;
            ep.MouseAction = i == 0 ? mobDown : mobMove;
            ep.oP = TMyPoint{Path[i].x(), Path[i].y()};
            m.ErasePtsLists[0].Add(ep);
        }
        TEventDetailSub es;
        es.EventID = Target->EventID;
        es.EraseID = eraser->EventID;
        es.BoundRF = Target->BoundRF;
        es.Angle = Target->Angle;
        es.Size = uint16_t(Size);
        es.ErasedSlot = int8_t(Slot);
        m.EDSubLists[0].Add(es);
    }

    // An inserted picture of the given size (a gradient with a frame) placed into r.
    TEventDetail* Picture(QRect r, QSize PicSize, const QString& Name) {
        QImage pic(PicSize, QImage::Format_ARGB32);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                pic.setPixel(
                    x, y,
                    qRgba(x * 255 / pic.width(), y * 255 / pic.height(), (x ^ y) & 255, 200 + (x % 56)));
        QPainter(&pic).drawRect(pic.rect().adjusted(0, 0, -1, -1));
        pic.save(FFolder + Name);
        TEventModel& m = FModel;
        m.StrDataList << Name;
        TEventDetail* ed = Add(ekImage, r, 0);
        m.EMLists[0].Last()->StrData = uint16_t(m.StrDataList.size() - 1);
        return ed;
    }

    // The whole mix. Strokes: how many random free strokes of 120 points are added on top.
    void Build(int Strokes) {
        const int W = FNoteW, H = FNoteH;
        // Note picture (drawn by the background step) and a big inserted picture.
        QImage paper(W / 2, H / 2, QImage::Format_RGB32);
        paper.fill(QColor(240, 236, 220));
        QPainter(&paper).fillRect(QRect(10, 10, W / 4, H / 4), QColor(200, 220, 250));
        paper.save(FFolder + "1.bmp", "BMP");
        Picture(QRect(W / 10, H / 10, W * 7 / 10, H * 6 / 10), QSize(640, 400), "big.png");
        TEventDetail* tilted = Picture(QRect(W / 2, H / 2, W / 4, H / 4), QSize(300, 200), "tilted.png");
        tilted->Angle = 17.5f;

        // Figures, some rotated, some over the edges.
        const TEventKind kinds[] = {ekLine, ekRect, ekFillRect, ekEllipse, ekFillEllipse, ekEArrow, ekBArrow};
        std::mt19937 rng(3);
        std::uniform_int_distribution<int> px(-60, W - 40), py(-60, H - 40), sz(20, 400), ang(0, 359);
        for (int i = 0; i < 40; ++i) {
            TEventDetail* ed = Add(kinds[i % 7], QRect(px(rng), py(rng), sz(rng), sz(rng) / 2 + 10),
                                   0x102030u * uint32_t(i % 7 + 1), 1 + i % 9, i % 3, i % 5 == 0 ? 127 : 255);
            if (i % 4 == 0) ed->Angle = float(ang(rng)) + 0.25f;
        }
        // Long strokes across most of the note, a highlighter, both brushes, one rotated.
        Stroke(ekFree, 20, H / 3, 400, W / 420.0, H / 5.0, 0xFFFFFF, 4);
        Stroke(ekFree, 40, H / 2, 300, W / 320.0, H / 3.0, 0x00FFFF, 24, 0, 127);
        Stroke(ekBrush, 60, H * 2 / 3, 200, W / 220.0, H / 8.0, 0x0000FF, 8);
        TEventDetail* tablet = Stroke(ekBrush, 80, H / 4, 150, W / 170.0, H / 6.0, 0xFF00FF, 6, 0, 255, true);
        // Pressure-brush strokes tall enough to be replayed in bands: one rotated, one erased.
        Stroke(ekBrush, W / 8, H / 2, 160, W / 200.0, H / 2.6, 0x2288FF, 7, 1, 255, true)->Angle = 40.0f;
        Erase(tablet, {{W / 3, H / 4 - H / 5}, {W / 3 + 30, H / 4 + H / 5}}, 18);
        TEventDetail* rotated = Stroke(ekFree, W / 3, H / 2, 200, 2.0, 60.0, 0x00FF00, 7, 2);
        rotated->Angle = 33.0f;
        // Partial erases: across a stroke and across a rotated rectangle.
        TEventDetail* erasedStroke = Stroke(ekFree, W / 5, H * 3 / 4, 150, 2.5, 30.0, 0xFFFF00, 9);
        Erase(erasedStroke,
              {{W / 5 + 100, H * 3 / 4 - 60}, {W / 5 + 140, H * 3 / 4 + 60}, {W / 5 + 200, H * 3 / 4}}, 14);
        TEventDetail* erasedRect = Add(ekFillRect, QRect(W * 3 / 5, H / 8, W / 6, H / 6), 0x3366CC);
        erasedRect->Angle = 20.0f;
        Erase(erasedRect, {{W * 3 / 5 - 20, H / 8 + H / 12}, {W * 3 / 5 + W / 6 + 20, H / 8 + H / 12 + 10}},
              20);
        // Left out: a deleted object and one of another note.
        Add(ekFillRect, QRect(10, 10, W / 2, H / 2), 0x0000FF)->Deleted = true;
        Add(ekFillRect, QRect(10, 10, W / 2, H / 2), 0x00FF00, 5, 0, 255, "2");
        // Random strokes on top, in several slots.
        std::uniform_int_distribution<int> sx(-40, W - 80), sy(-40, H - 40), col(0, 0xFFFFFF);
        for (int i = 0; i < Strokes; ++i)
            Stroke(i % 6 == 5 ? ekBrush : ekFree, sx(rng), sy(rng), 120, 0.7, 25.0, uint32_t(col(rng)),
                   2 + i % 6, i % 4, i % 7 == 3 ? 127 : 255);
    }

  private:
    TEventModel& FModel;
    QString FFolder;
    int FNoteW, FNoteH;
    std::array<uint16_t, kSlotCount> FNextId{};
};

} // namespace vx::testing
