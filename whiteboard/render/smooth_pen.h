// Draws one free-hand stroke at a time onto a painter the caller owns: the plain free pen
// (fixed width) and the pressure brush of a pen tablet (translucent dabs), after smoothing
// the raw points with the ten-point spline window. The board, the desktop drawing tool bar
// and the lesson player share it.
#pragma once

#include "whiteboard/render/dab_raster.h"
#include "whiteboard/render/live_stroke.h"
#include "whiteboard/render/spline_eval.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>

class QObject;
class QPainter;

enum class TPenKind : uint8_t { pkBrushPen, pkNormalPen, pkSignPen, pkLightPen };

// Whose rules a renderer follows. The lesson player redraws recorded strokes by its own rules:
// a repeated point draws nothing, the brush keeps the pressure widths its caller sets, a brush
// without pressure plots half the pen width, every plot is drawn (also the skipped and
// off-note ones), the last point draws its segment without a further step, a highlighter
// starts at alpha 5 and is finished at alpha 80, and the end of a stroke resets nothing.
enum class TSmoothPenPolicy : uint8_t { Board, Player };

class TSmoothPen {
  public:
    TSmoothPen();
    virtual ~TSmoothPen();

    TSmoothPen(const TSmoothPen&) = delete;
    TSmoothPen& operator=(const TSmoothPen&) = delete;

    // Chosen once, before the first stroke.
    TSmoothPenPolicy Policy = TSmoothPenPolicy::Board;

    // Starts a stroke at (X, Y). With a painter (active on an ARGB32-premultiplied image,
    // antialiasing on) the stroke gets a new path and pen and draws through GP until the next
    // Down_Pen that brings a painter; the painter stays the caller's and must outlive its use.
    void Down_Pen(QPainter* GP, int32_t X, int32_t Y);
    // Adds a raw point and draws the newest segment. Refresh has no effect; IsScreen skips
    // the brush's plots of this segment.
    void Move_Pen(int32_t X, int32_t Y, bool Refresh, bool IsScreen);
    // Ends the stroke at (X, Y). IsScreen: the stroke is already on screen, so the collected
    // path is not drawn again and the brush's closing segment plots nothing.
    void Up_Pen(int32_t X, int32_t Y, bool IsScreen);

    // Set by the caller before Down_Pen.
    TPenKind PenKind = TPenKind::pkBrushPen;
    uint32_t PenColor = 0; // Windows colour value: red in the low byte; the top byte is ignored
    int32_t PenWidth = 0;
    bool isTablet = false; // pressure dabs instead of path lines
    bool fLive = false;    // draw every segment at once; otherwise collect the stroke in one path
    bool fLight = false;   // highlighter; only the player's rules draw it differently
    // Brush width in pixels at the previous and at the newest point, set by the caller per point.
    double OldPressLineSize = 0.0;
    double NewPressLineSize = 0.0;

    // The note image the caller's painter draws into, and the window that owns the renderer;
    // neither is owned nor used for drawing.
    QImage* Canvas = nullptr;
    QObject* AppHandle = nullptr;

    // State, for the owner's and the tests' inspection.
    bool StartPen() const { return fStartPen; }
    float Oldnx() const { return fOldnx; }
    float Oldny() const { return fOldny; }
    const vx::pens::TPointWindow& ptMPoint() const { return fPoints; }
    int32_t iMPointNum() const { return fPointNum; }
    const vx::pens::TKnotVector& ataT() const { return fKnots; }
    QPainter* GDIGraphic() const { return fGraphic; }
    const QPainterPath* GDIPath() const {
        MakeDabPath();
        return fPath ? &*fPath : nullptr;
    }
    const QPen& GPPen() const { return fPen; }
    QPointF GPPrevMovePos() const { return fPrevMovePos; }
    QPointF GPMovePos() const { return fMovePos; }
    // Dabs blended without the painter's fill (see BlendDabDirectly), for tests and profiling.
    int64_t DirectDabCount() const { return fDirectDabs; }

    // Diameter of the tablet dab plotted for the radius step q: it grows with q up to q = 30
    // (37 pixels) and shrinks again beyond; never below 0 (nothing is drawn then).
    static float TabletDabSize(float q) {
        const float s = q * (2.4f - q / 25.0f) + 1.0f;
        // Past q = 60 the curve turns negative; an ellipse of negative size is no dab at all.
        return s > 0.0f ? s : 0.0f;
    }

    // The box of the tablet dab of size s at (x, y) on the device of Transform (an affine one).
    static QRectF DabBounds(const QTransform& Transform, float x, float y, float s);

  protected:
    // Plots one step of the stroke at (x, y) for the radius step q (dab or path line).
    virtual void DrawGDIPoint(bool skip, float x, float y, float q);
    // After a tablet dab was plotted: the device pixels it may have changed when it was blended
    // directly (the rows and columns its coverage reaches; empty when it changed none), else
    // Otherwise (the painter filled it, or it was not plotted).
    QRect LastDabPixels(const QRect& Otherwise) const;

  private:
    QPointF EvalSplinePoint() const { return vx::pens::EvalWindow(fPoints, fWeights); }
    void DrawSegment(bool skip);
    void DrawNormalPenSegment();
    void DrawBrushPenSegment(bool skip);
    void FinishSegment(float n, QPointF s, float px, float py);
    void AddOrDrawLine();
    QImage* LiveTarget();
    void DrawLiveSpan();
    void FlushLiveSpan();
    void EnsurePath();
    void PlayerMove(int32_t X, int32_t Y, bool IsScreen);
    void PlayerUp(int32_t X, int32_t Y);
    const QBrush& DabBrush();
    bool BlendDabDirectly(float x, float y, float s);

    vx::pens::TKnotVector fKnots;
    vx::pens::TSplineWeights fWeights; // the basis at the smoothing parameter, fixed with the knots
    vx::pens::TPointWindow fPoints{};
    int32_t fPointNum = 0;
    bool fStartPen = false;
    QPoint fLastPoint; // the last point handed to Down_Pen or Move_Pen
    float fOldnx = 0.0f;
    float fOldny = 0.0f;

    // A wide live pen draws straight into a plain target (see live_stroke.h): the lines of one
    // call are collected in one polyline (lines that continue each other straight on as one),
    // drawn when the call ends.
    vx::pens::TLiveStrokeCoverage fCoverage;
    uint32_t fLiveColor = 0; // the pen's colour, premultiplied
    bool fLiveTargetKnown = false;
    QImage* fLiveTarget = nullptr;
    QPointF fLiveOffset;
    std::array<QPointF, vx::pens::TLiveStrokeCoverage::kMaxPoints> fSpan;
    int fSpanCount = 0;

    QPainter* fGraphic = nullptr;
    // The painter's device in drawing coordinates (empty: unknown), which bounds the steps drawn.
    QRectF DrawingArea() const;
    // The path is built as the painter needs it; the ellipse of a dab blended directly is put
    // into it only when it is looked at or drawn (MakeDabPath).
    mutable std::optional<QPainterPath> fPath;
    mutable bool fDabPathPending = false; // fPath is still to become the ellipse of fDabBox
    QRectF fDabBox;
    void MakeDabPath() const;
    QPen fPen;
    QPointF fPrevMovePos;
    QPointF fMovePos;

    uint32_t fDabColorFor = 0; // PenColor that fDabBrush was made from
    QBrush fDabBrush;
    uint32_t fDabPremultiplied = 0; // the brush colour as the raster engine blends it
    bool fDabColorValid = false;

    // Coverage of the dab being plotted, as the painter's fill computes it.
    TDabRaster fDabRaster;
    int64_t fDirectDabs = 0;
    std::optional<QRect> fLastDabPixels; // see LastDabPixels
};
