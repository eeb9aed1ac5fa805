// Plain geometry of selecting and editing objects on the board: tracker squares, the drag
// angle and its snapping, distances for outline hits, line clipping and the guarded
// conversions into the 16-bit sizes that records store.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <vector>

// P lies in R, all four edges included.
bool PointInTracker(const TRectF& R, const QPointF& P);

inline QPointF RectCenter(const TRectF& R) {
    return QPointF(double(R.X) + double(R.Width) / 2.0, double(R.Y) + double(R.Height) / 2.0);
}
inline double RectRight(const TRectF& R) {
    return double(R.X) + double(R.Width);
}
inline double RectBottom(const TRectF& R) {
    return double(R.Y) + double(R.Height);
}

// Middle of two integer points, each coordinate halved toward zero.
QPoint MidPoint(const QPoint& A, const QPoint& B);

// The 20 x 20 square around a tracker point (top-left = point - 10).
TRectF TrackerSquare(const QPointF& Centre);

// Square of a tracker of rectangle R: 1..8 the corners and edge middles (clockwise from the
// top-left), 9 the rotation handle (30 above the middle of the top edge), 11 the menu handle
// (35 right of the rotation handle). Kind 10 (the move area) and unknown kinds have none.
TRectF TrackerRect(int Kind, const TRectF& R);

// The tracker of a selection frame under P: 1, 3, 5, 7 (corners), 9 (rotation) or 11 (menu),
// the first whose square in Trackers (tracker k at k - 1) holds P; -1 for none.
int TrackerUnder(const std::array<TRectF, 11>& Trackers, const QPointF& P);

// Direction of (X, Y) seen from C in degrees 0 <= a < 360: 0 straight above, 90 to the right,
// growing clockwise on screen.
double AngleFromCenter(const QPointF& C, double X, double Y);

// Snaps a drag angle to the nearest right angle when it is within 5 degrees of it
// (bounds excluded); other angles stay.
float SnapAngle(double A);

// Rotates P about C by Angle degrees (clockwise on screen), unrounded.
QPointF RotatePointF(const QPointF& P, const QPointF& C, double Angle);

// Distance of P from the segment AB (from A itself when A equals B).
double DistanceToSegment(const QPointF& P, const QPointF& A, const QPointF& B);

// P lies within Tolerance of the open polyline through Pts (one point counts as a dot).
bool NearPolyline(const QPointF& P, const std::vector<QPointF>& Pts, double Tolerance);

// P lies within Tolerance of the boundary of the closed polygon Poly.
bool NearClosedOutline(const QPointF& P, const QPolygonF& Poly, double Tolerance);

// Cohen-Sutherland: some part of the segment AB lies in the rectangle from (Left, Top) to
// (Right, Bottom), edges included.
bool SegmentTouchesRect(QPointF A, QPointF B, double Left, double Top, double Right, double Bottom);

// A computed width or height as the record's 16-bit size: values below Min become Min and
// values above 65535 become 65535, never wrapping around.
uint16_t ToSize16(int64_t V, uint16_t Min = 0);
