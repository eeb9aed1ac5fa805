/*
 * Paints the program's pictures in code instead of loading them from image files. p1Picture() is
 * the way in: its switch turns a picture id into a call of one of the painters in the unnamed
 * namespace, with the text, tint and direction that id stands for. For calibration targets,
 * targetPictureId() first turns a model and a target index into such an id. Each call paints a new
 * pixmap and nothing is cached, so a caller that needs a picture often may prefer to keep it.
 */
#include "pointer1/windows/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vx::p1 {

namespace {

const QColor kInk(32, 41, 51);
const QColor kBlue(28, 92, 170);

// The camera unit seen from the front: a rounded body with a lens; crossed out without a camera.
QPixmap icon(bool present) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(present ? kBlue : QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(3, 8, 26, 17), 4, 4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16.5), 6, 6);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 16.5), 2.5, 2.5);
    if (!present) {
        p.setPen(QPen(QColor(210, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 27), QPointF(27, 5));
    }
    return pm;
}

// A light board with the product's name, behind the calibration targets.
QPixmap background(const QString& title, const QColor& tint) {
    // The calibration window stretches this fixed size to its drawing size. A new pixmap has
    // undefined contents, so the gradient has to fill all of it.
    QPixmap pm(1024, 768);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 768);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, tint);
    p.fillRect(pm.rect(), g);
    p.setPen(kInk);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    // The title ends at y 310, just above the centre target of the 3 x 3 layout, whose picture
    // starts at 384 - 64 = 320 in a 1024 x 768 drawing.
    p.drawText(QRect(0, 250, 1024, 60), Qt::AlignCenter, title);
    return pm;
}

// A cross-hair with a ring at its centre and an arrow coming from direction (dx, dy).
QPixmap target(double dx, double dy) {
    // The odd size gives a true middle pixel at 64, the offset the calibration window subtracts
    // when it draws a target; the two must change together. The ground is white rather than
    // transparent because the window combines the picture with its background by a bitwise AND,
    // which white leaves unchanged.
    QPixmap pm(129, 129);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(64, 64);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(4, 64), QPointF(124, 64));
    p.drawLine(QPointF(64, 4), QPointF(64, 124));
    p.setPen(QPen(QColor(200, 0, 0), 3));
    p.drawEllipse(c, 14, 14);
    const double len = std::hypot(dx, dy);
    // Scales the direction to length 1, so (dx, dy) must not be (0, 0). With y growing downwards,
    // (1, 1) points to the lower right: the tip lies at about (78, 78) and the tail at about (105,
    // 105).
    const QPointF u(dx / len, dy / len);
    const QPointF tip = c + u * 20, tail = c + u * 58;
    // At right angles to u; it spreads the arrow head 9 pixels to either side.
    const QPointF side(-u.y(), u.x());
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    // The shaft stops 10 pixels short of the tip, so its round end stays under the head and does
    // not blunt the point.
    p.drawLine(tail, tip + u * 10);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + u * 16 + side * 9);
    head.lineTo(tip + u * 16 - side * 9);
    head.closeSubpath();
    p.fillPath(head, Qt::black);
    return pm;
}

// A wizard page: a picture band on the left, white space for the page's controls on the right.
QPixmap page(const QString& label, const QColor& tint, bool rightToLeft) {
    QPixmap pm(500, 300);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // For right-to-left pages the band moves to x 300 and leaves the left 300 pixels free for the
    // controls.
    const QRect band = rightToLeft ? QRect(300, 0, 200, 300) : QRect(0, 0, 200, 300);
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, tint.lighter(150));
    g.setColorAt(1, tint);
    p.fillRect(band, g);
    // A projected board with a pen touching it.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(255, 255, 255, 60));
    // Leaves a board of 140 x 120 pixels within the 200 x 300 band.
    p.drawRect(band.adjusted(30, 60, -30, -120));
    p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(band.center() + QPoint(30, 40), band.center() + QPoint(5, 5));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(band.adjusted(0, 230, 0, 0), Qt::AlignHCenter | Qt::AlignTop, label);
    return pm;
}

QPixmap button(const QString& text, bool down, QSize size = QSize(170, 40)) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel keeps the outline from being cut off at the pixmap's edge.
    const QRectF r = QRectF(pm.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Pressed, the gradient starts dark and ends lighter, the reverse of the normal state;
    // together with the label's shift by one pixel this makes the button look pushed in.
    g.setColorAt(0, down ? kBlue.darker(130) : kBlue.lighter(130));
    g.setColorAt(1, down ? kBlue : kBlue.darker(110));
    p.setPen(QPen(kInk, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, text);
    return pm;
}

QPixmap splash(const QString& title) {
    QPixmap pm(400, 300);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 400, 300);
    g.setColorAt(0, kBlue.lighter(140));
    g.setColorAt(1, kBlue.darker(140));
    p.fillRect(pm.rect(), g);
    // The 32-pixel icon is drawn at double size, centred across the 400-pixel width (168 + 32 =
    // 200).
    p.drawPixmap(QRect(168, 60, 64, 64), icon(true));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 140, 400, 50), Qt::AlignCenter, title);
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 200, 400, 30), Qt::AlignCenter, QStringLiteral("Interactive pen for your projector"));
    return pm;
}

} // namespace

int targetPictureId(int model, int index) {
    // Follows the order of LayoutTargets(), column by column: index 1 is the middle of the left
    // edge, and its picture 173 has the arrow coming from the right.
    static const int nine[9] = {155, 173, 156, 157, 157, 152, 153, 170, 154};
    // Row by row, again as LayoutTargets() numbers them: index 3 is the top right corner, and its
    // picture 153 has the arrow coming from the lower left.
    static const int sixteen[16] = {155, 157, 157, 153, 173, 157, 157, 170,
                                    156, 152, 152, 154, 156, 152, 152, 154};
    // Any model other than 1 uses the table of sixteen, matching targetCount(). An index outside
    // the table gives 0 instead of a read past its end.
    if (model == 1) return index >= 0 && index < 9 ? nine[index] : 0;
    return index >= 0 && index < 16 ? sixteen[index] : 0;
}

QPixmap p1Picture(int id, const QString& product) {
    // The product name matters for this one id only; for all others it is ignored.
    if (id == pic::Splash) return splash(product);
    return p1Picture(id);
}

QPixmap p1Picture(int id) {
    const QColor wizard(60, 120, 190), tessamir(150, 40, 60);
    switch (id) {
    case pic::Icon:
        return icon(true);
    case pic::NoCameraIcon:
    case pic::NoCameraIconVision:
        return icon(false);
    case pic::CalibBackground:
        return background(QStringLiteral("Touch the centre of each target with the pen"),
                          QColor(214, 226, 240));
    case pic::CalibBackgroundJapanese:
        return background(QStringLiteral("ペンでターゲットの中心に触れてください"), QColor(214, 226, 240));
    case pic::CalibBackgroundTessamir:
        return background(QStringLiteral("Tessamir Presenter"), QColor(240, 220, 224));
    case pic::Splash:
        return splash(QStringLiteral("Lucetra"));
    case pic::SplashTessamir:
        return splash(QStringLiteral("Tessamir Presenter"));
    // Targets: the arrow comes from the side that faces the middle of the screen.
    case 155:
        return target(1, 1);
    case 173:
        return target(1, 0);
    case 156:
        return target(1, -1);
    case 157:
        return target(0, 1);
    case 152:
        return target(0, -1);
    case 153:
        return target(-1, 1);
    case 170:
        return target(-1, 0);
    case 154:
        return target(-1, -1);
    // Wizard pages: model and options, alignment, calibration; the Farsi and Tessamir variants.
    case 179:
        return page(QStringLiteral("Set-up"), wizard, false);
    case 176:
        return page(QStringLiteral("Alignment"), wizard, false);
    case 178:
        return page(QStringLiteral("Calibration"), wizard, false);
    case 216:
        return page(QStringLiteral("Set-up"), wizard, true);
    case 217:
        return page(QStringLiteral("Alignment"), wizard, true);
    case 218:
        return page(QStringLiteral("Calibration"), wizard, true);
    case 211:
        return page(QStringLiteral("Tessamir"), tessamir, false);
    case 209:
        return page(QStringLiteral("Alignment"), tessamir, false);
    case 210:
        return page(QStringLiteral("Calibration"), tessamir, false);
    case 200:
    case 199:
        // The comparison picks the pressed look. Which id of a pair is the pressed one varies: the
        // lower here and for 182, the higher for 206.
        return button(QStringLiteral("Start Alignment"), id == 199);
    case 183:
    case 182:
        return button(QStringLiteral("Start Calibration"), id == 182);
    case 205:
    case 206:
        return button(QStringLiteral("スタート"), id == 206);
    case pic::OkNormal:
    case pic::OkPressed:
        return button(QStringLiteral("OK"), id == pic::OkPressed, QSize(90, 36));
    default:
        // An unknown id gives a null pixmap, which paints nothing, so a wrong id shows up as a
        // blank place and not as an error.
        return QPixmap();
    }
}

} // namespace vx::p1
