/*
 * Draws each paper with plain filled rectangles on a blank picture and saves the results as GIF
 * files. WritePaperFiles walks the table of names, has DrawPaper pick the drawing for each and
 * passes the picture to the GIF writer. The drawings share the helpers for lines and frames, whose
 * end coordinates are exclusive, and later strokes cover earlier ones, so the order of drawing
 * matters.
 */
#include "paper_pictures.h"

#include "gif_writer.h"

#include <QDir>
#include <QPainter>

#include <array>

namespace {

// Each name here needs its branch in DrawPaper, which gives a null picture for a name it does not
// know.
constexpr std::array<TPaperFile, 6> Files = {{
    {"BlackBoard.gif", "blackboard: dark green board in a wooden frame"},
    {"MusicNote.gif", "music paper: staves of five lines"},
    {"EnglishNote.gif", "English ruling: four-line writing rows with a red base line and a margin"},
    {"ManuScript_j.gif", "Japanese manuscript paper: columns of squares for vertical writing"},
    {"ManuScript_k.gif", "Korean manuscript paper: rows of squares for horizontal writing"},
    {"GraphNote.gif", "graph paper: a fine grid with a stronger line every five squares"},
}};

// Every paper is drawn without smoothing: crisp lines in a handful of colours, which keeps the
// GIF small and every line visible when the note stretches the paper.
QImage Blank(const QColor& colour) {
    QImage img(PaperWidth, PaperHeight, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// x1 is exclusive and the thickness grows downwards from y: y = 70 with w = 2 fills rows 70 and
// 71.
void HLine(QPainter& p, int x0, int x1, int y, int w, const QColor& c) {
    p.fillRect(QRect(x0, y, x1 - x0, w), c);
}

// y1 is exclusive and the thickness grows to the right of x.
void VLine(QPainter& p, int x, int y0, int y1, int w, const QColor& c) {
    p.fillRect(QRect(x, y0, w, y1 - y0), c);
}

// The border lies wholly inside r. QRect's right() and bottom() are the last pixels inside, hence
// the + 1 for exclusive ends: for a height of 800 from 0 and w = 3, the lower edge fills rows 797
// to 799.
void Frame(QPainter& p, const QRect& r, int w, const QColor& c) {
    HLine(p, r.left(), r.right() + 1, r.top(), w, c);
    HLine(p, r.left(), r.right() + 1, r.bottom() + 1 - w, w, c);
    VLine(p, r.left(), r.top(), r.bottom() + 1, w, c);
    VLine(p, r.right() + 1 - w, r.top(), r.bottom() + 1, w, c);
}

QImage BlackBoard() {
    QImage img = Blank(QColor(30, 91, 73)); // the blackboard colour of the note colours
    QPainter p(&img);
    // Faint wiping marks of an old board.
    const QColor wipe(35, 97, 78);
    // i % 3 puts the six marks at three heights, 140, 330 and 520, while x moves on by 170 each
    // time.
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRect(120 + i * 170, 140 + (i % 3) * 190, 260, 26), wipe);
    const QColor wood(0x8B, 0x5A, 0x2B), dark(0x5E, 0x3B, 0x1A), light(0xA8, 0x74, 0x3E);
    // Fourteen nested one-pixel frames make the wood, the outer three lighter; the dark inner edge
    // then starts at 14, where they stop.
    for (int i = 0; i < 14; ++i)
        Frame(p, QRect(i, i, PaperWidth - 2 * i, PaperHeight - 2 * i), 1, i < 3 ? light : wood);
    Frame(p, QRect(14, 14, PaperWidth - 28, PaperHeight - 28), 3, dark);
    // Chalk tray along the bottom with two pieces of chalk.
    p.fillRect(QRect(14, PaperHeight - 30, PaperWidth - 28, 16), wood);
    // The tray fills rows 770 to 785 and covers the frame's dark lower edge, so it is painted
    // after the frame; this line gives it a dark upper edge instead.
    HLine(p, 14, PaperWidth - 14, PaperHeight - 30, 2, dark);
    p.fillRect(QRect(900, PaperHeight - 27, 44, 8), QColor(0xF4, 0xF4, 0xEE));
    p.fillRect(QRect(960, PaperHeight - 27, 30, 8), QColor(0xF4, 0xE2, 0x7A));
    return img;
}

QImage MusicNote() {
    QImage img = Blank(Qt::white);
    QPainter p(&img);
    const QColor ink(0x20, 0x20, 0x20);
    // The tops run from 70 to 670 in steps of 100; the last staff ends at 670 + 48 + 2 = 720,
    // inside the picture.
    for (int s = 0; s < StaffCount; ++s) {
        const int top = StaffTop + s * StaffPitch;
        for (int k = 0; k < 5; ++k)
            HLine(p, 60, 1220, top + k * StaffLineGap, StaffLineWidth, ink);
        // Includes the thickness of the fifth line, so that the end bars reach its lower edge.
        const int bottom = top + 4 * StaffLineGap + StaffLineWidth;
        VLine(p, 60, top, bottom, 2, ink);
        VLine(p, 1218, top, bottom, 2, ink);
    }
    return img;
}

QImage EnglishNote() {
    QImage img = Blank(Qt::white);
    QPainter p(&img);
    const QColor blue(0x4A, 0x6F, 0xB8), dash(0x8F, 0xB0, 0xE0), red(0xD0, 0x40, 0x40),
        margin(0xE8, 0x90, 0x90);
    VLine(p, 96, 0, PaperHeight, 2, margin);
    // A row takes 50 pixels, from y to the lower edge of its last line. Rows start at 60, 140 and
    // so on up to 700; one at 780 would not fit.
    for (int y = 60; y + 50 <= PaperHeight; y += 80) {
        HLine(p, 40, 1240, y, 2, blue);
        // Dashes of 12 with gaps of 8. The last starts at 1220 and ends at 1232; the limit of 1240
        // matters once these numbers change.
        for (int x = 40; x < 1240; x += 20)
            HLine(p, x, std::min(x + 12, 1240), y + 16, 2, dash);
        HLine(p, 40, 1240, y + 32, 2, red);
        HLine(p, 40, 1240, y + 48, 2, blue);
    }
    return img;
}

// Korean manuscript paper: rows of squares with a narrow band between the rows.
QImage ManuScriptKorean() {
    QImage img = Blank(Qt::white);
    QPainter p(&img);
    const QColor green(0x3A, 0x8F, 0x5C);
    constexpr int side = 40, gap = 14, cols = 28, rows = 12;
    // 28 squares of 40 are 1120 wide, which leaves 80 on either side.
    const int left = (PaperWidth - cols * side) / 2;
    // No band follows the last row, so one gap is taken off: 12 * 54 - 14 = 634, and top is 83.
    const int top = (PaperHeight - (rows * (side + gap) - gap)) / 2;
    for (int r = 0; r < rows; ++r) {
        const int y = top + r * (side + gap);
        // The extra 2 covers the thickness of the last upright line and so closes the corner.
        HLine(p, left, left + cols * side + 2, y, 2, green);
        HLine(p, left, left + cols * side + 2, y + side, 2, green);
        // One line more than there are squares, for the right edge of the last one.
        for (int c = 0; c <= cols; ++c)
            VLine(p, left + c * side, y, y + side + 2, 2, green);
    }
    // 22 is a margin of 10 on both sides plus the 2 pixels by which the last line sticks out.
    Frame(p, QRect(left - 10, top - 10, cols * side + 22, rows * (side + gap) - gap + 22), 3, green);
    return img;
}

// Japanese manuscript paper: columns of squares for writing top to bottom, right to left, with
// the fold band in the middle.
QImage ManuScriptJapanese() {
    QImage img = Blank(Qt::white);
    QPainter p(&img);
    const QColor brown(0xB5, 0x52, 0x3B);
    constexpr int side = 34, gap = 10, half = 12, rowsPerCol = 20, fold = 40;
    // Each half is 12 * 44 - 10 = 518 wide, without a gap after its last column; two halves and
    // the fold make 1076.
    const int width = 2 * (half * (side + gap) - gap) + fold;
    const int left = (PaperWidth - width) / 2;
    const int top = (PaperHeight - rowsPerCol * side) / 2;
    const int bottom = top + rowsPerCol * side;
    for (int c = 0; c < 2 * half; ++c) {
        // From the 13th column on, the fold takes the place of the ordinary gap, a shift of 30:
        // the left half ends at 620 and the right one starts at 660.
        const int x = left + c * (side + gap) + (c >= half ? fold - gap : 0);
        VLine(p, x, top, bottom + 2, 2, brown);
        VLine(p, x + side, top, bottom + 2, 2, brown);
        for (int r = 0; r <= rowsPerCol; ++r)
            HLine(p, x, x + side + 2, top + r * side, 2, brown);
    }
    // Fold marks in the middle band.
    const int mid = left + half * (side + gap) - gap + fold / 2;
    p.fillRect(QRect(mid - 6, top + 40, 12, 12), brown);
    p.fillRect(QRect(mid - 6, bottom - 52, 12, 12), brown);
    Frame(p, QRect(left - 10, top - 10, width + 22, rowsPerCol * side + 22), 3, brown);
    return img;
}

QImage GraphNote() {
    QImage img = Blank(Qt::white);
    QPainter p(&img);
    const QColor minor(0xB8, 0xD4, 0xEE), major(0x6A, 0x9A, 0xCF);
    constexpr int x0 = 40, x1 = 1240, y0 = 50, y1 = 750, step = 20;
    // Places at multiples of 100 from the start are left out here, since the stronger lines go
    // there.
    for (int x = x0; x <= x1; x += step)
        if ((x - x0) % 100) VLine(p, x, y0, y1 + 1, 1, minor);
    for (int y = y0; y <= y1; y += step)
        if ((y - y0) % 100) HLine(p, x0, x1 + 1, y, 1, minor);
    // Drawn after the fine lines so that these do not cut through them; the ends reach 2 past y1
    // to close the lower corners.
    for (int x = x0; x <= x1; x += 100)
        VLine(p, x, y0, y1 + 2, 2, major);
    for (int y = y0; y <= y1; y += 100)
        HLine(p, x0, x1 + 2, y, 2, major);
    return img;
}

} // namespace

std::span<const TPaperFile> PaperFiles() {
    return Files;
}

// The case of the name does not matter. The picture is drawn anew at each call.
QImage DrawPaper(const QString& name) {
    if (name.compare(QLatin1String("BlackBoard.gif"), Qt::CaseInsensitive) == 0) return BlackBoard();
    if (name.compare(QLatin1String("MusicNote.gif"), Qt::CaseInsensitive) == 0) return MusicNote();
    if (name.compare(QLatin1String("EnglishNote.gif"), Qt::CaseInsensitive) == 0) return EnglishNote();
    if (name.compare(QLatin1String("ManuScript_j.gif"), Qt::CaseInsensitive) == 0)
        return ManuScriptJapanese();
    if (name.compare(QLatin1String("ManuScript_k.gif"), Qt::CaseInsensitive) == 0) return ManuScriptKorean();
    if (name.compare(QLatin1String("GraphNote.gif"), Qt::CaseInsensitive) == 0) return GraphNote();
    return {};
}

// A file that fails does not stop the others, so the count may lie between none and all. A failed
// write is noted only while the error text is empty: the caller should pass an empty string to
// learn the first failure.
int WritePaperFiles(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot create %1").arg(folder);
        return 0;
    }
    int written = 0;
    for (const TPaperFile& f : Files) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(f.FileName));
        if (WriteGifFile(DrawPaper(QString::fromLatin1(f.FileName)), path))
            ++written;
        else if (error && error->isEmpty())
            *error = QStringLiteral("cannot write %1").arg(path);
    }
    return written;
}
