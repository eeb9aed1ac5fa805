// Small value helpers shared by the board's features: time-stamp names, fitting a size into a
// box, colour values and points, and the direction of a vector. (IntMax and MakeIntPoint are the
// event model's, in event_geometry.h.)
#pragma once

#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

// "YYMMDDHHNNSSZZZ": two-digit year, month, day, hour, minute, second, three-digit milliseconds.
QString TimeStampText(const QDateTime& DateTime);

// The size scaled down into MaxWidth x MaxHeight keeping its aspect ratio, rounded with halves
// to even; a size that fits is returned unchanged. A zero side never divides: it scales to 0.
void FitSizeInBox(int Width, int Height, int MaxWidth, int MaxHeight, int& NewWidth, int& NewHeight);

// A * 2^24 + R * 2^16 + G * 2^8 + B.
constexpr uint32_t MakeARGB(uint8_t A, uint8_t R, uint8_t G, uint8_t B) {
    return uint32_t(A) << 24 | uint32_t(R) << 16 | uint32_t(G) << 8 | uint32_t(B);
}
constexpr uint32_t MakeOpaqueARGB(uint8_t R, uint8_t G, uint8_t B) {
    return MakeARGB(255, R, G, B);
}
// The red, green and blue bytes of an ARGB value (bits 16-23, 8-15, 0-7).
constexpr uint8_t RedByte(uint32_t Colour) {
    return uint8_t(Colour >> 16);
}
constexpr uint8_t GreenByte(uint32_t Colour) {
    return uint8_t(Colour >> 8);
}
constexpr uint8_t BlueByte(uint32_t Colour) {
    return uint8_t(Colour);
}

inline QPointF MakeGPPointF(float X, float Y) {
    return QPointF(X, Y);
}
inline QRectF MakeGPRectF(float X, float Y, float Width, float Height) {
    return QRectF(X, Y, Width, Height);
}

// Degrees rounded to the nearest whole degree (halves to even) and brought into 0..359.
int WholeDirectionDegrees(double Degrees);

// Direction from A to B in whole degrees, 0..359; with y growing downwards 0 is to the right,
// 90 down, 180 left, 270 up.
int VectorAngle(const QPoint& A, const QPoint& B);
