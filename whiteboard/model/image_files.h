// Writing pictures: the JPEG saver and the lookup of an image encoder by MIME type.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Saves the bitmap as a JPEG file with the codec's default settings, replacing the file only
// once the new one is complete. True on success.
bool SaveBitmapAsJpeg(const QImage& Bitmap, const QString& FileName);

// Index of the first image encoder whose MIME type equals MimeType ignoring case, with the
// encoder's format name in Clsid; -1 (Clsid emptied) when there is none.
int FindImageEncoder(const QString& MimeType, QByteArray& Clsid);
