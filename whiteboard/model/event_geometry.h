// Geometry shared by every drawing and editing feature: rotation about a centre and
// the mapping of note coordinates onto the page (bitmap) being drawn on.
#pragma once

#include "whiteboard/model/event_types.h"

#include <QPoint>

// Nearest integer with halves to even, computed on an extended-precision value (no detour
// through double); NaN gives 0, values beyond the 32-bit range are clamped.
int32_t RoundExt(long double v);

inline int IntMin(int A, int B) {
    return A < B ? A : B;
}
inline int IntMax(int A, int B) {
    return A > B ? A : B;
}

// Degrees / 180 * pi.
double DegToRad(double Degrees);

inline QPoint MakeIntPoint(int X, int Y) {
    return QPoint(X, Y);
}

// Rotates P about Center by Angle degrees (clockwise on screen, y growing downwards),
// in extended precision, rounding halves to even. A non-finite angle leaves P unrotated.
void RotatePoint(const QPoint& P, const QPoint& Center, QPoint& Result, float Angle);

// RF := R scaled by PageWidth/NoteWidth and PageHeight/NoteHeight, unrounded.
// A zero note size has no scale: RF becomes all zeros and the result is false.
bool ScaleRectToPage(int PageWidth, int PageHeight, const TMyRect& R, int NoteWidth, int NoteHeight,
                     TRectF& RF);

// Q := round(P * Page / Note) per axis, halves to even. Same zero-size rule as above:
// Q becomes (0, 0) and the result is false.
bool ScalePointToPage(int PageWidth, int PageHeight, const TMyPoint& P, int NoteWidth, int NoteHeight,
                      TMyPoint& Q);
bool ScalePointToPage(int PageWidth, int PageHeight, const QPoint& P, int NoteWidth, int NoteHeight,
                      QPoint& Q);

// The same rounding for a single-precision point, the rounded values kept as floats.
// A non-finite coordinate, like a zero note size, gives (0, 0) and false.
bool ScalePointFToPage(int PageWidth, int PageHeight, const TPointF& P, int NoteWidth, int NoteHeight,
                       TPointF& Q);
