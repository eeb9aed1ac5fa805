/*
 * Draws button glyphs as vector shapes laid out on a grid of 32 by 32 units. DrawGlyph maps that
 * grid onto the caller's box, then runs the case for the glyph, which paints directly or through
 * the helpers above it. Later shapes cover earlier ones, so the order of calls within a case is
 * part of the picture. Many helpers leave their own pen and brush set on the painter, and code
 * that draws after them has to choose its own. DrawGlyph restores the caller's painter state at
 * the end.
 */
#include "face_glyphs.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace {

const QColor Accent(0x1F, 0x6F, 0xD1);
const QColor AccentLight(0x8C, 0xC1, 0xF5);
const QColor RedInk(0xD9, 0x30, 0x25);
const QColor GreenInk(0x2E, 0x9E, 0x4F);
const QColor BoardGreen(30, 91, 73); // the blackboard colour of the note colours
const QColor Wood(0xA0, 0x68, 0x2E);
const QColor PageEdge(0x7A, 0x86, 0x93);
// The alpha of 170 lets about a third of the background show through, which gives marker strokes
// their translucent look.
const QColor MarkerYellow(255, 196, 0, 170);

// The width is in the painter's current units, so strokes grow with the glyph: 2.8 units in a 44
// pixel box come out as 3.85 pixels. Round caps also make each line reach half its width past its
// end points.
QPen Stroke(const QColor& c, double w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The colour and width a figure outline takes in the glyph's style.
QPen FigurePen(const TGlyphStyle& st, double w) {
    return st.Marker ? Stroke(MarkerYellow, w * 2.2) : Stroke(st.Ink, w);
}

QBrush FigureFill(const TGlyphStyle& st) {
    return st.Marker ? QBrush(MarkerYellow) : QBrush(Accent);
}

void Text(QPainter& p, const QRectF& r, const QString& s, double px, bool bold, const QColor& c) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Qt takes whole pixel sizes above zero, so the fraction is dropped (10.5 becomes 10) and
    // anything smaller is raised to 1. The painter's scale then applies to the text as well.
    f.setPixelSize(std::max(1, static_cast<int>(px)));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
}

// Draws a shaft from a to b with a head at b, and a second head at a on request. The points must
// differ, because the direction is found by dividing by their distance.
void Arrow(QPainter& p, QPointF a, QPointF b, bool headAtStart, const TGlyphStyle& st) {
    const QPen pen = FigurePen(st, 2.6);
    const QColor c = pen.color();
    const double head = st.Marker ? 9.0 : 7.5;
    // Shorten the shaft so the round cap does not poke through the head.
    QLineF shaft(a, b);
    const double len = shaft.length();
    const QPointF unit = (b - a) / len;
    // The shaft stops 60 percent of a head length before the tip. With a 7.5 head that is 4.5
    // units, and the round cap of a 2.6 pen takes back only 1.3 of them, so the cap ends 3.2 units
    // behind the tip.
    const QPointF s = headAtStart ? a + unit * head * 0.6 : a;
    const QPointF e = b - unit * head * 0.6;
    p.setPen(pen);
    p.drawLine(s, e);
    glyph::ArrowHead(p, b, a, head, c);
    if (headAtStart) glyph::ArrowHead(p, a, b, head, c);
}

// The rectangle covers the screen with its frame only; the stand reaches 5 units further down. A
// screen ending at 23 puts the foot at 28, still inside the grid.
void Monitor(QPainter& p, const QRectF& r) {
    p.setPen(Stroke(QColor(0x33, 0x3B, 0x45), 1.4));
    p.setBrush(QColor(0x45, 0x4F, 0x5B));
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD6, 0xEA, 0xFB));
    p.drawRect(r.adjusted(2, 2, -2, -2));
    // Stand.
    p.setBrush(QColor(0x45, 0x4F, 0x5B));
    const double cx = r.center().x();
    p.drawRect(QRectF(cx - 2, r.bottom(), 4, 3));
    p.drawRoundedRect(QRectF(cx - 6, r.bottom() + 3, 12, 2), 1, 1);
}

// The title strip has a fixed height of 2.2 units whatever the window's size, and is painted over
// the white body.
void SmallWindow(QPainter& p, const QRectF& r, const QColor& title) {
    p.setPen(Stroke(QColor(0x50, 0x5A, 0x66), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(title);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 2.2));
}

void Star(QPainter& p, QPointF c, double outer, double inner, int points, const QColor& fill) {
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at minus 90 degrees, which is straight up because y grows downwards, and
        // alternates outer and inner corners. Five points make ten corners, 36 degrees apart.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double r = (i % 2) ? inner : outer;
        poly << c + QPointF(std::cos(a) * r, std::sin(a) * r);
    }
    p.setPen(Stroke(fill.darker(150), 0.9));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

void CurvedArrow(QPainter& p, bool clockwise, const TGlyphStyle& st) {
    // A half circle over the top, ending in a head that points down-outwards.
    QPainterPath path;
    const QRectF arc(6, 8, 20, 18);
    if (clockwise) {
        path.arcMoveTo(arc, 180);
        // Qt counts arc angles counterclockwise, so a negative sweep from the left end runs
        // clockwise over the top. Both arcs stop after 160 degrees instead of 180, leaving room
        // for the head.
        path.arcTo(arc, 180, -160);
    } else {
        path.arcMoveTo(arc, 0);
        path.arcTo(arc, 0, 160);
    }
    p.setPen(Stroke(Accent, 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const QPointF end = path.currentPosition();
    // A point shortly before the end gives the direction in which the arc leaves. The head's tip
    // is put 0.9 of that short step, roughly 3 units, beyond the arc, so the head covers the
    // line's end.
    const QPointF before = path.pointAtPercent(0.88);
    glyph::ArrowHead(p, end + (end - before) * 0.9, before, 8.0, Accent);
}

// The two variants mirror each other about x = 16, each x becoming 32 - x: the tip at 30 becomes
// 2, and the page from 4 to 21 becomes 11 to 28. A change to one side needs the mirrored change on
// the other.
void PageArrow(QPainter& p, bool right) {
    glyph::Page(p, right ? QRectF(4, 4, 17, 23) : QRectF(11, 4, 17, 23));
    QPolygonF a;
    if (right)
        a << QPointF(14, 12) << QPointF(21, 12) << QPointF(21, 7.5) << QPointF(30, 16) << QPointF(21, 24.5)
          << QPointF(21, 20) << QPointF(14, 20);
    else
        a << QPointF(18, 12) << QPointF(11, 12) << QPointF(11, 7.5) << QPointF(2, 16) << QPointF(11, 24.5)
          << QPointF(11, 20) << QPointF(18, 20);
    p.setPen(Stroke(Accent.darker(140), 1.0));
    p.setBrush(Accent);
    p.drawPolygon(a);
}

void DashedRect(QPainter& p, const QRectF& r, const QColor& c) {
    QPen pen(c, 1.6, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths, so with a 1.6 pen these are dashes of 3.2 units and gaps
    // of 2.4. The flat cap keeps the dashes from growing into the gaps.
    pen.setDashPattern({2.0, 1.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void WobblyTriangle(QPainter& p) {
    QPainterPath rough;
    rough.moveTo(5, 25);
    rough.cubicTo(7, 18, 9, 14, 12, 6);
    rough.cubicTo(14, 11, 17, 17, 21, 24);
    // The last curve ends at (5.5, 26.5), not at the start (5, 25), so the outline stays slightly
    // open like a hand-drawn one.
    rough.cubicTo(15, 26, 10, 23, 5.5, 26.5);
    QPen pen(QColor(0x8A, 0x93, 0x9E), 1.4, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(rough);
}

} // namespace

namespace glyph {

void Page(QPainter& p, const QRectF& r) {
    // The fold is 28 percent of the shorter side, so narrow and wide pages both keep a square
    // corner: an 18 by 24 page folds 5.04 units. The outline cuts that corner off, and the small
    // triangle then fills in the turned-down paper.
    const double fold = std::min(r.width(), r.height()) * 0.28;
    QPolygonF outline;
    outline << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
            << r.bottomRight() << r.bottomLeft();
    p.setPen(Stroke(PageEdge, 1.1));
    p.setBrush(Qt::white);
    p.drawPolygon(outline);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(0xDD, 0xE3, 0xEA));
    p.drawPolygon(corner);
}

// The eraser is drawn around the origin, so c is its centre and the rotation turns it in place.
// With y pointing down, a negative angle lifts its right end. Saving and restoring keeps the
// transform, pen and brush from reaching the caller.
void Eraser(QPainter& p, const QPointF& c, double angle, double scale) {
    p.save();
    p.translate(c);
    p.rotate(angle);
    p.scale(scale, scale);
    const QRectF body(-8.5, -4.5, 17, 9);
    p.setPen(Stroke(QColor(0x6B, 0x3A, 0x48), 1.0));
    p.setBrush(QColor(0xF3, 0x8B, 0xA4));
    p.drawRoundedRect(body, 1.8, 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4C, 0x8D, 0xE0));
    p.drawRect(QRectF(-1.5, -4.0, 4.0, 8.0));
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawRect(QRectF(-7.5, -3.5, 5, 2));
    p.restore();
}

// Draws a lens of radius r around c, with a handle running down and to the right. All widths
// derive from r; with r = 9 the handle runs from 10 to 18 units from the centre and is 4.95 thick.
void Magnifier(QPainter& p, const QPointF& c, double r, const QColor& ink) {
    const QPointF dir(0.7071, 0.7071);
    p.setPen(Stroke(QColor(0x5A, 0x3A, 0x20), r * 0.55));
    // The handle comes first, so that the lens and its rim cover its inner round end.
    p.drawLine(c + dir * (r + 1.0), c + dir * (r * 2.0));
    p.setPen(Stroke(ink, r * 0.32));
    p.setBrush(QColor(0xE3, 0xF2, 0xFF, 220));
    p.drawEllipse(c, r, r);
}

// The tip is the origin and the pencil extends along +x before it is rotated, so callers place the
// writing point exactly and an angle of -45 sends the body up and to the right.
void Pencil(QPainter& p, const QPointF& tip, double length, double angle) {
    p.save();
    p.translate(tip);
    p.rotate(angle);
    // Drawn along +x from the tip.
    const double w = 5.0;
    QPolygonF cone;
    cone << QPointF(0, 0) << QPointF(6, -w / 2) << QPointF(6, w / 2);
    p.setPen(Stroke(QColor(0x5A, 0x45, 0x2A), 0.8));
    p.setBrush(QColor(0xF1, 0xD3, 0xA4));
    p.drawPolygon(cone);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x2B, 0x33));
    QPolygonF lead;
    lead << QPointF(0, 0) << QPointF(2.2, -0.9) << QPointF(2.2, 0.9);
    p.drawPolygon(lead);
    p.setPen(Stroke(QColor(0x8A, 0x62, 0x10), 0.8));
    p.setBrush(QColor(0xF7, 0xC2, 0x2B));
    // Cone, band and rubber take fixed lengths and the body gets the rest, so length has to be
    // more than 11. For 20 units the body runs from 6 to 15, the band to 17 and the rubber to 20.
    p.drawRect(QRectF(6, -w / 2, length - 11, w));
    p.setBrush(QColor(0xB8, 0xBE, 0xC6));
    p.drawRect(QRectF(length - 5, -w / 2, 2, w));
    p.setBrush(QColor(0xF0, 0x8A, 0x9C));
    p.drawRoundedRect(QRectF(length - 3, -w / 2, 3, w), 1, 1);
    p.restore();
}

void ArrowHead(QPainter& p, const QPointF& tip, const QPointF& from, double size, const QColor& c) {
    QLineF l(tip, from);
    // Changing the length keeps the first point and the direction, so from only says where the
    // arrow comes from, and p2 becomes the middle of the head's base.
    l.setLength(size);
    const QLineF left = QLineF(tip, l.p2()).normalVector();
    const QPointF base = l.p2();
    // The normal is as long as the head, so each half of the base is 0.55 of size; a head of size
    // 8 has a base 8.8 wide.
    const QPointF side = (left.p2() - left.p1()) * 0.55;
    QPolygonF head;
    head << tip << base + side << base - side;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

} // namespace glyph

// Draws glyph g into box in the style st. Width and height are scaled separately, so a box that is
// not square stretches the glyph. Only EraserSize and ZoomFix read arg.
void DrawGlyph(QPainter& p, TGlyph g, int arg, const QRectF& box, const TGlyphStyle& st) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.translate(box.topLeft());
    // The origin is moved before scaling, so grid point (0, 0) falls on the box's corner. For a 44
    // pixel box at (13.5, 12.5) the scale is 1.375, and the grid centre (16, 16) lands on (35.5,
    // 34.5).
    p.scale(box.width() / 32.0, box.height() / 32.0);
    // Outline glyphs such as Rect, Ellipse and FreePen set only a pen and rely on this empty brush
    // to stay unfilled.
    p.setBrush(Qt::NoBrush);

    switch (g) {
    case TGlyph::AddNote:
        glyph::Page(p, QRectF(6, 3, 18, 24));
        p.setPen(Stroke(GreenInk.darker(130), 1.0));
        p.setBrush(GreenInk);
        // The badge lies over the page's lower right corner, so it has to follow the page.
        p.drawEllipse(QPointF(23, 23), 7, 7);
        p.setPen(Stroke(Qt::white, 2.2));
        p.drawLine(QPointF(23, 19), QPointF(23, 27));
        p.drawLine(QPointF(19, 23), QPointF(27, 23));
        break;
    case TGlyph::BlackBoard:
        p.setPen(Stroke(Wood.darker(150), 1.0));
        p.setBrush(Wood);
        p.drawRoundedRect(QRectF(2, 5, 28, 21), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(BoardGreen);
        p.drawRect(QRectF(4.5, 7.5, 23, 16));
        p.setPen(Stroke(QColor(240, 245, 240), 1.2));
        p.drawLine(QPointF(7, 12), QPointF(18, 12));
        p.drawLine(QPointF(7, 16), QPointF(23, 16));
        p.drawLine(QPointF(7, 20), QPointF(15, 20));
        p.setPen(Stroke(Wood.darker(150), 1.0));
        p.setBrush(Wood.lighter(115));
        p.drawRect(QRectF(6, 26, 20, 2));
        break;
    case TGlyph::MusicNote: {
        glyph::Page(p, QRectF(4, 3, 24, 26));
        p.setPen(Stroke(QColor(0x30, 0x30, 0x30), 0.9));
        // Five staff lines, 3.2 units apart, from y = 10 to 22.8.
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(6, 10 + i * 3.2), QPointF(26, 10 + i * 3.2));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x10, 0x10));
        // The tilt is for the note head alone; restoring afterwards lets the stem and flag use
        // plain grid coordinates.
        p.save();
        p.translate(15, 21.5);
        p.rotate(-25);
        p.drawEllipse(QPointF(0, 0), 3.0, 2.1);
        p.restore();
        p.setPen(Stroke(QColor(0x10, 0x10, 0x10), 1.2));
        p.drawLine(QPointF(17.6, 20.6), QPointF(17.6, 7));
        p.drawLine(QPointF(17.6, 7), QPointF(21.5, 10));
        break;
    }
    case TGlyph::EnglishNote:
        glyph::Page(p, QRectF(4, 3, 24, 26));
        for (int grp = 0; grp < 2; ++grp) {
            // Each group has four lines at offsets 0, 2.5, 5 and 7.5. The groups start at 8 and
            // 19, so the last line falls on 26.5, inside the page that ends at 29.
            const double y = 8 + grp * 11;
            p.setPen(Stroke(QColor(0x4A, 0x6F, 0xB8), 0.9));
            p.drawLine(QPointF(6, y), QPointF(26, y));
            p.drawLine(QPointF(6, y + 7.5), QPointF(26, y + 7.5));
            QPen dash(QColor(0x7A, 0x9C, 0xD8), 0.8, Qt::DashLine);
            p.setPen(dash);
            p.drawLine(QPointF(6, y + 2.5), QPointF(26, y + 2.5));
            p.setPen(Stroke(RedInk, 1.0));
            p.drawLine(QPointF(6, y + 5), QPointF(26, y + 5));
        }
        break;
    case TGlyph::ManuScript:
        glyph::Page(p, QRectF(4, 3, 24, 26));
        p.setPen(Stroke(QColor(0x2E, 0x8B, 0x57), 0.9));
        // Cells are 4.6 wide at a step of 4.6, so they touch within a row, while the row step of
        // 6.4 leaves gaps of 1.8 between rows.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(7 + col * 4.6, 9 + row * 6.4, 4.6, 4.6));
        break;
    case TGlyph::GraphNote:
        glyph::Page(p, QRectF(4, 3, 24, 26));
        for (int i = 0; i <= 6; ++i) {
            const bool major = i % 3 == 0;
            p.setPen(Stroke(major ? QColor(0x3C, 0x7D, 0xC8) : QColor(0x9E, 0xC5, 0xEC), major ? 0.9 : 0.6));
            p.drawLine(QPointF(7 + i * 3, 8), QPointF(7 + i * 3, 26));
            p.drawLine(QPointF(7, 8 + i * 3), QPointF(25, 8 + i * 3));
        }
        break;
    case TGlyph::Office: {
        glyph::Page(p, QRectF(10, 3, 19, 25));
        p.setPen(Stroke(QColor(0x8E, 0x99, 0xA6), 1.0));
        // The fifth line stops at 21 instead of 26, like the last line of a paragraph.
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(13, 10 + i * 3.5), QPointF(i == 4 ? 21 : 26, 10 + i * 3.5));
        QPolygonF a;
        // The arrow's tip at x = 15 reaches into the page, whose left edge is at 10, so it is
        // drawn after the page.
        a << QPointF(1, 13) << QPointF(8, 13) << QPointF(8, 9) << QPointF(15, 16.5) << QPointF(8, 24)
          << QPointF(8, 20) << QPointF(1, 20);
        p.setPen(Stroke(QColor(0xC2, 0x5B, 0x10), 1.0));
        p.setBrush(QColor(0xF2, 0x8C, 0x28));
        p.drawPolygon(a);
        break;
    }
    case TGlyph::Clipart: {
        Star(p, QPointF(10, 11), 8, 3.6, 5, QColor(0xFF, 0xC8, 0x1E));
        p.setPen(Stroke(RedInk.darker(140), 1.0));
        p.setBrush(RedInk);
        p.drawEllipse(QPointF(23, 11), 5.5, 5.5);
        QPolygonF tri;
        tri << QPointF(16, 29) << QPointF(24, 17) << QPointF(31, 29);
        p.setPen(Stroke(Accent.darker(140), 1.0));
        p.setBrush(Accent);
        p.drawPolygon(tri);
        p.setPen(Stroke(GreenInk.darker(130), 1.0));
        p.setBrush(GreenInk);
        p.drawRect(QRectF(3, 20, 10, 9));
        break;
    }
    case TGlyph::LoadImage: {
        p.setPen(Stroke(QColor(0x55, 0x60, 0x6C), 1.4));
        p.setBrush(QColor(0xBF, 0xE3, 0xFF));
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xC1, 0x07));
        p.drawEllipse(QPointF(22, 11), 3.2, 3.2);
        QPainterPath hills;
        // The hills keep 0.7 units inside the picture's rectangle, which is half the 1.4 pen, so
        // they do not cover the frame.
        hills.moveTo(3.7, 26.3);
        hills.lineTo(3.7, 21);
        hills.quadTo(9, 12, 15, 20);
        hills.quadTo(21, 14, 28.3, 22);
        hills.lineTo(28.3, 26.3);
        hills.closeSubpath();
        p.setBrush(QColor(0x43, 0xA0, 0x47));
        p.drawPath(hills);
        break;
    }
    case TGlyph::AutoColor: {
        const QColor q[4] = {QColor(0xE5, 0x39, 0x35), QColor(0xFD, 0xD8, 0x35), QColor(0x43, 0xA0, 0x47),
                             QColor(0x1E, 0x88, 0xE5)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(q[i]);
            // The remainder gives the column and the quotient the row: tile 2 goes to column 0,
            // row 1, at (4, 16).
            p.drawRect(QRectF(4 + (i % 2) * 12, 4 + (i / 2) * 12, 12, 12));
        }
        p.setPen(Stroke(QColor(0x40, 0x48, 0x50), 1.0));
        // Without a brush the frame leaves the four tiles visible.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 4, 24, 24));
        p.setPen(Stroke(QColor(0x40, 0x48, 0x50), 1.0));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 7, 7);
        Text(p, QRectF(9, 9, 14, 14), QStringLiteral("A"), 11, true, QColor(0x20, 0x20, 0x20));
        break;
    }
    case TGlyph::FreePen: {
        QPainterPath wave;
        wave.moveTo(3, 26);
        wave.cubicTo(8, 19, 11, 31, 16, 25);
        wave.cubicTo(19, 21, 22, 28, 27, 24);
        p.setPen(FigurePen(st, 2.0));
        p.drawPath(wave);
        // The pencil goes last, with its tip at (10, 20) just above the wave, so it lies over the
        // line.
        glyph::Pencil(p, QPointF(10, 20), 20, -45);
        break;
    }
    case TGlyph::BrushPen: {
        QPainterPath stroke;
        // The stroke is a filled shape, not a pen line, so its width can vary: the upper edge runs
        // to (20, 24), and the lower edge returns from (20, 26.8) to the starting point, where the
        // stroke thins to nothing.
        stroke.moveTo(3, 27);
        stroke.cubicTo(9, 20, 13, 30, 20, 24);
        stroke.lineTo(20, 26.8);
        stroke.cubicTo(13, 32.5, 9, 23, 3, 27);
        p.setPen(Qt::NoPen);
        p.setBrush(st.Ink);
        p.drawPath(stroke);
        // From here the brush is laid out along +x from its tip, like the pencil, and turned by 45
        // degrees as a whole. The tip is drawn with the empty pen set above, so it gets no
        // outline.
        p.save();
        p.translate(19, 21);
        p.rotate(-45);
        QPainterPath tip;
        tip.moveTo(0, 0);
        tip.quadTo(3, -3.2, 7, -3);
        tip.lineTo(7, 3);
        tip.quadTo(3, 3.2, 0, 0);
        p.setBrush(QColor(0x26, 0x2B, 0x33));
        p.drawPath(tip);
        p.setPen(Stroke(QColor(0x6B, 0x72, 0x7C), 0.8));
        p.setBrush(QColor(0xC3, 0xC9, 0xD0));
        p.drawRect(QRectF(7, -3, 4, 6));
        p.setPen(Stroke(QColor(0x5A, 0x3A, 0x20), 0.8));
        p.setBrush(QColor(0xB5, 0x6A, 0x2C));
        p.drawRoundedRect(QRectF(11, -2, 12, 4), 2, 2);
        p.restore();
        break;
    }
    case TGlyph::Line:
        p.setPen(FigurePen(st, 2.8));
        p.drawLine(QPointF(5, 27), QPointF(27, 5));
        // The end handles belong to the normal style only; a marker line stays a plain translucent
        // stroke.
        if (!st.Marker) {
            p.setPen(Stroke(Accent, 1.0));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(5, 27), 2.2, 2.2);
            p.drawEllipse(QPointF(27, 5), 2.2, 2.2);
        }
        break;
    case TGlyph::Rect:
        p.setPen(FigurePen(st, 2.6));
        p.drawRect(QRectF(5, 8, 22, 16));
        break;
    case TGlyph::FillRect:
        // The outline is thinner than that of the unfilled figure, since the fill already carries
        // the shape; in marker style it is still 3.52 units wide.
        p.setPen(FigurePen(st, 1.6));
        p.setBrush(FigureFill(st));
        p.drawRect(QRectF(5, 8, 22, 16));
        break;
    case TGlyph::Ellipse:
        p.setPen(FigurePen(st, 2.6));
        p.drawEllipse(QRectF(4, 7, 24, 18));
        break;
    case TGlyph::FillEllipse:
        p.setPen(FigurePen(st, 1.6));
        p.setBrush(FigureFill(st));
        p.drawEllipse(QRectF(4, 7, 24, 18));
        break;
    case TGlyph::BArrow:
        // The flag adds a second head at (5, 27); the head at (27, 5) is there for both arrow
        // glyphs.
        Arrow(p, QPointF(5, 27), QPointF(27, 5), true, st);
        break;
    case TGlyph::EArrow:
        Arrow(p, QPointF(5, 27), QPointF(27, 5), false, st);
        break;
    case TGlyph::SmartFigure: {
        WobblyTriangle(p);
        QPolygonF tri;
        tri << QPointF(11, 29) << QPointF(20, 11) << QPointF(29, 29);
        p.setPen(Stroke(Accent, 2.2));
        // With an alpha of 50 the fill lets the rough sketch below show through the exact
        // triangle.
        p.setBrush(QColor(0x1F, 0x6F, 0xD1, 50));
        p.drawPolygon(tri);
        Star(p, QPointF(25, 6), 5, 1.6, 4, QColor(0xFF, 0xC8, 0x1E));
        break;
    }
    case TGlyph::EraserAll:
        glyph::Page(p, QRectF(4, 3, 20, 25));
        p.setPen(Stroke(QColor(0xB0, 0xB8, 0xC2), 1.0));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(7, 10 + i * 4), QPointF(20, 10 + i * 4));
        p.setPen(Stroke(RedInk, 2.2));
        p.drawLine(QPointF(7, 8), QPointF(21, 24));
        p.drawLine(QPointF(21, 8), QPointF(7, 24));
        // The eraser is drawn after the lines and the red cross, so it lies on top of the page's
        // corner.
        glyph::Eraser(p, QPointF(22, 24), -35, 0.95);
        break;
    case TGlyph::EraserSelect: {
        p.setPen(Stroke(Accent, 1.6));
        p.setBrush(AccentLight);
        p.drawEllipse(QPointF(9, 9), 6, 6);
        glyph::Eraser(p, QPointF(15, 16), -35);
        QPolygonF ptr;
        // The pointer comes last, so its white body stays whole where it overlaps the eraser.
        ptr << QPointF(20, 17) << QPointF(20, 30) << QPointF(23, 27) << QPointF(25.5, 31.5)
            << QPointF(27.5, 30.5) << QPointF(25, 26) << QPointF(29, 26);
        p.setPen(Stroke(Qt::black, 1.0));
        p.setBrush(Qt::white);
        p.drawPolygon(ptr);
        break;
    }
    case TGlyph::EraserArea:
        DashedRect(p, QRectF(3, 4, 26, 24), st.Ink);
        glyph::Eraser(p, QPointF(16, 16), -35);
        break;
    case TGlyph::EraserSize: {
        // The square's side grows with the eraser size; the eraser stands beside it.
        const double side = 5.0 + arg * 0.4;
        glyph::Eraser(p, QPointF(10, 9), -35, 0.8);
        p.setPen(Stroke(st.Ink, 1.3));
        p.setBrush(QColor(0xFF, 0xFF, 0xFF, 220));
        // The square is anchored at its lower right corner (29, 29) and grows up and to the left.
        // Size 10 gives a side of 9 and a square from 20 to 29.
        p.drawRect(QRectF(29 - side, 29 - side, side, side));
        p.setPen(Stroke(st.Ink, 0.8));
        // The small cross marks the square's centre, half a side back from 29, with arms of 1.5
        // units. For size 10 the centre is at 24.5.
        p.drawLine(QPointF(29 - side / 2 - 1.5, 29 - side / 2), QPointF(29 - side / 2 + 1.5, 29 - side / 2));
        p.drawLine(QPointF(29 - side / 2, 29 - side / 2 - 1.5), QPointF(29 - side / 2, 29 - side / 2 + 1.5));
        break;
    }
    case TGlyph::ZoomIn:
    case TGlyph::ZoomOut: {
        glyph::Magnifier(p, QPointF(13, 13), 9, st.Ink);
        p.setPen(Stroke(st.Ink, 2.4));
        p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
        // Both glyphs share the horizontal bar; this second bar turns the minus into a plus.
        if (g == TGlyph::ZoomIn) p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
        break;
    }
    case TGlyph::ZoomRect:
        DashedRect(p, QRectF(2, 2, 20, 17), st.Ink);
        // The lens is centred near the dashed frame's lower right corner and drawn over it.
        glyph::Magnifier(p, QPointF(18, 18), 6.5, st.Ink);
        break;
    case TGlyph::ZoomFix:
        glyph::Magnifier(p, QPointF(11, 9), 6, st.Ink);
        // The text box is 36 units wide, a little more than the grid, and still centred on x = 16,
        // which gives wide percentages more room.
        Text(p, QRectF(-2, 17, 36, 14), QString::number(arg) + QLatin1Char('%'), 10.5, true, st.Ink);
        break;
    case TGlyph::WinMode:
        Monitor(p, QRectF(2, 4, 28, 19));
        SmallWindow(p, QRectF(5, 7.5, 12, 9), Accent);
        // The second window is drawn later and overlaps the first, so it appears in front.
        SmallWindow(p, QRectF(14, 11, 13, 9), QColor(0xF2, 0x8C, 0x28));
        break;
    case TGlyph::WinModeIntelligent: {
        Monitor(p, QRectF(2, 4, 28, 19));
        QPainterPath wave;
        wave.moveTo(6, 18);
        wave.cubicTo(9, 10, 12, 19, 16, 13);
        p.setPen(Stroke(RedInk, 1.6));
        p.drawPath(wave);
        // The pencil's tip sits exactly where the wave ends, at (16, 13), as if it had just drawn
        // the line.
        glyph::Pencil(p, QPointF(16, 13), 17, -50);
        break;
    }
    case TGlyph::Select: {
        QPolygonF ptr;
        ptr << QPointF(9, 3) << QPointF(9, 26) << QPointF(14.5, 21) << QPointF(18.5, 29.5) << QPointF(22, 28)
            << QPointF(18, 19.5) << QPointF(25, 19.5);
        p.setPen(Stroke(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawPolygon(ptr);
        break;
    }
    case TGlyph::MoveAll: {
        glyph::Page(p, QRectF(9, 9, 14, 14));
        const QColor c = Accent;
        p.setPen(Stroke(c, 2.0));
        p.drawLine(QPointF(16, 3.5), QPointF(16, 28.5));
        p.drawLine(QPointF(3.5, 16), QPointF(28.5, 16));
        // Each head points away from the centre because (16, 16) is given as the point it comes
        // from. The shafts end at 3.5 and 28.5, inside heads whose bases are at 7 and 25, so their
        // round caps stay hidden.
        glyph::ArrowHead(p, QPointF(16, 1), QPointF(16, 16), 6, c);
        glyph::ArrowHead(p, QPointF(16, 31), QPointF(16, 16), 6, c);
        glyph::ArrowHead(p, QPointF(1, 16), QPointF(16, 16), 6, c);
        glyph::ArrowHead(p, QPointF(31, 16), QPointF(16, 16), 6, c);
        break;
    }
    case TGlyph::Highlighter: {
        p.setPen(Stroke(MarkerYellow, 7));
        // The translucent stroke goes first, so the pen drawn afterwards covers part of it.
        p.drawLine(QPointF(4, 26), QPointF(20, 26));
        p.save();
        p.translate(12, 21);
        p.rotate(-45);
        QPolygonF tip;
        tip << QPointF(0, -1.5) << QPointF(5, -4) << QPointF(5, 4) << QPointF(0, 1.5);
        p.setPen(Stroke(QColor(0x8A, 0x6D, 0x00), 0.8));
        p.setBrush(QColor(0xFF, 0xD6, 0x00));
        p.drawPolygon(tip);
        p.setBrush(QColor(0x3C, 0x44, 0x4F));
        p.drawRoundedRect(QRectF(5, -4.5, 16, 9), 2, 2);
        p.setBrush(QColor(0xFF, 0xD6, 0x00));
        // The yellow band is laid over the dark barrel, so it has to follow it.
        p.drawRect(QRectF(14, -4.5, 3, 9));
        p.restore();
        break;
    }
    case TGlyph::Rec: {
        // The gradient is centred up and left of the disc's middle at (16, 16), which makes the
        // button look domed. Parts of the disc more than 11 units from that point keep the darker
        // end colour.
        QRadialGradient grad(QPointF(13, 12), 11);
        grad.setColorAt(0, QColor(0xFF, 0x7A, 0x6E));
        grad.setColorAt(1, QColor(0xD3, 0x1F, 0x14));
        p.setPen(Stroke(QColor(0x8E, 0x14, 0x0C), 1.2));
        p.setBrush(grad);
        p.drawEllipse(QPointF(16, 16), 10, 10);
        break;
    }
    case TGlyph::Pause:
        p.setPen(Stroke(st.Ink.darker(120), 1.0));
        p.setBrush(st.Ink);
        p.drawRoundedRect(QRectF(8, 6, 6, 20), 1.5, 1.5);
        p.drawRoundedRect(QRectF(18, 6, 6, 20), 1.5, 1.5);
        break;
    case TGlyph::Stop:
        p.setPen(Stroke(st.Ink.darker(120), 1.0));
        p.setBrush(st.Ink);
        p.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
        break;
    case TGlyph::ViewVideo: {
        p.setPen(Stroke(QColor(0x2B, 0x34, 0x40), 1.2));
        p.setBrush(QColor(0x4A, 0x55, 0x63));
        p.drawRoundedRect(QRectF(3, 10, 19, 14), 2, 2);
        QPolygonF lens;
        lens << QPointF(22, 15) << QPointF(30, 10.5) << QPointF(30, 23.5) << QPointF(22, 19);
        // The lens uses the pen and brush of the camera body, so both read as one piece.
        p.drawPolygon(lens);
        p.setBrush(QColor(0x8C, 0xC1, 0xF5));
        // The reels reach down to 11.5 while the body starts at 10, so they overlap its top edge.
        p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
        p.drawEllipse(QPointF(17, 8), 3.5, 3.5);
        p.setPen(Qt::NoPen);
        p.setBrush(RedInk);
        p.drawEllipse(QPointF(7, 14), 1.6, 1.6);
        break;
    }
    case TGlyph::PrevNote:
        PageArrow(p, false);
        break;
    case TGlyph::NextNote:
        PageArrow(p, true);
        break;
    case TGlyph::Undo:
        CurvedArrow(p, false, st);
        break;
    case TGlyph::Redo:
        CurvedArrow(p, true, st);
        break;
    case TGlyph::NoteList:
        // The pages are painted from back to front, each shifted 3.5 units left and down, so the
        // last one is in front and carries the list.
        glyph::Page(p, QRectF(11, 2, 17, 21));
        glyph::Page(p, QRectF(7.5, 5.5, 17, 21));
        glyph::Page(p, QRectF(4, 9, 17, 21));
        p.setPen(Stroke(Accent, 1.2));
        for (int i = 0; i < 4; ++i) {
            // With the round cap a single point becomes a dot as wide as the pen, which serves as
            // the bullet of its line.
            p.drawPoint(QPointF(7, 15 + i * 3.8));
            p.drawLine(QPointF(9.5, 15 + i * 3.8), QPointF(17, 15 + i * 3.8));
        }
        break;
    case TGlyph::Capture: {
        Monitor(p, QRectF(2, 3, 28, 20));
        p.setPen(Stroke(RedInk, 1.6));
        const QRectF r(6, 6.5, 20, 13);
        const double k = 4;
        // Each corner mark is an open line of three points with arms of k units. A polyline is not
        // filled, so the brush left by Monitor has no effect here.
        p.drawPolyline(QPolygonF{r.topLeft() + QPointF(0, k), r.topLeft(), r.topLeft() + QPointF(k, 0)});
        p.drawPolyline(QPolygonF{r.topRight() - QPointF(k, 0), r.topRight(), r.topRight() + QPointF(0, k)});
        p.drawPolyline(
            QPolygonF{r.bottomLeft() - QPointF(0, k), r.bottomLeft(), r.bottomLeft() + QPointF(k, 0)});
        p.drawPolyline(
            QPolygonF{r.bottomRight() - QPointF(k, 0), r.bottomRight(), r.bottomRight() - QPointF(0, k)});
        p.setPen(Stroke(QColor(0x2B, 0x34, 0x40), 1.0));
        p.setBrush(QColor(0x4A, 0x55, 0x63));
        p.drawRoundedRect(QRectF(11, 10, 10, 7), 1, 1);
        p.setBrush(QColor(0xD6, 0xEA, 0xFB));
        p.drawEllipse(QPointF(16, 13.5), 2.2, 2.2);
        break;
    }
    case TGlyph::RegionCapture: {
        DashedRect(p, QRectF(3, 3, 20, 17), st.Ink);
        p.setPen(Stroke(RedInk, 1.6));
        // The crosshair's arms reach 8 units each way from (23, 23), and the circle shares that
        // centre, so all three have to move together.
        p.drawLine(QPointF(23, 15), QPointF(23, 31));
        p.drawLine(QPointF(15, 23), QPointF(31, 23));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(23, 23), 3.5, 3.5);
        break;
    }
    case TGlyph::ColorPalette: {
        QPainterPath pal;
        pal.addEllipse(QRectF(3, 5, 26, 22));
        QPainterPath hole;
        hole.addEllipse(QPointF(20, 21), 3.2, 3.2);
        p.setPen(Stroke(QColor(0x7A, 0x55, 0x2E), 1.2));
        p.setBrush(QColor(0xF3, 0xDB, 0xB0));
        // The hole is cut out of the shape instead of painted over it, so the button's plate shows
        // through and the outline runs round the hole too.
        p.drawPath(pal.subtracted(hole));
        const QColor dots[4] = {QColor(0xE5, 0x39, 0x35), QColor(0xFD, 0xD8, 0x35), QColor(0x43, 0xA0, 0x47),
                                QColor(0x1E, 0x88, 0xE5)};
        // The spots leave the lower right free, because the hole is at (20, 21).
        const QPointF at[4] = {QPointF(9, 13), QPointF(15, 10), QPointF(22, 12), QPointF(9, 20)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(at[i], 2.8, 2.8);
        }
        break;
    }
    case TGlyph::Properties:
        p.setPen(Stroke(st.Ink, 3.0));
        // Three bars at y = 9, 16 and 23, evenly placed around the grid's middle.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(7, 9 + i * 7), QPointF(25, 9 + i * 7));
        break;
    case TGlyph::Close:
        p.setPen(Stroke(st.Ink, 3.4));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    // These glyphs are listed without a default label, so a compiler that checks switches over
    // enumerations can report a newly added glyph that has no case.
    case TGlyph::PenWidth:
    case TGlyph::Swatch:
    case TGlyph::ArrowUp:
    case TGlyph::ArrowDown:
    case TGlyph::ArrowLeft:
    case TGlyph::ArrowRight:
    case TGlyph::Picture:
        break; // drawn by the face composer
    }
    // Pairs with the save at the top; each case leaves by break, because a return there would skip
    // this and leave the caller's painter scaled.
    p.restore();
}
