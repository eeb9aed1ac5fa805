// Frames glyphs into button faces: the plate of each state, the glyph layer and its effects.
#include "face_glyphs.h"
#include "faces_internal.h"

#include "platform/numeric.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/wincolor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace faces {

// Rows outside 0 to 44 take the colour of the nearest end. Rows 1 to 43 blend linearly by t = y /
// 43; at row 22, t is about 0.51 and red goes from 243 towards 204, giving about 223.
QColor BarColourAt(int y) {
    // A soft vertical gradient, lighter at the top, with a darker last row as the bar's edge.
    y = std::clamp(y, 0, 44);
    if (y == 44) return QColor(0x9A, 0xA8, 0xB6);
    if (y == 0) return QColor(0xFB, 0xFC, 0xFD);
    const double t = y / 43.0;
    auto mix = [t](int a, int b) {
        return static_cast<int>(vx::RoundHalfEvenClamped(a + (b - a) * t, 0, 255));
    };
    return QColor(mix(0xF3, 0xCC), mix(0xF6, 0xD6), mix(0xF9, 0xE0));
}

QColor SideBarColourAt(int x) {
    x = std::clamp(x, 0, 48);
    if (x == 0 || x == 48) return QColor(0x9A, 0xA8, 0xB6);
    // The distance from the middle column makes the blend symmetric: columns 12 and 36 both get t
    // = 0.5, and column 24 gets the lightest colour.
    const double t = std::abs(x - 24) / 24.0;
    auto mix = [t](int a, int b) {
        return static_cast<int>(vx::RoundHalfEvenClamped(a + (b - a) * t, 0, 255));
    };
    return QColor(mix(0xF1, 0xD0), mix(0xF4, 0xD9), mix(0xF8, 0xE3));
}

// Works in place on a 32-bit premultiplied layer. Brightness is squeezed into 130 to 244 and alpha
// cut to 60 percent, so dark and light glyph parts both end up pale but still distinct. Opaque
// pure red gives grey 76, then 130 + 34 = 164, with alpha 153.
void GreyOut(QImage& layer) {
    for (int y = 0; y < layer.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // The weights need the real colour, so premultiplication is undone here and applied
            // again with the new alpha when the pixel is stored.
            const QRgb px = qUnpremultiply(line[x]);
            const int a = qAlpha(px);
            if (a == 0) continue;
            const int grey = (qRed(px) * 30 + qGreen(px) * 59 + qBlue(px) * 11) / 100;
            const int g = 130 + grey * 45 / 100;
            line[x] = qPremultiply(qRgba(g, g, g, a * 60 / 100));
        }
    }
}

} // namespace faces

namespace {

using faces::BarColourAt;

QImage NewLayer(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The glyph (or the composer's own symbols) on a transparent layer of the face's size.
QImage GlyphLayer(const TDrawnFamily& f, QSize size, const QRectF& box, const TGlyphStyle& st) {
    QImage layer = NewLayer(size);
    QPainter p(&layer);
    // Swatches, pen widths and scroll arrows are drawn here in face pixels; the other glyphs go to
    // DrawGlyph, which scales its own grid into the box.
    switch (f.Glyph) {
    case TGlyph::Swatch: {
        // The exact table colour, drawn without smoothing so its middle is the colour itself.
        const QColor c = vx::WinColorToQColor(PenColorTable[std::clamp(f.Arg, 0, 15)], 255);
        const QRect r = box.toAlignedRect();
        if (f.Kind == TFaceKind::Palette) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(QColor(0x40, 0x48, 0x50), 1.0));
            p.setBrush(c);
            p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
            p.setRenderHint(QPainter::Antialiasing, false);
            // Smoothing is off again, so this square holds the exact colour. In a 17 pixel box it
            // is 11 pixels wide and its corners lie about 7.8 from the centre, inside the circle's
            // radius of 8.
            p.fillRect(r.adjusted(3, 3, -3, -3), c);
        } else {
            // The dark rectangle is filled first and the colour laid one pixel inside it, which
            // leaves a crisp one-pixel frame.
            p.fillRect(r, QColor(0x40, 0x48, 0x50));
            p.fillRect(r.adjusted(1, 1, -1, -1), c);
        }
        break;
    }
    case TGlyph::PenWidth: {
        // A crisp stroke exactly Arg pixels high across the middle of the box.
        const QRect r = box.toAlignedRect();
        const int w = std::max(1, f.Arg);
        // Centres the stroke on whole pixels, with the spare row of an odd width above the middle.
        // In a box from row 4 to 31 the middle lies between rows 17 and 18: width 4 covers rows 16
        // to 19, width 5 covers rows 15 to 19.
        const int top = r.center().y() + 1 - (w + 1) / 2;
        p.fillRect(QRect(r.left(), top, r.width(), w), st.Ink);
        break;
    }
    case TGlyph::ArrowUp:
    case TGlyph::ArrowDown:
    case TGlyph::ArrowLeft:
    case TGlyph::ArrowRight: {
        p.setRenderHint(QPainter::Antialiasing, true);
        const QPointF c = box.center();
        // Each triangle is 9 pixels across its base and 6 from base to tip. The case labels share
        // this block, so exactly one of the tests below adds points.
        QPolygonF tri;
        if (f.Glyph == TGlyph::ArrowUp)
            tri << c + QPointF(0, -3.5) << c + QPointF(4.5, 2.5) << c + QPointF(-4.5, 2.5);
        if (f.Glyph == TGlyph::ArrowDown)
            tri << c + QPointF(0, 3.5) << c + QPointF(4.5, -2.5) << c + QPointF(-4.5, -2.5);
        if (f.Glyph == TGlyph::ArrowLeft)
            tri << c + QPointF(-3.5, 0) << c + QPointF(2.5, 4.5) << c + QPointF(2.5, -4.5);
        if (f.Glyph == TGlyph::ArrowRight)
            tri << c + QPointF(3.5, 0) << c + QPointF(-2.5, 4.5) << c + QPointF(-2.5, -4.5);
        p.setPen(Qt::NoPen);
        p.setBrush(st.Ink);
        p.drawPolygon(tri);
        break;
    }
    default:
        DrawGlyph(p, f.Glyph, f.Arg, box, st);
        break;
    }
    return layer;
}

void ApplyLayer(QImage& face, QImage layer, TFaceState state) {
    // The layer is taken by value, so greying it changes the glyph alone and leaves the plate's
    // colours to the plate functions.
    if (state == fsDis || state == fsDisable) faces::GreyOut(layer);
    QPainter p(&face);
    // A pressed glyph moves one pixel right and down, so it seems to sink with its plate.
    p.drawImage(state == fsDown ? QPoint(1, 1) : QPoint(0, 0), layer);
}

// Plates of the opaque bar faces: the bar itself, a warm highlight under the pointer, a darker
// sunken plate while pressed.
void BarPlate(QImage& face, TFaceState state) {
    for (int y = 0; y < face.height(); ++y) {
        // Maps any face height onto bar rows from 4 up to at most 39, so the special edge rows 0
        // and 44 are not used. On a 36 pixel face the last row, 35, takes bar row 39; on a 13
        // pixel face row 12 takes bar row 37.
        const QRgb c = BarColourAt(y * 36 / std::max(1, face.height()) + 4).rgb();
        QRgb* line = reinterpret_cast<QRgb*>(face.scanLine(y));
        std::fill(line, line + face.width(), c);
    }
    // Normal and disabled faces keep the bare bar; for the disabled ones only the glyph layer
    // changes.
    if (state != fsOver && state != fsDown) return;
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(face.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (state == fsOver) {
        g.setColorAt(0, QColor(0xFF, 0xF8, 0xE1));
        g.setColorAt(1, QColor(0xFF, 0xE0, 0x8A));
        p.setPen(QPen(QColor(0xE0, 0xA5, 0x26), 1.2));
    } else {
        g.setColorAt(0, QColor(0x93, 0xA5, 0xB8));
        g.setColorAt(1, QColor(0xBD, 0xCA, 0xD7));
        p.setPen(QPen(QColor(0x4E, 0x61, 0x75), 1.2));
    }
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    if (state == fsDown) {
        // Inner shadow along the top and left edges: the plate looks pressed in.
        p.setPen(QPen(QColor(0x3A, 0x4A, 0x5C, 160), 1.5));
        p.drawLine(QPointF(3, 2.5), QPointF(r.right() - 3, 2.5));
        p.drawLine(QPointF(2.5, 3), QPointF(2.5, r.bottom() - 3));
    }
}

void RoundPlate(QImage& face, TFaceState state, double border) {
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The pen is centred on the outline, so the shape is inset by half the border plus 0.2 to keep
    // the smoothed edge inside the image. A border of 2.0 gives an inset of 1.2.
    const QRectF r = QRectF(face.rect())
                         .adjusted(border / 2 + 0.2, border / 2 + 0.2, -border / 2 - 0.2, -border / 2 - 0.2);
    // The gradient's centre is moved up and left of the middle, which makes the plate look lit
    // from that corner.
    QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.2), r.width() * 0.7);
    QColor edge;
    switch (state) {
    case fsOver:
        g.setColorAt(0, QColor(0xFF, 0xFB, 0xEA));
        g.setColorAt(1, QColor(0xFF, 0xDC, 0x7A));
        edge = QColor(0xD8, 0x9A, 0x1A);
        break;
    case fsDown:
        g.setColorAt(0, QColor(0xC4, 0xD1, 0xDF));
        g.setColorAt(1, QColor(0x8A, 0x9F, 0xB6));
        edge = QColor(0x3A, 0x4C, 0x60);
        break;
    case fsDis:
    case fsDisable:
        g.setColorAt(0, QColor(0xF2, 0xF3, 0xF5));
        g.setColorAt(1, QColor(0xE0, 0xE3, 0xE7));
        edge = QColor(0xC2, 0xC8, 0xCF);
        break;
    default:
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(1, QColor(0xD9, 0xE3, 0xED));
        edge = QColor(0x7D, 0x8F, 0xA3);
        break;
    }
    p.setPen(QPen(edge, border));
    p.setBrush(g);
    // The face width chooses the shape: the 25 pixel Small faces become rounded squares, while the
    // 27 and 71 pixel faces become discs. Changing the Small size in DrawFace therefore needs a
    // change here too.
    if (face.width() == 25)
        p.drawRoundedRect(r, 5, 5);
    else
        p.drawEllipse(r);
}

} // namespace

// Bar and arrow faces are opaque RGB32 images, while Palette, Centre and Small start from a
// transparent layer, so the area around their plate stays clear. Plate and glyph get the same
// state, except for Centre. Ring, Picture and Cursor faces are left entirely to their own drawing
// functions, and a kind that matches no case yields a null image.
QImage DrawFace(const TDrawnFamily& f, TFaceState state) {
    TGlyphStyle st;
    switch (f.Kind) {
    case TFaceKind::Bar:
    case TFaceKind::ArrowTall:
    case TFaceKind::ArrowWide: {
        const QSize size = f.Kind == TFaceKind::Bar         ? QSize(40, 36)
                           : f.Kind == TFaceKind::ArrowTall ? QSize(13, 36)
                                                            : QSize(40, 13);
        QImage face(size, QImage::Format_RGB32);
        BarPlate(face, state);
        QRectF box = f.Kind == TFaceKind::Bar ? QRectF(6, 4, 28, 28) : QRectF(face.rect());
        if (f.Glyph == TGlyph::Swatch) box = QRectF(8, 6, 24, 24);
        if (f.Glyph == TGlyph::PenWidth) box = QRectF(6, 4, 28, 28);
        ApplyLayer(face, GlyphLayer(f, size, box, st), state);
        return face;
    }
    case TFaceKind::Palette: {
        QImage face = NewLayer(QSize(27, 27));
        RoundPlate(face, state, 1.2);
        QRectF box(5, 5, 17, 17);
        if (f.Glyph == TGlyph::Swatch) box = QRectF(5, 5, 17, 17);
        if (f.Glyph == TGlyph::PenWidth) box = QRectF(6, 6, 15, 15);
        ApplyLayer(face, GlyphLayer(f, face.size(), box, st), state);
        return face;
    }
    case TFaceKind::Centre: {
        QImage face = NewLayer(QSize(71, 71));
        // The centre face ignores the requested state: plate and glyph are both drawn as fsNormal.
        RoundPlate(face, fsNormal, 2.0);
        // Arg works as a marker flag here, except for EraserSize, where DrawGlyph reads the same
        // number as the size; an eraser of size 1 must not turn into a marker.
        const bool marker = f.Arg == 1 && f.Glyph != TGlyph::EraserSize;
        st.Marker = marker;
        ApplyLayer(face, GlyphLayer(f, face.size(), QRectF(13.5, 12.5, 44, 44), st), fsNormal);
        if (marker) {
            // A small highlighter in the corner says the tool draws translucent strokes.
            QPainter p(&face);
            DrawGlyph(p, TGlyph::Highlighter, 0, QRectF(44, 44, 20, 20), TGlyphStyle{});
        }
        return face;
    }
    case TFaceKind::Small: {
        QImage face = NewLayer(QSize(25, 25));
        RoundPlate(face, state, 1.0);
        ApplyLayer(face, GlyphLayer(f, face.size(), QRectF(4, 4, 17, 17), st), state);
        return face;
    }
    case TFaceKind::Ring:
        return faces::DrawRingButton(f.Arg, f.Glyph, state);
    case TFaceKind::Picture:
        return faces::DrawPicture(f.Arg);
    case TFaceKind::Cursor:
        return faces::DrawCursorPicture(f);
    }
    return {};
}

void RegisterDrawnResources() {
    for (const TDrawnFamily& f : DrawnFamilies()) {
        QImage dis; // "_dis" and "_disable" are the same picture
        // The order matters: fsDis comes before fsDisable, so its picture is ready for reuse. A
        // family with only fsDisable finds dis still null and draws its own.
        for (TFaceState s : {fsNormal, fsDown, fsDis, fsDisable, fsOver}) {
            // States is a bit mask, and only the states set in it get a resource.
            if (!(f.States & s)) continue;
            const QString name = QString::fromLatin1(f.Base) + QString::fromLatin1(FaceStateSuffix(s));
            QImage img = (s == fsDisable && !dis.isNull()) ? dis : DrawFace(f, s);
            if (s == fsDis) dis = img;
            // A cursor also needs its hot spot, which is worked out with the finished image at
            // hand, so drawing comes first.
            if (f.Kind == TFaceKind::Cursor)
                RegisterCursorResource(name, img, CursorHotSpot(f, img));
            else
                RegisterPngResource(name, img);
        }
    }
}
