// A second paint device on a bitmap's own pixels, so that several painters can draw into one
// bitmap at once and a painter can be opened on a bitmap that another already paints on.
#pragma once

#include <QImage>

// The view shares Img's pixels: Img must stay unshared and unresized while the view lives.
inline QImage ViewOf(QImage& Img) {
    if (Img.isNull()) return {};
    return QImage(Img.bits(), Img.width(), Img.height(), Img.bytesPerLine(), Img.format());
}
