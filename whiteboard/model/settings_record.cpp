/*
 * Holds the program-wide settings and working state, the colour and image-name tables, and the
 * functions that supply defaults. The tables are parallel arrays: a colour index picks the value,
 * its name and its picture from the same position, so an entry added or moved in one has to be
 * added or moved in the others. DefaultConfigInfo returns a fresh record and leaves ConfigInfo
 * alone; the caller decides where it goes. The colour functions accept indexes outside the tables
 * and answer them with a fixed fallback.
 */
#include "settings_record.h"

#include "whiteboard/model/auto_pen_color.h"

#include <QDir>
#include <QStandardPaths>

// Starts default-constructed, without the values of DefaultConfigInfo. Static initialisers in
// other files must not rely on it, as they may run before it is constructed.
TInfo ConfigInfo;
QString TempFolder;
QString WorkFolder;
QString SaveFolder;
QString CacheFolder;
int32_t CurrPenWidth = 0;
double CurrMediaPos = 0.0;
// Null until some code sets it. Nothing in this file creates or deletes the painter.
QPainter* BoardGraphics = nullptr;

// The values are laid out as 0xBBGGRR, with red in the low byte: entry 9, Red, is 0x0000FF and
// entry 12, Blue, is 0xFF0000. Reading them as 0xRRGGBB would swap the two. Lime is 0x00FF01, so a
// comparison with pure green 0x00FF00 does not match it.
const std::array<uint32_t, ColorTableSize> PenColorTable = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
    0x0000FF, 0x00FF01, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x111111};

// The first sixteen entries equal those of PenColorTable; only the last differs. There 0x495B1E
// means red 0x1E, green 0x5B and blue 0x49, a dark green.
const std::array<uint32_t, ColorTableSize> NoteColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
    0x0000FF, 0x00FF01, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x495B1E};

// In the order of NoteColors: position 4 is "Navy" and 0x800000 there.
const std::array<const char*, ColorTableSize> NoteColorNames = {
    "Black",           "Maroon", "Green", "Olive",  "Navy", "Purple",  "Teal", "Gray",
    "Silver",          "Red",    "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White",
    "Blackboard Color"};

// In the order of PenColorTable, and spelled as in the first row of ColorImageNames.
const std::array<const char*, ColorTableSize> PenColorFaceNames = {
    "BLACK", "Maroon", "Green",  "Olive", "Navy",    "Purple", "Teal",  "Gray",     "Silver",
    "Red",   "Lime",   "Yellow", "Blue",  "Fuchsia", "Aqua",   "White", "AutoColor"};

// clang-format off
const TImageNameTable<4, 10> PenWidthImageNames = {{
    {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"},
    {"p1_down", "p2_down", "p3_down", "p4_down", "p5_down", "p6_down", "p7_down", "p8_down", "p9_down", "p10_down"},
    {"p1_over", "p2_over", "p3_over", "p4_over", "p5_over", "p6_over", "p7_over", "p8_over", "p9_over", "p10_over"},
    {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"},
}};

// Each row is one button state and each column one button. The five-row tables share a row order:
// plain, down, dis, plain again, over. Where a state has no name of its own the plain one is
// repeated, as for "GraphNote" in the down and dis rows, so a name cannot be built by adding a
// suffix. The endings vary in case, which FindPngResource ignores.
const TImageNameTable<5, 9> NoteKindImageNames = {{
    {"AddNote", "BlackBoard", "MusicNote", "EnglishNote", "ManuScript", "GraphNote", "Office", "Clipart", "LoadImage"},
    {"AddNote_Down", "BlackBoard_down", "MusicNote_down", "EnglishNote_down", "ManuScript_down", "GraphNote",
     "Office_Down", "Clipart_Down", "LoadImage_Down"},
    {"AddNote_dis", "BlackBoard", "MusicNote_dis", "EnglishNote_dis", "ManuScript_dis", "GraphNote", "Office_dis",
     "Clipart_dis", "LoadImage_dis"},
    {"AddNote", "BlackBoard", "MusicNote", "EnglishNote", "ManuScript", "GraphNote", "Office", "Clipart", "LoadImage"},
    {"AddNote_Over", "BlackBoard_over", "MusicNote_over", "EnglishNote_over", "ManuScript_over", "GraphNote_Over",
     "Office_Over", "Clipart_Over", "LoadImage_Over"},
}};

// NoteKindImageNames without the ManuScript and Clipart columns, so column numbers are not
// interchangeable: GraphNote is column 4 here and 5 there, LoadImage 6 here and 8 there.
const TImageNameTable<5, 7> NoteKindShortImageNames = {{
    {"AddNote", "BlackBoard", "MusicNote", "EnglishNote", "GraphNote", "Office", "LoadImage"},
    {"AddNote_Down", "BlackBoard_down", "MusicNote_down", "EnglishNote_down", "GraphNote", "Office_Down",
     "LoadImage_Down"},
    {"AddNote_dis", "BlackBoard", "MusicNote_dis", "EnglishNote_dis", "GraphNote", "Office_dis", "LoadImage_dis"},
    {"AddNote", "BlackBoard", "MusicNote", "EnglishNote", "GraphNote", "Office", "LoadImage"},
    {"AddNote_Over", "BlackBoard_over", "MusicNote_over", "EnglishNote_over", "GraphNote_Over", "Office_Over",
     "LoadImage_Over"},
}};

// The columns follow PenColorTable, so a colour index is also the column: index 9 gives "Red",
// "Red_down" and so on.
const TImageNameTable<5, 17> ColorImageNames = {{
    {"BLACK", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray", "Silver", "Red", "Lime", "Yellow",
     "Blue", "Fuchsia", "Aqua", "White", "AutoColor"},
    {"BLACK_down", "Maroon_down", "Green_down", "Olive_down", "Navy_down", "Purple_down", "Teal_down", "Gray_down",
     "Silver_down", "Red_down", "Lime_down", "Yellow_down", "Blue_down", "Fuchsia_down", "Aqua_down", "White_down",
     "AutoColor_down"},
    {"BLACK_dis", "Maroon_dis", "Green_dis", "Olive_dis", "Navy_dis", "Purple_dis", "Teal_dis", "Gray_dis",
     "Silver_dis", "Red_dis", "Lime_dis", "Yellow_dis", "Blue_dis", "Fuchsia_dis", "Aqua_dis", "White_dis",
     "AutoColor_dis"},
    {"BLACK", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray", "Silver", "Red", "Lime", "Yellow",
     "Blue", "Fuchsia", "Aqua", "White", "AutoColor"},
    {"BLACK_over", "Maroon_over", "Green_over", "Olive_over", "Navy_over", "Purple_over", "Teal_over", "Gray_over",
     "Silver_over", "Red_over", "Lime_over", "Yellow_over", "Blue_over", "Fuchsia_over", "Aqua_over", "White_over",
     "AutoColor_over"},
}};

// The columns here are not those of FigureShortImageNames; a column number belongs to one table
// only.
const TImageNameTable<5, 10> FigureImageNames = {{
    {"FREEPEN", "BRUSHPEN", "LINE", "RECTANGLE", "FillRectangle", "ELLIPSE", "FillEllipse", "BARROW", "EARROW",
     "SMARTFIGURE"},
    {"FREEPEN_Down", "BRUSHPEN_Down", "LINE_Down", "RECTANGLE_Down", "FillRectangle_Down", "ELLIPSE_Down",
     "FillEllipse_Down", "BARROW_Down", "EARROW_Down", "SMARTFIGURE_down"},
    {"FREEPEN_dis", "BRUSHPEN_dis", "LINE_dis", "RECTANGLE_dis", "FillRectangle_dis", "ELLIPSE_dis",
     "FillEllipse_dis", "BARROW_dis", "EARROW_dis", "SMARTFIGURE_dis"},
    {"FREEPEN", "BRUSHPEN", "LINE", "RECTANGLE", "FillRectangle", "ELLIPSE", "FillEllipse", "BARROW", "EARROW",
     "SMARTFIGURE"},
    {"FREEPEN_Over", "BRUSHPEN_Over", "LINE_Over", "RECTANGLE_Over", "FillRectangle_Over", "ELLIPSE_Over",
     "FillEllipse_Over", "BARROW_Over", "EARROW_Over", "SMARTFIGURE_Over"},
}};

// Leaves out BRUSHPEN and SMARTFIGURE. Each column after FREEPEN therefore sits one lower than in
// FigureImageNames: LINE is 1 instead of 2, EARROW 7 instead of 8.
const TImageNameTable<5, 8> FigureShortImageNames = {{
    {"FREEPEN", "LINE", "RECTANGLE", "FillRectangle", "ELLIPSE", "FillEllipse", "BARROW", "EARROW"},
    {"FREEPEN_Down", "LINE_Down", "RECTANGLE_Down", "FillRectangle_Down", "ELLIPSE_Down", "FillEllipse_Down",
     "BARROW_Down", "EARROW_Down"},
    {"FREEPEN_dis", "LINE_dis", "RECTANGLE_dis", "FillRectangle_dis", "ELLIPSE_dis", "FillEllipse_dis",
     "BARROW_dis", "EARROW_dis"},
    {"FREEPEN", "LINE", "RECTANGLE", "FillRectangle", "ELLIPSE", "FillEllipse", "BARROW", "EARROW"},
    {"FREEPEN_Over", "LINE_Over", "RECTANGLE_Over", "FillRectangle_Over", "ELLIPSE_Over", "FillEllipse_Over",
     "BARROW_Over", "EARROW_Over"},
}};

const TImageNameTable<5, 3> EraserImageNames = {{
    {"ERASERALL", "ERASER_SELECT", "ERASERAREA"},
    {"ERASERALL_Down", "ERASER_SELECT_Down", "ERASERAREA_Down"},
    {"ERASERALL_dis", "ERASER_SELECT_dis", "ERASERAREA_dis"},
    {"ERASERALL", "ERASER_SELECT", "ERASERAREA"},
    {"ERASERALL_Over", "ERASER_SELECT_Over", "ERASERAREA_Over"},
}};

// Four rows in the order plain, down, over, plain, as in PenWidthImageNames. Row 2 is the over
// state here but the dis state in the five-row tables, so a row number cannot be carried from one
// kind to the other.
const TImageNameTable<4, 4> EraserSizeImageNames = {{
    {"ERASERALL", "ERASER10", "ERASER20", "ERASER30"},
    {"ERASERALL_DOWN", "ERASER10_DOWN", "ERASER20_DOWN", "ERASER30_DOWN"},
    {"ERASERALL_Over", "ERASER10_Over", "ERASER20_Over", "ERASER30_Over"},
    {"ERASERALL", "ERASER10", "ERASER20", "ERASER30"},
}};

const TImageNameTable<5, 7> ZoomImageNames = {{
    {"ZoomIn", "ZoomOut", "ZoomRect", "Zoom100", "Zoom200", "Zoom300", "Zoom400"},
    {"ZoomIn_down", "ZoomOut_down", "ZoomRect_down", "Zoom100_down", "Zoom200_down", "Zoom300_down",
     "Zoom400_down"},
    {"ZoomIn_dis", "ZoomOut_dis", "ZoomRect_dis", "Zoom100_dis", "Zoom200_dis", "Zoom300_dis", "Zoom400_dis"},
    {"ZoomIn", "ZoomOut", "ZoomRect", "Zoom100", "Zoom200", "Zoom300", "Zoom400"},
    {"ZoomIn_Over", "ZoomOut_over", "ZoomRect_over", "Zoom100_over", "Zoom200_over", "Zoom300_over",
     "Zoom400_over"},
}};

const TImageNameTable<5, 2> WinModeImageNames = {{
    {"WinMode", "WINMODEInteligent"},
    {"WinMode_down", "WINMODEInteligent_Down"},
    {"WinMode_dis", "WinModeInteligent_dis"},
    {"WinMode", "WINMODEInteligent"},
    {"WinMode_Over", "WINMODEInteligent_Over"},
}};

// "Select" has no dis name and repeats the plain one in that row, while "MoveAll" has its own.
const TImageNameTable<5, 2> SelectImageNames = {{
    {"Select", "MoveAll"},
    {"Select_down", "MoveAll_down"},
    {"Select", "MoveAll_dis"},
    {"Select", "MoveAll"},
    {"Select_Over", "MoveAll_over"},
}};
// clang-format on

QString ProgramDocumentsFolder() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty string when it cannot determine the location; without the home folder
    // the path would then start at the root.
    if (docs.isEmpty()) docs = QDir::homePath();
    if (!docs.endsWith('/')) docs += '/';
    return docs + ProgramDocFolderName + "/";
}

// Builds the whole record from the program folder and the screen width, without reading or storing
// anything.
TInfo DefaultConfigInfo(const QString& ProgramFolder, int ScreenWidth) {
    QString base = ProgramFolder;
    // An empty folder stays empty, which leaves the paths below relative; adding a slash to it
    // would point them at the root.
    if (!base.isEmpty() && !base.endsWith('/')) base += '/';

    TInfo i; // spotlight, curtain, tablet kind and the extra users' colours stay 0
    i.DocFolder = base + ProjectFolderName;
    i.RecFolder = base + ContentsFolderName;
    i.AskRecName = false;
    i.ContentsType = 3;
    i.VideoDevice = 0;
    i.InputType = 0;
    i.VideoProfile = DefaultVideoProfile;
    i.VideoPos = 3;
    i.AudioDevice = 0;
    i.AudioProfile = DefaultAudioProfile;
    // NoteColor and PenColor are positions in the colour tables, not colour values; pen colour 0
    // is black.
    i.NoteColor = BlackboardNoteColorIndex;
    i.PenColor = 0;
    i.PenWidth = 1;
    i.FPenWidth1 = 1;
    i.FPenWidth2 = 3;
    i.FPenWidth3 = 7;
    i.FPenWidth4 = 10;
    i.UseDual = false;
    // Measured back from the right edge of the screen: a width of 1920 gives 1681.
    i.FloatingX = ScreenWidth - 239;
    i.FloatingY = 27;
    i.ConfirmAllEraser = true;
    i.ConfirmRec = true;
    i.ToolPos = fpFloating;
    i.RememberToolPos = true;
    i.LogoPos = 9;
    i.LogoTrans = 255;
    i.BGTrans = 255;
    i.UsePenOnlyDrawing = false;
    i.SaveNote = base + SavedNotesFolderName;
    i.ShowImportMsg = true;
    i.ServerPort = 0;
    i.SaveID = false;
    i.UseDefaultUpdateServer = true;
    i.UpdateServerIndex = 0;
    i.BuiltInUpdateServer = DefaultUpdateServer;
    i.OskProgram = DefaultOskProgram;
    i.UseDVAudio = false;
    i.MultiPen = true;
    i.EraserSize = 30;
    i.Language = 0;
    i.ShowCursor = true;
    i.GestureMode = false;
    i.MultiInputMode = true;
    return i;
}

// Only an empty string counts as unset; a profile made of blanks is returned as it is.
QString VideoProfileOrDefault(const QString& Stored) {
    return Stored.isEmpty() ? QString::fromLatin1(DefaultVideoProfile) : Stored;
}

// Auto is optional: an empty function makes the automatic index use AutoPenColor instead. It is
// called only for that index.
uint32_t PenColorOfIndex(int Index, const std::function<uint32_t()>& Auto) {
    // Tested before the table is consulted, so the automatic index gets a colour worked out at the
    // time of the call and not a fixed entry.
    if (Index == AutoPenColorIndex) return Auto ? Auto() : AutoPenColor();
    // The range check has to precede the cast below, where -1 would become a huge position. Such
    // an index gives black.
    if (Index < 0 || Index >= ColorTableSize) return PenColorTable[0];
    return PenColorTable[static_cast<size_t>(Index)];
}

// Unlike the pen colours, an index out of range gives the blackboard colour, the same entry
// DefaultConfigInfo selects: -1 gives that one, 15 gives white.
uint32_t NoteColorOfIndex(int Index) {
    if (Index < 0 || Index >= ColorTableSize) return NoteColors[BlackboardNoteColorIndex];
    return NoteColors[static_cast<size_t>(Index)];
}
