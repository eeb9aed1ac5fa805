// The automatic pen colour: a colour that contrasts with what the screen shows.
#pragma once

#include <QImage>

#include <cstdint>

// Samples the screen at (20*i, 15*j), i and j 1..50, and returns black on a mostly white screen,
// blue on a mostly reddish one, red on a mostly bluish one and white otherwise (Windows colour
// values, red in the low byte). Samples outside the screen count for nothing.
uint32_t AutoPenColor();

// The same choice made on a picture of the screen; DevicePixelRatio maps screen coordinates
// to the picture's pixels.
uint32_t AutoPenColorOf(const QImage& Screen, qreal DevicePixelRatio = 1.0);
