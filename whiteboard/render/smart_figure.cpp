/*
 * Sorts a stroke by the gap between its ends: wide gaps get a straightness test, nearly closed
 * strokes a test of how near they come to their box's corners.
 */
#include "whiteboard/render/smart_figure.h"

#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

int PointDistance(const QPoint& A, const QPoint& B) {
    const double dx = A.x() - B.x(), dy = A.y() - B.y();
    return vx::RoundHalfEven(std::sqrt(dx * dx + dy * dy));
}

TEventKind SmartFigureKind(const QPoint* Pts, int n, QPoint Min, QPoint Max) {
    // A tap or a single move gives no figure (and nothing is read before the first point).
    if (n < 2) return ekNone;
    const QPoint P0 = Pts[0], P1 = Pts[n - 1];
    const int D = PointDistance(P0, P1);
    const int B = PointDistance(Min, Max);
    // D is a divisor below, in the projection and in B / D.
    if (D == 0) return ekNone;
    auto isLine = [&](double t) {
        const QPoint d = P1 - P0;
        const double dd = double(D) * D;
        const int tol = vx::TruncToInt(D * t);
        int near = 0;
        for (int i = 0; i < n; ++i) {
            const QPoint p = Pts[i];
            // Not clamped to 0..1, so points past either end are measured against the extended
            // line.
            const double s = (double(p.x() - P0.x()) * d.x() + double(p.y() - P0.y()) * d.y()) / dd;
            const QPoint q(P0.x() + vx::TruncToInt(d.x() * s), P0.y() + vx::TruncToInt(d.y() * s));
            if (PointDistance(q, p) < tol) ++near;
        }
        // With n = 10, nine points must be near.
        return near > vx::TruncToInt(0.8 * n);
    };
    if (D >= 100) return isLine(0.07) ? ekLine : ekNone;
    // Integer division: with D = 20, B = 59 still tests for a line, B = 60 doesn't.
    if (B / D < 3) return isLine(0.15) ? ekLine : ekNone;
    const QPoint corners[4] = {Min, QPoint(Min.x(), Max.y()), QPoint(Max.x(), Min.y()), Max};
    int m = 10000;
    for (int i = 0; i < n; ++i)
        for (const QPoint& c : corners)
            m = std::min(m, PointDistance(Pts[i], c));
    // One point near one corner is enough for a rectangle.
    return m < 10 ? ekRect : ekEllipse;
}
