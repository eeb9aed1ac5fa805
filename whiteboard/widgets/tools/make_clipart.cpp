// Writes the program's own clip art into the "Clipart" folder beside the program: maps, shapes
// and classroom symbols, drawn here as PNG pictures. Usage: vx_make_clipart <program folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// Paints a fixed set of pictures with QPainter and saves them as PNG files, one subfolder per
// group. Drawings() is the table that pairs a folder and a file name with a drawing function; main
// walks it, gives each function a painter on a fresh transparent image and saves the result. The
// functions share nothing but that painter, so they may leave its pen, brush, font or transform
// changed. Coordinates are written for a canvas of 256 by 256 with its middle at 128, so changing
// kSize alone would leave the shapes at their old size and place.
constexpr int kSize = 256;

// Folder and Name point at string literals, so an entry owns no text. Both are read as Latin-1
// when the file path is built.
struct TDrawing {
    const char* Folder;
    const char* Name;
    std::function<void(QPainter&)> Draw;
};

QPen Outline(QColor c = QColor(40, 40, 40), qreal w = 6) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Places the corners on a circle around (128, 128), Turn being the angle of the first one in
// degrees. As y grows downwards, -90 is the top and growing angles run clockwise. The triangle of
// radius 110 starts at (128, 18) and goes on at 30 and 150 degrees. With Inner above 0 the result
// is a star.
QPolygonF RegularPolygon(int Corners, qreal Radius, qreal Turn = -90, qreal Inner = 0) {
    QPolygonF p;
    // A star needs a notch between every two tips, so it has twice the points: 5 corners give 10
    // points, 36 degrees apart. Even points lie on Radius and odd ones on Inner.
    const int n = Inner > 0 ? Corners * 2 : Corners;
    for (int i = 0; i < n; ++i) {
        const qreal r = (Inner > 0 && i % 2 == 1) ? Inner : Radius;
        const qreal a = qDegreesToRadians(Turn + 360.0 * i / n);
        p << QPointF(128 + r * std::cos(a), 128 + r * std::sin(a));
    }
    return p;
}

void CompassRose(QPainter& g) {
    g.setPen(Outline());
    g.setBrush(QColor(250, 240, 210));
    g.drawEllipse(QPointF(128, 128), 110, 110);
    g.setBrush(QColor(200, 40, 40));
    g.drawPolygon(QPolygonF{{128, 20}, {148, 128}, {108, 128}});
    g.setBrush(QColor(60, 60, 60));
    g.drawPolygon(QPolygonF{{128, 236}, {148, 128}, {108, 128}});
    g.setBrush(QColor(160, 160, 160));
    g.drawPolygon(QPolygonF{{20, 128}, {128, 108}, {128, 148}});
    g.drawPolygon(QPolygonF{{236, 128}, {128, 108}, {128, 148}});
    QFont f = g.font();
    f.setPixelSize(28);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(200, 40, 40));
    g.drawText(QRectF(108, 40, 40, 40), Qt::AlignCenter, QStringLiteral("N"));
}

void Island(QPainter& g) {
    // Later shapes cover earlier ones, so the sea goes first, then the land, the mountain and the
    // route.
    g.fillRect(QRect(0, 0, kSize, kSize), QColor(120, 180, 230));
    QPainterPath land;
    land.moveTo(60, 130);
    land.cubicTo(50, 60, 150, 30, 190, 80);
    land.cubicTo(230, 120, 220, 200, 150, 210);
    // The last curve ends at the starting point (60, 130), which closes the coast.
    land.cubicTo(90, 220, 70, 180, 60, 130);
    g.setPen(Outline(QColor(150, 120, 60), 5));
    g.setBrush(QColor(120, 190, 90));
    g.drawPath(land);
    g.setBrush(QColor(140, 110, 80));
    g.drawPolygon(QPolygonF{{120, 140}, {145, 95}, {170, 140}});
    g.setPen(QPen(QColor(200, 30, 30), 6, Qt::DashLine, Qt::RoundCap));
    g.drawLine(QPointF(90, 170), QPointF(170, 180));
    // The cross is centred on (175, 180), just past the end of the dashed route. It needs a solid
    // pen, as dashes would break up its short strokes.
    g.setPen(Outline(QColor(200, 30, 30), 6));
    g.drawLine(QPointF(165, 170), QPointF(185, 190));
    g.drawLine(QPointF(185, 170), QPointF(165, 190));
}

void StreetMap(QPainter& g) {
    g.fillRect(QRect(0, 0, kSize, kSize), QColor(235, 230, 215));
    g.fillRect(QRect(150, 20, 80, 70), QColor(140, 200, 120)); // park
    // The streets are drawn over the park: the one at x = 220 covers 212 to 228 of the park's 150
    // to 230.
    g.setPen(QPen(QColor(255, 255, 255), 16, Qt::SolidLine, Qt::FlatCap));
    for (int x : {40, 130, 220})
        g.drawLine(x, 0, x, kSize);
    for (int y : {60, 150, 230})
        g.drawLine(0, y, kSize, y);
    g.setPen(QPen(QColor(90, 150, 220), 14));
    g.drawLine(0, 200, kSize, 110); // river
    g.setPen(Outline());
    g.setBrush(QColor(220, 60, 60));
    QPainterPath pin;
    pin.moveTo(85, 120);
    pin.cubicTo(60, 90, 70, 60, 85, 60);
    pin.cubicTo(100, 60, 110, 90, 85, 120);
    g.drawPath(pin);
}

void WorldGrid(QPainter& g) {
    g.setPen(Outline(QColor(30, 60, 120)));
    g.setBrush(QColor(110, 170, 230));
    g.drawEllipse(QPointF(128, 128), 110, 110);
    g.setBrush(QColor(110, 180, 90));
    g.setPen(Outline(QColor(60, 110, 50), 3));
    g.drawEllipse(QRectF(60, 60, 70, 60));
    g.drawEllipse(QRectF(100, 130, 50, 80));
    g.drawEllipse(QRectF(160, 80, 50, 40));
    g.setPen(QPen(QColor(30, 60, 120), 2));
    // Without this the meridian ellipses would be filled and would hide the land drawn before
    // them.
    g.setBrush(Qt::NoBrush);
    for (int r : {40, 80})
        g.drawEllipse(QPointF(128, 128), r, 110);
    g.drawLine(128, 18, 128, 238);
    // Each parallel is a chord of the globe's circle. At y = 73 the distance from the middle is
    // 55, so half the chord is sqrt(12100 - 3025), about 95, and the line runs from about x = 33
    // to 223.
    for (int y : {73, 128, 183})
        g.drawLine(QLineF(128 - std::sqrt(110.0 * 110 - (y - 128.0) * (y - 128.0)), y,
                          128 + std::sqrt(110.0 * 110 - (y - 128.0) * (y - 128.0)), y));
}

void Shape(QPainter& g, const QPolygonF& P, QColor Fill) {
    g.setPen(Outline());
    g.setBrush(Fill);
    g.drawPolygon(P);
}

void Book(QPainter& g) {
    g.setPen(Outline());
    g.setBrush(QColor(250, 250, 245));
    g.drawPolygon(QPolygonF{{128, 70}, {30, 50}, {30, 200}, {128, 220}});
    g.drawPolygon(QPolygonF{{128, 70}, {226, 50}, {226, 200}, {128, 220}});
    g.setPen(Outline(QColor(150, 150, 150), 3));
    // The text lines fall 12 in 60 towards the spine, nearly the slope of the page edges (20 in
    // 98), so they look parallel to them. The right page mirrors the left around x = 128.
    for (int i = 0; i < 4; ++i) {
        g.drawLine(50, 80 + 30 * i, 110, 92 + 30 * i);
        g.drawLine(146, 92 + 30 * i, 206, 80 + 30 * i);
    }
}

void Pencil(QPainter& g) {
    // The pencil is drawn lying along the x axis around the origin, then turned 45 degrees
    // anticlockwise by the painter, so its tip at (110, 0) lands near (206, 50). The transform is
    // not undone here because the painter serves this one picture.
    g.translate(128, 128);
    g.rotate(-45);
    g.setPen(Outline());
    g.setBrush(QColor(250, 200, 40));
    g.drawRect(QRectF(-70, -18, 130, 36));
    g.setBrush(QColor(240, 150, 150));
    g.drawRect(QRectF(-100, -18, 30, 36));
    g.setBrush(QColor(230, 200, 150));
    g.drawPolygon(QPolygonF{{60, -18}, {110, 0}, {60, 18}});
    g.setBrush(QColor(40, 40, 40));
    // The lead has to stay inside the wooden cone: at x = 95 the cone is 5.4 high on either side
    // of the axis, and the lead takes 5 of it.
    g.drawPolygon(QPolygonF{{95, -5}, {110, 0}, {95, 5}});
}

void Clock(QPainter& g) {
    g.setPen(Outline());
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(128, 128), 108, 108);
    // Twelve hour marks, 30 degrees apart, from radius 90 to 100, inside the face of radius 108.
    for (int i = 0; i < 12; ++i) {
        const qreal a = qDegreesToRadians(30.0 * i);
        g.drawLine(QPointF(128 + 90 * std::cos(a), 128 + 90 * std::sin(a)),
                   QPointF(128 + 100 * std::cos(a), 128 + 100 * std::sin(a)));
    }
    g.setPen(Outline(QColor(40, 40, 40), 9));
    g.drawLine(QPointF(128, 128), QPointF(128, 60));
    g.setPen(Outline(QColor(200, 40, 40), 6));
    g.drawLine(QPointF(128, 128), QPointF(180, 150));
}

void Apple(QPainter& g) {
    // The outline starts and ends in the dip at the top, and its right half mirrors the left
    // around x = 128; a control point moved on one side needs its partner moved too.
    QPainterPath a;
    a.moveTo(128, 80);
    a.cubicTo(60, 40, 20, 130, 70, 200);
    a.cubicTo(95, 235, 115, 220, 128, 215);
    a.cubicTo(141, 220, 161, 235, 186, 200);
    a.cubicTo(236, 130, 196, 40, 128, 80);
    g.setPen(Outline());
    g.setBrush(QColor(215, 40, 40));
    g.drawPath(a);
    g.setPen(Outline(QColor(110, 70, 30), 8));
    g.drawLine(128, 80, 138, 40);
    g.setPen(Outline(QColor(40, 120, 40), 4));
    g.setBrush(QColor(80, 170, 60));
    g.drawEllipse(QRectF(140, 36, 40, 20));
}

void LightBulb(QPainter& g) {
    g.setPen(Outline());
    g.setBrush(QColor(255, 235, 120));
    g.drawEllipse(QPointF(128, 100), 70, 70);
    g.setBrush(QColor(180, 180, 180));
    g.drawRect(QRectF(98, 170, 60, 50));
    g.drawLine(98, 186, 158, 186);
    g.drawLine(98, 203, 158, 203);
    g.setPen(Outline(QColor(230, 170, 20), 5));
    // A polyline is never filled, so the grey brush still set from the socket does not show here.
    g.drawPolyline(QPolygonF{{108, 150}, {118, 110}, {128, 130}, {138, 110}, {148, 150}});
}

void Ruler(QPainter& g) {
    g.translate(128, 128);
    g.rotate(-20);
    g.setPen(Outline());
    g.setBrush(QColor(240, 210, 120));
    g.drawRect(QRectF(-115, -30, 230, 60));
    for (int i = 0; i <= 22; ++i) {
        const qreal x = -105 + 10 * i;
        // Every fifth mark is long: i = 5 stands at x = -55 and reaches down to -5, while its
        // neighbours stop at -18.
        g.drawLine(QPointF(x, -30), QPointF(x, i % 5 == 0 ? -5 : -18));
    }
}

void Blackboard(QPainter& g) {
    g.setPen(Outline(QColor(120, 80, 40), 10));
    g.setBrush(QColor(40, 80, 60));
    g.drawRect(QRectF(20, 40, 216, 150));
    g.setPen(Outline(Qt::white, 4));
    QFont f = g.font();
    f.setPixelSize(40);
    g.setFont(f);
    g.drawText(QRectF(20, 60, 216, 100), Qt::AlignCenter, QStringLiteral("1+2=3"));
    g.setPen(Outline(QColor(120, 80, 40), 8));
    g.drawLine(70, 190, 50, 236);
    g.drawLine(186, 190, 206, 236);
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order is the order of writing; a new picture needs just an entry here.
const std::vector<TDrawing>& Drawings() {
    static const std::vector<TDrawing> all = {
        {"Maps", "Compass.png", CompassRose},
        {"Maps", "Island.png", Island},
        {"Maps", "Streets.png", StreetMap},
        {"Maps", "Globe.png", WorldGrid},
        {"Shapes", "Circle.png",
         [](QPainter& g) {
             g.setPen(Outline());
             g.setBrush(QColor(80, 150, 230));
             g.drawEllipse(QPointF(128, 128), 100, 100);
         }},
        {"Shapes", "Square.png",
         [](QPainter& g) {
             g.setPen(Outline());
             g.setBrush(QColor(240, 170, 60));
             g.drawRect(QRectF(33, 33, 190, 190));
         }},
        {"Shapes", "Triangle.png",
         [](QPainter& g) { Shape(g, RegularPolygon(3, 110, -90), QColor(100, 200, 120)); }},
        {"Shapes", "Hexagon.png",
         [](QPainter& g) { Shape(g, RegularPolygon(6, 105, 0), QColor(180, 120, 220)); }},
        {"Shapes", "Star.png",
         [](QPainter& g) { Shape(g, RegularPolygon(5, 115, -90, 48), QColor(250, 210, 40)); }},
        {"Shapes", "Arrow.png",
         [](QPainter& g) {
             Shape(g,
                   QPolygonF{{20, 100}, {150, 100}, {150, 50}, {236, 128}, {150, 206}, {150, 156}, {20, 156}},
                   QColor(230, 80, 80));
         }},
        {"Classroom", "Book.png", Book},
        {"Classroom", "Pencil.png", Pencil},
        {"Classroom", "Clock.png", Clock},
        {"Classroom", "Apple.png", Apple},
        {"Classroom", "LightBulb.png", LightBulb},
        {"Classroom", "Ruler.png", Ruler},
        {"Classroom", "Blackboard.png", Blackboard},
    };
    return all;
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong call, 1 for a folder or file that cannot be written, 0 when all
    // pictures are saved. The first failure ends the run, and pictures saved before it stay on
    // disk.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    // The platform is chosen when the application object is built, so this must come first;
    // offscreen lets the tool run without a display. The object itself is needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Clipart"));
    for (const TDrawing& d : Drawings()) {
        // Creates missing parent folders too, and also succeeds when the folder is already there.
        if (!folder.mkpath(QString::fromLatin1(d.Folder))) {
            std::fprintf(stderr, "cannot create %s\n", d.Folder);
            return 1;
        }
        QImage pic(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before painting.
        pic.fill(Qt::transparent);
        {
            // The inner block ends the painter before the picture is saved, so all drawing has
            // reached the image by then.
            QPainter g(&pic);
            g.setRenderHint(QPainter::Antialiasing, true);
            g.setRenderHint(QPainter::TextAntialiasing, true);
            d.Draw(g);
        }
        const QString path =
            folder.filePath(QString::fromLatin1(d.Folder) + u'/' + QString::fromLatin1(d.Name));
        if (!pic.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
