/*
 * Paints the program's six pictures with QPainter and hands them out by name. The lookup at the
 * end finds the painter for a name and runs it; the painter makes its own pixmap, fills it and
 * returns it. No finished picture is kept, so asking twice paints twice. The icon, splash, banner
 * and about picture share one vector mark, scaled to the square they pass in. QPixmap needs a
 * running QGuiApplication, so the lookup must not be called before one exists.
 */
#include "pointer2/windows/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>
#include <map>

namespace vx::p2 {

namespace {

// The camera unit with its infrared beam: the program's mark, drawn into a square of `side`.
void drawMark(QPainter& p, const QRectF& r) {
    // The mark is laid out on a 64-unit grid. Only the width sets the scale, so `r` has to be
    // square: the splash's 128 gives 2, the banner's 62 gives about 0.97.
    const double s = r.width() / 64.0;
    p.save();
    // The move comes before the scaling, so the corner counts in the caller's pixels. The other
    // way round, the splash's (40, 70) would land at (80, 140).
    p.translate(r.topLeft());
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    QLinearGradient body(0, 8, 0, 40);
    body.setColorAt(0, QColor(70, 90, 120));
    body.setColorAt(1, QColor(25, 35, 55));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(6, 10, 40, 26), 6, 6);
    p.setBrush(QColor(15, 15, 20));
    p.drawEllipse(QPointF(26, 23), 9, 9);
    QRadialGradient lens(QPointF(24, 21), 8);
    lens.setColorAt(0, QColor(200, 60, 60));
    lens.setColorAt(1, QColor(60, 10, 10));
    p.setBrush(lens);
    p.drawEllipse(QPointF(26, 23), 6, 6);
    // The beam towards the board and the pen's spot on it.
    QPainterPath beam;
    beam.moveTo(32, 28);
    beam.lineTo(58, 52);
    beam.lineTo(48, 60);
    beam.closeSubpath();
    // The beam starts at (32, 28), inside the body, so its partial alpha lets the unit show
    // through where they overlap.
    p.setBrush(QColor(230, 60, 60, 110));
    p.drawPath(beam);
    p.setBrush(QColor(255, 70, 70));
    p.drawEllipse(QPointF(54, 56), 5, 5);
    // Undoes the move, the scale, the pen and the brush; the splash and the banner go on to draw
    // text in their own coordinates.
    p.restore();
}

QPixmap drawIcon() {
    QPixmap pm(64, 64);
    // A new pixmap holds undefined pixels, and the mark leaves much of the square bare. The splash
    // and the banner cover their whole area instead.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(0, 0, 64, 64));
    return pm;
}

QPixmap drawSplash() {
    QPixmap pm(480, 300);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 300);
    g.setColorAt(0, QColor(30, 50, 90));
    g.setColorAt(1, QColor(10, 15, 30));
    p.fillRect(pm.rect(), g);
    drawMark(p, QRectF(40, 70, 128, 128));
    QFont f(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(190, 90, 280, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lucetra2"));
    f.setPointSize(11);
    f.setBold(false);
    // The painter holds its own copy of the font, so the changes to `f` count only once it is set
    // again.
    p.setFont(f);
    p.setPen(QColor(180, 200, 230));
    p.drawText(QRectF(192, 150, 280, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Interactive pen for projectors"));
    return pm;
}

QPixmap drawBanner() {
    QPixmap pm(560, 81);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(pm.rect(), Qt::white);
    QLinearGradient g(0, 0, 560, 0);
    g.setColorAt(0, QColor(30, 60, 110));
    g.setColorAt(1, QColor(90, 140, 200));
    // The strip fills the last 8 rows, 73 + 8 = 81, and stays clear of the mark, which ends at 6 +
    // 62 = 68.
    p.fillRect(QRectF(0, 73, 560, 8), g);
    drawMark(p, QRectF(14, 6, 62, 62));
    QFont f(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(30, 60, 110));
    p.drawText(QRectF(90, 8, 460, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lucetra2"));
    return pm;
}

// The calibration background: a dark board with a faint grid, drawn at its 1024 x 768 source size.
QPixmap drawIrPen() {
    QPixmap pm(1024, 768);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 768);
    g.setColorAt(0, QColor(20, 30, 55));
    g.setColorAt(1, QColor(5, 8, 18));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 25), 1));
    // Lines run from 0 to 960, sixteen of them, and the loop below draws twelve from 0 to 704; the
    // right and bottom edges get none.
    for (int x = 0; x < 1024; x += 64)
        p.drawLine(x, 0, x, 767);
    for (int y = 0; y < 768; y += 64)
        p.drawLine(0, y, 1023, y);
    return pm;
}

// The target: a cross-hair ring centred at (56, 56) of its 113 x 113 corner, with a pen tip
// touching the centre.
QPixmap drawPen1() {
    QPixmap pm(113, 113);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(56, 56);
    p.setPen(QPen(QColor(255, 80, 80), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 30, 30);
    p.drawEllipse(c, 14, 14);
    p.setPen(QPen(Qt::white, 2));
    // The four arms run from 46 px to 12 px off the centre (56 - 46 = 10, 56 - 12 = 44), which
    // leaves the middle free for the dot.
    p.drawLine(QPointF(56, 10), QPointF(56, 44));
    p.drawLine(QPointF(56, 68), QPointF(56, 102));
    p.drawLine(QPointF(10, 56), QPointF(44, 56));
    p.drawLine(QPointF(68, 56), QPointF(102, 56));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 60, 60));
    p.drawEllipse(c, 4, 4);
    // The pen, coming from the lower right.
    QPainterPath pen;
    // The tip lies 2 px right of and below the centre, within the dot of radius 4. The pen is
    // painted last and so covers part of the dot, but not the centre itself.
    pen.moveTo(58, 58);
    pen.lineTo(70, 64);
    pen.lineTo(108, 102);
    pen.lineTo(102, 108);
    pen.lineTo(64, 70);
    pen.closeSubpath();
    p.setBrush(QColor(230, 230, 235));
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.drawPath(pen);
    return pm;
}

QPixmap drawAbout() {
    QPixmap pm(128, 128);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(0, 0, 128, 128));
    return pm;
}

} // namespace

QPixmap lucetra2Picture(const QString& name) {
    // Built on the first call and kept; it holds the painters, not their pictures. Names match
    // exactly, including case.
    static const std::map<QString, std::function<QPixmap()>> painters = {
        {QStringLiteral(":/Lucetra2/icon"), drawIcon},  {QStringLiteral(":/Lucetra2/splash"), drawSplash},
        {QStringLiteral(":/Lucetra2/vis"), drawBanner}, {QStringLiteral(":/Lucetra2/irpen"), drawIrPen},
        {QStringLiteral(":/Lucetra2/pen1"), drawPen1},  {QStringLiteral(":/Lucetra2/about"), drawAbout},
    };
    const auto it = painters.find(name);
    return it == painters.end() ? QPixmap() : it->second();
}

} // namespace vx::p2
