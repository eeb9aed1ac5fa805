/*
 * Paints a note's page from decoded pictures: the note picture on white, a stretched background, a
 * logo at one of nine places. Each painting function opens its own painter on a view of the
 * bitmap's pixels, so another painter may already be open on the bitmap. The bitmap must stay
 * unshared and keep its size meanwhile.
 */
#include "whiteboard/render/paper.h"
#include "whiteboard/render/page_view.h"

#include "platform/numeric.h"

#include <QPainter>

#include <algorithm>

void PaintNotePicture(QImage& Bmp, const QImage& Pic, double Scale) {
    const int w = Pic.width(), h = Pic.height();
    const int W = Bmp.width(), H = Bmp.height();
    const double s = Scale;
    const int c = vx::RoundHalfEven(w * s), r = vx::RoundHalfEven(h * s);
    QRect dest;
    if (c <= W && r <= H) {
        dest = QRect((W - c) / 2, (H - r) / 2, c, r);
    } else if (c <= W) { // too tall
        // Height is the tighter side: a picture scaled to 400 x 1200 on an 800 x 600 page becomes
        // 200 x 600 at x = 300.
        const int c2 = r > 0 ? vx::RoundHalfEven(double(c) * H / r) : 0;
        dest = QRect((W - c2) / 2, 0, c2, H);
    } else if (r <= H) { // too wide
        const int r2 = c > 0 ? vx::RoundHalfEven(double(r) * W / c) : 0;
        dest = QRect(0, (H - r2) / 2, W, r2);
    } else { // too large both ways
        int dw = W, dh = c > 0 ? vx::RoundHalfEven(double(r) * W / c) : 0;
        // The width is fitted first; if the result is still too tall, the height decides. For 1600
        // x 2400 on 800 x 600, dh is 1200, so the picture becomes 400 x 600.
        if (dh > H) {
            dw = r > 0 ? vx::RoundHalfEven(double(c) * H / r) : 0;
            dh = H;
        }
        dest = QRect((W - dw) / 2, (H - dh) / 2, dw, dh);
    }
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(view.rect(), Qt::white);
    // Back to blending, so that transparent parts of the picture show the white instead of
    // replacing it.
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (dest.width() > 0 && dest.height() > 0) g.drawImage(dest, Pic);
}

void PaintBGPicture(QImage& Bmp, const QImage& Pic, int Trans) {
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.setOpacity(std::clamp(Trans, 0, 255) / 255.0);
    g.drawImage(view.rect(), Pic);
}

void PaintLogo(QImage& Bmp, const QImage& Logo, int LogoPos, int Trans) {
    bool ok = false;
    const QPoint at = LogoPosition(LogoPos, Bmp.width(), Bmp.height(), Logo.width(), Logo.height(), &ok);
    if (!ok) return; // no position is defined outside 1..9
    QImage view = ViewOf(Bmp);
    QPainter g(&view);
    g.setOpacity(std::clamp(Trans, 0, 255) / 255.0);
    g.drawImage(at, Logo);
}

QPoint LogoPosition(int LogoPos, int W, int H, int w, int h, bool* ok) {
    *ok = true;
    // A logo larger than the bitmap can get negative coordinates and is then cut at the edges.
    switch (LogoPos) {
    case 1:
        return {10, 10};
    case 2:
        return {(W - w) / 2, 10};
    case 3:
        return {W - w - 10, 10};
    case 4:
        return {10, (H - h) / 2};
    case 5:
        return {(W - w) / 2, (H - h) / 2};
    case 6:
        return {W - w - 10, (H - h) / 2};
    case 7:
        return {10, H - h - 10};
    case 8:
        return {(W - w) / 2, H - h - 10};
    case 9:
        return {W - w - 10, H - h - 10};
    default:
        *ok = false;
        return {};
    }
}
