/*
 * Tests the button faces, backgrounds and cursors that are drawn in code and looked up by name.
 * The fixture registers the pictures once for the suite; the tests then fetch them with
 * FindPngResource or draw one state of a family with DrawFace, and compare sizes, single pixels or
 * whole images. Pixel positions and rectangles are written here as literals, so a change of a
 * face's layout has to be made here as well.
 */
#include "platform/testing/qt_app.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/wincolor.h"
#include "whiteboard/widgets/drawn_faces.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

class DrawnFaces : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Qt needs an application object before a pixmap or a picture cursor can be made, so this
        // comes before the drawing.
        vx::testing::TestApp();
        RegisterDrawnResources();
    }
};

// Turns "Rec_Down" into "rEC_dOWN", so a lookup that compares letters exactly would fail. Digits
// and underscores have no case and stay as they are.
QString SwapCase(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

// True when the picture has at least two colours (it is not blank).
bool HasTwoColours(const QImage& img) {
    // Alpha takes part in the comparison, so a shape of one colour on a clear ground counts as two
    // colours. The picture must not be null, since pixel (0, 0) is read first.
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixel(x, y) != first) return true;
    return false;
}

// Both sides are brought to one format first, because QImage treats pictures of different formats
// as different even when they look the same. Pictures of different sizes are unequal too.
bool SameImage(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Drops the alpha and returns the colour as opaque, so results can be compared directly with Key
// or a qRgb value. Transparency has to be tested on the picture itself with qAlpha.
QRgb Rgb(const QImage& img, int x, int y) {
    return img.convertToFormat(QImage::Format_RGB32).pixel(x, y) | 0xFF000000u;
}

// Marks the pixels cut out of a picture that has no alpha channel. It is made opaque here because
// Rgb returns opaque values.
const QRgb Key = 0xFF000000u | CutAwayRgb;

// Names the program loads beyond the settings tables, as the callers spell them.
QStringList NamesOutsideTheTables() {
    // The mixed spelling is part of the test data. A picture may stand here under several
    // spellings, such as "eraserall_over" and "ERASERALL_over"; that does no harm, as each entry
    // is only looked up.
    QStringList n = {
        // Tool state: highlighter faces, zoom disabled faces, upper-case families.
        "TRANS", "TRANS_DOWN", "TRANS_DIS", "TRANS_OVER", "ZOOMIN_DISABLE", "ZOOMOUT_DISABLE",
        "ZOOMRECT_DISABLE", "ZOOMIN_DOWN", "ZOOMIN_OVER", "FILLRECTANGLE_DOWN", "FILLELLIPSE_OVER", "P1_OVER",
        "P10_DOWN", "MAROON_OVER", "ERASER_SELECT_OVER", "MOVEALL_DOWN", "SELECT_DOWN",
        // Pop-out arrows by tool position.
        "b", "b_down", "b_over", "t", "t_DOWN", "t_OVER", "r", "r_DOWN", "r_OVER", "l", "l_DOWN", "l_OVER",
        // Centre pictures of the round menu.
        "f_s_m_pen", "f_s_m_trans_freeline", "f_s_m_brushpen", "f_s_m_line", "f_s_m_trans_line",
        "f_s_m_rectangle", "f_s_m_trans_rect", "f_s_m_fillrectangle", "f_s_m_trans_fillrect", "f_s_m_ellipse",
        "f_s_m_trans_circle", "f_s_m_fillellipse", "f_s_m_trans_fillcircle", "f_s_m_barrow",
        "f_s_m_trans_barrow", "f_s_m_Earrow", "f_s_m_trans_sarrow", "f_s_m_smartfigure", "f_s_m_select_mode",
        "f_s_m_MoveAll", "f_s_m_eraser_select", "f_s_m_eraserarea", "f_s_m_eraser10", "f_s_m_eraser20",
        "f_s_m_eraser30", "f_s_m_zoomrect",
        // Recording buttons.
        "Rec", "Rec_Down", "Rec_Disable", "Rec_Over", "Pause", "Pause_Down", "Pause_Over", "f_s_pause",
        "f_s_pause_Down", "f_s_rec", "f_s_rec_down", "WinMode_Down",
        // Main window start-up.
        "Logo1", "Logo2", "topbottom_bg", "leftright_bg", "addnote", "AddNote_over", "winmode",
        "winmode_over", "eraserall", "eraserall_over", "eraserall_Down", "ERASERALL_down", "ERASERALL_over",
        "ERASERAREA_down", "ERASERAREA_over", "about", "splash",
        // Round floating menu.
        "floatmenu_bg", "f_color", "f_color_down", "f_mode", "f_mode_down", "f_figure", "f_figure_down",
        "f_note", "f_note_down", "f_next", "f_next_down", "f_next_disable", "f_zoom", "f_zoom_down",
        "f_zoom_disable", "f_rec", "f_rec_down", "f_rec_disable", "f_eraser", "f_eraser_down", "f_prev",
        "f_prev_down", "f_prev_disable", "subfloat_bg", "f_s_MoveAll_dis", "f_s_trans_dis",
        // Desktop tool bar.
        "capture", "capture_over", "capture_Down", "regioncapture", "regioncapture_over",
        "regioncapture_Down", "BlackBoard_over", "BlackBoard_Down", "ERASER30_Over", "ERASER30_Down",
        "FREEPen", "FreePen_Over", "FREEPen_Down", "winmodetoolbarL_B", "winmodetoolbarR_B",
        "winmodetoolbarL_s", "winmodetoolbarR_s",
        // Board cursors.
        "CR_DotPEN", "CR_Rotate", "CR_ERASER1", "CR_ERASER2", "CR_ERASER3"};
    // Eight bases with four suffixes give 32 names, for example "undo", "undo_over", "undo_Down"
    // and "undo_disable".
    for (const char* base : {"prevnote", "nextnote", "undo", "redo", "rec", "stop", "viewvideo", "notelist"})
        for (const char* suffix : {"", "_over", "_Down", "_disable"})
            n << QString(base) + suffix;
    // Floating palettes: each button's picture and its pressed and hover picture.
    for (const char* base :
         {"f_s_black",        "f_s_maroon",      "f_s_green",     "f_s_olive",      "f_s_navy",
          "f_s_purple",       "f_s_teal",        "f_s_gray",      "f_s_silver",     "f_s_red",
          "f_s_lime",         "f_s_yellow",      "f_s_blue",      "f_s_fuchsia",    "f_s_aqua",
          "f_s_white",        "f_s_penwidth1",   "f_s_penwidth2", "f_s_penwidth3",  "f_s_penwidth4",
          "f_s_inteligent",   "f_s_window",      "f_s_select",    "f_s_MoveAll",    "f_s_trans",
          "f_s_pen",          "f_s_brushpen",    "f_s_line",      "f_s_rectangle",  "f_s_fillrectangle",
          "f_s_ellipse",      "f_s_fillellipse", "f_s_barrow",    "f_s_earrow",     "f_s_eraserall",
          "f_s_eraserselect", "f_s_eraserarea",  "f_s_note",      "f_s_blackboard", "f_s_musicnote",
          "f_s_englishnote",  "f_s_manuscript",  "f_s_graphnote", "f_s_Office",     "f_s_clipart",
          "f_s_loadImage",    "f_s_notelist",    "f_s_rec",       "f_s_stop",       "f_s_viewvideo",
          "f_s_zoomin",       "f_s_zoomout",     "f_s_zoomrect",  "f_s_zoom400",    "f_s_zoom300",
          "f_s_zoom200",      "f_s_zoom100"})
        n << base << QString(base) + "_down";
    return n;
}

// The row and column counts are deduced from the table, so one function serves tables of any shape
// and a table that grows needs no change here.
template <size_t R, size_t C> void AddTable(QStringList& names, const TImageNameTable<R, C>& t) {
    for (const auto& row : t)
        for (const char* name : row)
            names << name;
}

} // namespace

// Collects names from three sources: the list above, the settings tables and the registered names
// themselves. Each is looked up with its case swapped, so a match proves that the lookup ignores
// case.
TEST_F(DrawnFaces, EveryNameTheProgramLoadsExistsWhateverItsCase) {
    QStringList names = NamesOutsideTheTables();
    AddTable(names, PenWidthImageNames);
    AddTable(names, NoteKindImageNames);
    AddTable(names, NoteKindShortImageNames);
    AddTable(names, ColorImageNames);
    AddTable(names, FigureImageNames);
    AddTable(names, FigureShortImageNames);
    AddTable(names, EraserImageNames);
    AddTable(names, EraserSizeImageNames);
    AddTable(names, ZoomImageNames);
    AddTable(names, WinModeImageNames);
    AddTable(names, SelectImageNames);
    for (const char* n : PenColorFaceNames)
        names << n << QString(n) + "_down" << QString(n) + "_over";
    names << DrawnResourceNames();
    for (const QString& name : names) {
        const QImage img = FindPngResource(SwapCase(name));
        // A missing name ends the test here, because the colour check below cannot read a pixel of
        // a null picture.
        ASSERT_FALSE(img.isNull()) << name.toStdString();
        EXPECT_TRUE(HasTwoColours(img)) << name.toStdString();
    }
    // One entry per name: no name is listed twice, whatever its case.
    std::set<QString> lower;
    for (const QString& n : DrawnResourceNames())
        EXPECT_TRUE(lower.insert(n.toLower()).second) << n.toStdString();
}

// States is a set of bits, and a family is drawn only in the states it has. The pictures come
// straight from DrawFace, so this test does not depend on the names.
TEST_F(DrawnFaces, TheStatesOfAFaceDifferFromEachOther) {
    for (const TDrawnFamily& f : DrawnFamilies()) {
        std::vector<std::pair<TFaceState, QImage>> states;
        for (TFaceState s : {fsNormal, fsDown, fsDis, fsOver})
            if (f.States & s) states.emplace_back(s, DrawFace(f, s));
        // A family may have both disabled states, fsDis and fsDisable. They must then give the
        // same picture, so only fsDis stays in the list; adding both would fail the comparison
        // below. With fsDisable alone, its picture joins the list and must differ from the others.
        if (f.States & fsDisable) {
            const QImage disable = DrawFace(f, fsDisable);
            if (f.States & fsDis) {
                EXPECT_TRUE(SameImage(disable, DrawFace(f, fsDis))) << f.Base;
            } else {
                states.emplace_back(fsDisable, disable);
            }
        }
        // Starting j after i compares each pair once and no picture with itself: four states give
        // six comparisons.
        for (size_t i = 0; i < states.size(); ++i)
            for (size_t j = i + 1; j < states.size(); ++j)
                EXPECT_FALSE(SameImage(states[i].second, states[j].second))
                    << f.Base << FaceStateSuffix(states[i].first) << " looks like " << f.Base
                    << FaceStateSuffix(states[j].first);
    }
}

// Faces are grouped by kind first, so two faces of different kinds may look alike without failing.
// Within a kind, each normal face is compared with each other one.
TEST_F(DrawnFaces, DifferentButtonsOfOneKindLookDifferent) {
    std::map<TFaceKind, std::vector<std::pair<const char*, QImage>>> byKind;
    for (const TDrawnFamily& f : DrawnFamilies())
        byKind[f.Kind].emplace_back(f.Base, DrawFace(f, fsNormal));
    for (const auto& [kind, faces] : byKind)
        for (size_t i = 0; i < faces.size(); ++i)
            for (size_t j = i + 1; j < faces.size(); ++j)
                EXPECT_FALSE(SameImage(faces[i].second, faces[j].second))
                    << faces[i].first << " looks like " << faces[j].first;
}

TEST_F(DrawnFaces, SizesAndAlphaFollowWhereTheFacesAreShown) {
    struct Case {
        TFaceKind kind;
        QSize size;
        bool alpha;
    };
    const Case cases[] = {
        {TFaceKind::Bar, {40, 36}, false},       {TFaceKind::ArrowTall, {13, 36}, false},
        {TFaceKind::ArrowWide, {40, 13}, false}, {TFaceKind::Palette, {27, 27}, true},
        {TFaceKind::Centre, {71, 71}, true},     {TFaceKind::Small, {25, 25}, true},
    };
    for (const Case& c : cases)
        for (const TDrawnFamily& f : DrawnFamilies()) {
            // A family whose kind has no row in the table is passed over without a check, so a new
            // kind needs a row of its own.
            if (f.Kind != c.kind) continue;
            const QImage img = FindPngResource(f.Base);
            EXPECT_EQ(img.size(), c.size) << f.Base;
            EXPECT_EQ(img.hasAlphaChannel(), c.alpha) << f.Base;
            // Round faces let the window behind show in their corners.
            if (c.alpha) {
                EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << f.Base;
            }
        }
    const std::pair<const char*, QSize> pictures[] = {
        {"floatmenu_bg", {185, 185}},      {"subfloat_bg", {272, 272}},
        {"topbottom_bg", {1, 45}},         {"winmodetoolbarL_B", {84, 1080}},
        {"winmodetoolbarR_B", {84, 1080}}, {"winmodetoolbarL_s", {84, 1080}},
        {"winmodetoolbarR_s", {84, 1080}}, {"splash", {554, 270}}};
    for (const auto& [name, size] : pictures)
        EXPECT_EQ(FindPngResource(name).size(), size) << name;
    // Only the height is fixed for this picture; its width may change freely.
    EXPECT_EQ(FindPngResource("about").height(), 85);
    // An indexed picture holds at most 256 colours. The palette ring has 24 bits per pixel and so
    // no alpha, which is why its cut-away parts are marked with the Key colour.
    EXPECT_EQ(FindPngResource("floatmenu_bg").format(), QImage::Format_Indexed8);
    EXPECT_EQ(FindPngResource("subfloat_bg").depth(), 24);
}

TEST_F(DrawnFaces, ColourButtonsShowTheirTableColourInTheMiddle) {
    // The order must match PenColorTable, ColorImageNames and PenColorFaceNames, because one index
    // i is used for all four.
    const char* palette[] = {"f_s_black", "f_s_maroon",  "f_s_green",  "f_s_olive", "f_s_navy", "f_s_purple",
                             "f_s_teal",  "f_s_gray",    "f_s_silver", "f_s_red",   "f_s_lime", "f_s_yellow",
                             "f_s_blue",  "f_s_fuchsia", "f_s_aqua",   "f_s_white"};
    for (int i = 0; i < 16; ++i) {
        // Windows colours keep red in the lowest byte, so 0x0000FF is red and becomes 0xFFFF0000
        // here. Alpha 255 matches the opaque values that Rgb returns.
        const QRgb want = vx::WinColorToArgb(PenColorTable[static_cast<size_t>(i)], 255);
        for (int row : {imgNormal, imgDown, imgOver}) {
            const QImage bar =
                FindPngResource(ColorImageNames[static_cast<size_t>(row)][static_cast<size_t>(i)]);
            // (20, 18) is the middle of a 40 by 36 bar face; the palette faces below are 27 by 27,
            // with their middle at (13, 13).
            EXPECT_EQ(Rgb(bar, 20, 18), want)
                << ColorImageNames[static_cast<size_t>(row)][static_cast<size_t>(i)];
        }
        const QImage desk = FindPngResource(QString(PenColorFaceNames[static_cast<size_t>(i)]) + "_over");
        EXPECT_EQ(Rgb(desk, 20, 18), want) << PenColorFaceNames[static_cast<size_t>(i)];
        for (const QString& name : {QString(palette[i]), QString(palette[i]) + "_down"})
            EXPECT_EQ(Rgb(FindPngResource(name), 13, 13), want) << name.toStdString();
        // A disabled colour button is greyed.
        EXPECT_NE(Rgb(FindPngResource(ColorImageNames[imgDisable][static_cast<size_t>(i)]), 20, 18), want);
    }
    // Lime is red 1, green 255, blue 0: not the transparent green of the desktop tool bar.
    EXPECT_EQ(Rgb(FindPngResource("Lime"), 20, 18), qRgb(1, 255, 0));
}

TEST_F(DrawnFaces, PenWidthFacesShowStrokesOfTheirWidth) {
    // Dark pixels down the middle column: exactly the width in pixels, pressed or not.
    auto strokeHeight = [](const QImage& img) {
        // Counts the pixels of the middle column whose grey value is below 70. Everything else in
        // that column, such as the ground and the frame, has to be lighter, or it would be counted
        // as part of the stroke.
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += qGray(Rgb(img, img.width() / 2, y)) < 70;
        return n;
    };
    for (int w = 1; w <= 10; ++w) {
        EXPECT_EQ(strokeHeight(FindPngResource(QString("p%1").arg(w))), w);
        EXPECT_EQ(strokeHeight(FindPngResource(QString("p%1_down").arg(w))), w);
    }
    // Starting from 0 means the first palette face must show at least one dark pixel, and each
    // later one more than the face before. Their exact widths are left open, unlike those of the
    // ten bar faces above.
    int last = 0;
    for (int i = 1; i <= 4; ++i) {
        const int h = strokeHeight(FindPngResource(QString("f_s_penwidth%1").arg(i)));
        EXPECT_GT(h, last) << i;
        last = h;
    }
}

TEST_F(DrawnFaces, RingButtonsAreSegmentsThatDoNotOverlap) {
    struct Ring {
        const char* name;
        QRect rect;
    };
    // Each rectangle gives a button's left, top, width and height on the 185 by 185 menu
    // background.
    const Ring ring[] = {
        {"f_color", {11, 30, 55, 55}}, {"f_mode", {41, 8, 51, 51}},     {"f_figure", {93, 8, 52, 51}},
        {"f_note", {121, 30, 55, 55}}, {"f_next", {129, 80, 47, 53}},   {"f_zoom", {107, 114, 57, 56}},
        {"f_rec", {66, 131, 54, 45}},  {"f_eraser", {22, 113, 56, 57}}, {"f_prev", {10, 80, 47, 53}}};
    // Holds one counter per menu pixel, row by row. Pixel (5, 6) of "f_mode", which stands at (41,
    // 8), is menu pixel (46, 14) and has index 14 * 185 + 46 = 2636.
    std::vector<int> cover(185 * 185, 0);
    for (const Ring& r : ring)
        for (const char* suffix : {"", "_down", "_disable"}) {
            const QImage img = FindPngResource(QString(r.name) + suffix);
            // A wrong size ends the test, because the index into cover relies on the picture
            // fitting its rectangle.
            ASSERT_EQ(img.size(), r.rect.size()) << r.name << suffix;
            EXPECT_EQ(img.depth(), 24) << r.name;
            EXPECT_EQ(Rgb(img, 0, 0), Key) << r.name << suffix;
            int kept = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (Rgb(img, x, y) != Key) {
                        ++kept;
                        // Only the normal face, the one with the empty suffix, is counted. The
                        // pressed and disabled faces cover the same place, and counting them too
                        // would look like an overlap.
                        if (*suffix == 0)
                            ++cover[static_cast<size_t>((r.rect.top() + y) * 185 + r.rect.left() + x)];
                    }
            // The segment must fill more than a quarter and less than nine tenths of its
            // rectangle, so neither a nearly empty picture nor a full rectangle passes. For the 55
            // by 55 "f_color" that means more than 756 and fewer than 2722 of 3025 pixels.
            EXPECT_GT(kept, img.width() * img.height() / 4) << r.name << suffix;
            EXPECT_LT(kept, img.width() * img.height() * 9 / 10) << r.name << suffix;
        }
    // A pixel of the menu belongs to at most one button, so none steals another's clicks; the
    // centre belongs to none (the current-tool picture is there).
    EXPECT_EQ(*std::max_element(cover.begin(), cover.end()), 1);
    // With 185 pixels, numbered 0 to 184, row and column 92 are the exact middle.
    EXPECT_EQ(cover[92 * 185 + 92], 0);
}

TEST_F(DrawnFaces, WindowBackgroundsCutAwayTheirCornersAndHoles) {
    const QImage menu = FindPngResource("floatmenu_bg");
    EXPECT_EQ(Rgb(menu, 0, 0), Key);
    // The round menu keeps its middle, while the palette ring below loses its own at (136, 136),
    // half of 272.
    EXPECT_NE(Rgb(menu, 92, 92), Key);
    EXPECT_NE(Rgb(menu, 92, 10), Key);

    // The palette ring: its corners and its hole (where the round menu sits) are cut away, and
    // every button of the colour palette stands on the ring.
    const QImage sub = FindPngResource("subfloat_bg");
    EXPECT_EQ(Rgb(sub, 0, 0), Key);
    EXPECT_EQ(Rgb(sub, 136, 136), Key);
    // Top left corners of the 27 by 27 palette buttons, in the ring's coordinates.
    const QPoint buttons[] = {{27, 67},   {45, 44},   {67, 27},   {95, 16},   {123, 12},
                              {152, 16},  {179, 27},  {202, 44},  {219, 67},  {231, 92},
                              {235, 122}, {231, 151}, {220, 178}, {203, 200}, {180, 218},
                              {153, 229}, {17, 94},   {14, 123},  {17, 152},  {27, 175}};
    // Probes the middle of each button and four points 4 pixels in from its corners, since a round
    // face leaves the corners themselves clear. The button at (27, 67) is probed at (40, 80)
    // first.
    for (const QPoint& b : buttons)
        for (const QPoint& in : {QPoint(13, 13), QPoint(4, 4), QPoint(22, 4), QPoint(4, 22), QPoint(22, 22)})
            EXPECT_NE(Rgb(sub, b.x() + in.x(), b.y() + in.y()), Key) << b.x() << "," << b.y();

    // Desktop tool bars: the buttons stand on the bar, 15 pixels of it stay on screen when it is
    // pushed aside, and the right bar mirrors the left.
    struct Bar {
        const char* name;
        int buttonX, firstTop, lastTop, edgeFrom;
    };
    // The left and right numbers mirror each other in a bar 84 pixels wide, where column x becomes
    // 83 - x. A left button covers columns 12 to 51, which become 32 to 71, and the edge columns
    // 69 to 83 become 0 to 14.
    const Bar bars[] = {{"winmodetoolbarL_B", 12, 471, 699, 69},
                        {"winmodetoolbarR_B", 32, 471, 699, 0},
                        {"winmodetoolbarL_s", 12, 545, 622, 69},
                        {"winmodetoolbarR_s", 32, 545, 622, 0}};
    for (const Bar& b : bars) {
        const QImage img = FindPngResource(b.name);
        EXPECT_EQ(Rgb(img, 0, 0), Key) << b.name;
        // A button is 40 by 36, so adding 39 and 35 reaches its last pixel. Opposite corners of
        // the first and last button are tested.
        for (int top : {b.firstTop, b.lastTop})
            for (const QPoint& p : {QPoint(b.buttonX, top), QPoint(b.buttonX + 39, top + 35)})
                EXPECT_NE(Rgb(img, p.x(), p.y()), Key) << b.name << " " << p.x() << "," << p.y();
        for (int x = b.edgeFrom; x < b.edgeFrom + 15; ++x)
            EXPECT_NE(Rgb(img, x, 540), Key) << b.name << " " << x;
    }
    // The mirroring is left to right only. The "_s" pair is not compared as pictures; it is held
    // to the mirror only through the positions in the table.
    EXPECT_TRUE(SameImage(FindPngResource("winmodetoolbarR_B"),
                          FindPngResource("winmodetoolbarL_B").mirrored(true, false)));
}

TEST_F(DrawnFaces, CursorsLoadIntoTheBoardSlots) {
    LoadBoardCursors();
    // Walks the slots by number, so each value from crDotPen to crEraser3 must be a slot that
    // LoadBoardCursors fills with a picture cursor.
    for (int slot = crDotPen; slot <= crEraser3; ++slot) {
        const QCursor c = ScreenCursor(slot);
        ASSERT_EQ(c.shape(), Qt::BitmapCursor) << slot;
        const QSize size = c.pixmap().size();
        // The hot spot is the middle, rounded down: (5, 5) for the 10 by 10 eraser. An off-centre
        // hot spot would shift the drawing away from the cursor.
        EXPECT_EQ(c.hotSpot(), QPoint(size.width() / 2, size.height() / 2)) << slot;
    }
    EXPECT_LE(ScreenCursor(crDotPen).pixmap().width(), 16);
    EXPECT_EQ(ScreenCursor(crEraser1).pixmap().size(), QSize(10, 10));
    EXPECT_EQ(ScreenCursor(crEraser2).pixmap().size(), QSize(20, 20));
    EXPECT_EQ(ScreenCursor(crEraser3).pixmap().size(), QSize(30, 30));
    // The pen cursor is a dark dot on a clear ground; the rotate cursor is a ring round a clear
    // middle, not a filled disc.
    const QImage dot = ScreenCursor(crDotPen).pixmap().toImage();
    EXPECT_LT(qGray(dot.pixel(dot.width() / 2, dot.height() / 2)), 60);
    EXPECT_EQ(qAlpha(dot.pixel(0, 0)), 0);
    const QImage rotate = FindPngResource("CR_Rotate");
    EXPECT_GT(qAlpha(rotate.pixel(16, 7)), 0);
    EXPECT_EQ(qAlpha(rotate.pixel(12, 12)), 0);
}

TEST_F(DrawnFaces, PenCursorFileBesideTheProgram) {
    // VX_BIN_DIR must name the folder that holds the cursor file; when it is unset, the file is
    // sought in the current folder.
    const QString path = QDir(qEnvironmentVariable("VX_BIN_DIR")).filePath("Pen.Cur");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    // The file must match the generated bytes exactly, so a change to the drawing of the pen
    // cursor also needs the file written again.
    EXPECT_EQ(bytes, PenCursorFile());
    // A cursor (type 2) of one picture, 32 x 32, hot spot (16, 16).
    const auto u16 = [&](int at) {
        // Reads a 16-bit number with its low byte first. The casts matter because char may be
        // signed, and a byte of 0x80 or more would otherwise spread its sign into the upper bits.
        return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    };
    // The header takes 6 bytes, with the type at 2 and the picture count at 4. The first entry
    // follows, and its hot spot stands at 10 and 12.
    EXPECT_EQ(u16(2), 2);
    EXPECT_EQ(u16(4), 1);
    EXPECT_EQ(u16(10), 16);
    EXPECT_EQ(u16(12), 16);
    QBuffer buffer;
    buffer.setData(bytes);
    // Naming the format makes the reader decode the data as a cursor instead of guessing from the
    // content. This needs Qt's icon image plugin at run time.
    QImageReader reader(&buffer, "cur");
    const QImage img = reader.read();
    ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(img.size(), QSize(32, 32));
    EXPECT_LT(qGray(img.pixel(16, 16)), 60);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(31, 31)), 0);
}

TEST_F(DrawnFaces, RegisteringAgainGivesTheSamePictures) {
    // This copy keeps the pixels of the first registration, so the comparison below is between old
    // and new pictures and not between two lookups of the new one.
    const QImage before = FindPngResource("FREEPEN_Down");
    RegisterDrawnResources();
    EXPECT_TRUE(SameImage(before, FindPngResource("freepen_down")));
    // The short and long suffix for a disabled face must still lead to equal pictures after the
    // second registration.
    EXPECT_TRUE(SameImage(FindPngResource("ZoomIn_dis"), FindPngResource("ZOOMIN_DISABLE")));
    EXPECT_TRUE(SameImage(FindPngResource("Rec_Disable"), FindPngResource("rec_dis")));
}
