// The list of every picture and cursor resource the program draws for itself: one row per face
// family, with the states it comes in and what it stands for. Names are looked up without regard
// to case, so one row serves every spelling of a name ("AddNote_Down", "addnote_down").
#include "drawn_faces.h"

#include <array>

namespace {

using K = TFaceKind;
using G = TGlyph;
// One-letter masks keep the States column of the table narrow, one for each group of states a row
// can have. Worked out from the TFaceState bits, B is 1+2+4+8+16 = 31, P is 1+2+4+16 = 23, R is
// 1+2+8 = 11, S is 1+2+16 = 19 and N is 1 alone. P has fsDis but not fsDisable, and R has it the
// other way round, so the two must not be exchanged in a row: that would change which names the
// row gives. Adding a bit to one of the header's masks adds a name for every row using that
// letter.
constexpr uint8_t B = fsBarStates, P = fsPaletteStates, R = fsRingStates, S = fsSmallStates, N = fsNormal;

// clang-format off
constexpr TDrawnFamily Families[] = {
    // Pen widths of the width button, the width menus and the desktop tool bar.
    {"p1",  K::Bar, G::PenWidth, 1, B, "pen width 1 pixel: a thin stroke"},
    {"p2",  K::Bar, G::PenWidth, 2, B, "pen width 2 pixels"},
    {"p3",  K::Bar, G::PenWidth, 3, B, "pen width 3 pixels"},
    {"p4",  K::Bar, G::PenWidth, 4, B, "pen width 4 pixels"},
    {"p5",  K::Bar, G::PenWidth, 5, B, "pen width 5 pixels"},
    {"p6",  K::Bar, G::PenWidth, 6, B, "pen width 6 pixels"},
    {"p7",  K::Bar, G::PenWidth, 7, B, "pen width 7 pixels"},
    {"p8",  K::Bar, G::PenWidth, 8, B, "pen width 8 pixels"},
    {"p9",  K::Bar, G::PenWidth, 9, B, "pen width 9 pixels"},
    {"p10", K::Bar, G::PenWidth, 10, B, "pen width 10 pixels: the thickest stroke"},
    // Note kinds and imports (note button, note menu).
    {"AddNote",     K::Bar, G::AddNote,     0, B, "new plain note: a blank page with a plus"},
    {"BlackBoard",  K::Bar, G::BlackBoard,  0, B, "new blackboard note; on the desktop tool bar: back to the board"},
    {"MusicNote",   K::Bar, G::MusicNote,   0, B, "new music staff note: five lines with a note"},
    {"EnglishNote", K::Bar, G::EnglishNote, 0, B, "new English ruling note: writing lines with a red base line"},
    {"ManuScript",  K::Bar, G::ManuScript,  0, B, "new manuscript note: a grid of writing squares"},
    {"GraphNote",   K::Bar, G::GraphNote,   0, B, "new graph paper note: a fine grid"},
    {"Office",      K::Bar, G::Office,      0, B, "import a document: an arrow into a page of text"},
    {"Clipart",     K::Bar, G::Clipart,     0, B, "clip-art gallery: a star, a circle and a triangle"},
    {"LoadImage",   K::Bar, G::LoadImage,   0, B, "import a picture: a landscape with sun and hills"},
    // Pen colours, in the order of the colour table; the swatch is the table colour itself.
    {"BLACK",     K::Bar, G::Swatch, 0,  B, "pen colour black"},
    {"Maroon",    K::Bar, G::Swatch, 1,  B, "pen colour maroon"},
    {"Green",     K::Bar, G::Swatch, 2,  B, "pen colour green"},
    {"Olive",     K::Bar, G::Swatch, 3,  B, "pen colour olive"},
    {"Navy",      K::Bar, G::Swatch, 4,  B, "pen colour navy"},
    {"Purple",    K::Bar, G::Swatch, 5,  B, "pen colour purple"},
    {"Teal",      K::Bar, G::Swatch, 6,  B, "pen colour teal"},
    {"Gray",      K::Bar, G::Swatch, 7,  B, "pen colour gray"},
    {"Silver",    K::Bar, G::Swatch, 8,  B, "pen colour silver"},
    {"Red",       K::Bar, G::Swatch, 9,  B, "pen colour red"},
    {"Lime",      K::Bar, G::Swatch, 10, B, "pen colour lime (red 1, green 255, blue 0)"},
    {"Yellow",    K::Bar, G::Swatch, 11, B, "pen colour yellow"},
    {"Blue",      K::Bar, G::Swatch, 12, B, "pen colour blue"},
    {"Fuchsia",   K::Bar, G::Swatch, 13, B, "pen colour fuchsia"},
    {"Aqua",      K::Bar, G::Swatch, 14, B, "pen colour aqua"},
    {"White",     K::Bar, G::Swatch, 15, B, "pen colour white"},
    {"AutoColor", K::Bar, G::AutoColor, 16, B, "automatic pen colour: four colours and a dropper"},
    // Pens and figures.
    {"FREEPEN",       K::Bar, G::FreePen,     0, B, "free pen: a pencil drawing a curve"},
    {"BRUSHPEN",      K::Bar, G::BrushPen,    0, B, "brush pen: a brush with a stroke of changing width"},
    {"LINE",          K::Bar, G::Line,        0, B, "straight line"},
    {"RECTANGLE",     K::Bar, G::Rect,        0, B, "empty rectangle"},
    {"FillRectangle", K::Bar, G::FillRect,    0, B, "filled rectangle"},
    {"ELLIPSE",       K::Bar, G::Ellipse,     0, B, "empty ellipse"},
    {"FillEllipse",   K::Bar, G::FillEllipse, 0, B, "filled ellipse"},
    {"BARROW",        K::Bar, G::BArrow,      0, B, "arrow with heads at both ends"},
    {"EARROW",        K::Bar, G::EArrow,      0, B, "arrow with a head at the end"},
    {"SMARTFIGURE",   K::Bar, G::SmartFigure, 0, B, "smart figure: a rough stroke becoming a clean triangle"},
    // Erasers.
    {"ERASERALL",     K::Bar, G::EraserAll,    0,  B, "erase all: an eraser over a crossed-out page"},
    {"ERASER_SELECT", K::Bar, G::EraserSelect, 0,  B, "erase the object pressed: an eraser with a pointer"},
    {"ERASERAREA",    K::Bar, G::EraserArea,   0,  B, "erase a region: an eraser in a dashed rectangle"},
    {"ERASER10",      K::Bar, G::EraserSize,   10, B, "free eraser 10 pixels: an eraser with a small square"},
    {"ERASER20",      K::Bar, G::EraserSize,   20, B, "free eraser 20 pixels: an eraser with a middle square"},
    {"ERASER30",      K::Bar, G::EraserSize,   30, B, "free eraser 30 pixels: an eraser with a large square"},
    // Zoom.
    {"ZoomIn",   K::Bar, G::ZoomIn,   0,   B, "zoom in: a magnifier with a plus"},
    {"ZoomOut",  K::Bar, G::ZoomOut,  0,   B, "zoom out: a magnifier with a minus"},
    {"ZoomRect", K::Bar, G::ZoomRect, 0,   B, "zoom to a dragged rectangle: a magnifier over a dashed frame"},
    {"Zoom100",  K::Bar, G::ZoomFix,  100, B, "whole note at 100 %"},
    {"Zoom200",  K::Bar, G::ZoomFix,  200, B, "fixed zoom 200 %"},
    {"Zoom300",  K::Bar, G::ZoomFix,  300, B, "fixed zoom 300 %"},
    {"Zoom400",  K::Bar, G::ZoomFix,  400, B, "fixed zoom 400 %"},
    // Desktop modes, selection, highlighter.
    {"WinMode",           K::Bar, G::WinMode,            0, B, "desktop mode, window style: a screen with windows"},
    {"WINMODEInteligent", K::Bar, G::WinModeIntelligent, 0, B, "desktop mode, intelligent style: a screen with a pen"},
    {"Select",            K::Bar, G::Select,             0, B, "select objects: an arrow pointer"},
    {"MoveAll",           K::Bar, G::MoveAll,            0, B, "note expansion: a page with arrows in four directions"},
    {"TRANS",             K::Bar, G::Highlighter,        0, B, "highlighter mode: a marker with a yellow stroke"},
    // Notes, history and recording on the bars.
    {"prevnote",  K::Bar, G::PrevNote,  0, B, "previous note: a page with a left arrow"},
    {"nextnote",  K::Bar, G::NextNote,  0, B, "next note: a page with a right arrow"},
    {"notelist",  K::Bar, G::NoteList,  0, B, "note list: stacked pages"},
    {"undo",      K::Bar, G::Undo,      0, B, "undo: an arrow turning back"},
    {"redo",      K::Bar, G::Redo,      0, B, "redo: an arrow turning forward"},
    {"Rec",       K::Bar, G::Rec,       0, B, "start recording: a red dot"},
    {"Pause",     K::Bar, G::Pause,     0, B, "pause the recording: two bars"},
    {"stop",      K::Bar, G::Stop,      0, B, "stop the recording: a square"},
    {"viewvideo", K::Bar, G::ViewVideo, 0, B, "camera preview: a video camera"},
    // Desktop tool bar.
    {"capture",       K::Bar, G::Capture,       0, B, "screen capture: a screen with a camera"},
    {"regioncapture", K::Bar, G::RegionCapture, 0, B, "region capture: a dashed frame with a cross-hair"},
    // Pop-out arrows: "b" bottom bar (points up), "t" top bar (down), "r" left bar (right),
    // "l" right bar (left).
    {"b", K::ArrowTall, G::ArrowUp,    0, B, "pop-out arrow of the bottom bar, pointing up"},
    {"t", K::ArrowTall, G::ArrowDown,  0, B, "pop-out arrow of the top bar, pointing down"},
    {"r", K::ArrowWide, G::ArrowRight, 0, B, "pop-out arrow of the left bar, pointing right"},
    {"l", K::ArrowWide, G::ArrowLeft,  0, B, "pop-out arrow of the right bar, pointing left"},

    // Floating palettes (27 x 27 round buttons).
    {"f_s_black",   K::Palette, G::Swatch, 0,  P, "palette colour black"},
    {"f_s_maroon",  K::Palette, G::Swatch, 1,  P, "palette colour maroon"},
    {"f_s_green",   K::Palette, G::Swatch, 2,  P, "palette colour green"},
    {"f_s_olive",   K::Palette, G::Swatch, 3,  P, "palette colour olive"},
    {"f_s_navy",    K::Palette, G::Swatch, 4,  P, "palette colour navy"},
    {"f_s_purple",  K::Palette, G::Swatch, 5,  P, "palette colour purple"},
    {"f_s_teal",    K::Palette, G::Swatch, 6,  P, "palette colour teal"},
    {"f_s_gray",    K::Palette, G::Swatch, 7,  P, "palette colour gray"},
    {"f_s_silver",  K::Palette, G::Swatch, 8,  P, "palette colour silver"},
    {"f_s_red",     K::Palette, G::Swatch, 9,  P, "palette colour red"},
    {"f_s_lime",    K::Palette, G::Swatch, 10, P, "palette colour lime"},
    {"f_s_yellow",  K::Palette, G::Swatch, 11, P, "palette colour yellow"},
    {"f_s_blue",    K::Palette, G::Swatch, 12, P, "palette colour blue"},
    {"f_s_fuchsia", K::Palette, G::Swatch, 13, P, "palette colour fuchsia"},
    {"f_s_aqua",    K::Palette, G::Swatch, 14, P, "palette colour aqua"},
    {"f_s_white",   K::Palette, G::Swatch, 15, P, "palette colour white"},
    {"f_s_autocolor", K::Palette, G::AutoColor, 16, P, "palette automatic colour (hidden button)"},
    {"f_s_penwidth1", K::Palette, G::PenWidth, 1, P, "first configured pen width: thinnest stroke"},
    {"f_s_penwidth2", K::Palette, G::PenWidth, 3, P, "second configured pen width"},
    {"f_s_penwidth3", K::Palette, G::PenWidth, 6, P, "third configured pen width"},
    {"f_s_penwidth4", K::Palette, G::PenWidth, 9, P, "fourth configured pen width: thickest stroke"},
    {"f_s_inteligent", K::Palette, G::WinModeIntelligent, 0, P, "desktop mode, intelligent style"},
    {"f_s_window",     K::Palette, G::WinMode,            0, P, "desktop mode, window style"},
    {"f_s_select",     K::Palette, G::Select,             0, P, "select objects"},
    {"f_s_MoveAll",    K::Palette, G::MoveAll,            0, P, "note expansion"},
    {"f_s_trans",         K::Palette, G::Highlighter, 0, P, "highlighter mode"},
    {"f_s_pen",           K::Palette, G::FreePen,     0, P, "free pen"},
    {"f_s_brushpen",      K::Palette, G::BrushPen,    0, P, "brush pen"},
    {"f_s_line",          K::Palette, G::Line,        0, P, "line"},
    {"f_s_rectangle",     K::Palette, G::Rect,        0, P, "empty rectangle"},
    {"f_s_fillrectangle", K::Palette, G::FillRect,    0, P, "filled rectangle"},
    {"f_s_ellipse",       K::Palette, G::Ellipse,     0, P, "empty ellipse"},
    {"f_s_fillellipse",   K::Palette, G::FillEllipse, 0, P, "filled ellipse"},
    {"f_s_barrow",        K::Palette, G::BArrow,      0, P, "arrow with heads at both ends"},
    {"f_s_earrow",        K::Palette, G::EArrow,      0, P, "arrow with a head at the end"},
    {"f_s_eraserall",    K::Palette, G::EraserAll,    0, P, "erase all"},
    {"f_s_eraserselect", K::Palette, G::EraserSelect, 0, P, "erase the object pressed"},
    {"f_s_eraserarea",   K::Palette, G::EraserArea,   0, P, "erase a region"},
    {"f_s_note",        K::Palette, G::AddNote,     0, P, "new plain note"},
    {"f_s_blackboard",  K::Palette, G::BlackBoard,  0, P, "new blackboard note"},
    {"f_s_musicnote",   K::Palette, G::MusicNote,   0, P, "new music staff note"},
    {"f_s_englishnote", K::Palette, G::EnglishNote, 0, P, "new English ruling note"},
    {"f_s_manuscript",  K::Palette, G::ManuScript,  0, P, "new manuscript note"},
    {"f_s_graphnote",   K::Palette, G::GraphNote,   0, P, "new graph paper note"},
    {"f_s_Office",      K::Palette, G::Office,      0, P, "import a document"},
    {"f_s_clipart",     K::Palette, G::Clipart,     0, P, "clip-art gallery"},
    {"f_s_loadImage",   K::Palette, G::LoadImage,   0, P, "import a picture"},
    {"f_s_notelist",    K::Palette, G::NoteList,    0, P, "note list"},
    {"f_s_rec",       K::Palette, G::Rec,       0, P, "start recording"},
    {"f_s_pause",     K::Palette, G::Pause,     0, P, "pause the recording"},
    {"f_s_stop",      K::Palette, G::Stop,      0, P, "stop the recording"},
    {"f_s_viewvideo", K::Palette, G::ViewVideo, 0, P, "camera preview"},
    {"f_s_zoomin",   K::Palette, G::ZoomIn,   0,   P, "zoom in"},
    {"f_s_zoomout",  K::Palette, G::ZoomOut,  0,   P, "zoom out"},
    {"f_s_zoomrect", K::Palette, G::ZoomRect, 0,   P, "zoom to a dragged rectangle"},
    {"f_s_zoom100",  K::Palette, G::ZoomFix,  100, P, "whole note at 100 %"},
    {"f_s_zoom200",  K::Palette, G::ZoomFix,  200, P, "fixed zoom 200 %"},
    {"f_s_zoom300",  K::Palette, G::ZoomFix,  300, P, "fixed zoom 300 %"},
    {"f_s_zoom400",  K::Palette, G::ZoomFix,  400, P, "fixed zoom 400 %"},

    // Centre pictures of the round floating menu: the current tool; "trans" ones are the same
    // tool in highlighter mode.
    {"f_s_m_pen",              K::Centre, G::FreePen,      0, N, "current tool: free pen"},
    {"f_s_m_trans_freeline",   K::Centre, G::FreePen,      1, N, "current tool: free pen, highlighter"},
    {"f_s_m_brushpen",         K::Centre, G::BrushPen,     0, N, "current tool: brush pen"},
    {"f_s_m_line",             K::Centre, G::Line,         0, N, "current tool: line"},
    {"f_s_m_trans_line",       K::Centre, G::Line,         1, N, "current tool: line, highlighter"},
    {"f_s_m_rectangle",        K::Centre, G::Rect,         0, N, "current tool: empty rectangle"},
    {"f_s_m_trans_rect",       K::Centre, G::Rect,         1, N, "current tool: empty rectangle, highlighter"},
    {"f_s_m_fillrectangle",    K::Centre, G::FillRect,     0, N, "current tool: filled rectangle"},
    {"f_s_m_trans_fillrect",   K::Centre, G::FillRect,     1, N, "current tool: filled rectangle, highlighter"},
    {"f_s_m_ellipse",          K::Centre, G::Ellipse,      0, N, "current tool: empty ellipse"},
    {"f_s_m_trans_circle",     K::Centre, G::Ellipse,      1, N, "current tool: empty ellipse, highlighter"},
    {"f_s_m_fillellipse",      K::Centre, G::FillEllipse,  0, N, "current tool: filled ellipse"},
    {"f_s_m_trans_fillcircle", K::Centre, G::FillEllipse,  1, N, "current tool: filled ellipse, highlighter"},
    {"f_s_m_barrow",           K::Centre, G::BArrow,       0, N, "current tool: arrow with two heads"},
    {"f_s_m_trans_barrow",     K::Centre, G::BArrow,       1, N, "current tool: arrow with two heads, highlighter"},
    {"f_s_m_Earrow",           K::Centre, G::EArrow,       0, N, "current tool: arrow with a head at the end"},
    {"f_s_m_trans_sarrow",     K::Centre, G::EArrow,       1, N, "current tool: arrow with a head at the end, highlighter"},
    {"f_s_m_smartfigure",      K::Centre, G::SmartFigure,  0, N, "current tool: smart figure"},
    {"f_s_m_select_mode",      K::Centre, G::Select,       0, N, "current tool: select objects"},
    {"f_s_m_MoveAll",          K::Centre, G::MoveAll,      0, N, "current tool: note expansion"},
    {"f_s_m_eraser_select",    K::Centre, G::EraserSelect, 0, N, "current tool: erase the object pressed"},
    {"f_s_m_eraserarea",       K::Centre, G::EraserArea,   0, N, "current tool: erase a region"},
    {"f_s_m_eraser10",         K::Centre, G::EraserSize,  10, N, "current tool: free eraser 10 pixels"},
    {"f_s_m_eraser20",         K::Centre, G::EraserSize,  20, N, "current tool: free eraser 20 pixels"},
    {"f_s_m_eraser30",         K::Centre, G::EraserSize,  30, N, "current tool: free eraser 30 pixels"},
    {"f_s_m_zoomrect",         K::Centre, G::ZoomRect,     0, N, "current tool: zoom to a dragged rectangle"},

    // Ring buttons of the round floating menu (Arg: the button's place on the ring).
    {"f_color",  K::Ring, G::ColorPalette, 0, R, "ring button: colour and width palette"},
    {"f_mode",   K::Ring, G::Select,       1, R, "ring button: select and desktop mode palette"},
    {"f_figure", K::Ring, G::FreePen,      2, R, "ring button: pen and figure palette"},
    {"f_note",   K::Ring, G::AddNote,      3, R, "ring button: note palette"},
    {"f_next",   K::Ring, G::NextNote,     4, R, "ring button: next note"},
    {"f_zoom",   K::Ring, G::ZoomIn,       5, R, "ring button: zoom palette"},
    {"f_rec",    K::Ring, G::Rec,          6, R, "ring button: recording palette"},
    {"f_eraser", K::Ring, G::EraserAll,    7, R, "ring button: eraser palette"},
    {"f_prev",   K::Ring, G::PrevNote,     8, R, "ring button: previous note"},

    // Window buttons of the spotlight and the screen curtain (kept in their forms).
    {"frm_prop",  K::Small, G::Properties, 0, S, "spotlight and curtain: properties menu"},
    {"frm_close", K::Small, G::Close,      0, S, "spotlight and curtain: close"},

    // Backgrounds, logos and pictures of their own.
    {"floatmenu_bg",      K::Picture, G::Picture, picFloatMenuBg,      N, "round floating menu background, 185 x 185, 8 bits"},
    {"subfloat_bg",       K::Picture, G::Picture, picSubFloatBg,       N, "floating palette ring, 272 x 272, 24 bits"},
    {"topbottom_bg",      K::Picture, G::Picture, picTopBottomBg,      N, "background strip of the bottom and top bars and menus, 1 x 45"},
    {"leftright_bg",      K::Picture, G::Picture, picLeftRightBg,      N, "background strip of the side bars, 49 x 1"},
    {"winmodetoolbarL_B", K::Picture, G::Picture, picWinModeBarLeftB,  N, "desktop tool bar, left, intelligent style, 84 x 1080"},
    {"winmodetoolbarR_B", K::Picture, G::Picture, picWinModeBarRightB, N, "desktop tool bar, right, intelligent style, 84 x 1080"},
    {"winmodetoolbarL_s", K::Picture, G::Picture, picWinModeBarLeftS,  N, "desktop tool bar, left, window style, 84 x 1080"},
    {"winmodetoolbarR_s", K::Picture, G::Picture, picWinModeBarRightS, N, "desktop tool bar, right, window style, 84 x 1080"},
    {"winmode_eraser",    K::Picture, G::Picture, picWinModeEraser,    N, "eraser that follows the pen on the desktop, 40 x 36"},
    {"Logo1",             K::Picture, G::Picture, picLogo1,            N, "product logo of the bottom and top bars"},
    {"Logo2",             K::Picture, G::Picture, picLogo2,            N, "product logo of the side bars"},
    {"about",             K::Picture, G::Picture, picAbout,            N, "product picture of the options dialog's about page, 85 high"},
    {"splash",            K::Picture, G::Picture, picSplash,           N, "splash picture, 554 x 270"},

    // Board cursors (slots 1 to 5).
    {"CR_DotPEN",  K::Cursor, G::Picture,    picCursorDotPen, N, "pen cursor: a small dot"},
    {"CR_Rotate",  K::Cursor, G::Picture,    picCursorRotate, N, "rotate cursor: a circular arrow"},
    {"CR_ERASER1", K::Cursor, G::EraserSize, 10,              N, "eraser cursor: a 10-pixel square"},
    {"CR_ERASER2", K::Cursor, G::EraserSize, 20,              N, "eraser cursor: a 20-pixel square"},
    {"CR_ERASER3", K::Cursor, G::EraserSize, 30,              N, "eraser cursor: a 30-pixel square"},
};
// clang-format on

constexpr std::array<TFaceState, 5> AllStates = {fsNormal, fsDown, fsDis, fsDisable, fsOver};

} // namespace

// Hands out a read-only view of the table, not a copy. The table is a constexpr array at namespace
// scope, so the view and the Base and Meaning pointers in its rows, which point to string
// literals, stay valid for the whole run, and a caller may keep a pointer to a row. The rows come
// in the order they are written above, the same order DrawnResourceNames follows. An index is only
// good until a row is inserted before it, so a row is better identified by its Base.
std::span<const TDrawnFamily> DrawnFamilies() {
    // The array converts to the span by itself and brings its length along. The length is deduced
    // from the rows, so adding or removing one needs no count changed here or anywhere else in
    // this table.
    return Families;
}

// Turns one state into the ending that DrawnResourceNames puts after a family's Base. It expects a
// single TFaceState bit, not a States mask: 3 (fsNormal and fsDown together) equals none of the
// case labels. To name all states of a mask, test its bits one at a time, as DrawnResourceNames
// does. The result points to a string literal, so it is never null, needs no freeing and stays
// valid for the whole run. The endings are part of the names the program loads its pictures by, so
// changing one here renames that face in every family that has the state.
const char* FaceStateSuffix(TFaceState State) {
    // There is no default label on purpose of the check it allows: compilers that warn about
    // unhandled enumerators can then point here when TFaceState grows. A new state also needs its
    // place in AllStates, or DrawnResourceNames passes over it even in rows whose mask has the
    // bit.
    switch (State) {
    case fsNormal:
        return "";
    case fsDown:
        // The B, P, R and S masks all contain this bit; rows marked N do not, so a centre picture
        // such as "f_s_m_pen" has no "_down" name.
        return "_down";
    case fsDis:
        // Bit 4, found in the B and P masks only. A palette button therefore has "f_s_pen_dis" but
        // no "f_s_pen_disable".
        return "_dis";
    case fsDisable:
        // Bit 8, a separate state from fsDis and not another spelling of it: bar families list
        // both, so "p1_dis" and "p1_disable" are two resources. Ring buttons have only this one of
        // the two, as in "f_color_disable".
        return "_disable";
    case fsOver:
        // Bit 16, in the B, P and S masks. Ring rows lack it, so "f_color_over" is not among the
        // listed names, while "frm_close_over" is.
        return "_over";
    }
    // Reached only by a value outside the five enumerators, for example a combined mask cast to
    // TFaceState. Such a value still gets a valid string, so the result can go straight into
    // QString::fromLatin1 without a null test, but nothing tells the caller that the state was
    // unknown.
    return "";
}

// Builds the names by pairing each row with each of its states, with rows in the outer loop and
// states in the inner one, so all names of a family stand together. The first row gives "p1",
// "p1_down", "p1_dis", "p1_disable" and "p1_over", and only then does "p2" follow. Nothing here
// removes duplicates: two rows with the same Base would put the same names in twice. Because
// lookup ignores case, a new Base must differ from the others in more than its capitals. The list
// is built afresh on each call, so a caller that needs it repeatedly does better to keep it.
QStringList DrawnResourceNames() {
    QStringList names;
    // The inner loop goes through AllStates rather than the bits of the mask, which fixes the
    // order of the endings whatever the mask holds. For "f_color" the mask is 11: 11 & 1, 11 & 2
    // and 11 & 8 are non-zero, 11 & 4 and 11 & 16 are zero, so three names come out, for the
    // normal, "_down" and "_disable" faces. A row marked N gives one name, and a row with a mask
    // of 0 would give none without any error. fromLatin1 makes one character of each byte, so a
    // Base has to stay plain ASCII; a UTF-8 letter of two bytes would become two wrong characters.
    for (const TDrawnFamily& f : Families)
        for (TFaceState s : AllStates)
            if (f.States & s) names << QString::fromLatin1(f.Base) + QString::fromLatin1(FaceStateSuffix(s));
    // The caller gets a list of its own and may sort or change it without touching the table. As
    // it comes, it begins with the names of "p1" and ends with "CR_ERASER3", the last row, which
    // has the normal state only.
    return names;
}
