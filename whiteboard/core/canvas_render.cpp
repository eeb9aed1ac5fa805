// Rendering of the board: the note bitmap, the full redraw from the event lists, the replay
// of one event, the note picture, logo and background picture, end dots and the eraser line.
#include "whiteboard/core/arrow.h"
#include "whiteboard/core/auto_pen_color.h"
#include "whiteboard/core/canvas.h"
#include "whiteboard/core/trace.h"
#include "whiteboard/core/wincolor.h"
#include "whiteboard/documents/note_list.h"

#include "platform/numeric.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainterPath>
#include <QScrollBar>

#include <climits>
#include <cmath>

namespace {

// A second paint device on the same pixels: several painters (one per input slot) can then
// draw into one bitmap at once. The bitmap must stay unshared and unresized while views live.
QImage ViewOf(QImage& img) {
    // bits() detaches an image that shares its pixels, which would move it to a new buffer and
    // leave earlier views on the old one. That is why the bitmap must stay unshared. The view does
    // not own the pixels and must not outlive them.
    if (img.isNull()) return {};
    return QImage(img.bits(), img.width(), img.height(), img.bytesPerLine(), img.format());
}

// Opens a picture file; a null image when it cannot be read.
QImage LoadPicture(const QString& path) {
    QImageReader reader(path);
    // The format is taken from the file's content, so a picture with the wrong extension still
    // opens.
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull()) return img;
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The largest snapshot the replay of one object may take (pixels); larger boxes come only
// from damaged records.
constexpr qint64 kMaxSnapshotPixels = qint64(16384) * 16384;

} // namespace

// ---- Note bitmap ---------------------------------------------------------------------------

void TfrmCanvas::ReleaseSlotPainters() {
    // A painter must end before the image it paints on goes, so in each slot the painters are
    // reset ahead of the view.
    for (int i = 0; i < kSlotCount; ++i) {
        SlotGraphics[i].reset();
        BrushGraphics[i].reset();
        FreePenGraphics[i].reset();
        HighlightGraphics[i].reset();
        fSlotViews[i] = QImage();
    }
    fBoardGraphics.reset();
    // BoardGraphics is a plain pointer to the painter just destroyed, so it is cleared with it.
    BoardGraphics = nullptr;
    fBoardView = QImage();
}

void TfrmCanvas::CreateMemBmp() {
    // The painters of the old bitmap must go before its pixels do.
    ReleaseSlotPainters();
    // A QImage with a zero side is null and cannot be painted on, so a window without a size still
    // gets a 1 x 1 bitmap.
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    MemBMP = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    MemBMP.fill(vx::WinColorToQColor(NoteColorOfIndex(ConfigInfo.NoteColor), 255));
    BackBmp = MemBMP.copy(); // a deep copy: MemBMP must never share its pixels
    // The painters were released with the old bitmap and are opened again here on the new pixels.
    CreateSlotPens();
}

void TfrmCanvas::CreateSlotPens() {
    // This method can also run without CreateMemBmp, so it closes the old painters itself before
    // their views are replaced.
    ReleaseSlotPainters();
    for (int i = 0; i < kSlotCount; ++i) {
        fSlotViews[i] = ViewOf(MemBMP);
        // With no bitmap yet, a slot gets its pen and spline but no painter, so SlotGraphics may
        // be null.
        if (!fSlotViews[i].isNull()) {
            SlotGraphics[i] = std::make_unique<QPainter>(&fSlotViews[i]);
            SlotGraphics[i]->setRenderHint(QPainter::Antialiasing, true);
        }
        SlotPens[i] = std::make_unique<TSmoothPen>();
        SlotPens[i]->AppHandle = this;
        // The pen holds the address of the member, which stays the same when a new image is
        // assigned to MemBMP.
        SlotPens[i]->Canvas = &MemBMP;
        SlotSplines[i] = std::make_unique<TSpline>();
    }
    fBoardView = ViewOf(MemBMP);
    if (!fBoardView.isNull()) {
        fBoardGraphics = std::make_unique<QPainter>(&fBoardView);
        fBoardGraphics->setRenderHint(QPainter::Antialiasing, true);
    }
    BoardGraphics = fBoardGraphics.get();
}

int TfrmCanvas::HScrollPos() const {
    return ScrollBox1 ? ScrollBox1->horizontalScrollBar()->value() : 0;
}
int TfrmCanvas::VScrollPos() const {
    return ScrollBox1 ? ScrollBox1->verticalScrollBar()->value() : 0;
}

void TfrmCanvas::UpdateCanvas(bool Redraw, bool Refresh) {
    if (Redraw) DrawBS();
    // Guards the divisions below against a scale of zero.
    const double s = FBGScale > 0 ? FBGScale : 1.0;
    // The visible part of the board is converted from scrolled pixels back to unzoomed
    // coordinates, which RefreshRect expects. At scale 2, a scroll position of 300 and a width of
    // 1024, it runs from 150 to 662.
    const int H = HScrollPos(), V = VScrollPos();
    RefreshRect(QRect(QPoint(vx::RoundHalfEven(H / s), vx::RoundHalfEven(V / s)),
                      QPoint(vx::RoundHalfEven((H + width()) / s), vx::RoundHalfEven((V + height()) / s))));
    // RefreshRect merely queues an update for the event loop; repaint shows the result before this
    // call returns.
    if (Refresh && pb) pb->repaint();
}

void TfrmCanvas::RefreshRect(const QRect& R) {
    // R is in unzoomed board coordinates, given as left, top, right, bottom.
    const double s = FBGScale;
    const int l = vx::RoundHalfEven(R.left() * s), t = vx::RoundHalfEven(R.top() * s);
    // QRect's right and bottom edges are inclusive, hence the added 1. A rectangle spanning 10 to
    // 19 at scale 2 gives l = 20 and r = 40.
    const int r = vx::RoundHalfEven((R.right() + 1) * s), b = vx::RoundHalfEven((R.bottom() + 1) * s);
    // The copy takes the scaled right and bottom as its extent, so at least the rectangle is covered.
    if (pb) pb->update(QRect(l, t, std::max(0, r), std::max(0, b)));
    // While slot 0 is drawing, the navigator is left alone; a refresh after the stroke brings it
    // up to date.
    if (!Events().SlotDrawing[0] && InvalidateNavigator) InvalidateNavigator();
}

void TfrmCanvas::pbPaint(QPainter& Canvas, const QRect& Dirty) {
    // What lies outside the bitmap is not painted from it. Paint box and bitmap coordinates are
    // the same here, with no scaling.
    const QRect area = Dirty.intersected(MemBMP.rect());
    if (!area.isEmpty()) {
        // Source mode copies the pixels without blending. It has to be set back, because the
        // layers that follow blend over the bitmap.
        Canvas.setCompositionMode(QPainter::CompositionMode_Source);
        Canvas.drawImage(area.topLeft(), MemBMP, area);
        Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The order decides what covers what: previews over the bitmap, then the selection, the drag
    // outlines and the paper mark. None of them is written into MemBMP, so a repaint is enough to
    // remove them.
    PaintOverlays(Canvas);
    if (FEventKind != ekMoveAll && !Events().SelList.IsEmpty()) DrawSelection(Canvas);
    PaintDragOutlines(Canvas);
    WriteCurrPaper(Canvas);
}

// ---- Full redraw ----------------------------------------------------------------------------

void TfrmCanvas::DrawBS() {
    TEventModel& m = Events();
    // FCurrNote counts from 1 and the list from 0. With an index outside the list no background is
    // drawn, and DrawObject turns down every object for the same reason.
    const int note = FCurrNote - 1;
    if (note >= 0 && note < NoteList.size()) {
        const QString name = NoteNameOf(NoteList[note]);
        // The first slot 0 master of the note is enough to name its picture. Without one, the
        // bitmap is not cleared before the objects are drawn.
        for (const auto& em : m.EMLists[0]) {
            if (em->NoteName == name) {
                DrawBackground(MemBMP, *em);
                break;
            }
        }
    }
    // Index the stroke points by event once, so the replay does not scan every slot's whole
    // point list for each stroke (which made a full redraw quadratic in the note's points).
    TStrokePointIndex index;
    // Points keep their list order within each event, which the replay relies on to join them in
    // the order they were drawn.
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (const auto& fp : m.FreePtsLists[slot])
            index[slot][fp->EventID].push_back(fp.get());
    // The index is a local, so the member may point to it only during the loop below and is set to
    // null afterwards. With null, ReplayFreeStroke searches the list itself.
    fPointIndex = &index;
    // Slots are replayed one after another, so an object of a higher slot covers one of a lower
    // slot whichever was drawn first.
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (const auto& em : m.EMLists[slot])
            DrawObject(*em, MemBMP, note);
    fPointIndex = nullptr;
    // The logo comes last so that it lies over the strokes.
    DrawLogo(MemBMP);
}

void TfrmCanvas::DrawBackground(QImage& Bmp, const TEventMaster& EM) {
    const QImage pic = LoadPicture(WorkFolder + EM.NoteName + ".bmp");
    if (pic.isNull()) {
        // A note whose picture is unreadable keeps what the bitmap holds; its strokes still draw.
        TraceLine("DrawBackground: cannot open note picture " + EM.NoteName + ".bmp");
        return;
    }
    const int w = pic.width(), h = pic.height();
    const int W = Bmp.width(), H = Bmp.height();
    const double s = FBGScale;
    // The picture's size at the present zoom. The four cases below choose a target that keeps its
    // proportions and lies centred within the bitmap.
    const int c = vx::RoundHalfEven(w * s), r = vx::RoundHalfEven(h * s);
    QRect dest;
    if (c <= W && r <= H) {
        // An 800 x 600 picture at scale 1 in a 1024 x 768 bitmap is placed at (112, 84).
        dest = QRect((W - c) / 2, (H - r) / 2, c, r);
    } else if (c <= W) { // too tall
        // The height is cut to the bitmap and the width shrinks with it: 800 x 1000 in 1024 x 768
        // becomes 614 x 768, starting at x = 205.
        const int c2 = r > 0 ? vx::RoundHalfEven(double(c) * H / r) : 0;
        dest = QRect((W - c2) / 2, 0, c2, H);
    } else if (r <= H) { // too wide
        // The width is cut and the height follows: 2048 x 600 becomes 1024 x 300, starting at y =
        // 234.
        const int r2 = c > 0 ? vx::RoundHalfEven(double(r) * W / c) : 0;
        dest = QRect(0, (H - r2) / 2, W, r2);
    } else { // too large both ways
        // The width is fitted first, and if the height is still too large the height decides
        // instead. For 2000 x 2000 in 1024 x 768, the first try gives 1024 x 1024 and the second
        // 768 x 768 at x = 128.
        int dw = W, dh = c > 0 ? vx::RoundHalfEven(double(r) * W / c) : 0;
        if (dh > H) {
            dw = r > 0 ? vx::RoundHalfEven(double(c) * H / r) : 0;
            dh = H;
        }
        dest = QRect((W - dw) / 2, (H - dh) / 2, dw, dh);
    }
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The whole bitmap is overwritten with white, which removes the earlier strokes and leaves
    // white margins around the picture.
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(view.rect(), Qt::white);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (dest.width() > 0 && dest.height() > 0) g.drawImage(dest, pic);
}

// ---- Replay of one event ----------------------------------------------------------------------

void TfrmCanvas::DrawObject(const TEventMaster& EM, QImage& Bmp, int NoteIndex) {
    // The object is drawn into a copy of the area beneath it, and the finished copy goes back to
    // the bitmap in one step. An early return before that step therefore leaves the bitmap as it
    // was.
    TEventModel& m = Events();
    const TEventDetail* found = m.FindDetailOfMaster(&EM);
    if (!found || found->Deleted) return;
    // Entries of NoteList carry the ".bmp" extension and masters do not, so it is added for the
    // comparison.
    if (NoteIndex < 0 || NoteIndex >= NoteList.size() || EM.NoteName + ".bmp" != NoteList[NoteIndex]) return;
    // The slot is used below as an index into the per-slot arrays, so it has to be checked first.
    if (!IsSlotIndex(EM.TouchIndex)) return;
    // Work on a copy: drawing must never change the stored detail.
    TEventDetail ED = *found;
    const int slot = EM.TouchIndex;
    const int PW = Bmp.width(), PH = Bmp.height();

    // 1. Working box: the scaled bounds grown by 20, rotated about its centre.
    TRectF RF;
    if (!ScaleRectToPage(PW, PH, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, RF)) return; // zero note size
    // Whatever falls outside the box is cut off, so the margin has to hold the parts that reach
    // past the bounds, such as half the pen width.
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
    // Finds the upright box around the turned corners. A 140 x 60 box centred on (100, 100) and
    // turned by 90 degrees spans 70 to 130 across and 30 to 170 down, so it becomes 60 x 140.
    int MinX = INT_MAX, MinY = INT_MAX, MaxX = INT_MIN, MaxY = INT_MIN;
    for (const QPoint& p : corners) {
        QPoint q;
        RotatePoint(p, C, q, ED.Angle);
        MinX = std::min(MinX, q.x());
        MinY = std::min(MinY, q.y());
        MaxX = std::max(MaxX, q.x());
        MaxY = std::max(MaxY, q.y());
    }
    // The sizes are 64-bit so that neither the differences nor their product can overflow before
    // the limit is tested. An empty box is turned down too.
    const qint64 tw = qint64(MaxX) - MinX, th = qint64(MaxY) - MinY;
    if (tw <= 0 || th <= 0 || tw * th > kMaxSnapshotPixels) return;

    // 2. Snapshot of what lies under the object.
    QImage T(int(tw), int(th), QImage::Format_ARGB32_Premultiplied);
    // Parts of the box beyond the edge of the bitmap receive no pixels from the copy and stay
    // transparent.
    T.fill(Qt::transparent);
    {
        QPainter cp(&T);
        cp.setCompositionMode(QPainter::CompositionMode_Source);
        cp.drawImage(QPoint(0, 0), Bmp, QRect(MinX, MinY, T.width(), T.height()));
    }

    // 3. Parts cut out by partial-eraser strokes (records of slot 0).
    QPainterPath erased;
    // The rectangles along an eraser line overlap heavily. With winding fill they add up to one
    // area, whereas odd-even fill would leave uncut patches where two overlap.
    erased.setFillRule(Qt::WindingFill);
    {
        TMyRect O = ED.OriginRF, B = ED.BoundRF;
        // A level or upright line can have bounds with a zero side; counting it as 1 keeps the
        // divisions below valid.
        if (O.Width == 0) O.Width = 1;
        if (O.Height == 0) O.Height = 1;
        if (B.Width == 0) B.Width = 1;
        if (B.Height == 0) B.Height = 1;
        // Carries a point from the bounds at drawing time to the present bounds, so the holes
        // follow a move or resize. With O at 0 and 100 wide, and B at 50 and 200 wide, x = 25
        // becomes 100.
        auto MapX = [&](double x) { return vx::RoundHalfEven((x - O.X) * B.Width / O.Width + B.X); };
        auto MapY = [&](double y) { return vx::RoundHalfEven((y - O.Y) * B.Height / O.Height + B.Y); };
        TRectF Rc;
        ScaleRectToPage(PW, PH, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, Rc);
        const QPoint TC(T.width() / 2, T.height() / 2);
        for (const auto& es : m.EDSubLists[0]) {
            const TEventDetailSub& ES = *es;
            if (ES.EventID != ED.EventID) continue;
            // Event IDs can repeat between slots, so the slot is compared as well. A negative
            // ErasedSlot applies to any slot.
            if (ES.ErasedSlot >= 0 && ES.ErasedSlot != slot) continue; // a hole of another slot's object
            const TEventDetail* eraser = m.FindEraserDetail(&ES);
            // A deleted eraser stroke no longer cuts, so the parts it removed show again.
            if (!eraser || eraser->Deleted) continue;
            TRectF Re;
            ScaleRectToPage(PW, PH, ES.BoundRF, ED.NoteWidth, ED.NoteHeight, Re);
            // The eraser grows with the object: size 20 on an object stretched from 100 to 200
            // wide, at an unchanged height, cuts 40 wide and 20 high.
            const int eh = vx::RoundHalfEven(double(ES.Size) * B.Height / O.Height);
            const int ew = vx::RoundHalfEven(double(ES.Size) * B.Width / O.Width);
            bool run = false;
            std::vector<QPoint> pts;
            for (const auto& ep : m.ErasePtsLists[0]) {
                // A point of another eraser stroke ends the run, so the next matching point starts
                // a new line and does not bridge the gap.
                if (ES.EraseID != ep->EventID) {
                    run = false;
                    continue;
                }
                TMyPoint mapped{MapX(ep->oP.X), MapY(ep->oP.Y)}, page;
                ScalePointToPage(PW, PH, mapped, ED.NoteWidth, ED.NoteHeight, page);
                QPoint Q(MapX(vx::RoundHalfEven(Rc.X)) + page.X - MapX(vx::RoundHalfEven(Re.X)) - MapX(MinX),
                         MapY(vx::RoundHalfEven(Rc.Y)) + page.Y - MapY(vx::RoundHalfEven(Re.Y)) - MapY(MinY));
                QPoint rq;
                // Just the difference between the object's angle and the one in the erase record
                // is applied: 90 now against 30 recorded turns the hole by 60 degrees.
                RotatePoint(Q, TC, rq, ED.Angle - ES.Angle);
                if (!run) {
                    // The first point of a run sets where the line starts; EraseLine extends the
                    // path from the second point on.
                    LastErasePt = rq;
                    run = true;
                } else {
                    // EraseLine appends to this list, but given a path the replay takes its result
                    // from there.
                    pts.clear();
                    EraseLine(rq.x(), rq.y(), pts, true, &erased, eh, ew);
                }
            }
        }
    }

    // 4. The object, drawn on its own layer when parts of it are erased, so that the erased
    //    areas keep what the snapshot shows.
    QImage layer;
    QImage* target = &T;
    if (!erased.isEmpty()) {
        layer = QImage(T.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        target = &layer;
    }
    {
        QPainter G(target);
        G.setRenderHint(QPainter::Antialiasing, true);
        G.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QColor colour = vx::WinColorToQColor(uint32_t(ED.PenColor), ED.Transparent);
        QPen pen(colour, ED.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QBrush brush(colour);

        TRectF Rs;
        ScaleRectToPage(PW, PH, ED.BoundRF, ED.NoteWidth, ED.NoteHeight, Rs);
        const QRectF R(Rs.X - MinX, Rs.Y - MinY, Rs.Width, Rs.Height);
        const QPointF centre = R.center();
        // Moving the centre to the origin, turning, and moving back rotates the drawing about the
        // object's centre. Coordinates below can then be given as if the object were upright.
        G.translate(centre);
        G.rotate(ED.Angle);
        G.translate(-centre);

        TMyPoint s, e;
        ScalePointToPage(PW, PH, ED.msP, ED.NoteWidth, ED.NoteHeight, s);
        ScalePointToPage(PW, PH, ED.meP, ED.NoteWidth, ED.NoteHeight, e);
        // The shared slot points are used as scratch space here and hold snapshot coordinates, not
        // board coordinates, after a replay.
        SlotStartPts[slot] = QPoint(s.X - MinX, s.Y - MinY);
        SlotEndPts[slot] = QPoint(e.X - MinX, e.Y - MinY);
        QPainterPath P;
        P.setFillRule(Qt::OddEvenFill);

        switch (EM.Kind) {
        case ekImage: {
            // StrData is an index into the list of names; one beyond its end gives an empty name
            // and so no picture.
            const QString name = EM.StrData < m.StrDataList.size() ? m.StrDataList[EM.StrData] : QString();
            const QImage pic = name.isEmpty() ? QImage() : LoadPicture(WorkFolder + name);
            if (pic.isNull()) {
                TraceLine("DrawObject: cannot open picture " + name);
                return; // the object is skipped; the bitmap keeps its pixels
            }
            G.drawImage(R, pic);
            break;
        }
        case ekFree:
        case ekBrush:
            ReplayFreeStroke(EM, ED, *target, G, P, pen, PW, PH, MinX, MinY);
            break;
        default:
            PaintFigure(G, EM.Kind, R, SlotStartPts[slot], SlotEndPts[slot], pen, brush);
            break;
        }
        // P is filled by the highlighter replay. Stroking the whole path at once keeps a
        // half-transparent line from darkening where it crosses itself.
        if (!P.isEmpty()) G.strokePath(P, pen);
    }
    if (target == &layer) {
        QPainter lp(&layer);
        // Clear mode makes the erased areas transparent whatever the brush colour, so the snapshot
        // shows through when the layer is laid over it.
        lp.setCompositionMode(QPainter::CompositionMode_Clear);
        lp.fillPath(erased, Qt::black);
        lp.end();
        QPainter tp(&T);
        tp.drawImage(0, 0, layer);
    }

    // 5. The snapshot goes back, replacing what lay there.
    QImage view = ViewOf(Bmp);
    QPainter out(&view);
    // T already contains the old pixels with the object blended in, so it replaces them; blending
    // it again would apply transparent parts twice.
    out.setCompositionMode(QPainter::CompositionMode_Source);
    out.drawImage(QPoint(MinX, MinY), T);
}

void TfrmCanvas::ReplayFreeStroke(const TEventMaster& EM, const TEventDetail& ED, QImage& T, QPainter& G,
                                  QPainterPath& P, QPen& pen, int PW, int PH, int MinX, int MinY) {
    // Strokes are replayed in one of three ways: through the smooth pen for an opaque pen or a
    // tablet brush, as a single path for a highlighter, and as separate line pieces for other
    // brushes.
    TEventModel& m = Events();
    const int slot = EM.TouchIndex;
    TSmoothPen& sp = *SlotPens[slot];
    const bool normal = ED.Transparent == 255;
    const bool tabletBrush = EM.Kind == ekBrush && ED.isTablet;
    if (EM.Kind == ekFree) {
        sp.PenKind = TPenKind::pkNormalPen;
        sp.isTablet = false;
    } else if (tabletBrush) {
        sp.PenKind = TPenKind::pkBrushPen;
        sp.isTablet = true;
    }
    sp.PenColor = uint32_t(ED.PenColor);
    sp.PenWidth = ED.PenWidth;
    // A value that no real point has, so an up without a down before it is not mistaken for a tap.
    QPoint down(INT_MIN, INT_MIN);
    bool first = true;
    std::vector<const TFreePenPoints*> scanned;
    const std::vector<const TFreePenPoints*>* points = &scanned;
    if (fPointIndex) {
        // An event without points leaves the empty list in place, and the loop below does nothing.
        const auto it = (*fPointIndex)[slot].find(ED.EventID);
        if (it != (*fPointIndex)[slot].end()) points = &it->second;
    } else {
        for (const auto& fp : m.FreePtsLists[slot])
            if (fp->EventID == ED.EventID) scanned.push_back(fp.get());
    }
    for (const TFreePenPoints* fp : *points) {
        TMyPoint q;
        ScalePointToPage(PW, PH, fp->mP, ED.NoteWidth, ED.NoteHeight, q);
        const int x = q.X - MinX, y = q.Y - MinY;
        if (EM.Kind == ekFree) {
            if (normal) {
                switch (fp->MouseAction) {
                case mobDown:
                    sp.Down_Pen(&G, x, y);
                    break;
                case mobMove:
                    sp.Move_Pen(x, y, true, false);
                    break;
                case mobUp:
                    sp.Up_Pen(x, y, false);
                    // The dot is drawn through a painter of its own on the same pixels, so it
                    // needs G's transform passed along to land on the turned stroke.
                    DrawDetailDot(T, x, y, ED, G.transform());
                    break;
                default:
                    break;
                }
            } else {
                // Highlighter: the points form one polyline, stroked at the end.
                SlotStartPts[slot] = SlotEndPts[slot] = QPoint(x, y);
                if (first)
                    P.moveTo(x, y);
                else
                    P.lineTo(x, y);
                first = false;
            }
        } else if (tabletBrush) {
            switch (fp->MouseAction) {
            case mobDown:
                sp.Down_Pen(&G, x, y);
                break;
            case mobMove: {
                double press = fp->Press;
                // Limits the line to 2.1 times the pen width: for width 10, a pressure value of 30
                // is cut to 21.
                if (press > ED.PenWidth * 2.1) press = ED.PenWidth * 2.1;
                sp.NewPressLineSize = press;
                sp.Move_Pen(x, y, true, false);
                // The new width becomes the starting width of the next piece, so this has to
                // follow Move_Pen.
                sp.OldPressLineSize = sp.NewPressLineSize;
                break;
            }
            default:
                break;
            }
        } else {
            switch (fp->MouseAction) {
            case mobDown:
                SlotStartPts[slot] = QPoint(x, y);
                pen.setWidthF(fp->Press);
                down = QPoint(x, y);
                break;
            case mobMove:
                SlotEndPts[slot] = QPoint(x, y);
                G.setPen(pen);
                G.drawLine(SlotStartPts[slot], SlotEndPts[slot]);
                // The width is changed after the line is drawn, so each piece uses the pressure of
                // the point where it begins. Pressures of 2, 4 and 6 draw two pieces, 2 and 4
                // wide.
                pen.setWidthF(fp->Press);
                SlotStartPts[slot] = QPoint(x, y);
                break;
            case mobUp:
                // Without movement there are no line pieces, so a tap would stay invisible; a dot
                // stands for it.
                if (QPoint(x, y) == down) DrawDetailDot(T, x, y, ED, G.transform());
                break;
            default:
                break;
            }
        }
    }
}

// ---- Dots, logo, background picture ----------------------------------------------------------

void TfrmCanvas::DrawDetailDot(QImage& Bmp, int X, int Y, const TEventDetail& ED,
                               const QTransform& Transform) {
    int w;
    int alpha;
    if (ED.Transparent == 255) {
        // The circle's outline is as thick as its diameter, so it covers about twice w. Pen width
        // 10 gives w = 5 and a dot about 10 across. Width 1 rounds to 0 and is raised to 1.
        w = std::max(1, vx::RoundHalfEven(ED.PenWidth / 2.0));
        alpha = 255;
    } else {
        w = ED.PenWidth;
        alpha = ED.Transparent;
    }
    if (w <= 0) return;
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::Antialiasing, true);
    // The dot sits where the stroke ends, so it turns with the stroke.
    g.setTransform(Transform);
    g.setPen(QPen(vx::WinColorToQColor(uint32_t(ED.PenColor), alpha), w));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRect(X - w / 2, Y - w / 2, w, w));
}

void TfrmCanvas::DrawPenDot(QImage& Bmp, int X, int Y) {
    // With the automatic colour chosen, the colour is asked for at the moment of drawing instead
    // of being taken from FPenColor.
    const uint32_t colour = ConfigInfo.PenColor == AutoPenColorIndex ? AutoPenColor() : FPenColor;
    int w, alpha;
    if (FPenTrans == ptNormal) {
        w = std::max(1, vx::RoundHalfEven(CurrPenWidth / 2.0));
        alpha = 255;
    } else {
        w = CurrPenWidth;
        alpha = 127;
    }
    if (w <= 0) return;
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(QPen(vx::WinColorToQColor(colour, alpha), w));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRect(X - w / 2, Y - w / 2, w, w));
}

// The positions run row by row from the top left, with a margin of 10 at the edges. A 200 x 100
// logo at position 9 of a 1024 x 768 bitmap goes to (814, 658). For other numbers ok becomes false
// and the point is meaningless; ok must not be null.
QPoint LogoPosition(int LogoPos, int W, int H, int w, int h, bool* ok) {
    *ok = true;
    switch (LogoPos) {
    case 1:
        return {10, 10};
    case 2:
        return {(W - w) / 2, 10};
    case 3:
        return {W - w - 10, 10};
    case 4:
        return {10, (H - h) / 2};
    case 5:
        return {(W - w) / 2, (H - h) / 2};
    case 6:
        return {W - w - 10, (H - h) / 2};
    case 7:
        return {10, H - h - 10};
    case 8:
        return {(W - w) / 2, H - h - 10};
    case 9:
        return {W - w - 10, H - h - 10};
    default:
        *ok = false;
        return {};
    }
}

void TfrmCanvas::DrawLogo(QImage& Bmp) {
    // A logo that is not set, missing or unreadable is left out without a message.
    if (ConfigInfo.LogoFile.isEmpty() || !QFileInfo::exists(ConfigInfo.LogoFile)) return;
    const QImage logo = LoadPicture(ConfigInfo.LogoFile);
    if (logo.isNull()) return;
    bool ok = false;
    const QPoint at =
        LogoPosition(ConfigInfo.LogoPos, Bmp.width(), Bmp.height(), logo.width(), logo.height(), &ok);
    if (!ok) return; // no position is defined outside 1..9
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    // LogoTrans works as opacity: 255 shows the logo in full and 0 hides it. Values outside the
    // range are clamped.
    g.setOpacity(std::clamp(ConfigInfo.LogoTrans, 0, 255) / 255.0);
    g.drawImage(at, logo);
}

void TfrmCanvas::DrawBGFile(QImage& Bmp) {
    if (ConfigInfo.BGFile.isEmpty() || !QFileInfo::exists(ConfigInfo.BGFile)) return;
    const QImage pic = LoadPicture(ConfigInfo.BGFile);
    if (pic.isNull()) return;
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.setOpacity(std::clamp(ConfigInfo.BGTrans, 0, 255) / 255.0);
    // The picture is stretched over the whole bitmap without keeping its proportions.
    g.drawImage(view.rect(), pic);
}

// ---- Eraser line ----------------------------------------------------------------------------------

void TfrmCanvas::EraseLine(int X, int Y, std::vector<QPoint>& Points, bool ToScreen, QPainterPath* Path,
                           int Height, int Width) {
    // Walks pixel by pixel from LastErasePt to (X, Y), placing an eraser rectangle at each step.
    // The caller must set LastErasePt before the first call of a stroke.
    int x = LastErasePt.x(), y = LastErasePt.y();
    const int dx = std::abs(X - x), dy = std::abs(Y - y);
    const int sx = X >= x ? 1 : -1, sy = Y >= y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // The usual integer line stepping: the longer axis moves every time, the shorter one when d is
    // not negative. From (0, 0) to (4, 2), d starts at 0 and the points are (0, 0), (1, 1), (2,
    // 1), (3, 2) and (4, 2).
    int d = 2 * minor - major;
    QRect dirty;
    QImage memView; // must outlive its painter
    std::unique_ptr<QPainter> mem;
    if (!Path) {
        memView = ViewOf(MemBMP);
        mem = std::make_unique<QPainter>(&memView);
        mem->setCompositionMode(QPainter::CompositionMode_Source);
    }
    // Both ends are included, so a line of zero length still places one rectangle.
    for (int i = 0; i <= major; ++i) {
        const QRect r(x - Width / 2, y - Height / 2, Width, Height);
        Points.push_back(r.topLeft());
        if (Path) {
            Path->addRect(r);
        } else {
            // Erasing copies the same area back from BackBmp, so BackBmp has to match MemBMP in
            // size and position.
            mem->drawImage(r.topLeft(), BackBmp, r);
            dirty = dirty.united(r);
        }
        if (i == major) break;
        if (d < 0) {
            d += 2 * minor;
            if (xMajor)
                x += sx;
            else
                y += sy;
        } else {
            d += 2 * (minor - major);
            x += sx;
            y += sy;
        }
    }
    if (ToScreen && !Path && pb && !dirty.isEmpty()) pb->update(dirty);
    // The end is kept as the start of the next call, so successive calls form an unbroken line.
    LastErasePt = QPoint(X, Y);
}

// ---- Previews over the paint box ---------------------------------------------------------------

void TfrmCanvas::PaintOverlays(QPainter& Canvas) {
    // Rubber bands and figure previews: a dotted outline that shows on any background.
    QPen band(Qt::black, 1, Qt::DotLine);
    QPen under(Qt::white, 1, Qt::SolidLine);
    // Each shape is drawn twice, solid white and then dotted black, so the gaps between the dots
    // show white.
    auto outline = [&](auto draw) {
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(under);
        draw();
        Canvas.setPen(band);
        draw();
    };
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    if (RubberBand && Events().SlotDrawing[0]) {
        // Dragging up or to the left gives a negative size, which normalized() turns into a proper
        // rectangle.
        const QRect r = QRect(SlotDownPts[0], SlotLastPts[0]).normalized();
        outline([&] { Canvas.drawRect(r); });
    }
    for (int s = 0; s < kSlotCount; ++s) {
        if (FigurePreview[s]) {
            const QPoint a = SlotDownPts[s], b = SlotLastPts[s];
            const QRect r = QRect(a, b).normalized();
            const TEventKind k = SlotKinds[s];
            outline([&] {
                if (k == ekRect || k == ekFillRect) {
                    Canvas.drawRect(r);
                } else if (k == ekEllipse || k == ekFillEllipse) {
                    Canvas.drawEllipse(r);
                } else {
                    // Lines and arrows use the raw points, since a normalized rectangle would lose
                    // their direction.
                    Canvas.drawLine(a, b);
                    QPoint p1, p2;
                    // Both arrow kinds get a head at the end point b; ekBArrow gets a second one
                    // at the start point a below.
                    if (k == ekEArrow || k == ekBArrow) {
                        CalcArrow(a, b, p1, p2, true);
                        Canvas.drawLine(p2, b);
                        Canvas.drawLine(b, p1);
                    }
                    if (k == ekBArrow) {
                        CalcArrow(a, b, p1, p2, false);
                        Canvas.drawLine(p2, a);
                        Canvas.drawLine(a, p1);
                    }
                }
            });
        }
        if (!HighlightPreview[s].isEmpty()) {
            Canvas.setRenderHint(QPainter::Antialiasing, true);
            Canvas.setPen(HighlightPens[s]);
            Canvas.setBrush(Qt::NoBrush);
            Canvas.drawPath(HighlightPreview[s]);
            // Smoothing is switched off again so that the outlines of the next slot stay sharp.
            Canvas.setRenderHint(QPainter::Antialiasing, false);
        }
    }
}
