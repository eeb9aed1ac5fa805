// Draws every drawn face onto one contact sheet, for looking at them all at once.
// Usage: vx_faces_sheet <output.png> [bar|palette|centre|ring|small|picture|cursor|all|windows|<family>]
#include "whiteboard/widgets/drawn_faces.h"

#include <QGuiApplication>
#include <QPainter>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Renders the drawn faces into a single PNG, chosen by the second argument. The word "windows"
// gives a mock-up of the assembled tool windows, a family's base name gives that one face, and
// other words pick kinds of families for a contact sheet with one row per family. Family and Face
// look faces up by name for the first two; the sheet walks DrawnFamilies() itself, first
// collecting and measuring the rows, then spreading them over columns, then painting.
const TDrawnFamily* Family(const char* name) {
    for (const TDrawnFamily& f : DrawnFamilies())
        if (!std::strcmp(f.Base, name)) return &f;
    // The comparison is exact, capitals included, so a misspelt name ends up here.
    return nullptr;
}

QImage Face(const char* name, TFaceState s = fsNormal) {
    const TDrawnFamily* f = Family(name);
    // An unknown name gives a null image, which paints as nothing, so the mock-up simply shows a
    // gap.
    return f ? DrawFace(*f, s) : QImage();
}

// Draws a picture leaving out its cut-away colour, as a shaped window shows it.
void DrawShaped(QPainter& p, int x, int y, const QImage& img) {
    QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    // The top left pixel names the cut-away colour. Each pixel of exactly that colour turns
    // transparent, inside the picture as well as around it.
    const QRgb key = argb.pixel(0, 0);
    for (int j = 0; j < argb.height(); ++j)
        for (int i = 0; i < argb.width(); ++i)
            if (argb.pixel(i, j) == key) argb.setPixel(i, j, 0);
    p.drawImage(x, y, argb);
}

// The round floating menu over its colour palette, the desktop tool bar's left end and the
// docked bottom bar, put together as the windows show them.
int DrawWindows(const QString& out) {
    QImage sheet(900, 560, QImage::Format_ARGB32);
    sheet.fill(QColor(0x70, 0x80, 0x90));
    QPainter p(&sheet);
    DrawShaped(p, 10, 10, Face("subfloat_bg"));
    // Positions are relative to the palette picture, which itself stands at (10, 10).
    const struct {
        const char* name;
        int x, y;
    } colours[] = {{"f_s_black", 27, 67},      {"f_s_maroon", 45, 44},    {"f_s_green", 67, 27},
                   {"f_s_olive", 95, 16},      {"f_s_navy", 123, 12},     {"f_s_purple", 152, 16},
                   {"f_s_teal", 179, 27},      {"f_s_gray", 202, 44},     {"f_s_silver", 219, 67},
                   {"f_s_red", 231, 92},       {"f_s_lime", 235, 122},    {"f_s_yellow", 231, 151},
                   {"f_s_blue", 220, 178},     {"f_s_fuchsia", 203, 200}, {"f_s_aqua", 180, 218},
                   {"f_s_white", 153, 229},    {"f_s_penwidth1", 17, 94}, {"f_s_penwidth2", 14, 123},
                   {"f_s_penwidth3", 17, 152}, {"f_s_penwidth4", 27, 175}};
    for (const auto& c : colours)
        p.drawImage(10 + c.x, 10 + c.y, Face(c.name, std::strcmp(c.name, "f_s_red") ? fsNormal : fsDown));
    // The menu sits 43 pixels in from the palette's corner and must be drawn after it, as it lies
    // on top. The ring buttons below add the same offset.
    DrawShaped(p, 10 + 43, 10 + 43, Face("floatmenu_bg"));
    const char* ring[] = {"f_color", "f_mode", "f_figure", "f_note", "f_next",
                          "f_zoom",  "f_rec",  "f_eraser", "f_prev"};
    // Runs parallel to the names in ring: entry i is the place of button i.
    const int at[][2] = {{11, 30},   {41, 8},   {93, 8},   {121, 30}, {129, 80},
                         {107, 114}, {66, 131}, {22, 113}, {10, 80}};
    // Shows three states at once: the last button disabled, the third pressed and the rest normal.
    for (int i = 0; i < 9; ++i)
        DrawShaped(p, 10 + 43 + at[i][0], 10 + 43 + at[i][1],
                   Face(ring[i], i == 8   ? fsDisable
                                 : i == 2 ? fsDown
                                          : fsNormal));
    p.drawImage(10 + 43 + 58, 10 + 43 + 57, Face("f_s_m_pen"));
    // Desktop tool bars, the middle part.
    const QImage left = Face("winmodetoolbarL_B"), right = Face("winmodetoolbarR_B");
    // The bar is taller than the sheet, so it is shifted up by 400 to bring its buttons into view:
    // a button at 471 appears at 71.
    DrawShaped(p, 300, -400, left);
    const char* bar[] = {"BLACK", "p3", "ERASER30", "eraserall", "capture", "regioncapture", "BlackBoard"};
    // The same tops as kTops in win_mode.cpp; the offsets 12 and 32 below are its kLeftButtonsX
    // and kRightButtonsX.
    const int tops[] = {471, 509, 547, 585, 623, 661, 699};
    for (int i = 0; i < 7; ++i)
        p.drawImage(300 + 12, -400 + tops[i], Face(bar[i]));
    DrawShaped(p, 400, -400, right);
    for (int i = 0; i < 7; ++i)
        p.drawImage(400 + 32, -400 + tops[i], Face(bar[i]));
    DrawShaped(p, 500, -470, Face("winmodetoolbarL_s"));
    // A docked bottom bar.
    const QImage strip = Face("topbottom_bg");
    // Drawing into a rectangle stretches the strip over the full width of the sheet.
    p.drawImage(QRect(0, 500, 900, 45), strip);
    p.drawImage(4, 502, Face("Logo1"));
    const char* btns[] = {"AddNote", "b",        "WinMode",  "b",         "Red", "b",      "p3", "b",
                          "TRANS",   "FREEPEN",  "b",        "ERASERALL", "b",   "Select", "b",  "ZoomIn",
                          "b",       "prevnote", "nextnote", "notelist",  "Rec", "stop"};
    int x = 130;
    for (const char* b : btns) {
        const QImage img = Face(b, !std::strcmp(b, "FREEPEN") ? fsDown
                                   : !std::strcmp(b, "stop")  ? fsDisable
                                                              : fsNormal);
        p.drawImage(x, 504, img);
        // Buttons differ in width, so each one starts 2 pixels after the end of the last.
        x += img.width() + 2;
    }
    p.end();
    return sheet.save(out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.png> [bar|palette|centre|ring|small|picture|cursor|all]\n",
                     argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const char* want = argc > 2 ? argv[2] : "all";
    if (!std::strcmp(want, "windows")) return DrawWindows(QString::fromLocal8Bit(argv[1]));
    // A family name is tried before the kind words, so it would win over a kind of the same name.
    // Just the normal state is saved.
    if (Family(want)) return Face(want).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    // A word that matches nothing chooses no family; the result is then an empty sheet of 10 by 10
    // pixels.
    auto chosen = [&](TFaceKind k) {
        if (!std::strcmp(want, "all")) return true;
        if (!std::strcmp(want, "bar"))
            return k == TFaceKind::Bar || k == TFaceKind::ArrowTall || k == TFaceKind::ArrowWide;
        if (!std::strcmp(want, "palette")) return k == TFaceKind::Palette;
        if (!std::strcmp(want, "centre")) return k == TFaceKind::Centre;
        if (!std::strcmp(want, "ring")) return k == TFaceKind::Ring;
        if (!std::strcmp(want, "small")) return k == TFaceKind::Small;
        if (!std::strcmp(want, "picture")) return k == TFaceKind::Picture;
        if (!std::strcmp(want, "cursor")) return k == TFaceKind::Cursor;
        return false;
    };
    // One row per family: its states side by side, scaled up twice for small faces.
    std::vector<std::vector<QImage>> rows;
    int width = 0, height = 0;
    for (const TDrawnFamily& f : DrawnFamilies()) {
        if (!chosen(f.Kind)) continue;
        std::vector<QImage> row;
        int w = 0, h = 0;
        for (TFaceState s : {fsNormal, fsDown, fsDis, fsDisable, fsOver}) {
            // Skips states the family lacks. A family that has fsDis shows it and leaves out
            // fsDisable, so the row holds a single disabled face.
            if (!(f.States & s) || (s == fsDisable && (f.States & fsDis))) continue;
            QImage img = DrawFace(f, s).convertToFormat(QImage::Format_ARGB32);
            // A 40 by 36 face becomes 80 by 72; a face over 80 in either direction keeps its size.
            if (img.width() <= 80 && img.height() <= 80) img = img.scaled(img.size() * 2);
            w += img.width() + 6;
            h = std::max(h, img.height());
            row.push_back(img);
        }
        rows.push_back(row);
        width = std::max(width, w);
        height += h + 6;
    }
    // As many columns as fit into about 1800 pixels, from 1 to 6: a widest row of 400 gives 4. The
    // inner maximum avoids dividing by zero when there are no rows.
    const int columns = std::max(1, std::min(6, 1800 / std::max(1, width)));
    // Rounds up, so 50 rows in 4 columns make 13 per column, and the column index below never
    // reaches the number of columns.
    const int perColumn = static_cast<int>((rows.size() + columns - 1) / columns);
    QImage sheet(width * columns + 10, 10, QImage::Format_ARGB32);
    // Lay the rows out in columns.
    std::vector<int> colHeight(static_cast<size_t>(columns), 5);
    std::vector<std::array<int, 3>> place; // column, y, row index
    for (size_t i = 0; i < rows.size(); ++i) {
        const int c = static_cast<int>(i) / perColumn;
        int h = 0;
        for (const QImage& img : rows[i])
            h = std::max(h, img.height());
        place.push_back({c, colHeight[static_cast<size_t>(c)], static_cast<int>(i)});
        // The tallest image of a row decides how far the next row moves down.
        colHeight[static_cast<size_t>(c)] += h + 6;
    }
    int total = 0;
    for (int h : colHeight)
        total = std::max(total, h);
    // The height is known only once all rows are placed, so the sheet gets its final size here.
    sheet = QImage(width * columns + 10, total + 5, QImage::Format_ARGB32);
    sheet.fill(QColor(0xCC, 0x66, 0x99)); // a colour no face uses, so transparency shows
    QPainter p(&sheet);
    for (const auto& [c, y, i] : place) {
        int x = 5 + c * width;
        for (const QImage& img : rows[static_cast<size_t>(i)]) {
            p.drawImage(x, y, img);
            x += img.width() + 6;
        }
    }
    // Painting has to end before the sheet is saved.
    p.end();
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
