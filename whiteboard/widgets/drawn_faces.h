// The program's picture and cursor resources (button faces, palette and menu backgrounds,
// cursors, logos, splash) drawn in code and registered under the names the program loads them by.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

// What a glyph stands for: the symbol drawn on a face.
enum class TGlyph : uint8_t {
    PenWidth, // a horizontal stroke Arg pixels wide
    AddNote,
    BlackBoard,
    MusicNote,
    EnglishNote,
    ManuScript,
    GraphNote,
    Office,
    Clipart,
    LoadImage,
    Swatch, // the pen colour table entry Arg
    AutoColor,
    FreePen,
    BrushPen,
    Line,
    Rect,
    FillRect,
    Ellipse,
    FillEllipse,
    BArrow,
    EArrow,
    SmartFigure,
    EraserAll,
    EraserSelect,
    EraserArea,
    EraserSize, // a free eraser of Arg pixels
    ZoomIn,
    ZoomOut,
    ZoomRect,
    ZoomFix, // a fixed zoom of Arg percent
    WinMode,
    WinModeIntelligent,
    Select,
    MoveAll,
    Highlighter,
    Rec,
    Pause,
    Stop,
    ViewVideo,
    PrevNote,
    NextNote,
    Undo,
    Redo,
    NoteList,
    Capture,
    RegionCapture,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    ColorPalette,
    Properties,
    Close,
    Picture // a whole picture of its own (backgrounds, logos, splash); Arg chooses it
};

// How a face is framed and how large it is.
enum class TFaceKind : uint8_t {
    Bar,       // tool-bar and pop-out menu face, 40 x 36, opaque
    ArrowTall, // narrow pop-out arrow beside a bar button, 13 x 36, opaque
    ArrowWide, // pop-out arrow under a side-bar button, 40 x 13, opaque
    Palette,   // floating palette button, 27 x 27, round, with alpha
    Centre,    // centre picture of the round floating menu, 71 x 71, with alpha
    Ring,      // ring segment of the round floating menu, 24-bit, cut-away colour at (0, 0)
    Small,     // small window button, 25 x 25, with alpha
    Picture,   // a picture of its own size (backgrounds, logos, splash)
    Cursor     // a cursor picture with its hot spot
};

// Visual state of a face; the names add "", "_down", "_dis", "_disable" and "_over".
enum TFaceState : uint8_t { fsNormal = 1, fsDown = 2, fsDis = 4, fsDisable = 8, fsOver = 16 };

// Which face states a family has.
inline constexpr uint8_t fsBarStates = fsNormal | fsDown | fsDis | fsDisable | fsOver;
inline constexpr uint8_t fsPaletteStates = fsNormal | fsDown | fsDis | fsOver;
inline constexpr uint8_t fsRingStates = fsNormal | fsDown | fsDisable;
inline constexpr uint8_t fsSmallStates = fsNormal | fsDown | fsOver;

// Pictures of their own (Arg of TGlyph::Picture).
enum TPictureId : int {
    picFloatMenuBg,
    picSubFloatBg,
    picTopBottomBg,
    picLeftRightBg,
    picWinModeBarLeftB,
    picWinModeBarRightB,
    picWinModeBarLeftS,
    picWinModeBarRightS,
    picLogo1,
    picLogo2,
    picAbout,
    picSplash,
    picWinModeEraser,
    picCursorDotPen,
    picCursorRotate
};

// One family of the list: a base name and the states it is drawn in.
struct TDrawnFamily {
    const char* Base;
    TFaceKind Kind;
    TGlyph Glyph;
    int Arg;        // glyph argument (colour index, width, size, percent, picture, ring button)
    uint8_t States; // TFaceState bits
    const char* Meaning;
};

// The checked-in list of every drawn family.
std::span<const TDrawnFamily> DrawnFamilies();

// Suffix of a state's name ("", "_down", "_dis", "_disable", "_over").
const char* FaceStateSuffix(TFaceState State);

// Every resource name the list gives (family base plus state suffix), in list order.
QStringList DrawnResourceNames();

// Draws one face of a family.
QImage DrawFace(const TDrawnFamily& Family, TFaceState State);

// Hot spot of a cursor family's picture.
QPoint CursorHotSpot(const TDrawnFamily& Family, const QImage& Picture);

// Draws every family in every state and registers the pictures (RegisterPngResource) and
// cursors (RegisterCursorResource). Needs a QGuiApplication (the faces with text use fonts).
void RegisterDrawnResources();

// The pen cursor file "Pen.Cur" beside the program: Windows cursor format, 32 x 32 pixels with
// 32-bit colour, a small dot with its hot spot in the middle.
QByteArray PenCursorFile();

// The colour that window shapes cut away: top-left pixel of the ring pictures and bar pictures.
inline constexpr uint32_t CutAwayRgb = 0xFF00FF;
