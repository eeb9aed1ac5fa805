// The full redraw of a note and the replay of one event. Every drawable event of the note is
// prepared on the calling thread (its detail, its working box, its points and picture); the
// replay then draws each onto a snapshot of its working box and puts the snapshot back. A
// replay reads and writes only the pixels of its box, so events whose boxes do not overlap
// are replayed side by side on worker threads, and those that overlap keep their list order:
// the picture is the one the serial replay in list order gives, pixel for pixel.
#include "whiteboard/render/note_replay.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/trace.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/erase_steps.h"
#include "whiteboard/render/figures.h"
#include "whiteboard/render/object_layer.h"
#include "whiteboard/render/paper.h"
#include "whiteboard/render/smooth_pen.h"

#include "platform/numeric.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <span>

#include <sys/mman.h>

namespace {

// The largest snapshot the replay of one object may take (pixels); larger boxes come only
// from damaged records.
constexpr qint64 kMaxSnapshotPixels = qint64(16384) * 16384;

// Look-ups over the event lists, built once per full redraw (each list is otherwise searched
// from the front for every object). They answer exactly what the list searches answer.
struct TReplayLookups {
    explicit TReplayLookups(const TEventModel& m) {
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& ed : m.EDLists[slot])
                Details[size_t(slot)].try_emplace(ed->EventID, ed.get()); // the first one counts
        for (const auto& es : m.EDSubLists[0])
            Subs[es->EventID].push_back(es.get());
        int i = 0;
        for (const auto& ep : m.ErasePtsLists[0])
            ErasePoints[ep->EventID].emplace_back(i++, ep.get());
    }
    const TEventDetail* Detail(int Slot, uint16_t Id) const {
        const auto& map = Details[size_t(Slot)];
        const auto it = map.find(Id);
        return it == map.end() ? nullptr : it->second;
    }

    std::array<std::unordered_map<uint16_t, const TEventDetail*>, kSlotCount> Details;
    // Partial-erase records of slot 0 by erased object, and eraser points of slot 0 by eraser
    // with their places in the list (a run of an eraser's points ends where another's begin).
    std::unordered_map<uint16_t, std::vector<const TEventDetailSub*>> Subs;
    std::unordered_map<uint16_t, std::vector<std::pair<int, const TErasePoints*>>> ErasePoints;
};

// The stroke points of every slot grouped by event, each group in list order: counted by event
// number, then placed, in two passes without a hash or an allocation per event.
class TPointGroups {
  public:
    explicit TPointGroups(const TEventModel& m) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const auto& list = m.FreePtsLists[size_t(slot)];
            if (list.IsEmpty()) continue;
            std::vector<uint32_t>& start = FStart[size_t(slot)];
            // The event numbers are read once (each point is an object of its own in memory),
            // and counted up to the largest of them.
            std::vector<uint16_t> ids;
            ids.reserve(size_t(list.Count()));
            uint16_t largest = 0;
            for (const auto& fp : list) {
                ids.push_back(fp->EventID);
                largest = std::max(largest, fp->EventID);
            }
            const size_t n = size_t(largest) + 1;
            start.assign(n + 1, 0);
            for (const uint16_t id : ids)
                ++start[size_t(id) + 1];
            for (size_t id = 0; id < n; ++id)
                start[id + 1] += start[id];
            std::vector<uint32_t> next(start.begin(), start.end() - 1);
            std::vector<const TFreePenPoints*>& flat = FFlat[size_t(slot)];
            flat.resize(ids.size());
            size_t i = 0;
            for (const auto& fp : list)
                flat[next[ids[i++]]++] = fp.get();
        }
    }
    std::span<const TFreePenPoints* const> Of(int Slot, uint16_t Id) const {
        const std::vector<uint32_t>& start = FStart[size_t(Slot)];
        if (size_t(Id) + 1 >= start.size()) return {}; // no point of it (or none in the slot)
        return std::span<const TFreePenPoints* const>(FFlat[size_t(Slot)])
            .subspan(start[Id], start[Id + 1] - start[Id]);
    }

  private:
    std::array<std::vector<uint32_t>, kSlotCount> FStart; // per event number up to the largest, and one more
    std::array<std::vector<const TFreePenPoints*>, kSlotCount> FFlat;
};

// The figures: lines, arrows, rectangles and ellipses, drawn by PaintFigure.
bool IsFigure(TEventKind Kind) {
    return Kind >= ekLine && Kind <= ekEArrow;
}

// One event ready for replay.
struct TReplayJob {
    const TEventMaster* EM = nullptr;
    const TEventDetail* ED = nullptr;
    QRect Box;      // the snapshot's place on the page: (MinX, MinY) and its size
    QImage Picture; // an inserted picture
    std::span<const TFreePenPoints* const> Points; // free and brush strokes
    TObjectLayer* Layer = nullptr;                 // a kept layer to use or to fill (see LayerCanBeKept)
};

// The per-call state of a replay: the start and end points of figures and plain brush lines,
// and the last eraser point of a partial erase. (A live stroke keeps its own in the board.)
struct TReplayContext {
    QPoint StartPt, EndPt, LastErasePt;
};

// The rows of the page that one replay writes: all rows of its box (inside the page), or one
// band of them when a pressure-brush stroke is replayed band by band on several threads. A band
// replay draws onto a snapshot of the whole box, in the very same coordinates, plots only the
// dabs that reach its rows, and puts back only its rows: those rows see exactly the blends the
// whole replay makes there, in the same order, and nothing else.
struct TPieceRows {
    int Y0 = 0, Y1 = 0; // page rows [Y0, Y1)
    bool Band = false;
};

// The smoothing pen of a band replay of a pressure-brush stroke: a dab that cannot reach the
// band's rows is not plotted (it would change no pixel that is put back); every other dab is
// plotted exactly as by the plain pen, which keeps no state from one dab to the next.
// When a layer is made, it is told the pixels of each dab after the dab is filled.
class TBandPen : public TSmoothPen {
  public:
    void SetBand(const QTransform& Transform, int Y0, int Y1) {
        FTransform = Transform;
        FY0 = Y0;
        FY1 = Y1;
        FBand = true;
    }
    void SetFillDone(const QTransform& Transform, const TObjectLayer::TFillDone* FillDone) {
        FTransform = Transform;
        FFillDone = FillDone;
    }

  protected:
    void DrawGDIPoint(bool skip, float x, float y, float q) override {
        if (skip || !isTablet) return TSmoothPen::DrawGDIPoint(skip, x, y, q);
        const float s = TabletDabSize(q);
        const QRectF reach = DabBounds(FTransform, x, y, s).adjusted(-2, -2, 2, 2);
        if (FBand && (reach.bottom() < FY0 || reach.top() > FY1)) return;
        TSmoothPen::DrawGDIPoint(skip, x, y, q);
        if (FFillDone) (*FFillDone)(LastDabPixels(reach.toAlignedRect()));
    }

  private:
    QTransform FTransform;
    int FY0 = 0, FY1 = 0;
    bool FBand = false;
    const TObjectLayer::TFillDone* FFillDone = nullptr;
};

// The pixels a fill of R (in the painter's coordinates, grown by Margin) may touch.
QRect FillReach(const QTransform& Transform, const QRectF& R, double Margin) {
    return Transform.mapRect(R.normalized().adjusted(-Margin, -Margin, Margin, Margin))
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
}

// Reads and writes rows of the page bitmap for the snapshots. The bitmap is detached once, by
// the thread that makes this object; afterwards only its pixels are touched, so replays on
// several threads may use it at once as long as their rows and columns do not overlap.
class TPageAccess {
  public:
    explicit TPageAccess(QImage& Bmp)
        : Width(Bmp.width()), Height(Bmp.height()), FImage(&Bmp), FDirect(DirectFor(Bmp)) {
        if (FDirect && !Bmp.isNull()) {
            FBits = Bmp.bits();
            FLine = Bmp.bytesPerLine();
        }
    }
    bool Direct() const { return FDirect; }
    // Whether the pixels of Bmp are read and written directly (otherwise through a painter).
    static bool DirectFor(const QImage& Bmp) { return Bmp.format() == QImage::Format_ARGB32_Premultiplied; }

    // The page's own pixels under R as an image of R's size (no copy), when R lies wholly
    // inside the page; a null image otherwise.
    QImage Window(const QRect& R) const {
        if (!FDirect || !FBits || !QRect(0, 0, Width, Height).contains(R) || R.isEmpty()) return {};
        return QImage(FBits + R.y() * FLine + qsizetype(R.x()) * 4, R.width(), R.height(), FLine,
                      QImage::Format_ARGB32_Premultiplied);
    }

    // T's rows [Y0, Y1): the page's pixels under it where the page has them, transparent
    // elsewhere. The whole of T when the rows are T's own.
    void Snapshot(QImage& T, QPoint At, int Y0, int Y1) const {
        if (!FDirect) {
            T.fill(Qt::transparent);
            QPainter cp(&T);
            cp.setCompositionMode(QPainter::CompositionMode_Source);
            cp.drawImage(QPoint(0, 0), *FImage, QRect(At, T.size()));
            return;
        }
        const int tw = T.width();
        const int x0 = std::clamp(At.x(), 0, Width), x1 = std::clamp(At.x() + tw, 0, Width);
        uchar* tb = T.bits();
        const qsizetype tl = T.bytesPerLine();
        for (int y = Y0; y < Y1; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(tb + y * tl);
            const int py = At.y() + y;
            if (py < 0 || py >= Height || x0 >= x1) {
                std::memset(row, 0, size_t(tw) * 4);
                continue;
            }
            const int a = x0 - At.x(), b = x1 - At.x();
            if (a > 0) std::memset(row, 0, size_t(a) * 4);
            std::memcpy(row + a, FBits + py * FLine + qsizetype(x0) * 4, size_t(b - a) * 4);
            if (b < tw) std::memset(row + b, 0, size_t(tw - b) * 4);
        }
    }

    // Copies the rows [Y0, Y1) of From, an image of the page's size and layout, onto the page.
    void CopyRows(const QImage& From, int Y0, int Y1) const {
        if (!FBits || Y0 >= Y1) return;
        std::memcpy(FBits + qsizetype(Y0) * FLine, From.constBits() + qsizetype(Y0) * FLine,
                    size_t(Y1 - Y0) * size_t(FLine));
    }

    // Puts T's rows [Y0, Y1) back where they came from (the part inside the page).
    void Restore(const QImage& T, QPoint At, int Y0, int Y1) const {
        if (!FDirect) {
            QImage view(FImage->bits(), Width, Height, FImage->bytesPerLine(), FImage->format());
            QPainter out(&view);
            out.setCompositionMode(QPainter::CompositionMode_Source);
            out.drawImage(At, T);
            return;
        }
        const int x0 = std::clamp(At.x(), 0, Width), x1 = std::clamp(At.x() + T.width(), 0, Width);
        if (x0 >= x1) return;
        const uchar* tb = T.constBits();
        const qsizetype tl = T.bytesPerLine();
        for (int y = std::max(Y0, -At.y()); y < Y1 && At.y() + y < Height; ++y)
            std::memcpy(FBits + (At.y() + y) * FLine + qsizetype(x0) * 4,
                        tb + y * tl + qsizetype(x0 - At.x()) * 4, size_t(x1 - x0) * 4);
    }

    const int Width, Height;

  private:
    QImage* FImage;
    const bool FDirect;
    uchar* FBits = nullptr;
    qsizetype FLine = 0;
};

// The areas cut out of the object by partial-eraser strokes (records of slot 0), in snapshot
// coordinates: one rectangle per step of each eraser line. They are whole pixels, so a pixel is
// either cut out or not; the path of them only says whether anything was cut at all (a path
// with no rectangle of size, or only empty ones, still leaves the object as it is).
struct TErasedArea {
    QPainterPath Path;
    std::vector<QRect> Rects;
};

// Without look-ups the lists are searched as they stand.
TErasedArea ErasedArea(const TEventModel& m, const TReplayLookups* L, const TEventDetail& ED, int Slot,
                       int PW, int PH, QPoint Min, QSize TSize, TReplayContext& Ctx) {
    TErasedArea erased;
    erased.Path.setFillRule(Qt::WindingFill);
    TMyRect O = ED.OriginRF, B = ED.BoundRF;
    if (O.Width == 0) O.Width = 1;
    if (O.Height == 0) O.Height = 1;
    if (B.Width == 0) B.Width = 1;
    if (B.Height == 0) B.Height = 1;
    auto MapX = [&](double x) { return vx::RoundHalfEven((x - O.X) * B.Width / O.Width + B.X); };
    auto MapY = [&](double y) { return vx::RoundHalfEven((y - O.Y) * B.Height / O.Height + B.Y); };
    TRectF Rc;
    ScaleRectToPage(PW, PH, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, Rc);
    const QPoint TC(TSize.width() / 2, TSize.height() / 2);
    std::vector<QPoint> pts;

    auto eraseWith = [&](const TEventDetailSub& ES, auto forEachPoint) {
        if (ES.EventID != ED.EventID) return;
        if (ES.ErasedSlot >= 0 && ES.ErasedSlot != Slot) return; // a hole of another slot's object
        const TEventDetail* eraser = L ? L->Detail(0, ES.EraseID) : m.FindEraserDetail(&ES);
        if (!eraser || eraser->Deleted) return;
        TRectF Re;
        ScaleRectToPage(PW, PH, ES.BoundRF, ED.NoteWidth, ED.NoteHeight, Re);
        const int eh = vx::RoundHalfEven(double(ES.Size) * B.Height / O.Height);
        const int ew = vx::RoundHalfEven(double(ES.Size) * B.Width / O.Width);
        bool run = false;
        // Called for every erase point in list order; Other: a point of another eraser.
        forEachPoint([&](const TErasePoints* ep, bool Other) {
            if (Other) {
                run = false;
                return;
            }
            TMyPoint mapped{MapX(ep->oP.X), MapY(ep->oP.Y)}, page;
            ScalePointToPage(PW, PH, mapped, ED.NoteWidth, ED.NoteHeight, page);
            QPoint Q(MapX(vx::RoundHalfEven(Rc.X)) + page.X - MapX(vx::RoundHalfEven(Re.X)) - MapX(Min.x()),
                     MapY(vx::RoundHalfEven(Rc.Y)) + page.Y - MapY(vx::RoundHalfEven(Re.Y)) - MapY(Min.y()));
            QPoint rq;
            RotatePoint(Q, TC, rq, ED.Angle - ES.Angle);
            if (!run) {
                Ctx.LastErasePt = rq;
                run = true;
            } else {
                pts.clear();
                ForEachEraseStep(Ctx.LastErasePt, rq, eh, ew, [&](const QRect& r) {
                    pts.push_back(r.topLeft());
                    erased.Path.addRect(r);
                    erased.Rects.push_back(r);
                });
                Ctx.LastErasePt = rq;
            }
        });
    };

    if (L) {
        const auto subs = L->Subs.find(ED.EventID);
        if (subs == L->Subs.end()) return erased;
        for (const TEventDetailSub* es : subs->second) {
            eraseWith(*es, [&](auto visit) {
                const auto it = L->ErasePoints.find(es->EraseID);
                if (it == L->ErasePoints.end()) return;
                int prev = INT_MIN;
                for (const auto& [index, ep] : it->second) {
                    if (index != prev + 1) visit(nullptr, true); // points of other erasers came between
                    visit(ep, false);
                    prev = index;
                }
            });
        }
    } else {
        for (const auto& es : m.EDSubLists[0]) {
            eraseWith(*es, [&](auto visit) {
                for (const auto& ep : m.ErasePtsLists[0])
                    visit(ep.get(), ep->EventID != es->EraseID);
            });
        }
    }
    return erased;
}

// The areas cut out of a prepared event (see ErasedArea).
TErasedArea ErasedAreaOf(const TEventModel& m, const TReplayLookups* L, const TReplayJob& J, QSize Page) {
    TReplayContext ctx;
    return ErasedArea(m, L, *J.ED, J.EM->TouchIndex, Page.width(), Page.height(), J.Box.topLeft(),
                      J.Box.size(), ctx);
}

// Replays the stroke points of one free-pen or brush event onto the painter of a snapshot,
// with a renderer of its own: nothing of an earlier stroke or of a live one carries over.
void ReplayFreeStroke(const TReplayJob& J, QImage& T, QPainter& G, QPainterPath& P, QPen& pen, int PW, int PH,
                      TReplayContext& Ctx, const TPieceRows& Rows, std::vector<QPoint>* Dots,
                      const TObjectLayer::TFillDone* FillDone) {
    const TEventMaster& EM = *J.EM;
    const TEventDetail& ED = *J.ED;
    const int MinX = J.Box.x(), MinY = J.Box.y();
    const bool normal = ED.Transparent == 255;
    const bool tabletBrush = EM.Kind == ekBrush && ED.isTablet;
    std::optional<TBandPen> sp; // only the pen-drawn kinds need one
    if (EM.Kind == ekFree || tabletBrush) {
        sp.emplace();
        if (Rows.Band) sp->SetBand(G.transform(), Rows.Y0 - MinY, Rows.Y1 - MinY);
        if (FillDone) sp->SetFillDone(G.transform(), FillDone);
        sp->PenKind = EM.Kind == ekFree ? TPenKind::pkNormalPen : TPenKind::pkBrushPen;
        sp->isTablet = tabletBrush;
        sp->PenColor = uint32_t(ED.PenColor);
        sp->PenWidth = ED.PenWidth;
    }
    QPoint down(INT_MIN, INT_MIN);
    bool first = true;
    for (const TFreePenPoints* fp : J.Points) {
        TMyPoint q;
        ScalePointToPage(PW, PH, fp->mP, ED.NoteWidth, ED.NoteHeight, q);
        const int x = q.X - MinX, y = q.Y - MinY;
        if (EM.Kind == ekFree) {
            if (normal) {
                switch (fp->MouseAction) {
                case mobDown:
                    sp->Down_Pen(&G, x, y);
                    break;
                case mobMove:
                    sp->Move_Pen(x, y, true, false);
                    break;
                case mobUp:
                    sp->Up_Pen(x, y, false);
                    if (Dots)
                        Dots->emplace_back(x, y);
                    else
                        DrawDetailDot(T, x, y, ED, G.transform());
                    break;
                default:
                    break;
                }
            } else {
                // Highlighter: the points form one polyline, stroked at the end.
                Ctx.StartPt = Ctx.EndPt = QPoint(x, y);
                if (first)
                    P.moveTo(x, y);
                else
                    P.lineTo(x, y);
                first = false;
            }
        } else if (tabletBrush) {
            switch (fp->MouseAction) {
            case mobDown:
                sp->Down_Pen(&G, x, y);
                break;
            case mobMove: {
                double press = fp->Press;
                if (press > ED.PenWidth * 2.1) press = ED.PenWidth * 2.1;
                sp->NewPressLineSize = press;
                sp->Move_Pen(x, y, true, false);
                sp->OldPressLineSize = sp->NewPressLineSize;
                break;
            }
            default:
                break;
            }
        } else {
            switch (fp->MouseAction) {
            case mobDown:
                Ctx.StartPt = QPoint(x, y);
                pen.setWidthF(fp->Press);
                down = QPoint(x, y);
                break;
            case mobMove:
                Ctx.EndPt = QPoint(x, y);
                G.setPen(pen);
                G.drawLine(Ctx.StartPt, Ctx.EndPt);
                if (FillDone)
                    (*FillDone)(
                        FillReach(G.transform(), QRectF(Ctx.StartPt, Ctx.EndPt), pen.widthF() / 2 + 2));
                pen.setWidthF(fp->Press);
                Ctx.StartPt = QPoint(x, y);
                break;
            case mobUp:
                if (QPoint(x, y) == down) {
                    DrawDetailDot(T, x, y, ED, G.transform());
                    if (FillDone) (*FillDone)(FillReach(G.transform(), QRectF(x, y, 0, 0), ED.PenWidth + 2));
                }
                break;
            default:
                break;
            }
        }
    }
}

// An image for a band replay: the whole box is addressed, but only the rows around the band are
// ever touched, so its memory is mapped on demand (zero, that is transparent, until written)
// and handed back when the image goes, however large the box. The rows [Y0, Y1) and those a
// dab drawn for them reaches are written at once: a first touch that reads (a blend does) would
// map the shared zero page, and the write after it replace that page again, which flushes the
// page tables' caches of every core the redraw runs on.
QImage BandImage(QSize Size, int Y0, int Y1) {
    if (Size.isEmpty()) return {};
    const qsizetype line = qsizetype(Size.width()) * 4;
    const size_t bytes = size_t(line) * size_t(Size.height());
    void* mem =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED) return {};
    struct TMapping {
        void* Mem;
        size_t Bytes;
    };
    auto* mapping = new TMapping{mem, bytes};
    constexpr int kDabReach = 48; // the largest dab with its edge pixels
    const int r0 = std::clamp(Y0 - kDabReach, 0, Size.height()),
              r1 = std::clamp(Y1 + kDabReach, r0, Size.height());
    std::memset(static_cast<uchar*>(mem) + qsizetype(r0) * line, 0, size_t(r1 - r0) * size_t(line));
    return QImage(
        static_cast<uchar*>(mem), Size.width(), Size.height(), line, QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
            auto* m = static_cast<TMapping*>(info);
            ::munmap(m->Mem, m->Bytes);
            delete m;
        },
        mapping);
}

// The colour of an object's pen and brush.
QColor ObjectColour(const TEventDetail& ED) {
    return vx::WinColorToQColor(uint32_t(ED.PenColor), ED.Transparent);
}

// Draws one prepared event onto Target, an image of its box (the snapshot, or a layer of its
// own), and returns the painter's turn about the box centre. Dots: where a free stroke's end
// dots go, collected instead of drawn.
QTransform DrawJobOn(QImage& Target, const TReplayJob& J, int PW, int PH, TReplayContext& ctx,
                     const TPieceRows& Rows, std::vector<QPoint>* Dots,
                     const TObjectLayer::TFillDone* FillDone = nullptr, bool InWhite = false) {
    const TEventMaster& EM = *J.EM;
    const TEventDetail& ED = *J.ED;
    const int MinX = J.Box.x(), MinY = J.Box.y();
    QPainter G(&Target);
    G.setRenderHint(QPainter::Antialiasing, true);
    G.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QColor colour = InWhite ? QColor(Qt::white) : ObjectColour(ED);
    QPen pen(colour, ED.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QBrush brush(colour);

    TRectF Rs;
    ScaleRectToPage(PW, PH, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, Rs);
    const QRectF R(Rs.X - MinX, Rs.Y - MinY, Rs.Width, Rs.Height);
    const QPointF centre = R.center();
    G.translate(centre);
    G.rotate(ED.Angle);
    G.translate(-centre);

    TMyPoint s, e;
    ScalePointToPage(PW, PH, ED.msP, ED.NoteWidth, ED.NoteHeight, s);
    ScalePointToPage(PW, PH, ED.meP, ED.NoteWidth, ED.NoteHeight, e);
    ctx.StartPt = QPoint(s.X - MinX, s.Y - MinY);
    ctx.EndPt = QPoint(e.X - MinX, e.Y - MinY);
    QPainterPath P;
    P.setFillRule(Qt::OddEvenFill);

    switch (EM.Kind) {
    case ekImage:
        G.drawImage(R, J.Picture);
        break;
    case ekFree:
    case ekBrush:
        ReplayFreeStroke(J, Target, G, P, pen, PW, PH, ctx, Rows, Dots, FillDone);
        break;
    default:
        PaintFigure(G, EM.Kind, R, ctx.StartPt, ctx.EndPt, pen, brush);
        break;
    }
    if (!P.isEmpty()) G.strokePath(P, pen);
    return G.transform();
}

// Makes the kept layer of a job into Into: its object drawn over nothing, fill by fill; for a
// band, only the rows of the band, from the dabs that reach them.
void MakeLayer(const TReplayJob& J, TObjectLayer& Into, int PW, int PH, const TPieceRows& Rows) {
    // The highlighter is one translucent polyline and a figure one fill: their coverage is drawn
    // in white instead, which the painter fills on this thread (see MakeCoverage).
    const bool oneFill = (J.EM->Kind == ekFree && J.ED->Transparent != 255) || IsFigure(J.EM->Kind);
    const auto draw = [&](QImage& Layer, std::vector<QPoint>& Dots, const TObjectLayer::TFillDone& Done) {
        TReplayContext ctx;
        return DrawJobOn(Layer, J, PW, PH, ctx, Rows, &Dots, &Done, oneFill);
    };
    if (oneFill && !Rows.Band)
        return Into.MakeCoverage(J.Box.size(), TObjectLayer::FillValue(ObjectColour(*J.ED)), draw);
    if (!Rows.Band) {
        QImage scratch(J.Box.size(), QImage::Format_ARGB32_Premultiplied);
        if (scratch.isNull()) return; // not Ready: drawn again next time
        scratch.fill(0);
        Into.MakeRows(scratch, 0, scratch.height(), draw);
        // End dots wider than a pixel are one fill each, drawn over the stroke: kept after it.
        // A hairline dot is drawn afresh over the layer each time (its outline's joins blend
        // some pixels twice within the one drawing).
        if (Into.Ready && DotWidth(*J.ED) >= 2) {
            for (const QPoint& d : Into.Dots) {
                DrawDetailDot(scratch, d.x(), d.y(), *J.ED, Into.Transform);
                Into.KeepLaterFill(scratch, FillReach(Into.Transform, QRectF(d, d), DotWidth(*J.ED) + 2));
            }
            Into.Dots.clear();
        }
        return;
    }
    const int y0 = Rows.Y0 - J.Box.y(), y1 = Rows.Y1 - J.Box.y();
    QImage scratch = BandImage(J.Box.size(), y0, y1);
    Into.MakeRows(scratch, y0, y1, draw);
}

// An image of Size for a replay of the rows [Y0, Y1) of a box: those rows transparent, the others
// never put back. A small box takes plain memory (its other rows hold whatever was there); a
// large one is mapped on demand (see BandImage).
QImage RowsImage(QSize Size, int Y0, int Y1) {
    constexpr qint64 kPlainBytes = qint64(4) << 20;
    if (qint64(Size.width()) * Size.height() * 4 > kPlainBytes) return BandImage(Size, Y0, Y1);
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    const int y0 = std::clamp(Y0, 0, Size.height()), y1 = std::clamp(Y1, y0, Size.height());
    std::memset(image.bits() + qsizetype(y0) * image.bytesPerLine(), 0,
                size_t(y1 - y0) * size_t(image.bytesPerLine()));
    return image;
}

// Replays one prepared event onto the page (all of it, or one band of its rows): snapshot of
// its box, the erased parts (Erased: from ErasedArea), the object drawn over the snapshot, the
// snapshot put back.
void ReplayJob(const TReplayJob& J, const TErasedArea& erased, const TPageAccess& Page,
               const TPieceRows& Rows) {
    const TEventDetail& ED = *J.ED;
    const int PW = Page.Width, PH = Page.Height;
    const int MinY = J.Box.y();
    TReplayContext ctx;

    // The rows of the box this replay puts back, and whether they are all of its rows.
    const int ty0 = Rows.Band ? Rows.Y0 - MinY : 0, ty1 = Rows.Band ? Rows.Y1 - MinY : J.Box.height();
    const bool wholeBox = ty0 <= 0 && ty1 >= J.Box.height();

    // A stroke whose layer is kept: the layer is made once (the stroke drawn over nothing; a
    // band of a stroke leaves it to the redraw, which makes it before the bands run), then its
    // blends are made again over the page. With nothing erased they go straight onto the
    // page's pixels, and the hairline end dots are drawn over them afresh where they reach
    // these rows: on the page itself when all of the dot's pixels lie in the rows.
    const TObjectLayer* kept = nullptr;
    if (J.Layer) {
        if (!J.Layer->Ready && !Rows.Band) MakeLayer(J, *J.Layer, PW, PH, Rows);
        if (J.Layer->Ready) kept = J.Layer;
    }
    if (kept && erased.Path.isEmpty()) {
        QImage box = kept->Dots.empty() ? QImage() : Page.Window(J.Box); // the page's own pixels
        std::vector<QPoint> dots;
        bool inPlace = true;
        for (const QPoint& d : kept->Dots) {
            const QRect reach = FillReach(kept->Transform, QRectF(d, d), DotWidth(ED) + 2);
            if (reach.bottom() < ty0 || reach.top() >= ty1) continue; // none of its pixels here
            inPlace = inPlace && !box.isNull() && (wholeBox || (reach.top() >= ty0 && reach.bottom() < ty1));
            dots.push_back(d);
        }
        QImage page = Page.Window(QRect(0, 0, PW, PH));
        if (inPlace && !page.isNull()) {
            kept->BlendOnto(page, J.Box.topLeft(), ty0, ty1);
            for (const QPoint& d : dots)
                DrawDetailDot(box, d.x(), d.y(), ED, kept->Transform);
            return;
        }
    }

    // Parts of it erased: the kept blends go over the page as the object's own image would,
    // the erased pixels left out, without drawing that image.
    if (kept && kept->Dots.empty() && !kept->Overlaid()) {
        QImage page = Page.Window(QRect(0, 0, PW, PH));
        if (!page.isNull()) {
            const int w = J.Box.width(), rows = ty1 - ty0;
            std::vector<uint8_t> cut(size_t(w) * size_t(std::max(0, rows)), 0);
            const QRect band(0, ty0, w, rows);
            for (const QRect& r : erased.Rects) {
                const QRect c = r.intersected(band);
                for (int y = c.top(); y <= c.bottom() && !c.isEmpty(); ++y)
                    std::memset(cut.data() + size_t(y - ty0) * size_t(w) + size_t(c.left()), 1,
                                size_t(c.width()));
            }
            kept->BlendOntoAsOne(page, J.Box.topLeft(), ty0, ty1, cut.data(), w);
            return;
        }
    }

    // Snapshot of what lies under the object. A box wholly inside the page is drawn on the
    // page's own pixels through an image of the box's size: the same pixels, the same
    // coordinates, without copying them out and back. Otherwise a copy is taken; a band replay
    // takes only its band's rows, the others stay transparent (scratch, never put back).
    QImage T = wholeBox ? Page.Window(J.Box) : QImage();
    const bool inPlace = !T.isNull();
    if (!inPlace)
        T = Rows.Band ? RowsImage(J.Box.size(), ty0, ty1)
                      : QImage(J.Box.size(), QImage::Format_ARGB32_Premultiplied);
    if (T.isNull()) return;                                    // no memory for it: the object is left out
    if (!inPlace) Page.Snapshot(T, J.Box.topLeft(), ty0, ty1); // a band's other rows are never put back

    // The object, drawn on its own layer when parts of it are erased, so that the erased
    // areas keep what the snapshot shows.
    QImage layer;
    QImage* target = &T;
    if (!erased.Path.isEmpty()) {
        if (Rows.Band) {
            layer = RowsImage(T.size(), ty0, ty1);
        } else {
            layer = QImage(T.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
        }
        if (layer.isNull()) return;
        target = &layer;
    }
    if (kept) {
        // The kept blends, then the end dots afresh, as the replay draws them after the stroke.
        kept->BlendOnto(*target, {}, ty0, ty1);
        for (const QPoint& d : kept->Dots)
            DrawDetailDot(*target, d.x(), d.y(), ED, kept->Transform);
    } else {
        DrawJobOn(*target, J, PW, PH, ctx, Rows, nullptr);
    }
    if (target == &layer) {
        // Cut out the erased pixels: what clearing with the path does, pixel for pixel, without
        // rasterizing hundreds of overlapping rectangles.
        const QRect bounds = layer.rect();
        for (const QRect& r : erased.Rects) {
            const QRect c = r.intersected(bounds);
            for (int y = c.top(); y <= c.bottom() && !c.isEmpty(); ++y)
                std::memset(layer.scanLine(y) + qsizetype(c.left()) * 4, 0, size_t(c.width()) * 4);
        }
        // The layer goes over the snapshot (a band's rows only: no other row is put back).
        QPainter tp(&T);
        if (Rows.Band)
            tp.drawImage(QPoint(0, ty0), layer, QRect(0, ty0, layer.width(), ty1 - ty0));
        else
            tp.drawImage(0, 0, layer);
    }

    // The snapshot goes back, replacing what lay there.
    if (!inPlace) Page.Restore(T, J.Box.topLeft(), ty0, ty1);
}

// Whether an object is replayed band by band when it is large: the pressure brush, whose cost
// is its dabs, each of which reaches only a few rows. (A stroked line costs mostly in building
// its outline, which every band would repeat; pictures and figures are drawn by the painter in
// ways whose pixels at a clip's edge depend on the clip, so they are replayed whole.)
bool ReplayedInBands(const TReplayJob& J) {
    return J.EM->Kind == ekBrush && J.ED->isTablet;
}

// Everything of the replay that decides whether and where an event is drawn, done before any
// drawing: the checks that leave it out and its working box. False: nothing is drawn.
bool PrepareReplay(const TEventMaster& EM, const TEventDetail* Found, bool OfNote, int PW, int PH,
                   TReplayJob& Job) {
    if (!Found || Found->Deleted || !OfNote) return false;
    if (!IsSlotIndex(EM.TouchIndex)) return false;
    // Erasers and the other records that leave no pixels: their replay puts back the very
    // pixels it took, so it is left out (and nothing after them waits for it).
    if (!IsDrawableKind(EM.Kind)) return false;
    const TEventDetail& ED = *Found;

    // Working box: the scaled bounds grown by 20, rotated about its centre.
    TRectF RF;
    if (!ScaleRectToPage(PW, PH, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, RF)) return false; // zero note size
    RF.X -= 20;
    RF.Y -= 20;
    RF.Width += 40;
    RF.Height += 40;
    const QPoint C(vx::RoundHalfEven(RF.X + RF.Width / 2.0), vx::RoundHalfEven(RF.Y + RF.Height / 2.0));
    const QPoint corners[4] = {
        {vx::RoundHalfEven(RF.X), vx::RoundHalfEven(RF.Y)},
        {vx::RoundHalfEven(RF.X + RF.Width), vx::RoundHalfEven(RF.Y)},
        {vx::RoundHalfEven(RF.X + RF.Width), vx::RoundHalfEven(RF.Y + RF.Height)},
        {vx::RoundHalfEven(RF.X), vx::RoundHalfEven(RF.Y + RF.Height)},
    };
    int MinX = INT_MAX, MinY = INT_MAX, MaxX = INT_MIN, MaxY = INT_MIN;
    for (const QPoint& p : corners) {
        QPoint q;
        RotatePoint(p, C, q, ED.Angle);
        MinX = std::min(MinX, q.x());
        MinY = std::min(MinY, q.y());
        MaxX = std::max(MaxX, q.x());
        MaxY = std::max(MaxY, q.y());
    }
    const qint64 tw = qint64(MaxX) - MinX, th = qint64(MaxY) - MinY;
    if (tw <= 0 || th <= 0 || tw * th > kMaxSnapshotPixels) return false;
    Job.EM = &EM;
    Job.ED = &ED;
    Job.Box = QRect(MinX, MinY, int(tw), int(th));
    return true;
}

// An inserted picture's file, decoded (or taken from the cache). False: it cannot be read, and
// the object is skipped with the bitmap keeping its pixels.
bool AttachPicture(TReplayJob& Job, const TEventModel& m, TPictureCache& Pictures, const QString& Folder) {
    const TEventMaster& EM = *Job.EM;
    const QString name = EM.StrData < m.StrDataList.size() ? m.StrDataList[EM.StrData] : QString();
    Job.Picture = name.isEmpty() ? QImage() : Pictures.Get(Folder + name);
    if (!Job.Picture.isNull()) return true;
    TraceLine("DrawObject: cannot open picture " + name);
    return false;
}

// Whether a job's layer can be kept: an object the painter draws as fills that each blend a pixel
// once. The highlighter is one polyline stroked at the end; the plain pen one path stroked at
// its single up, then its end dot; the pressure brush fills dabs; the plain brush strokes a line
// per point, and a dot where a stroke ends where it began; a figure is one outline stroked or
// one shape filled. A pen of a pixel or less is drawn by the thin-line stroker (pixels at the
// joins of a path, and of a dot's outline, blended twice), so such strokes and outlines are
// replayed, and such an end dot is drawn afresh over the layer.
bool LayerCanBeKept(const TReplayJob& J) {
    const TEventDetail& ED = *J.ED;
    const auto& pts = J.Points;
    switch (J.EM->Kind) {
    case ekImage: // one image drawn: one blend of each pixel it reaches
        return !J.Picture.isNull();
    case ekFillRect:
    case ekFillEllipse:
        return true;
    case ekLine:
    case ekRect:
    case ekEllipse:
    case ekEArrow:
    case ekBArrow:
        return ED.PenWidth >= 2;
    default:
        break;
    }
    if (J.EM->Kind == ekBrush) {
        if (ED.isTablet) return true;
        const int dot = ED.Transparent == 255 ? vx::RoundHalfEven(ED.PenWidth / 2.0) : ED.PenWidth;
        if (ED.PenWidth < 2 || dot < 2) return false;
        return std::all_of(pts.begin(), pts.end(), [](const TFreePenPoints* fp) {
            return std::isfinite(fp->Press) && fp->Press >= 2.0f && fp->Press <= 4096.0f;
        });
    }
    if (J.EM->Kind != ekFree || ED.PenWidth < 2) return false;
    if (ED.Transparent != 255) return true;
    if (pts.empty() || pts.front()->MouseAction != mobDown || pts.back()->MouseAction != mobUp) return false;
    for (size_t i = 1; i + 1 < pts.size(); ++i)
        if (pts[i]->MouseAction == mobDown || pts[i]->MouseAction == mobUp) return false;
    return true;
}

// Everything the drawing of a kept stroke depends on, hashed: its detail's drawing fields, its
// points, its box and the page size. Any change of them makes a new layer.
uint64_t LayerKey(const TReplayJob& J, QSize Page) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    auto add = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    };
    auto bitsOf = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return uint64_t(u);
    };
    const TEventDetail& ED = *J.ED;
    add(uint64_t(J.EM->Kind));
    add(uint64_t(uint32_t(ED.PenColor)) << 32 | uint64_t(uint16_t(ED.PenWidth)) << 8 | ED.Transparent);
    add(bitsOf(ED.Angle) << 1 | uint64_t(ED.isTablet));
    add(uint64_t(uint32_t(ED.BoundRF.X)) << 32 | uint32_t(ED.BoundRF.Y));
    add(uint64_t(ED.BoundRF.Width) << 48 | uint64_t(ED.BoundRF.Height) << 32 | uint64_t(ED.NoteWidth) << 16 |
        ED.NoteHeight);
    add(uint64_t(uint32_t(ED.msP.X)) << 32 | uint32_t(ED.msP.Y));
    add(uint64_t(uint32_t(ED.meP.X)) << 32 | uint32_t(ED.meP.Y));
    add(uint64_t(uint32_t(Page.width())) << 32 | uint32_t(Page.height()));
    add(uint64_t(uint32_t(J.Box.x())) << 32 | uint32_t(J.Box.y()));
    add(uint64_t(uint32_t(J.Box.width())) << 32 | uint32_t(J.Box.height()));
    add(uint64_t(J.Picture.cacheKey())); // a picture read again from a changed file is another
    add(J.Points.size());
    for (const TFreePenPoints* fp : J.Points) {
        add(uint64_t(uint32_t(fp->mP.X)) << 32 | uint32_t(fp->mP.Y));
        add(bitsOf(fp->Press) << 8 | uint64_t(fp->MouseAction));
    }
    return h;
}

// The order in which layers are made side by side: the largest first, so that the threads
// finish together instead of one starting a large picture or a band of a pressure brush while
// the others have nothing left. By the pixels a piece covers, a pressure brush's counted four
// times over (it blends dabs over each).
std::vector<size_t> LargestFirst(const std::vector<TReplayJob>& Jobs,
                                 const std::vector<std::pair<int, TPieceRows>>& Pieces) {
    std::vector<size_t> order(Pieces.size());
    std::vector<qint64> cost(Pieces.size());
    for (size_t k = 0; k < Pieces.size(); ++k) {
        const auto& [job, rows] = Pieces[k];
        const TReplayJob& J = Jobs[size_t(job)];
        const qint64 height = rows.Band ? rows.Y1 - rows.Y0 : J.Box.height();
        cost[k] = height * J.Box.width() * (ReplayedInBands(J) ? 4 : 1);
        order[k] = k;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cost[a] > cost[b]; });
    return order;
}

// The pieces in which the layers of the jobs Which are made: a large pressure-brush stroke in
// bands of rows, one band per thread when the stroke covers the whole page, but several dabs
// high, so that few dabs are plotted by two bands; any other job whole.
std::vector<std::pair<int, TPieceRows>> MakingPieces(const std::vector<TReplayJob>& Jobs,
                                                     const std::vector<int>& Which, QSize Page, int Threads) {
    const int rows = std::max(64, (Page.height() + Threads - 1) / Threads);
    constexpr qint64 kBandedArea = 256 * 256;
    std::vector<std::pair<int, TPieceRows>> pieces;
    for (const int i : Which) {
        const QRect r = Jobs[size_t(i)].Box.intersected(QRect(QPoint(0, 0), Page));
        if (r.isEmpty()) continue;
        if (r.height() >= 2 * rows && qint64(r.width()) * r.height() >= kBandedArea &&
            ReplayedInBands(Jobs[size_t(i)])) {
            for (int y = r.top(); y <= r.bottom();) {
                const int end = std::min((y / rows + 1) * rows, r.bottom() + 1);
                pieces.push_back({i, TPieceRows{y, end, true}});
                y = end;
            }
        } else {
            pieces.push_back({i, TPieceRows{r.top(), r.bottom() + 1, false}});
        }
    }
    return pieces;
}

// Makes new layers side by side (a banded stroke's band by band, joined after): each is drawn
// over nothing, so none waits for another. A layer whose making failed somewhere, or that Stop
// left out, is left to be made again.
void MakeLayers(TReplayPool& Pool, const std::vector<TReplayJob>& Jobs,
                const std::vector<std::pair<int, TPieceRows>>& Pieces, int PW, int PH,
                const std::atomic<bool>& Stop) {
    std::vector<size_t> making; // pieces whose job's layer is to be made, in order
    for (size_t p = 0; p < Pieces.size(); ++p) {
        const TObjectLayer* layer = Jobs[size_t(Pieces[p].first)].Layer;
        if (layer && !layer->Ready) making.push_back(p);
    }
    if (making.empty()) return;
    std::vector<std::pair<int, TPieceRows>> made;
    for (const size_t p : making)
        made.push_back(Pieces[p]);
    const std::vector<size_t> order = LargestFirst(Jobs, made);
    std::vector<TObjectLayer> parts(making.size());
    Pool.Run(BuildReplayGraph(std::vector<QRect>(making.size()), QRect(0, 0, PW, PH)), [&](int i) {
        if (Stop.load(std::memory_order_relaxed)) return; // left to be made again
        const size_t k = order[size_t(i)];
        const auto& [job, rows] = Pieces[making[k]];
        MakeLayer(Jobs[size_t(job)], parts[k], PW, PH, rows);
    });
    for (size_t i = 0; i < making.size();) {
        const int job = Pieces[making[i]].first;
        TObjectLayer& layer = *Jobs[size_t(job)].Layer;
        const uint64_t key = layer.Key;
        size_t end = i + 1;
        while (end < making.size() && Pieces[making[end]].first == job)
            ++end;
        bool ready = true;
        if (end == i + 1) {
            ready = parts[i].Ready;
            layer = std::move(parts[i]);
        } else {
            TObjectLayer whole; // what an earlier making left is not built on
            for (size_t k = i; k < end; ++k) {
                ready = ready && parts[k].Ready;
                whole.Append(parts[k]);
            }
            layer = std::move(whole);
        }
        layer.Key = key;
        layer.Ready = ready;
        i = end;
    }
}

// The prepared objects replayed over the page by the pool's threads, with their erased areas.
// PaperRows: the note picture's page, copied band by band; else PaintPaper, when given, paints
// the page first. Making: the jobs whose layers are still to be made (whole), made side by side
// as the replay goes on.
void ReplayInBands(TReplayPool& Pool, const std::vector<TReplayJob>& Jobs,
                   const std::vector<TErasedArea>& Erased, const TPageAccess& Page, const QImage* PaperRows,
                   const std::function<void()>* PaintPaper, const std::vector<int>& Making, int Threads) {
    // The page is replayed band by band of rows, each band by one thread, every object in list
    // order over the band's rows: a band's pixels stay in the thread's cache while all the
    // objects are blended over them, and no band waits for another. A kept layer blends just
    // the band's rows; an object the painter draws is drawn whole onto a snapshot of its box,
    // of which the band's rows are put back, once for each band it reaches.
    const int PW = Page.Width, PH = Page.Height;
    // A band per thread: a pressure-brush stroke drawn directly plots every dab once for each
    // band it reaches, and taller bands are reached by fewer.
    const int rows = std::max(8, (PH + Threads - 1) / Threads);
    const int bands = (PH + rows - 1) / rows;
    std::vector<QRect> boxes;
    boxes.reserve(Jobs.size());
    for (const TReplayJob& job : Jobs)
        boxes.push_back(job.Box.intersected(QRect(0, 0, PW, PH)));

    // The layers still to be made, and the page's paint, are pieces of the first run, ahead of
    // its bands (the largest layers first). A band that comes to an object whose layer is not
    // made yet makes it itself, or waits for the thread that makes it.
    enum : int { kNone, kPending, kMaking, kDone };
    const size_t n = Jobs.size();
    std::unique_ptr<std::atomic<int>[]> state(new std::atomic<int>[n + 1]);
    for (size_t i = 0; i <= n; ++i)
        state[i].store(kNone, std::memory_order_relaxed);
    std::vector<std::pair<int, TPieceRows>> pieces;
    for (const int i : Making) {
        state[size_t(i)].store(kPending, std::memory_order_relaxed);
        pieces.push_back({i, TPieceRows{boxes[size_t(i)].top(), boxes[size_t(i)].bottom() + 1, false}});
    }
    const std::vector<size_t> order = LargestFirst(Jobs, pieces);
    std::atomic<int>& paper = state[n]; // the page's paint
    if (PaintPaper && !PaperRows) paper.store(kPending, std::memory_order_relaxed);
    // Does job i (n: the paint) unless done or begun, then waits until it is done.
    auto ensure = [&](size_t i) {
        int s = state[i].load(std::memory_order_acquire);
        if (s == kNone || s == kDone) return;
        if (s == kPending && state[i].compare_exchange_strong(s, kMaking, std::memory_order_acq_rel)) {
            if (i == n) {
                (*PaintPaper)();
            } else {
                const TReplayJob& job = Jobs[i];
                MakeLayer(job, *job.Layer, PW, PH, TPieceRows{boxes[i].top(), boxes[i].bottom() + 1, false});
            }
            state[i].store(kDone, std::memory_order_release);
            state[i].notify_all();
            return;
        }
        for (int now = state[i].load(std::memory_order_acquire); now != kDone;
             now = state[i].load(std::memory_order_acquire))
            state[i].wait(now, std::memory_order_acquire);
    };

    // An object the painter draws is drawn once for each band it reaches, at most once per
    // thread: no more than one thread drawing it once while the others waited for it.
    const TReplayGraph side =
        BuildReplayGraph(std::vector<QRect>(1 + pieces.size() + size_t(bands)), QRect(0, 0, PW, PH));
    Pool.Run(side, [&](int piece) {
        const size_t ahead = 1 + pieces.size();
        if (size_t(piece) < ahead) {
            ensure(piece == 0 ? n : size_t(pieces[order[size_t(piece - 1)]].first));
            return;
        }
        const int band = piece - int(ahead);
        const int y0 = band * rows, y1 = std::min(PH, y0 + rows);
        ensure(n);
        if (PaperRows) Page.CopyRows(*PaperRows, y0, y1);
        for (size_t i = 0; i < Jobs.size(); ++i) {
            const QRect& r = boxes[i];
            const int o0 = std::max(y0, r.top()), o1 = std::min(y1, r.bottom() + 1);
            if (o0 >= o1) continue;
            ensure(i);
            ReplayJob(Jobs[i], Erased[i], Page, {o0, o1, true});
        }
    });
}

} // namespace

bool IsNoteOf(const TEventMaster& EM, const QString& Entry) {
    return Entry.size() == EM.NoteName.size() + 4 && Entry.endsWith(QLatin1String(".bmp")) &&
           QStringView(Entry).left(EM.NoteName.size()) == EM.NoteName;
}

// Copies of what the layers of pressure-brush strokes are drawn from, made by the worker
// threads while the board goes on: the board may change or drop the records meanwhile.
struct TLaterLayers {
    std::vector<TEventMaster> Masters;
    std::vector<TEventDetail> Details;
    std::vector<std::vector<TFreePenPoints>> Points;
    std::vector<std::vector<const TFreePenPoints*>> PointRefs;
    std::vector<TReplayJob> Jobs; // over the copies; their layers are the renderer's kept ones
};

// Starts making the layers of Jobs[Which] on the pool's threads from a thread of its own, the
// copies they are drawn from held by Holder.
static void MakeLaterLayers(TReplayPool& Pool, const std::atomic<bool>& Stop, std::thread& Thread,
                            std::unique_ptr<TLaterLayers>& Holder, const std::vector<TReplayJob>& Jobs,
                            const std::vector<int>& Which, QSize Page, int Threads) {
    auto later = std::make_unique<TLaterLayers>();
    const size_t n = Which.size();
    later->Masters.reserve(n);
    later->Details.reserve(n);
    later->Points.resize(n);
    later->PointRefs.resize(n);
    std::vector<int> all;
    for (size_t k = 0; k < n; ++k) {
        const TReplayJob& job = Jobs[size_t(Which[k])];
        later->Masters.push_back(*job.EM);
        later->Details.push_back(*job.ED);
        for (const TFreePenPoints* fp : job.Points)
            later->Points[k].push_back(*fp);
        for (const TFreePenPoints& fp : later->Points[k])
            later->PointRefs[k].push_back(&fp);
        TReplayJob copy = job;
        copy.EM = &later->Masters[k];
        copy.ED = &later->Details[k];
        copy.Points = later->PointRefs[k];
        later->Jobs.push_back(std::move(copy));
        all.push_back(int(k));
    }
    TLaterLayers* made = later.get();
    Holder = std::move(later);
    Thread = std::thread([&Pool, &Stop, made, pieces = MakingPieces(made->Jobs, all, Page, Threads), Page] {
        try {
            MakeLayers(Pool, made->Jobs, pieces, Page.width(), Page.height(), Stop);
        } catch (...) {
            // Out of memory somewhere: the layers not made are made again by a later redraw.
        }
    });
}

TNoteRenderer::TNoteRenderer() = default;

size_t TNoteRenderer::KeptLayerBytes() {
    FinishLaterLayers();
    size_t n = 0;
    for (const TLayers* layers : {&FLayers, &FOtherLayers})
        for (const auto& [em, layer] : *layers)
            n += layer->Bytes();
    return n;
}
TNoteRenderer::~TNoteRenderer() {
    FStopLater = true; // what is not begun yet would only be thrown away
    FinishLaterLayers();
}

void TNoteRenderer::FinishLaterLayers() {
    if (FLaterThread.joinable()) FLaterThread.join();
    FLater.reset();
}

// ---- Note picture, background picture, logo ---------------------------------------------------

const QImage* TNoteRenderer::KeptPaper(const TEventMaster& EM, const QString& Folder, double Scale,
                                       const QImage& Bmp) {
    const QImage& kept = FPaper.Page;
    if (kept.isNull() || FPaper.Scale != Scale || kept.size() != Bmp.size() ||
        kept.format() != Bmp.format() || kept.bytesPerLine() != Bmp.bytesPerLine())
        return nullptr;
    const QImage pic = CachedPicture(Folder + EM.NoteName + ".bmp");
    return !pic.isNull() && FPaper.Picture == pic.cacheKey() ? &kept : nullptr;
}

void TNoteRenderer::DrawBackground(QImage& Bmp, const TEventMaster& EM, const QString& Folder, double Scale) {
    if (const QImage* kept = KeptPaper(EM, Folder, Scale, Bmp)) {
        std::memcpy(Bmp.bits(), kept->constBits(), size_t(kept->sizeInBytes()));
        return;
    }
    const QImage pic = CachedPicture(Folder + EM.NoteName + ".bmp");
    if (pic.isNull()) {
        // A note whose picture is unreadable keeps what the bitmap holds; its strokes still draw.
        TraceLine("DrawBackground: cannot open note picture " + EM.NoteName + ".bmp");
        return;
    }
    PaintNotePicture(Bmp, pic, Scale);
    FPaper = {pic.cacheKey(), Scale, Bmp.copy()};
}

void TNoteRenderer::DrawLogo(QImage& Bmp, const QString& LogoFile, int LogoPos, int LogoTrans) {
    if (LogoFile.isEmpty() || !QFileInfo::exists(LogoFile)) return;
    const QImage logo = CachedPicture(LogoFile);
    if (logo.isNull()) return;
    PaintLogo(Bmp, logo, LogoPos, LogoTrans);
}

void TNoteRenderer::DrawBGFile(QImage& Bmp, const QString& File, int Trans) {
    if (File.isEmpty() || !QFileInfo::exists(File)) return;
    const QImage pic = CachedPicture(File);
    if (pic.isNull()) return;
    PaintBGPicture(Bmp, pic, Trans);
}

// ---- Full replay --------------------------------------------------------------------------------

void TNoteRenderer::DrawNote(const TEventModel& m, const QString* NoteEntry, QImage& Bmp,
                             const TPageLook& Look, int Threads) {
    FinishLaterLayers();
    const TEventMaster* paperOf = nullptr; // the first master of the note names its picture
    if (NoteEntry) {
        const QString name = NoteNameOf(*NoteEntry);
        for (const auto& em : m.EMLists[0]) {
            if (em->NoteName == name) {
                paperOf = em.get();
                break;
            }
        }
    }
    const auto paintPaper = [&] {
        if (paperOf) DrawBackground(Bmp, *paperOf, Look.Folder, Look.Scale);
    };
    if (!NoteEntry || Bmp.isNull()) paintPaper();
    if (NoteEntry && !Bmp.isNull()) {
        // Group the stroke points by event once, so the replay does not scan every slot's whole
        // point list for each stroke (which made a full redraw quadratic in the note's points).
        // A parallel redraw groups them on a thread of its own while the inserted pictures of the
        // note not decoded yet are decoded side by side.
        const QString& entry = *NoteEntry;
        const int PW = Bmp.width(), PH = Bmp.height();
        std::optional<TPointGroups> grouped;
        std::optional<TReplayLookups> found;
        const auto group = [&] {
            grouped.emplace(m);
            found.emplace(m);
        };
        if (Threads > 1) {
            std::exception_ptr failed;
            std::thread grouping([&] {
                try {
                    group();
                } catch (...) {
                    failed = std::current_exception();
                }
            });
            // (The note picture is decoded while the first layers are made.)
            std::vector<QString> pictures;
            for (int slot = 0; slot < kSlotCount; ++slot)
                for (const auto& em : m.EMLists[slot])
                    if (em->Kind == ekImage && em->StrData < m.StrDataList.size() && IsNoteOf(*em, entry)) {
                        const TEventDetail* ed = m.FindDetailOfMaster(em.get());
                        if (ed && !ed->Deleted) pictures.push_back(Look.Folder + m.StrDataList[em->StrData]);
                    }
            FPictures.Prefetch(pictures);
            grouping.join();
            if (failed) std::rethrow_exception(failed);
        } else {
            group();
        }
        const TPointGroups& points = *grouped;
        const TReplayLookups& lookups = *found;

        std::vector<TReplayJob> jobs;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            for (const auto& em : m.EMLists[slot]) {
                TReplayJob job;
                const TEventDetail* ed =
                    IsSlotIndex(em->TouchIndex) ? lookups.Detail(em->TouchIndex, em->EventID) : nullptr;
                if (!PrepareReplay(*em, ed, IsNoteOf(*em, entry), PW, PH, job)) continue;
                if (em->Kind == ekImage && !AttachPicture(job, m, FPictures, Look.Folder)) continue;
                if (em->Kind == ekFree || em->Kind == ekBrush)
                    job.Points = points.Of(em->TouchIndex, job.ED->EventID);
                jobs.push_back(std::move(job));
            }
        }

        // Kept layers: the ones of this page size whose object is drawn from the same things
        // are used again; every other keepable stroke gets a new one, filled by its replay.
        TLayers used;
        if (Look.KeepLayers) {
            const TLayers* kept = Bmp.size() == FLayersSize        ? &FLayers
                                  : Bmp.size() == FOtherLayersSize ? &FOtherLayers
                                                                   : nullptr;
            for (TReplayJob& job : jobs) {
                if (!LayerCanBeKept(job)) continue;
                const uint64_t key = LayerKey(job, Bmp.size());
                std::shared_ptr<TObjectLayer> layer;
                if (kept) {
                    const auto it = kept->find(job.EM);
                    if (it != kept->end() && it->second->Key == key) layer = it->second;
                }
                if (!layer) {
                    layer = std::make_shared<TObjectLayer>();
                    layer->Key = key;
                }
                job.Layer = layer.get();
                used.emplace(job.EM, std::move(layer));
            }
        }

        // The note picture is painted before the first object is replayed over it; new layers are
        // drawn over nothing, so a parallel redraw paints it while they are made.
        const int threads = TPageAccess::DirectFor(Bmp) ? Threads : 1;
        std::vector<TObjectLayer*> laterLayers;
        if (threads <= 1 || jobs.size() < 2) {
            paintPaper();
            const TPageAccess page(Bmp);
            for (const TReplayJob& job : jobs)
                ReplayJob(job, ErasedAreaOf(m, &lookups, job, Bmp.size()), page, {0, 0, false});
        } else {
            if (!FPool || FPool->Threads() != threads) FPool = std::make_unique<TReplayPool>(threads);
            // Layers still to be made are made side by side as the replay goes on, but for those of
            // pressure-brush strokes, whose blends are many: such a stroke is drawn directly this
            // time, and its layer made after the redraw, while the page is on screen.
            std::vector<int> making, later;
            for (size_t i = 0; i < jobs.size(); ++i) {
                TReplayJob& job = jobs[i];
                if (!job.Layer || job.Layer->Ready || job.Box.intersected(Bmp.rect()).isEmpty()) continue;
                if (ReplayedInBands(job)) {
                    later.push_back(int(i));
                    laterLayers.push_back(job.Layer);
                    job.Layer = nullptr;
                } else {
                    making.push_back(int(i));
                }
            }
            // The note picture as last painted is copied band by band with the replay below;
            // otherwise it is painted while the first layers are made.
            const QImage* paperRows = paperOf ? KeptPaper(*paperOf, Look.Folder, Look.Scale, Bmp) : nullptr;
            const std::function<void()> paint = paintPaper;

            std::vector<TErasedArea> erased;
            erased.reserve(jobs.size());
            for (const TReplayJob& job : jobs)
                erased.push_back(ErasedAreaOf(m, &lookups, job, Bmp.size()));
            const TPageAccess page(Bmp);
            ReplayInBands(*FPool, jobs, erased, page, paperRows, &paint, making, threads);
            if (!later.empty()) {
                for (size_t k = 0; k < later.size(); ++k)
                    jobs[size_t(later[k])].Layer = laterLayers[k];
                MakeLaterLayers(*FPool, FStopLater, FLaterThread, FLater, jobs, later, Bmp.size(), threads);
            }
        }
        if (Look.KeepLayers) {
            if (Bmp.size() != FLayersSize) {
                FOtherLayers = std::move(FLayers);
                FOtherLayersSize = FLayersSize;
            }
            FLayers = std::move(used);
            FLayersSize = Bmp.size();
        }
    }
    DrawLogo(Bmp, Look.LogoFile, Look.LogoPos, Look.LogoTrans);
}

// ---- Replay of one event ------------------------------------------------------------------------------

void TNoteRenderer::DrawObject(const TEventModel& m, const TEventMaster& EM, bool OfNote, QImage& Bmp,
                               const QString& Folder, const TStrokePointIndex* Index) {
    DrawObject(m, EM, m.FindDetailOfMaster(&EM), OfNote, Bmp, Folder, Index);
}

void TNoteRenderer::DrawObject(const TEventModel& m, const TEventMaster& EM, const TEventDetail* Detail,
                               bool OfNote, QImage& Bmp, const QString& Folder,
                               const TStrokePointIndex* Index) {
    TReplayJob job;
    if (!PrepareReplay(EM, Detail, OfNote, Bmp.width(), Bmp.height(), job)) return;
    if (EM.Kind == ekImage && !AttachPicture(job, m, FPictures, Folder)) return;
    std::vector<const TFreePenPoints*> scanned;
    if (EM.Kind == ekFree || EM.Kind == ekBrush) {
        const int slot = EM.TouchIndex;
        if (Index) {
            const auto it = (*Index)[size_t(slot)].find(job.ED->EventID);
            if (it != (*Index)[size_t(slot)].end()) job.Points = it->second;
        } else {
            for (const auto& fp : m.FreePtsLists[slot])
                if (fp->EventID == job.ED->EventID) scanned.push_back(fp.get());
            job.Points = scanned;
        }
    }
    const TPageAccess page(Bmp);
    ReplayJob(job, ErasedAreaOf(m, nullptr, job, Bmp.size()), page, {0, 0, false});
}
