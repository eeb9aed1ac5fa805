// The player's small helpers: the Windows version test, the time text of a media position and
// the JPEG writer the readers save note images with.
#pragma once

#include <QImage>
#include <QString>

struct TOSVersionInfo;

// The player's number of a Windows version record (0 unknown ... 13 for every NT 6 version).
int PlayerWindowsVersion(const TOSVersionInfo& Info);
// The text of such a number ("Unknown", "Windows 95", ..., "Vista").
QString PlayerWindowsName(int Version);
// The running system's text: this port reports itself as NT 6, so "Vista" (the modern volume path).
QString PlayerWindowsName();

// "h:mm:ss" of a media position: rounded to 100 ns, truncated to milliseconds, hours wrapping at 24.
QString SecondsToTimeStr(double Seconds);

// Saves the bitmap as a JPEG with the encoder's default quality, replacing FileName. Throws
// std::runtime_error when it cannot be written.
void SaveBitmap32AsJpeg(const QImage& Bitmap, const QString& FileName);
