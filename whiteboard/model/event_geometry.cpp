/*
 * Rotates points and maps note coordinates onto a page. Products and angles are computed in long
 * double, and results that must be whole numbers pass through RoundExt once, at the end. The
 * scaling functions test for a zero note size before they divide, and then clear the result and
 * return false.
 */
#include "whiteboard/model/event_geometry.h"

#include "platform/numeric.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr long double kPiExt = 3.14159265358979323846264338327950288L;

// v * Page / Note with a 64-bit product (no wrap-around) and a floating-point division.
long double ScaleAxis(int64_t v, int page, int note) {
    // The factors are widened first: 100000 * 50000 is 5000000000, too large for 32 bits.
    return static_cast<long double>(v * static_cast<int64_t>(page)) / static_cast<long double>(note);
}

} // namespace

// Going through double first could turn 2.5000000000000000001 into 2.5.
int32_t RoundExt(long double v) {
    if (std::isnan(v)) return 0;
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const long double r = std::nearbyintl(v);
    // The limits are tested before the cast, since converting a value outside the target's range
    // is undefined behaviour.
    if (r <= static_cast<long double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<long double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

double DegToRad(double Degrees) {
    return Degrees / 180.0 * static_cast<double>(kPiExt);
}

void RotatePoint(const QPoint& P, const QPoint& Center, QPoint& Result, float Angle) {
    if (!std::isfinite(Angle)) {
        Result = P;
        return;
    }
    const long double a = static_cast<long double>(Angle) / 180.0L * kPiExt;
    const long double c = std::cos(a);
    const long double s = std::sin(a);
    // Both offsets are taken before Result is written, so Result may be the same object as P.
    // Turning (10, 0) about (0, 0) by 90 degrees gives (0, 10), which is clockwise with y growing
    // downwards.
    const long double dx = static_cast<long double>(P.x()) - Center.x();
    const long double dy = static_cast<long double>(P.y()) - Center.y();
    Result.setX(RoundExt(Center.x() + dx * c - dy * s));
    Result.setY(RoundExt(Center.y() + dx * s + dy * c));
}

bool ScaleRectToPage(int PageWidth, int PageHeight, const TMyRect& R, int NoteWidth, int NoteHeight,
                     TRectF& RF) {
    if (NoteWidth == 0 || NoteHeight == 0) {
        RF = TRectF{};
        return false;
    }
    // With a page 800 wide and a note 400 wide, an X of 100 becomes 200.
    RF.X = static_cast<float>(ScaleAxis(R.X, PageWidth, NoteWidth));
    RF.Y = static_cast<float>(ScaleAxis(R.Y, PageHeight, NoteHeight));
    RF.Width = static_cast<float>(ScaleAxis(R.Width, PageWidth, NoteWidth));
    RF.Height = static_cast<float>(ScaleAxis(R.Height, PageHeight, NoteHeight));
    return true;
}

bool ScalePointToPage(int PageWidth, int PageHeight, const TMyPoint& P, int NoteWidth, int NoteHeight,
                      TMyPoint& Q) {
    if (NoteWidth == 0 || NoteHeight == 0) {
        Q = TMyPoint{};
        return false;
    }
    // The common case of a note drawn at its own size needs no arithmetic (and gives the same
    // result exactly); replaying strokes maps every point through here.
    Q.X = PageWidth == NoteWidth ? P.X : RoundExt(ScaleAxis(P.X, PageWidth, NoteWidth));
    Q.Y = PageHeight == NoteHeight ? P.Y : RoundExt(ScaleAxis(P.Y, PageHeight, NoteHeight));
    return true;
}

bool ScalePointToPage(int PageWidth, int PageHeight, const QPoint& P, int NoteWidth, int NoteHeight,
                      QPoint& Q) {
    TMyPoint r;
    const bool ok = ScalePointToPage(PageWidth, PageHeight, TMyPoint{P.x(), P.y()}, NoteWidth, NoteHeight, r);
    // r is filled on failure too, so Q becomes (0, 0) then.
    Q = QPoint(r.X, r.Y);
    return ok;
}

bool ScalePointFToPage(int PageWidth, int PageHeight, const TPointF& P, int NoteWidth, int NoteHeight,
                       TPointF& Q) {
    if (NoteWidth == 0 || NoteHeight == 0 || !std::isfinite(P.X) || !std::isfinite(P.Y)) {
        Q = TPointF{};
        return false;
    }
    // A float times a 32-bit integer needs more than a double's 53 bits to stay exact.
    const long double x = static_cast<long double>(P.X) * PageWidth / NoteWidth;
    const long double y = static_cast<long double>(P.Y) * PageHeight / NoteHeight;
    // A float holds every whole number only up to 16777216; a larger rounded value may shift to a
    // neighbour.
    Q.X = static_cast<float>(RoundExt(x));
    Q.Y = static_cast<float>(RoundExt(y));
    return true;
}
