// Pictures drawn whole: the round floating menu and its ring buttons, the palette ring, the bar
// strips, the desktop tool bars, logos, the about and splash pictures, and the cursors.
#include "face_glyphs.h"
#include "faces_internal.h"

#include "whiteboard/documents/gif_writer.h"

#include "platform/byteorder.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The opaque alpha byte makes the value equal to what a pixel without transparency reads back as,
// so the cut-away colour can be compared as a whole QRgb.
const QRgb Key = 0xFF000000u | CutAwayRgb;
constexpr double Pi = std::numbers::pi;

// Ring buttons of the round floating menu, in menu coordinates (185 x 185, centre 92.5).
constexpr std::array<QRect, faces::RingButtonCount> RingRects = {{
    {11, 30, 55, 55},   // colour
    {41, 8, 51, 51},    // mode
    {93, 8, 52, 51},    // figure
    {121, 30, 55, 55},  // note
    {129, 80, 47, 53},  // next
    {107, 114, 57, 56}, // zoom
    {66, 131, 54, 45},  // recording
    {22, 113, 56, 57},  // eraser
    {10, 80, 47, 53},   // previous
}};
// Half of 185. Distances are measured from pixel centres (x + 0.5), so pixel 92 lies exactly on
// the middle and the shapes come out symmetric.
constexpr double MenuCentre = 92.5;
constexpr double RingInner = 37.0, RingOuter = 91.0;
constexpr double RingGap = 1.3 * Pi / 180.0; // half the gap between two segments

// The y axis points down, so angles grow clockwise on screen. QRectF keeps half pixels that
// QRect::center() would round away. Button 0 has its centre at (38.5, 57.5), which is (-54, -35)
// from the menu centre, or about -147 degrees. The index is not checked here; callers pass one
// already in range.
double CentreAngle(int i) {
    const QRectF r(RingRects[i]);
    return std::atan2(r.center().y() - MenuCentre, r.center().x() - MenuCentre);
}

// Angle b - a brought into (-pi, pi].
double AngleDiff(double b, double a) {
    // Button 8 lies at about 166.7 degrees and button 0 at -147.1. The plain difference is 313.7,
    // which one turn brings to -46.3, the short way round.
    double d = b - a;
    while (d <= -Pi)
        d += 2 * Pi;
    while (d > Pi)
        d -= 2 * Pi;
    return d;
}

// The segment of button i runs from the middle between it and its neighbour before to the
// middle between it and its neighbour after (the buttons go round clockwise in list order).
void SegmentBounds(int i, double& from, double& to) {
    const int n = faces::RingButtonCount;
    const double c = CentreAngle(i);
    // The previous neighbour gives a negative difference and the next one a positive, so from is
    // below to. Neither is wrapped back: button 8 ends at about 166.7 + 23.1 - 1.3 = 188.5
    // degrees. Compare these bounds with other angles through AngleDiff, not directly.
    from = c + AngleDiff(CentreAngle((i + n - 1) % n), c) / 2 + RingGap;
    to = c + AngleDiff(CentreAngle((i + 1) % n), c) / 2 - RingGap;
}

// The size is in pixels, not points, so the text keeps its proportion to the fixed picture sizes
// whatever the screen resolution.
QFont Font(int px, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The product mark: a blue rounded square with a white pen stroke.
void DrawMark(QPainter& p, const QRectF& r) {
    // Logo sets its text pen before calling this and draws the text afterwards, so the painter
    // state must come back unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x2F, 0x86, 0xE8));
    g.setColorAt(1, QColor(0x14, 0x4A, 0x8C));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, r.width() * 0.2, r.width() * 0.2);
    // Two joined curves form an S. All points are fractions of the rectangle, and the pen width
    // follows its width, so the mark keeps its look from 30 to 64 pixels.
    QPainterPath s;
    const double w = r.width(), h = r.height();
    s.moveTo(r.left() + w * 0.72, r.top() + h * 0.26);
    s.cubicTo(r.left() + w * 0.45, r.top() + h * 0.12, r.left() + w * 0.2, r.top() + h * 0.32,
              r.left() + w * 0.42, r.top() + h * 0.48);
    s.cubicTo(r.left() + w * 0.66, r.top() + h * 0.62, r.left() + w * 0.6, r.top() + h * 0.88,
              r.left() + w * 0.28, r.top() + h * 0.76);
    p.setPen(QPen(Qt::white, w * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC8, 0x1E));
    p.drawEllipse(QPointF(r.left() + w * 0.76, r.top() + h * 0.74), w * 0.07, w * 0.07);
    p.restore();
}

// Each pixel gets one of six fixed colours by its distance from the centre. There is no
// antialiasing, so no blended shades arise that would add palette entries or leave a fringe next
// to the cut-away colour.
QImage FloatMenuBackground() {
    QImage img(185, 185, QImage::Format_RGB32);
    for (int y = 0; y < 185; ++y)
        for (int x = 0; x < 185; ++x) {
            // The rings from the inside out are the hub up to 36, its rim up to 37.5, two blues
            // that meet at 64, and a dark outline from 90.5 to 92. Beyond that the pixel stays
            // Key, as at the corners, which are about 130 away.
            const double r = std::hypot(x + 0.5 - MenuCentre, y + 0.5 - MenuCentre);
            QRgb c = Key;
            if (r <= 90.5)
                c = r > 64     ? qRgb(0x2A, 0x57, 0x99)
                    : r > 37.5 ? qRgb(0x33, 0x68, 0xAD)
                    : r > 36   ? qRgb(0x9F, 0xB3, 0xC8)
                               : qRgb(0xEE, 0xF3, 0xF8);
            else if (r <= 92.0)
                c = qRgb(0x14, 0x32, 0x5A);
            img.setPixel(x, y, c);
        }
    return ToIndexed8Exact(img);
}

QImage PaletteRing() {
    QImage img(272, 272, QImage::Format_RGB888);
    const double c = 136.0, inner = 93.0, outer = 135.5;
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 272; ++x) {
            const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
            // The clamp matters in the hole, where a negative t would push k above 1 and the
            // channels past 255. CutAway overwrites those pixels later, but they are computed
            // first.
            const double t = std::clamp((r - inner) / (outer - inner), 0.0, 1.0);
            // Lighter towards the inside, with a faint groove where the buttons run.
            double k = 1.0 - 0.16 * t - (std::abs(r - 110.0) < 15.0 ? 0.03 : 0.0);
            img.setPixel(
                x, y,
                qRgb(static_cast<int>(0xF4 * k), static_cast<int>(0xF7 * k), static_cast<int>(0xFB * k)));
        }
    // The ring has two borders, so the edge colour is drawn round the hole as well as round the
    // outside.
    faces::CutAway(
        img,
        [&](int x, int y) {
            const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
            return r >= inner && r <= outer;
        },
        QColor(0x6F, 0x82, 0x96));
    return img;
}

// Only one direction varies, so callers pass a thickness of 1 for the other. Multiplying before
// dividing maps any length onto the colour steps 0 to 44 (vertical) or 0 to 48 (horizontal)
// without passing the end.
QImage Strip(int w, int h, bool vertical) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         vertical ? faces::BarColourAt(y * 45 / h).rgb()
                                  : faces::SideBarColourAt(x * 49 / w).rgb());
    return img;
}

// The desktop tool bars: a panel round the buttons and a handle that stays on screen while the
// bar is pushed aside (the 15 pixels at the screen edge). Drawn for the left bar; the right bar
// is its mirror image.
QImage WinModeBar(bool right, bool intelligent) {
    // The longer bar has a panel 297 pixels high, the shorter one 145. The handle reaches 70
    // pixels past the panel at both ends, so the longer one covers rows 385 to 822.
    const int panelTop = intelligent ? 455 : 529, panelBottom = intelligent ? 752 : 674;
    QImage img(84, 1080, QImage::Format_RGB888);
    QPainterPath panel, handle;
    panel.addRoundedRect(QRectF(0, panelTop, 72, panelBottom - panelTop), 10, 10);
    handle.addRoundedRect(QRectF(60, panelTop - 70, 24, panelBottom - panelTop + 140), 8, 8);
    // The panel and the handle overlap between x = 60 and 72. Joining them into one shape keeps
    // CutAway from drawing an edge line through the seam.
    const QPainterPath shape = panel.united(handle);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 84; ++x) {
            const bool onHandle = x >= 66;
            // The 66 columns before the handle colour are spread over the side bar's steps: column
            // 65 gives 65 * 49 / 66 = 48, the last one.
            img.setPixel(x, y, onHandle ? qRgb(0x3A, 0x6E, 0xA5) : faces::SideBarColourAt(x * 49 / 66).rgb());
        }
    {
        // The block ends the painter before CutAway sets pixels directly. The three grip lines lie
        // well inside the shape, so their soft edges survive the cut.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0xA9, 0xC6, 0xE8), 1.6, Qt::SolidLine, Qt::RoundCap));
        const int mid = (panelTop + panelBottom) / 2;
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(72.5 + i * 3.5, mid - 24), QPointF(72.5 + i * 3.5, mid + 24));
    }
    faces::CutAway(
        img, [&](int x, int y) { return shape.contains(QPointF(x + 0.5, y + 0.5)); },
        QColor(0x4A, 0x5D, 0x72));
    // Mirroring comes last, so the cut shape, its edge and the grip are all turned over together.
    return right ? img.mirrored(true, false) : img;
}

QImage DesktopEraser() {
    QImage img(40, 36, QImage::Format_RGB888);
    img.fill(QColor::fromRgb(Key));
    QPainter p(&img);
    // Antialiasing must stay off here: edge pixels blended with the background would no longer
    // equal Key and would show as a coloured fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x6B, 0x3A, 0x48));
    p.setBrush(QColor(0xF3, 0x8B, 0xA4));
    p.drawRoundedRect(QRect(3, 7, 33, 21), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4C, 0x8D, 0xE0));
    // Rows 8 to 27 lie just inside the outline at rows 7 and 28, so the band does not paint over
    // it.
    p.drawRect(QRect(22, 8, 6, 20));
    p.setBrush(QColor(0xFA, 0xC4, 0xD0));
    p.drawRect(QRect(7, 10, 10, 4));
    return img;
}

QImage Logo(bool side) {
    QImage img(side ? QSize(45, 56) : QSize(128, 40), QImage::Format_ARGB32_Premultiplied);
    // This picture carries real alpha instead of the cut-away colour, so the soft edges of the
    // mark and the letters blend with whatever lies behind.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(QColor(0x1B, 0x3F, 0x6E));
    if (side) {
        DrawMark(p, QRectF(7.5, 3, 30, 30));
        p.setFont(Font(9, true));
        p.drawText(QRectF(0, 36, 45, 16), Qt::AlignCenter, QStringLiteral("Scribora"));
    } else {
        DrawMark(p, QRectF(4, 4, 32, 32));
        p.setFont(Font(17, true));
        p.drawText(QRectF(42, 0, 86, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Scribora"));
    }
    return img;
}

QImage About() {
    QImage img(400, 85, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 400, 85);
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, QColor(0xDD, 0xEA, 0xF8));
    // A new QImage holds undefined pixels, so this fill has to cover the whole picture before
    // anything is blended onto it.
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The mark is centred in height: 11 + 63 + 11 = 85.
    DrawMark(p, QRectF(12, 11, 63, 63));
    p.setPen(QColor(0x1B, 0x4F, 0x8F));
    p.setFont(Font(30, true));
    p.drawText(QRectF(90, 8, 300, 42), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Scribora 4"));
    p.setPen(QColor(0x50, 0x60, 0x6F));
    p.setFont(Font(14, false));
    p.drawText(QRectF(92, 50, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Interactive whiteboard"));
    return img;
}

QImage Splash() {
    QImage img(554, 270, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 554, 270);
    g.setColorAt(0, QColor(0x10, 0x36, 0x63));
    g.setColorAt(1, QColor(0x1F, 0x6F, 0xD1));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Chalk drawings on the right: a circle, a triangle and an arrow.
    QPen chalk(QColor(255, 255, 255, 150), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(chalk);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(480, 150), 40, 36);
    p.drawPolygon(QPolygonF{QPointF(380, 250), QPointF(415, 195), QPointF(452, 250)});
    // The line ends at (345, 205), short of the arrow head's point at (353, 198), so its round cap
    // does not stick out past the head.
    p.drawLine(QPointF(290, 250), QPointF(345, 205));
    glyph::ArrowHead(p, QPointF(353, 198), QPointF(290, 250), 18, QColor(255, 255, 255, 150));
    DrawMark(p, QRectF(36, 40, 64, 64));
    p.setPen(Qt::white);
    p.setFont(Font(50, true));
    p.drawText(QRectF(112, 30, 300, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Scribora 4"));
    p.setPen(QColor(0xDC, 0xE9, 0xF8));
    p.setFont(Font(20, false));
    p.drawText(QRectF(38, 120, 360, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Interactive whiteboard"));
    p.setFont(Font(13, false));
    p.drawText(QRectF(38, 230, 200, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantorix"));
    return img;
}

// The small dot of the pen cursor: black with a white rim, so it shows on dark and light paper.
void DrawDot(QImage& img) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // This is the centre of the pixel at width / 2, the same pixel that CursorHotSpot returns: 7.5
    // for a picture of 15, 16.5 for one of 32.
    const QPointF c(img.width() / 2 + 0.5, img.height() / 2 + 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 3.6, 3.6);
    p.setBrush(Qt::black);
    p.drawEllipse(c, 2.4, 2.4);
}

QImage RotateCursor() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF arc(7, 7, 18, 18);
    QPainterPath path;
    path.arcMoveTo(arc, 120);
    // Qt counts angles anticlockwise, so the negative sweep runs clockwise from the upper left and
    // leaves a gap of 75 degrees for the arrow head.
    path.arcTo(arc, 120, -285);
    const QPointF end = path.currentPosition();
    // A point a little way back on the arc gives the direction at its end. It lies about 4.4
    // pixels behind, so the tip lands about 5.3 pixels beyond the end.
    const QPointF before = path.pointAtPercent(0.9);
    const QPointF tip = end + (end - before) * 1.2;
    // The wide white pass goes first and the narrow black one over it, which leaves a white rim of
    // 1.2 pixels on each side. The white head is also pushed forward so that its rim shows in
    // front of the black tip.
    for (int pass = 0; pass < 2; ++pass) {
        const QColor c = pass == 0 ? Qt::white : Qt::black;
        p.setPen(QPen(c, pass == 0 ? 5.0 : 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        glyph::ArrowHead(p, tip + (tip - before) * (pass == 0 ? 0.25 : 0.0), before, pass == 0 ? 11 : 8.5, c);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
    return img;
}

// An eraser cursor: the square that the free eraser rubs out, light inside, dark outline.
QImage EraserCursor(int size) {
    // Zero, negative and tiny sizes become 4, so there is always a square to see; sizes above 64
    // are cut to 64.
    size = std::clamp(size, 4, 64);
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // This fill writes the raw pixel value, so the colour has to be premultiplied to suit the
    // format: white at alpha 170 is stored as 170 in each channel.
    img.fill(qPremultiply(qRgba(255, 255, 255, 170)));
    QPainter p(&img);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws an outline one pixel larger than the rectangle, so size - 1 puts the
    // right and bottom lines on the last column and row.
    p.drawRect(QRect(0, 0, size - 1, size - 1));
    return img;
}

} // namespace

namespace faces {

// Call this after all other drawing, since it overwrites pixels. Those outside become Key, and
// those inside with an outside neighbour left, right, above or below become the edge colour. The
// results of inside are stored first, so it runs once per pixel and the edge test does not depend
// on what has been painted already.
void CutAway(QImage& img, const std::function<bool(int, int)>& inside, const QColor& edge) {
    const int w = img.width(), h = img.height();
    std::vector<uint8_t> in(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            in[static_cast<size_t>(y) * w + x] = inside(x, y) ? 1 : 0;
    auto at = [&](int x, int y) {
        // Positions beyond the picture count as outside, so a shape that touches the border gets
        // its edge line there too.
        return x >= 0 && y >= 0 && x < w && y < h && in[static_cast<size_t>(y) * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!at(x, y))
                img.setPixel(x, y, Key);
            else if (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1))
                img.setPixel(x, y, edge.rgb());
        }
}

QRect RingButtonRect(int i) {
    // An index out of range gives the nearest button: -1 the first, 9 the last.
    return RingRects[static_cast<size_t>(std::clamp(i, 0, RingButtonCount - 1))];
}

QImage DrawRingButton(int i, TGlyph g, TFaceState state) {
    i = std::clamp(i, 0, RingButtonCount - 1);
    const QRect rect = RingRects[static_cast<size_t>(i)];
    double from = 0, to = 0;
    SegmentBounds(i, from, to);
    // The menu centre in this button's own coordinates, usually outside its picture: (81.5, 62.5)
    // for button 0, which is 55 pixels wide. Gradient, glyph and cut all measure from it, so
    // neighbouring buttons line up as one ring.
    const QPointF centre(MenuCentre - rect.left(), MenuCentre - rect.top());

    QColor in, out, edge;
    if (state == fsDown) {
        in = QColor(0x24, 0x4C, 0x84), out = QColor(0x16, 0x34, 0x60), edge = QColor(0x0C, 0x1F, 0x3C);
    } else if (state == fsDisable || state == fsDis) {
        in = QColor(0xB4, 0xBC, 0xC5), out = QColor(0x8E, 0x98, 0xA3), edge = QColor(0x6E, 0x78, 0x84);
    } else {
        in = QColor(0x4F, 0x8A, 0xD6), out = QColor(0x2A, 0x5C, 0x9F), edge = QColor(0x14, 0x32, 0x5A);
    }
    QImage img(rect.size(), QImage::Format_RGB888);
    {
        QPainter p(&img);
        QRadialGradient grad(centre, RingOuter);
        // The stop is at 37 / 91, about 0.41, so the shading runs over the ring only and not from
        // the menu centre.
        grad.setColorAt(RingInner / RingOuter, in);
        grad.setColorAt(1.0, out);
        p.fillRect(img.rect(), grad);
        // The glyph in the middle of the segment.
        const double mid = (from + to) / 2, rad = (RingInner + RingOuter) / 2;
        const QPointF at = centre + QPointF(std::cos(mid) * rad, std::sin(mid) * rad);
        // The smallest side in the table is 45, so the box is 28 at present; the other limits take
        // over for sides under 32.
        const double box = std::min({28.0, rect.width() - 4.0, rect.height() - 4.0});
        // The glyph gets its own layer so that GreyOut changes it without touching the gradient,
        // and so that the pressed state can shift it by one pixel.
        QImage layer(img.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            TGlyphStyle st;
            st.Ink = Qt::white;
            DrawGlyph(lp, g, 0, QRectF(at.x() - box / 2, at.y() - box / 2, box, box), st);
        }
        if (state == fsDisable || state == fsDis) GreyOut(layer);
        p.drawImage(state == fsDown ? QPoint(1, 1) : QPoint(0, 0), layer);
    }
    // The cut follows the glyph, so any part of it that reaches past the segment is removed as
    // well.
    CutAway(
        img,
        [&](int x, int y) {
            const double dx = x + 0.5 - centre.x(), dy = y + 0.5 - centre.y();
            const double r = std::hypot(dx, dy);
            if (r < RingInner || r > RingOuter) return false;
            const double a = std::atan2(dy, dx);
            // Both tests go through AngleDiff because a segment may cross the 180 degree line. For
            // button 8, which ends at 188.5, a pixel at -175 gives 3.5 and counts as inside. This
            // needs segments narrower than half a turn.
            return AngleDiff(a, from) >= 0 && AngleDiff(to, a) >= 0;
        },
        edge);
    img.setPixel(0, 0, Key); // the cut-away colour is read from this pixel
    return img;
}

// Transparency comes in different forms. The menu, the palette ring, the tool bars and the desktop
// eraser use the cut-away colour, the logos have alpha, and the strips, about and splash pictures
// are opaque.
QImage DrawPicture(int id) {
    switch (id) {
    case picFloatMenuBg:
        return FloatMenuBackground();
    case picSubFloatBg:
        return PaletteRing();
    case picTopBottomBg:
        return Strip(1, 45, true);
    case picLeftRightBg:
        return Strip(49, 1, false);
    case picWinModeBarLeftB:
        return WinModeBar(false, true);
    case picWinModeBarRightB:
        return WinModeBar(true, true);
    case picWinModeBarLeftS:
        return WinModeBar(false, false);
    case picWinModeBarRightS:
        return WinModeBar(true, false);
    case picLogo1:
        return Logo(false);
    case picLogo2:
        return Logo(true);
    case picAbout:
        return About();
    case picSplash:
        return Splash();
    case picWinModeEraser:
        return DesktopEraser();
    default:
        // An unknown id gives a null image, so callers can test for it with isNull().
        return {};
    }
}

QImage DrawCursorPicture(const TDrawnFamily& f) {
    // This test must come first: here Arg is a size in pixels, which could happen to equal the
    // number of a cursor picture.
    if (f.Glyph == TGlyph::EraserSize) return EraserCursor(f.Arg);
    if (f.Arg == picCursorRotate) return RotateCursor();
    QImage img(15, 15, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    DrawDot(img);
    return img;
}

} // namespace faces

QPoint CursorHotSpot(const TDrawnFamily&, const QImage& picture) {
    // For an even size this is the pixel right of and below the middle. In the rotate cursor it is
    // (16, 16), where the centre dot is drawn.
    return QPoint(picture.width() / 2, picture.height() / 2);
}

QByteArray PenCursorFile() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    DrawDot(img);
    // The file stores straight colours, not premultiplied ones, so half-transparent white stays
    // 255 in each channel.
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    constexpr int xorBytes = 32 * 32 * 4, andBytes = 32 * 4, header = 40;
    // The file holds a directory, one entry, a bitmap header, the colours and the mask: 6 + 16 +
    // 40 + 4096 + 128 = 4286 bytes. Zero filling matters, as fields not written below must be 0
    // and the mask bits are only ever set. A mask row is 32 bits, which already meets the
    // four-byte row alignment.
    QByteArray file(6 + 16 + header + xorBytes + andBytes, '\0');
    auto* b = reinterpret_cast<uint8_t*>(file.data());
    vx::le::PutU16(b + 2, 2); // a cursor
    vx::le::PutU16(b + 4, 1);
    uint8_t* e = b + 6;
    e[0] = 32, e[1] = 32;
    // In a cursor entry these two fields hold the hot spot; an icon would have planes and bit
    // depth here. They must match the pixel on which DrawDot centres the dot.
    vx::le::PutU16(e + 4, 16); // hot spot
    vx::le::PutU16(e + 6, 16);
    vx::le::PutU32(e + 8, header + xorBytes + andBytes);
    // The image data starts right after the directory and its entry, 6 + 16 bytes in.
    vx::le::PutU32(e + 12, 22);
    uint8_t* h = b + 22;
    vx::le::PutU32(h, header);
    vx::le::PutI32(h + 4, 32);
    vx::le::PutI32(h + 8, 64); // colour rows and mask rows
    vx::le::PutU16(h + 12, 1);
    vx::le::PutU16(h + 14, 32);
    vx::le::PutU32(h + 20, xorBytes + andBytes);
    uint8_t* px = h + header;
    uint8_t* mask = px + xorBytes;
    for (int row = 0; row < 32; ++row) {
        const int y = 31 - row; // rows go from the bottom up
        for (int x = 0; x < 32; ++x) {
            const QRgb c = argb.pixel(x, y);
            uint8_t* o = px + (row * 32 + x) * 4;
            // The bytes go in the order blue, green, red, alpha.
            o[0] = static_cast<uint8_t>(qBlue(c));
            o[1] = static_cast<uint8_t>(qGreen(c));
            o[2] = static_cast<uint8_t>(qRed(c));
            o[3] = static_cast<uint8_t>(qAlpha(c));
            // A set mask bit leaves the screen as it is. The leftmost pixel is the highest bit: x
            // = 10 sets 0x20 in the second byte of the row. The mask uses the same bottom-up row
            // as the colours.
            if (qAlpha(c) == 0) mask[row * 4 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return file;
}
