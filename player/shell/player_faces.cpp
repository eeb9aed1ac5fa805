/*
 * Paints the player's pictures in code and registers them by name. RegisterPlayerResources walks
 * the button list and draws four faces for each base name with DrawButton, which paints the plate
 * and leaves the symbol to DrawSymbol; the single pictures follow. The base name ties the parts
 * together: it chooses the symbol, and with a suffix it is the name the face is registered under.
 * The pictures start out transparent, except the note tile and the control bar.
 */
#include "player/shell/player_faces.h"

#include "whiteboard/model/resources.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

enum class TFace { Normal, Over, Down, Disable };

// The caller sets brush and pen for the filled symbols; the line symbols set their own and leave
// them changed, so a painter used further needs them set again. A base name without a branch here
// draws nothing, which leaves a bare plate.
void DrawSymbol(QPainter& p, const QString& base, QRectF r) {
    // s scales the symbols to the face: a 46 x 46 button has a 45 x 45 plate, so s is 13.5 and the
    // play triangle runs from x 14.9 to 33.8 around the centre 23.
    const double cx = r.center().x(), cy = r.center().y(), s = std::min(r.width(), r.height()) * 0.3;
    // dir is 1 for a tip to the right and -1 for one to the left; x is the point the triangle is
    // laid around.
    auto tri = [&](double dir, double x) {
        QPainterPath t;
        t.moveTo(x - dir * s * 0.6, cy - s);
        t.lineTo(x + dir * s * 0.8, cy);
        t.lineTo(x - dir * s * 0.6, cy + s);
        t.closeSubpath();
        p.drawPath(t);
    };
    if (base == "play") {
        tri(1, cx);
    } else if (base == "pause") {
        p.drawRect(QRectF(cx - s * 0.7, cy - s, s * 0.5, 2 * s));
        p.drawRect(QRectF(cx + s * 0.2, cy - s, s * 0.5, 2 * s));
    } else if (base == "stop") {
        p.drawRect(QRectF(cx - s * 0.8, cy - s * 0.8, 1.6 * s, 1.6 * s));
    } else if (base == "prev") {
        tri(-1, cx + s * 0.2);
        p.drawRect(QRectF(cx - s, cy - s, s * 0.3, 2 * s));
    } else if (base == "next") {
        tri(1, cx - s * 0.2);
        p.drawRect(QRectF(cx + s * 0.7, cy - s, s * 0.3, 2 * s));
    } else if (base == "open") {
        p.drawRect(QRectF(cx - s, cy - s * 0.5, 2 * s, 1.4 * s));
        p.drawRect(QRectF(cx - s, cy - s * 0.8, s * 0.8, s * 0.4));
    } else if (base == "config") {
        p.drawEllipse(QPointF(cx, cy), s * 0.9, s * 0.9);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(cx, cy), s * 0.35, s * 0.35);
    } else if (base == "print") {
        p.drawRect(QRectF(cx - s, cy - s * 0.2, 2 * s, s));
        p.drawRect(QRectF(cx - s * 0.6, cy - s, 1.2 * s, s * 0.7));
    } else if (base == "entirenote" || base == "entirevideo" || base == "restore") {
        // Outline only: a filled frame would hide the lines, triangle or inner frame drawn into it
        // in the same white.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(QRectF(cx - s, cy - s * 0.75, 2 * s, 1.5 * s));
        if (base == "entirevideo") {
            p.setBrush(Qt::white);
            tri(1, cx);
        } else if (base == "entirenote") {
            p.drawLine(QPointF(cx - s * 0.6, cy - s * 0.2), QPointF(cx + s * 0.6, cy - s * 0.2));
            p.drawLine(QPointF(cx - s * 0.6, cy + s * 0.3), QPointF(cx + s * 0.3, cy + s * 0.3));
        } else {
            p.drawRect(QRectF(cx - s * 0.5, cy - s * 0.35, s, s * 0.7));
        }
    } else if (base == "selstart" || base == "selend") {
        p.setPen(QPen(Qt::white, 2));
        const double x = base == "selstart" ? cx - s * 0.4 : cx + s * 0.4;
        p.drawLine(QPointF(x, cy - s), QPointF(x, cy + s));
        p.drawLine(QPointF(x, cy - s), QPointF(x + (base == "selstart" ? s * 0.6 : -s * 0.6), cy - s));
        p.drawLine(QPointF(x, cy + s), QPointF(x + (base == "selstart" ? s * 0.6 : -s * 0.6), cy + s));
    } else if (base == "selclear") {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(cx - s * 0.7, cy - s * 0.7), QPointF(cx + s * 0.7, cy + s * 0.7));
        p.drawLine(QPointF(cx + s * 0.7, cy - s * 0.7), QPointF(cx - s * 0.7, cy + s * 0.7));
    } else if (base == "size100") {
        QFont f = p.font();
        f.setPixelSize(int(r.height() * 0.4));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("1:1"));
    } else if (base == "swap") {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(QRectF(cx - s, cy - s, s, s * 0.8));
        p.drawRect(QRectF(cx, cy, s, s * 0.8));
    }
}

QImage DrawButton(const QString& base, QSize size, TFace face) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor back(52, 58, 70);
    if (face == TFace::Over) back = QColor(80, 96, 120);
    if (face == TFace::Down) back = QColor(30, 34, 42);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(back);
    // Half a pixel in on each side puts the one-pixel outline on whole pixels and inside the
    // image.
    const QRectF r = QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, 5, 5);
    const QColor glyph = face == TFace::Disable ? QColor(110, 110, 110) : QColor(Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    if (face == TFace::Disable) {
        // The symbol painted grey: the white pens of some symbols are toned down afterwards.
        QImage sym(size, QImage::Format_ARGB32_Premultiplied);
        // The alpha has to start at 0, because the tinting below keeps it: what the symbol does
        // not cover must stay empty.
        sym.fill(Qt::transparent);
        QPainter q(&sym);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.setPen(Qt::NoPen);
        q.setBrush(Qt::white);
        DrawSymbol(q, base, r.translated(face == TFace::Down ? 1 : 0, 0));
        // SourceIn takes the colour from the fill and the coverage from what is already there, so
        // every painted pixel turns grey, whatever its pen or brush, and smoothed edges stay
        // smooth.
        q.setCompositionMode(QPainter::CompositionMode_SourceIn);
        q.fillRect(sym.rect(), glyph);
        q.end();
        p.drawImage(0, 0, sym);
    } else {
        // A pressed face shifts its symbol one pixel right and down; the plate stays.
        DrawSymbol(p, base, face == TFace::Down ? r.translated(1, 1) : r);
    }
    return img;
}

QImage DrawVolume(bool muted) {
    QImage img(20, 14, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath speaker;
    speaker.moveTo(1, 5);
    speaker.lineTo(4, 5);
    speaker.lineTo(8, 1);
    speaker.lineTo(8, 13);
    speaker.lineTo(4, 9);
    speaker.lineTo(1, 9);
    speaker.closeSubpath();
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    if (muted) {
        p.setPen(QPen(QColor(230, 60, 60), 2));
        p.drawLine(11, 3, 18, 11);
        p.drawLine(18, 3, 11, 11);
    } else {
        p.setPen(QPen(Qt::white, 1.5));
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so each wave spans
        // -60 to 60 degrees and bulges to the right; both are centred on y 7, like the speaker.
        p.drawArc(QRectF(6, 3, 8, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(5, 0.5, 13, 13), -60 * 16, 120 * 16);
    }
    return img;
}

QImage DrawEmptyNoteTile() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(96, 96, 96));
    QPainter p(&img);
    // Two opposite quarters are lighter, so tiles laid side by side make a checkerboard of
    // 16-pixel squares.
    p.fillRect(0, 0, 16, 16, QColor(104, 104, 104));
    p.fillRect(16, 16, 16, 16, QColor(104, 104, 104));
    return img;
}

// The program's icon, as the desktop entry's: a board with a stroke and a play button over it.
QImage DrawProgramIcon() {
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x2b), 3));
    p.setBrush(QColor(0x1f, 0x4f, 0x7a));
    p.drawRoundedRect(QRectF(4, 8, 56, 40), 4, 4);
    QPainterPath stroke(QPointF(12, 38));
    stroke.cubicTo(20, 18, 28, 18, 32, 30);
    stroke.cubicTo(36, 42, 44, 40, 52, 16);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);
    // Painting order is stacking order: the foot covers the board's lower edge, and the round
    // button comes last to lie over both.
    p.fillRect(QRectF(28, 48, 8, 10), QColor(0x8a, 0x5a, 0x2b));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xa3, 0x17));
    p.drawEllipse(QPointF(46, 44), 14, 14);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(41, 36), QPointF(54, 44), QPointF(41, 52)}));
    return img;
}

// The waiting picture: a dark plate with a ring of dots fading round.
QImage DrawBuffering() {
    QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30, 220));
    p.drawRoundedRect(QRectF(0, 0, 96, 96), 12, 12);
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265358979 / 4.0;
        // The angle grows clockwise, as y points down, and the opacity grows with it, from 60 for
        // the first dot to 228 for the eighth; a step above 27 would pass the limit of 255.
        p.setBrush(QColor(255, 255, 255, 60 + 24 * i));
        p.drawEllipse(QPointF(48 + 26 * std::cos(a), 48 + 26 * std::sin(a)), 6, 6);
    }
    return img;
}

QImage DrawControlBar() {
    QImage img(879, 62, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    // Smoothing would mix the magenta into the corner pixels; without it each is either magenta or
    // bar, so a cut by that one colour is exact.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    QLinearGradient g(0, 0, 0, 62);
    g.setColorAt(0, QColor(70, 76, 90));
    g.setColorAt(1, QColor(28, 30, 36));
    p.setBrush(g);
    // Rounded upper corners; the magenta left at the corners is cut from the window's shape.
    QPainterPath path;
    // The shape is 70 high in a picture of 62, so its lower rounding falls outside and the bar
    // ends in a straight edge.
    path.addRoundedRect(QRectF(0, 0, 878, 70), 10, 10);
    p.setClipRect(0, 0, 879, 62);
    p.drawPath(path);
    return img;
}

} // namespace

// Each base needs a branch in DrawSymbol, and its size holds for all four faces. The list is built
// once, at the first call, and the reference stays valid.
const QList<TPlayerFace>& PlayerFaces() {
    static const QList<TPlayerFace> faces = {
        {"open", {40, 40}},        {"play", {46, 46}},    {"pause", {46, 46}},    {"config", {40, 40}},
        {"stop", {41, 43}},        {"prev", {41, 43}},    {"next", {41, 43}},     {"entirenote", {40, 40}},
        {"entirevideo", {40, 40}}, {"print", {40, 40}},   {"selstart", {30, 29}}, {"selend", {30, 29}},
        {"selclear", {30, 29}},    {"size100", {30, 29}}, {"swap", {30, 29}},     {"restore", {41, 43}},
    };
    return faces;
}

QStringList PlayerFaceSuffixes() {
    return {QStringLiteral("_normal"), QStringLiteral("_over"), QStringLiteral("_down"),
            QStringLiteral("_disable")};
}

void RegisterPlayerResources() {
    // Must keep the order of PlayerFaceSuffixes, since i pairs the two: index 1 is drawn as Over
    // and registered as _over. Sixteen buttons give 64 pictures.
    const TFace states[] = {TFace::Normal, TFace::Over, TFace::Down, TFace::Disable};
    const QStringList suffixes = PlayerFaceSuffixes();
    for (const TPlayerFace& f : PlayerFaces())
        for (int i = 0; i < 4; ++i)
            RegisterPngResource(QString::fromLatin1(f.Base) + suffixes[i],
                                DrawButton(QString::fromLatin1(f.Base), f.Size, states[i]));
    RegisterPngResource(QStringLiteral("VOLUME_ON"), DrawVolume(false));
    RegisterPngResource(QStringLiteral("VOLUME_OFF"), DrawVolume(true));
    RegisterPngResource(QStringLiteral("EMPTY_NOTE"), DrawEmptyNoteTile());
    RegisterPngResource(QString::fromLatin1(kControlBarPicture), DrawControlBar());
    RegisterPngResource(QStringLiteral("icon1"), DrawProgramIcon());
    RegisterPngResource(QStringLiteral("BUFFERING"), DrawBuffering());
}
