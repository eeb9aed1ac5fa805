/*
 * Places the drag squares of a selection frame, finds the one under the pointer, turns pointer
 * positions into rotation angles and answers hit tests on lines, outlines and rectangles.
 * TrackerRect builds its squares through TrackerSquare, and TrackerUnder tests them with
 * PointInTracker. Both outline tests go segment by segment through DistanceToSegment. The
 * functions keep no state between calls; angles are in degrees, on a y axis that grows downward.
 */
#include "whiteboard/render/edit_geometry.h"

#include "whiteboard/model/event_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
} // namespace

bool PointInTracker(const TRectF& R, const QPointF& P) {
    return P.x() >= R.X && P.x() <= RectRight(R) && P.y() >= R.Y && P.y() <= RectBottom(R);
}

QPoint MidPoint(const QPoint& A, const QPoint& B) {
    // Integer division truncates toward zero, as the frame arithmetic expects.
    return QPoint((A.x() + B.x()) / 2, (A.y() + B.y()) / 2);
}

TRectF TrackerSquare(const QPointF& Centre) {
    return TRectF{float(Centre.x() - 10.0), float(Centre.y() - 10.0), 20.0f, 20.0f};
}

TRectF TrackerRect(int Kind, const TRectF& R) {
    const double x = R.X, y = R.Y, w = R.Width, h = R.Height;
    // The rotation handle sits on whole pixels: the doubled coordinates are rounded, then halved.
    const QPointF rotation(RoundExt(x + x + w) / 2, RoundExt(y + y) / 2 - 30);
    switch (Kind) {
    case 1:
        return TrackerSquare({x, y});
    case 2:
        return TrackerSquare({(x + x + w) / 2, y});
    case 3:
        return TrackerSquare({x + w, y});
    case 4:
        return TrackerSquare({x + w, (y + y + h) / 2});
    case 5:
        return TrackerSquare({x + w, y + h});
    case 6:
        return TrackerSquare({(x + x + w) / 2, y + h});
    case 7:
        return TrackerSquare({x, y + h});
    case 8:
        return TrackerSquare({x, (y + y + h) / 2});
    case 9:
        return TrackerSquare(rotation);
    case 11:
        return TrackerSquare(rotation + QPointF(35, 0));
    default:
        return TRectF{};
    }
}

double AngleFromCenter(const QPointF& C, double X, double Y) {
    // Subtracting the point from C makes straight above 90 and right 180, which the next line
    // shifts to 0 and 90; straight below gives -90 and becomes 180.
    const double a = std::atan2(C.y() - Y, C.x() - X) * 180.0 / kPi;
    return a < 90.0 ? a + 270.0 : a - 90.0;
}

float SnapAngle(double A) {
    if (A > 85 && A < 95) return 90.0f;
    if (A > 175 && A < 185) return 180.0f;
    if (A > 265 && A < 275) return 270.0f;
    // Zero is approached from both ends of the circle, so 357 and 3 both give 0; this expects
    // angles from 0 to 360.
    if (A > 355 || A < 5) return 0.0f;
    return float(A);
}

QPointF RotatePointF(const QPointF& P, const QPointF& C, double Angle) {
    // An infinite or NaN angle would turn both coordinates into NaN.
    if (!std::isfinite(Angle)) return P;
    const double a = Angle / 180.0 * kPi;
    const double c = std::cos(a), s = std::sin(a);
    const double dx = P.x() - C.x(), dy = P.y() - C.y();
    // With y growing downward this turns clockwise: at 90 degrees a point 10 right of C lands 10
    // below it.
    return QPointF(C.x() + dx * c - dy * s, C.y() + dx * s + dy * c);
}

double DistanceToSegment(const QPointF& P, const QPointF& A, const QPointF& B) {
    const double vx = B.x() - A.x(), vy = B.y() - A.y();
    const double wx = P.x() - A.x(), wy = P.y() - A.y();
    const double len2 = vx * vx + vy * vy;
    // t is the foot of the perpendicular as a fraction of AB; a zero-length segment keeps t at 0,
    // avoiding a division by zero. Clamping makes points beyond an end measure to that end.
    double t = len2 > 0 ? (wx * vx + wy * vy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

bool NearPolyline(const QPointF& P, const std::vector<QPointF>& Pts, double Tolerance) {
    if (Pts.empty()) return false;
    if (Pts.size() == 1) return DistanceToSegment(P, Pts[0], Pts[0]) <= Tolerance;
    for (size_t i = 0; i + 1 < Pts.size(); ++i)
        if (DistanceToSegment(P, Pts[i], Pts[i + 1]) <= Tolerance) return true;
    return false;
}

bool NearClosedOutline(const QPointF& P, const QPolygonF& Poly, double Tolerance) {
    const int n = int(Poly.size());
    // The modulo joins the last corner back to the first; an empty polygon skips the loop and
    // gives false.
    for (int i = 0; i < n; ++i)
        if (DistanceToSegment(P, Poly[i], Poly[(i + 1) % n]) <= Tolerance) return true;
    return false;
}

namespace {
enum : int { kInside = 0, kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };
int OutCode(const QPointF& p, double l, double t, double r, double b) {
    int c = kInside;
    if (p.x() < l)
        c |= kLeft;
    else if (p.x() > r)
        c |= kRight;
    if (p.y() < t)
        c |= kAbove;
    else if (p.y() > b)
        c |= kBelow;
    return c;
}
} // namespace

bool SegmentTouchesRect(QPointF A, QPointF B, double Left, double Top, double Right, double Bottom) {
    int ca = OutCode(A, Left, Top, Right, Bottom), cb = OutCode(B, Left, Top, Right, Bottom);
    // Each round moves one end onto an edge line, so a handful of rounds always decides.
    for (int round = 0; round < 8; ++round) {
        if ((ca | cb) == 0) return true;
        // A shared bit means both ends lie beyond the same edge, so the segment cannot reach the
        // rectangle.
        if (ca & cb) return false;
        const int out = ca ? ca : cb;
        const double dx = B.x() - A.x(), dy = B.y() - A.y();
        QPointF p;
        // The divisor is not zero: the other end lacks this bit, or the test above would have
        // returned, so the ends differ in y. The same holds for dx in the left and right cases.
        if (out & kBelow)
            p = QPointF(A.x() + dx * (Bottom - A.y()) / dy, Bottom);
        else if (out & kAbove)
            p = QPointF(A.x() + dx * (Top - A.y()) / dy, Top);
        else if (out & kRight)
            p = QPointF(Right, A.y() + dy * (Right - A.x()) / dx);
        else
            p = QPointF(Left, A.y() + dy * (Left - A.x()) / dx);
        if (out == ca) {
            A = p;
            ca = OutCode(A, Left, Top, Right, Bottom);
        } else {
            B = p;
            cb = OutCode(B, Left, Top, Right, Bottom);
        }
    }
    return (ca | cb) == 0;
}

uint16_t ToSize16(int64_t V, uint16_t Min) {
    // Clamping in 64 bits must come before the cast: 70000 becomes 65535, where a bare cast would
    // give 4464.
    return uint16_t(std::clamp<int64_t>(V, Min, 65535));
}

int TrackerUnder(const std::array<TRectF, 11>& Trackers, const QPointF& P) {
    // Order settles overlaps: on a frame smaller than the squares, the top-left corner wins. The
    // edge middles are not tried.
    for (int k : {1, 3, 5, 7, 9, 11})
        if (PointInTracker(Trackers[size_t(k - 1)], P)) return k;
    return -1;
}
