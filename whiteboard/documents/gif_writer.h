// GIF pictures (GIF89a, one frame, LZW) from 8-bit pictures: the paper files are GIF files, and
// Qt reads GIF but does not write it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// An 8-bit picture holding exactly the colours of Picture when it has at most 256 colours
// (otherwise Qt's nearest-colour conversion).
QImage ToIndexed8Exact(const QImage& Picture);

// The GIF file of an 8-bit picture (any other format is made 8-bit first); empty for a null or
// empty picture.
QByteArray EncodeGif(const QImage& Picture);

// Writes the GIF file of Picture to Path through a temporary file; false when it cannot be written.
bool WriteGifFile(const QImage& Picture, const QString& Path);
