/*
 * Paints one note's thumbnail onto its picture: the logo first, then the note's records in list
 * order, so later objects cover earlier ones. DrawNoteThumbnail41 runs both parts and stops a
 * standard exception of either from reaching its caller. The object loop maps each record from its
 * own recorded note size to the picture, sets the turn and passes it to the image, stroke or
 * figure routine. These share one painter, so the transform must be set anew for every object
 * drawn. Stroke widths are not scaled along with the coordinates.
 */
#include "player/readers/thumbnails41.h"

#include "player/readers/draw41.h"
#include "player/readers/lesson_archive.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/render/figures.h"

#include "platform/numeric.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// Logo placement: the gap to the picture's edges.
constexpr int kLogoGap = 10;

QColor ObjectColor(const TDrawInfo& Obj, int Alpha) {
    return vx::WinColorToQColor(uint32_t(Obj.PenColor), Alpha);
}

// A negative stored width counts as 0, which Qt strokes as a one-pixel line rather than as
// nothing.
int PenWidthOf(const TDrawInfo& Obj) {
    return std::max<int32_t>(Obj.PenWidth, 0);
}

// Each object turns about the centre of its own rectangle; nothing carries over to the next.
void ThumbRotate41(QPainter& GP, const QRectF& R, float Angle) {
    // Qt applies the last call first: the centre goes to the origin, the turn happens there, then
    // it moves back. A rectangle at (200..280, 20..40) turned by 90 degrees about (240, 30) covers
    // (230..250, -10..70).
    QTransform t;
    t.translate(R.center().x(), R.center().y());
    t.rotate(vx::IsUsable(Angle) ? Angle : 0.0);
    t.translate(-R.center().x(), -R.center().y());
    GP.setTransform(t);
}

struct TObjectPlace {
    QRectF R;
    QPoint Down, Move; // msP and meP on the picture
};

void ThumbDrawImage41(QPainter& GP, const TObjectPlace& P, const TDrawInfo& Obj, const QString& WorkFolder) {
    const QString file = WorkFile(WorkFolder, Obj.ImageName);
    const QImage pic = file.isEmpty() ? QImage() : QImage(file);
    if (pic.isNull()) throw std::runtime_error("picture of a note object cannot be read");
    GP.setRenderHint(QPainter::SmoothPixmapTransform, true);
    GP.drawImage(P.R, pic);
}

void ThumbDrawStroke41(QPainter& GP, const TDrawInfo& Obj, const TThumbnailSource41& Src, int W, int H) {
    // The caller has already set a turn; a stroke with a zero or unusable angle drops it and is
    // drawn in plain picture coordinates.
    if (!vx::IsUsable(Obj.Angle) || Obj.Angle == 0.0f) GP.resetTransform();
    // Strokes keep full strength: a highlighter stroke of this format is drawn opaque.
    const QColor c = ObjectColor(Obj, 255);
    const int w = PenWidthOf(Obj);
    QPainterPath path;
    int count = 0;
    QPoint last;
    // The list holds the points of all strokes, so each stroke scans it whole and joins its own
    // points in list order.
    for (const TPtsInfo& p : Src.PointsList) {
        if (p.ParentNum != Obj.EventID) continue;
        last = ThumbScalePoint41(W, H, QPoint(p.mPX, p.mPY), Obj.NoteWidth, Obj.NoteHeight);
        if (count == 0)
            path.moveTo(last);
        else
            path.lineTo(last);
        ++count;
    }
    if (count == 2) {
        // A click: a round dot of the pen's width at the second point.
        GP.setPen(Qt::NoPen);
        GP.setBrush(c);
        // With width 4 and the second point at (50, 40), the dot fills the 4 x 4 square that
        // starts at (48, 38).
        GP.drawEllipse(QRect(last.x() - w / 2, last.y() - w / 2, w, w));
    } else if (count > 0) {
        GP.strokePath(path, QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

// Lines, rectangles, ellipses and arrows: the board's figures with this format's pens.
void ThumbDrawFigure41(QPainter& GP, TEventKind Kind, const TObjectPlace& P, const TDrawInfo& Obj) {
    // Unlike strokes, figures take their strength from the record, so a highlighter line comes out
    // half transparent.
    const QColor c = ObjectColor41(Obj);
    PaintFigure(GP, Kind, P.R, P.Down, P.Move, FigurePen41(Kind, c, PenWidthOf(Obj)), QBrush(c));
}

// Returns the logo's top left corner. A 20 x 10 logo at position 9 of a 400 x 300 picture lands at
// (400 - 20 - 10, 300 - 10 - 10) = (370, 280). A logo larger than the picture can get negative
// coordinates and is then cut off.
QPoint LogoPlace(int Pos, int W, int H, int w, int h) {
    const int left = kLogoGap, centreX = (W - w) / 2, right = W - w - kLogoGap;
    const int top = kLogoGap, centreY = (H - h) / 2, bottom = H - h - kLogoGap;
    switch (Pos) {
    case 2:
        return {centreX, top};
    case 3:
        return {right, top};
    case 4:
        return {left, centreY};
    case 5:
        return {centreX, centreY};
    case 6:
        return {right, centreY};
    case 7:
        return {left, bottom};
    case 8:
        return {centreX, bottom};
    case 9:
        return {right, bottom};
    default:
        // Position 1, and any value the header should not hold: the top left corner.
        return {left, top};
    }
}

} // namespace

// The note size must not be 0; the object loop skips such records beforehand. Both axes scale
// independently, so a different aspect ratio stretches the object.
QRectF ThumbScaleRect41(int W, int H, const TRectF& R, int NoteWidth, int NoteHeight) {
    return QRectF(double(W) * R.X / NoteWidth, double(H) * R.Y / NoteHeight, double(W) * R.Width / NoteWidth,
                  double(H) * R.Height / NoteHeight);
}

// Halves go to the even neighbour: 3 * 5 / 2 = 7.5 gives 8, but 5 * 1 / 2 = 2.5 gives 2.
QPoint ThumbScalePoint41(int W, int H, const QPoint& P, int NoteWidth, int NoteHeight) {
    return QPoint(vx::RoundHalfEven(double(W) * P.x() / NoteWidth),
                  vx::RoundHalfEven(double(H) * P.y() / NoteHeight));
}

void DrawThumbnailLogo41(QImage& NoteBmp, const TThumbnailSource41& Src) {
    if (Src.LogoFile.isEmpty()) return;
    const QString file = WorkFile(Src.WorkFolder, Src.LogoFile);
    const QImage logo = file.isEmpty() ? QImage() : QImage(file);
    if (logo.isNull()) return;
    QPainter GP(&NoteBmp);
    // 255 is opaque and 0 invisible; clamping keeps other header values within the painter's range
    // of 0 to 1.
    GP.setOpacity(std::clamp(Src.LogoTrans, 0, 255) / 255.0);
    GP.drawImage(LogoPlace(Src.LogoPos, NoteBmp.width(), NoteBmp.height(), logo.width(), logo.height()),
                 logo);
}

void DrawThumbnailObjects41(QImage& NoteBmp, int NoteNumber, const TThumbnailSource41& Src,
                            const std::atomic<bool>& Stop) {
    const int W = NoteBmp.width(), H = NoteBmp.height();
    QPainter GP(&NoteBmp);
    GP.setRenderHint(QPainter::Antialiasing, true);
    for (const TDrawInfo& Obj : Src.DrawObjList) {
        if (Stop.load()) return;
        if (Obj.NoteIndex != NoteNumber || Obj.Deleted) continue;
        // A record without a note size cannot be placed.
        if (Obj.NoteWidth == 0 || Obj.NoteHeight == 0) continue;
        TObjectPlace P;
        P.R = ThumbScaleRect41(W, H, Obj.BoundRF, Obj.NoteWidth, Obj.NoteHeight);
        P.Down = ThumbScalePoint41(W, H, Obj.msP, Obj.NoteWidth, Obj.NoteHeight);
        P.Move = ThumbScalePoint41(W, H, Obj.meP, Obj.NoteWidth, Obj.NoteHeight);
        // Kinds that draw nothing leave the painter's transform alone.
        if (Obj.Kind == ntImage || Obj.Kind == ntFree || Obj.Kind == ntBrush ||
            FigureKind41(Obj.Kind) != ekNone)
            ThumbRotate41(GP, P.R, Obj.Angle);
        if (Obj.Kind == ntImage)
            ThumbDrawImage41(GP, P, Obj, Src.WorkFolder);
        else if (Obj.Kind == ntFree || Obj.Kind == ntBrush)
            ThumbDrawStroke41(GP, Obj, Src, W, H);
        else if (FigureKind41(Obj.Kind) != ekNone)
            ThumbDrawFigure41(GP, FigureKind41(Obj.Kind), P, Obj);
    }
}

void DrawNoteThumbnail41(QImage& NoteBmp, int NoteIndex, const TThumbnailSource41& Src,
                         const std::atomic<bool>& Stop) {
    try {
        DrawThumbnailLogo41(NoteBmp, Src);
    } catch (const std::exception&) {
        // A broken logo leaves the note without it.
    }
    try {
        // With FirstNoteIndex 1, note index 0 selects the records numbered 1; with 0 it selects
        // those numbered 0.
        DrawThumbnailObjects41(NoteBmp, NoteIndex + Src.FirstNoteIndex, Src, Stop);
    } catch (const std::exception&) {
        // The note keeps what was drawn before the failing object.
    }
}
