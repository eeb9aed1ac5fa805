// The stroke replay of the 4.1 lesson readers: one recorded point at a time onto the note bitmap
// and the view, with the highlighter (one half-opacity path at the up point, previewed on the
// view meanwhile), tablet (the pen renderer's pressure dabs) and mouse (smoothed segments)
// renderers, and the click dot.
#pragma once

#include "player/readers/draw41.h"
#include "whiteboard/render/smooth_pen.h"
#include "whiteboard/render/spline.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <memory>
#include <vector>

// One stream's stroke in progress, from its down point to its up point.
struct TStroke41 {
    bool InProgress = false;
    std::unique_ptr<TSpline> NoteSpline, ViewSpline;
    QPainterPath NotePath, ViewPath;
    QPen NotePen, ViewPen;
    QPointF NoteLast, ViewLast;
    QPoint NoteMin, NoteMax, ViewMin, ViewMax;
    // The tablet renderer and its painter on the note bitmap, for the life of the stroke.
    std::unique_ptr<TSmoothPen> Tablet;
    std::unique_ptr<QPainter> TabletG;
    QPoint LightLast; // the highlighter preview's last view point
    bool LightStarted = false;
};

// The first undrawn point of stroke DetailID due at Pos, marked drawn; nullptr when none is due.
// Left tells whether the stroke has an undrawn point at all (a stroke without one is over, also
// when its up point is missing).
TRecPtsInfo* TakeDuePoint41(std::vector<TRecPtsInfo>& Pts, int32_t DetailID, double Pos, bool& Left);

// How a stroke is drawn: onto which bitmaps, turned or not, with the live extras or not.
struct TStrokeTarget41 {
    QImage* Note = nullptr; // MemBmp, or a note image being baked
    QImage* View = nullptr; // CanvasBmp, or nullptr for the note alone
    bool Rotate = true;
    bool Live = false;
    bool Scroll = true;  // scroll a tall note to the stroke's start (when Live)
    bool Refresh = true; // copy the drawn region to the screen (when Live)
};

class TStrokeDrawer41 {
  public:
    explicit TStrokeDrawer41(TDraw41& Draw) : Dr(Draw) {}

    // A point of a free stroke (highlighter, tablet or mouse by the object's flags); True after
    // the up point. An error while drawing is swallowed: a down or move point reports False, an
    // up point True (the stroke ends).
    bool FreePoint(TStroke41& St, const TDrawInfo& D, const TPtsInfo& P, const TStrokeTarget41& T);
    // A point of a brush stroke: tablet or mouse, opaque, every segment at its point's width.
    bool BrushPoint(TStroke41& St, const TDrawInfo& D, const TPtsInfo& P, const TStrokeTarget41& T);
    // A brush point of the 4.1.17.10 format: straight lines at the width of the point before,
    // on the note only; the click dot when the up point is the stroke's bottom right.
    bool PlainBrushPoint(TStroke41& St, const TDrawInfo& D, const TPtsInfo& P, const TStrokeTarget41& T);

    // Ends a stroke broken off (its painter released), before its bitmap changes.
    static void Abandon(TStroke41& St);

    // The highlighter preview over the view while a stroke is replayed live (view size).
    QImage PreviewOverlay;

  private:
    bool Point(TStroke41& St, const TDrawInfo& D, const TPtsInfo& P, const TStrokeTarget41& T, bool Brush);
    void Start(TStroke41& St, const TDrawInfo& D, QPoint B, QPoint V, const TStrokeTarget41& T, bool Brush);
    // Up: the stroke's last point, which the segment reaches past the trailing smoothed point.
    void Segment(TStroke41& St, const TDrawInfo& D, QPoint B, QPoint V, const TStrokeTarget41& T,
                 double Width, bool Up = false);
    void Grow(TStroke41& St, QPoint B, QPoint V);
    TDraw41& Dr;
};
