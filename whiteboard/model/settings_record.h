// TInfo: the board's user settings (one program-wide instance, ConfigInfo), the enumerations
// that several parts of the board share, the colour tables, the button picture name tables and
// the unit-wide variables that live beside the settings.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class QPainter;

// Kind of document being imported.
enum TImportType : uint8_t { itNone, itPowerPoint, itPDF, itHWP };

// Which cursor the board shows.
enum TCursorState : uint8_t { csNothing, csPen, csSystem };

// What a drag on the board does.
enum TAppDragMode : uint8_t { dmNone, dmMove, dmSize, dmRotate, dmGesture };

// Board mode: desktop mode, drawing on the desktop, drawing on notes (no command enters csPPTDraw).
enum TClassState : uint8_t { csNone, csWinMode, csWinDraw, csNoteDraw, csPPTDraw };

// Where the tool bars are: bottom, top, left or right bar, floating round menu, extra-user panels.
enum TToolPosition : uint8_t { fpNone, fpBottom, fpTop, fpLeft, fpRight, fpFloating, fpMulti };

// Recording state of the board.
enum TRecState : uint8_t {
    rcNone,
    rcLoading,
    rcRecReady,
    rcPlayReady,
    rcRecording,
    rcPauseRecording,
    rcScreenRecording,
    rcPauseScreenRecording,
    rcPlaying,
    rcPausePlaying,
    rcStop
};

// State of the pointer program's pen as the desktop tool bar sees it.
enum TLucetraState : uint8_t { psNone, psPen, psMouse };

// The board's user settings. A default-constructed record is all zero/empty, as the program
// starts; DefaultConfigInfo gives the values a settings file without any key yields.
struct TInfo {
    QString DocFolder;
    QString RecFolder;
    bool AskRecName = false;
    QString RecName;
    int32_t ContentsType = 0;
    int32_t VideoDevice = 0;
    int32_t InputType = 0;
    QString VideoProfile;
    int32_t VideoPos = 0;
    int32_t AudioDevice = 0;
    QString AudioProfile;
    int32_t SpotColor = 0;
    int32_t SpotTrans = 0;
    int32_t SpotSize = 0;
    int32_t WarpColor = 0;
    int32_t WarpTrans = 0;
    int32_t NoteColor = 0;
    int32_t PenColor = 0;
    int32_t PenWidth = 0;
    int32_t FPenWidth1 = 0;
    int32_t FPenWidth2 = 0;
    int32_t FPenWidth3 = 0;
    int32_t FPenWidth4 = 0;
    bool UseDual = false;
    int32_t FloatingX = 0;
    int32_t FloatingY = 0;
    QString UserGallery;
    bool ConfirmAllEraser = false;
    bool ConfirmRec = false;
    int32_t ToolPos = 0;
    bool RememberToolPos = false;
    QString LogoFile;
    int32_t LogoPos = 0;
    int32_t LogoTrans = 0;
    QString BGFile;
    int32_t BGTrans = 0;
    int32_t TabletKind = 0;
    bool UsePenOnlyDrawing = false;
    QString SaveNote;
    bool ShowImportMsg = false;
    QString ServerIP;
    int32_t ServerPort = 0;
    bool SaveID = false;
    QString SavedID;
    bool UseDefaultUpdateServer = false;
    int32_t UpdateServerIndex = 0;
    // The maker's update server, a base address ending in "/" (empty: no update check).
    QString BuiltInUpdateServer;
    // The on-screen keyboard program (empty: "onboard").
    QString OskProgram;
    bool UseDVAudio = false;
    int32_t User1PenColor = 0;
    int32_t User2PenColor = 0;
    int32_t User3PenColor = 0;
    int32_t User4PenColor = 0;
    bool MultiPen = false;
    int32_t EraserSize = 0;
    int32_t Language = 0;
    bool ShowCursor = false;
    bool GestureMode = false;
    bool MultiInputMode = false;
};

// Names of the product folder in the user's documents folder and of its subfolders.
inline constexpr const char* ProgramDocFolderName = "Scribora 4";
inline constexpr const char* ProjectFolderName = "Scribora Prj";
inline constexpr const char* ContentsFolderName = "Scribora Contents";
inline constexpr const char* SavedNotesFolderName = "Saved Notes";

// Profile used for video lessons when none (or an empty one) is configured.
inline constexpr const char* DefaultVideoProfile = "Profile 320x240 300K.prx";
inline constexpr const char* DefaultAudioProfile = "Profile 32K Stereo.prx";

// The update server and the keyboard program a settings file without those keys gives.
inline constexpr const char* DefaultUpdateServer = "http://update.vantorix.com/Scribora4/";
inline constexpr const char* DefaultOskProgram = "onboard";

// "Scribora 4" in the user's documents folder, ending in "/".
QString ProgramDocumentsFolder();

// The settings a settings file without any key gives. ProgramFolder is the product folder of
// the documents folder (ending in "/" or not); ScreenWidth places the floating round menu.
TInfo DefaultConfigInfo(const QString& ProgramFolder, int ScreenWidth);

// A stored video profile name as the board uses it: an empty one stands for the default.
QString VideoProfileOrDefault(const QString& Stored);

// Colour tables: 17 Windows colour values (red in the low byte). Lime is $00FF01, not $00FF00:
// $00FF00 is the transparent colour of the colour palette window.
inline constexpr int ColorTableSize = 17;
inline constexpr int AutoPenColorIndex = 16;        // pen table: stands for the automatic colour
inline constexpr int BlackboardNoteColorIndex = 16; // note table: the blackboard's dark green
extern const std::array<uint32_t, ColorTableSize> PenColorTable;
extern const std::array<uint32_t, ColorTableSize> NoteColors;
// Names the options dialog lists for the note colours.
extern const std::array<const char*, ColorTableSize> NoteColorNames;
// Picture names of the colour buttons, parallel to PenColorTable.
extern const std::array<const char*, ColorTableSize> PenColorFaceNames;

// The colour a pen colour index stands for. Index 16 is not the table's $111111 marker but the
// automatic colour, asked of Auto (AutoPenColor by default); an index outside 0..16 gives black.
uint32_t PenColorOfIndex(int Index, const std::function<uint32_t()>& Auto = {});
// The colour of a note colour index; an index outside 0..16 gives the blackboard colour.
uint32_t NoteColorOfIndex(int Index);

// Button picture name tables: one row per picture state, one column per button of the group.
template <size_t Rows, size_t Cols> using TImageNameTable = std::array<std::array<const char*, Cols>, Rows>;

// Rows of the five-row tables.
inline constexpr int imgNormal = 0, imgDown = 1, imgDisable = 2, imgNormal2 = 3, imgOver = 4;
// Rows of the four-row tables (pen widths, eraser sizes).
inline constexpr int img4Normal = 0, img4Down = 1, img4Over = 2, img4Normal2 = 3;

extern const TImageNameTable<4, 10> PenWidthImageNames;
extern const TImageNameTable<5, 9> NoteKindImageNames;
extern const TImageNameTable<5, 7> NoteKindShortImageNames;
extern const TImageNameTable<5, 17> ColorImageNames;
extern const TImageNameTable<5, 10> FigureImageNames;
extern const TImageNameTable<5, 8> FigureShortImageNames;
extern const TImageNameTable<5, 3> EraserImageNames;
extern const TImageNameTable<4, 4> EraserSizeImageNames;
extern const TImageNameTable<5, 7> ZoomImageNames;
extern const TImageNameTable<5, 2> WinModeImageNames;
extern const TImageNameTable<5, 2> SelectImageNames;

// Unit-wide variables, one instance each for the whole program (window thread only).
extern TInfo ConfigInfo;
// The user's private temporary folder and the three work folders of the open document;
// each ends in "/" once set.
extern QString TempFolder;
extern QString WorkFolder;
extern QString SaveFolder;
extern QString CacheFolder;
// Width in pixels of the current pen tool.
extern int32_t CurrPenWidth;
// Media time in seconds of the running recording, stamped into every new event.
extern double CurrMediaPos;
// An anti-aliased painter on the note bitmap for one-off drawing; owned by the renderer.
extern QPainter* BoardGraphics;
