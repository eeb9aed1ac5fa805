// The player's small helpers: the time text of a media position and the JPEG writer the
// readers save note images with.
#pragma once

#include <QImage>
#include <QString>

// "h:mm:ss" of a media position: rounded to 100 ns, truncated to milliseconds, hours wrapping at 24.
QString SecondsToTimeStr(double Seconds);

// Saves the bitmap as a JPEG with the encoder's default quality, replacing FileName. Throws
// std::runtime_error when it cannot be written.
void SaveBitmap32AsJpeg(const QImage& Bitmap, const QString& FileName);
