/*
 * Converts points and rectangles between a recorded size oW x oH and the size of a picture:
 * GetZoomInR goes to the picture, GetZoomOutR back. Each axis has its own factor. Integer versions
 * round every value, so going there and back may not restore the original; floating-point versions
 * keep fractions. A source size with a zero side yields a default point or rectangle instead of a
 * division by zero.
 */
#include "player/readers/zoom_geometry.h"

#include "platform/numeric.h"

namespace {

// The product first, then the division, as the stored sizes were scaled when recorded.
int ScaleRounded(int V, int To, int From) {
    // The 64-bit product cannot overflow where int would, as with 50000 * 50000.
    return From == 0 ? 0 : vx::RoundHalfEven(double(int64_t(V) * To) / From);
}

} // namespace

QPoint GetZoomInR(QSize Bmp, QPoint P, int oW, int oH) {
    if (oW == 0 || oH == 0) return {};
    return QPoint(ScaleRounded(P.x(), Bmp.width(), oW), ScaleRounded(P.y(), Bmp.height(), oH));
}

QPointF GetZoomInR(QSize Bmp, QPointF P, int oW, int oH) {
    if (oW == 0 || oH == 0) return {};
    return QPointF(P.x() * Bmp.width() / oW, P.y() * Bmp.height() / oH);
}

QRect GetZoomInR(QSize Bmp, QRect R, int oW, int oH) {
    if (oW == 0 || oH == 0) return {};
    // Width is rounded separately from position: at 3/2, x 1 and width 1 both become 2.
    return QRect(ScaleRounded(R.x(), Bmp.width(), oW), ScaleRounded(R.y(), Bmp.height(), oH),
                 ScaleRounded(R.width(), Bmp.width(), oW), ScaleRounded(R.height(), Bmp.height(), oH));
}

QRectF GetZoomInR(QSize Bmp, QRectF R, int oW, int oH) {
    if (oW == 0 || oH == 0) return {};
    const double fx = double(Bmp.width()) / oW, fy = double(Bmp.height()) / oH;
    return QRectF(R.x() * fx, R.y() * fy, R.width() * fx, R.height() * fy);
}

QPoint GetZoomOutR(QSize Bmp, QPoint P, int oW, int oH) {
    if (Bmp.width() == 0 || Bmp.height() == 0) return {};
    return QPoint(ScaleRounded(P.x(), oW, Bmp.width()), ScaleRounded(P.y(), oH, Bmp.height()));
}

QPointF GetZoomOutR(QSize Bmp, QPointF P, int oW, int oH) {
    if (Bmp.width() == 0 || Bmp.height() == 0) return {};
    return QPointF(P.x() * oW / Bmp.width(), P.y() * oH / Bmp.height());
}

QRectF GetZoomOutR(QSize Bmp, QRectF R, int oW, int oH) {
    if (Bmp.width() == 0 || Bmp.height() == 0) return {};
    const double fx = double(oW) / Bmp.width(), fy = double(oH) / Bmp.height();
    return QRectF(R.x() * fx, R.y() * fy, R.width() * fx, R.height() * fy);
}
