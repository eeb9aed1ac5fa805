#include "value_makers.h"

#include "platform/numeric.h"

#include <cmath>
#include <numbers>

QString TimeStampText(const QDateTime& DateTime) {
    return DateTime.toString(QStringLiteral("yyMMddHHmmsszzz"));
}

void FitSizeInBox(int Width, int Height, int MaxWidth, int MaxHeight, int& NewWidth, int& NewHeight) {
    if (Width <= MaxWidth && Height <= MaxHeight) {
        NewWidth = Width;
        NewHeight = Height;
        return;
    }
    // Products in 64 bits (no wrap-around), quotients in floating point; a zero divisor gives an
    // infinity or NaN, which the guarded rounding clamps (or turns into 0) and the steps below
    // then replace by the box's side.
    const auto scaled = [](int64_t a, int64_t b, int64_t c) {
        return vx::RoundHalfEven(static_cast<double>(a * b) / static_cast<double>(c));
    };
    NewWidth = scaled(Width, MaxHeight, Height);
    NewHeight = scaled(Height, MaxWidth, Width);
    if (NewHeight > MaxHeight) {
        NewHeight = MaxHeight;
        NewWidth = scaled(MaxHeight, Width, Height);
    }
    if (NewWidth > MaxWidth) {
        NewWidth = MaxWidth;
        NewHeight = scaled(MaxWidth, Height, Width);
    }
}

int WholeDirectionDegrees(double Degrees) {
    int d = vx::RoundHalfEven(Degrees);
    d %= 360;
    if (d < 0) d += 360;
    return d;
}

int VectorAngle(const QPoint& A, const QPoint& B) {
    const double radians = std::atan2(double(B.y()) - A.y(), double(B.x()) - A.x());
    return WholeDirectionDegrees(radians * 180.0 / std::numbers::pi);
}
