// BitmapToRegion: the shape of a window taken from a picture, every pixel whose raw value differs
// from the top-left pixel, so that the cut-away colour leaves holes that clicks pass through.
#pragma once

#include <QImage>
#include <QRegion>

#include <vector>

// The region of a picture as one rectangle per run of non-key pixels in each row. Pictures of
// 8, 16, 24 and 32 bits compare raw pixel values with the top-left pixel; any other depth has
// no key and gives the whole picture, one rectangle per row.
QRegion BitmapToRegion(const QImage& Bmp);

// The runs themselves, in row order (top to bottom, left to right), for callers that keep them.
std::vector<QRect> BitmapRegionRuns(const QImage& Bmp);
