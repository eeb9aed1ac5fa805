// TfrmCanvas: the board window. One class whose methods are spread over one source file per
// feature (rendering, input, strokes, tools, editing, notes, files, shell); this header is
// the one declaration of its components, its state and its message table.
#pragma once

#include "whiteboard/documents/update_thread.h"
#include "whiteboard/model/desktop_drawing.h"
#include "whiteboard/model/event_model.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/render/note_replay.h"
#include "whiteboard/render/smart_figure.h"
#include "whiteboard/render/smooth_pen.h"
#include "whiteboard/render/spline.h"
#include "whiteboard/render/tablet_pen.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/desktop_bar_link.h"

#include <QAction>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLibrary>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

class TfrmCanvas;
class TPngImageButton;
class TNoteCacheFill;
class QFileDialog;
class QTouchEvent;
class TfrmTiffImport;
class TScreenCover;
struct TQWTWideInfo;

// The paint box: shows a part of the note bitmap and hands its events to the board.
class TPaintBox : public QWidget {
    Q_OBJECT
  public:
    TPaintBox(TfrmCanvas* board, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void tabletEvent(QTabletEvent*) override;

  private:
    TfrmCanvas* fBoard;
};

// The scroll box around the paint box; its events pass through the board's window procedure
// (scroll events while recording, touch contacts).
class TScrollBox : public QScrollArea {
    Q_OBJECT
  public:
    TScrollBox(TfrmCanvas* board, QWidget* parent);

  protected:
    bool viewportEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    TfrmCanvas* fBoard;
};

// A plain panel (the board's tool bars and user panels); answers "TPanel" for its class.
class TPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TPanel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;
};

// A picture control of the form library (the tool bars' end pictures, the user panel pictures).
class TImage : public QLabel {
    Q_OBJECT
  public:
    explicit TImage(QWidget* parent = nullptr);
    int Tag = 0;

  signals:
    void OnClick(TImage* sender);

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// One touch contact of a frame, as the system reports it: position in hundredths of a screen
// pixel, the contact's identifier and its flags.
struct TTouchInput {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t dwID = 0;
    uint32_t dwFlags = 0;
};
inline constexpr uint32_t TOUCHEVENTF_MOVE = 0x0001, TOUCHEVENTF_DOWN = 0x0002, TOUCHEVENTF_UP = 0x0004;

// Size of the free eraser in pixels (10, 20 or 30).
extern int32_t CurrEraserSize;

// Tool of the user whose stroke an input slot carries in the extra-user layout.
struct TMultiUserSlot {
    TEventKind Kind = ekNone;
    uint32_t Color = 0;
    int32_t Width = 0;
    bool Active = false;
};

class TfrmCanvas : public QWidget, public TBoardLink, public TDesktopBarLink {
    Q_OBJECT
  public:
    explicit TfrmCanvas(QWidget* parent = nullptr);
    ~TfrmCanvas() override;

    // ---- Message table ------------------------------------------------------------------
    // Handles one window message by number, as the message layer and the board's own windows
    // deliver it; returns true when the board has a handler for the number.
    bool WndProc(uint32_t Msg, uintptr_t WParam, intptr_t LParam, intptr_t* Result = nullptr);

    // ---- Components: drawing surface ----------------------------------------------------
    TScrollBox* ScrollBox1 = nullptr;
    TPaintBox* pb = nullptr;

    // ---- Components: multi-user panels ----------------------------------------------------
    TPanel* pnlMulti = nullptr;
    std::array<TPanel*, 4> pnlUser{};      // pnlUser1..pnlUser4
    std::array<TPanel*, 4> pnlUserSub{};   // pnlUser1Sub..pnlUser4Sub
    std::array<TImage*, 4> ImageUser{};    // Image3..Image6 (clicks Image3Click..Image6Click)
    std::array<TImage*, 4> ImageUserSub{}; // Image8..Image11
    std::array<TPanel*, 3> pnlSection{};   // pnlSection1..pnlSection3
    TPanel* pnlLeftReturnSingle = nullptr;
    TPanel* pnlRightReturnSingle = nullptr;
    std::array<TImage*, 3> imgUserCursor{}; // imgUser1Cursor..imgUser3Cursor

    // ---- Components: tool bars --------------------------------------------------------------
    TPanel* pnlTopBottom = nullptr;
    TImage* img1 = nullptr;
    TImage* Image2 = nullptr;
    TPanel* pnlLeftRight = nullptr;
    TImage* img2 = nullptr;
    TImage* Image1 = nullptr;

    // Top/bottom tool buttons.
    TPngImageButton *btnPaper = nullptr, *btnNoteUp = nullptr, *btnSwapMode = nullptr,
                    *btnSwapModeUp = nullptr, *btnColor = nullptr, *btnColorUp = nullptr, *btnWidth = nullptr,
                    *btnPenWidthUp = nullptr, *btnPenTrans = nullptr, *btnFigure = nullptr,
                    *btnFigureUp = nullptr, *btnEraser = nullptr, *btnEraserUp = nullptr, *btnPrev = nullptr,
                    *btnNext = nullptr, *btnSelect = nullptr, *btnSelUp = nullptr, *btnZoomUp = nullptr,
                    *btnPaperList = nullptr, *btnZoom = nullptr, *btnUndo = nullptr, *btnRedo = nullptr,
                    *btnRec = nullptr, *btnStop = nullptr, *btnViewVideo = nullptr;
    // Left/right tool buttons.
    TPngImageButton *btnPaperLR = nullptr, *btnSwapModeLR = nullptr, *btnColorLR = nullptr,
                    *btnWidthLR = nullptr, *btnPenTransLR = nullptr, *btnFigureLR = nullptr,
                    *btnEraserLR = nullptr, *btnPrevLR = nullptr, *btnNextLR = nullptr,
                    *btnSelectLR = nullptr, *btnPaperListLR = nullptr, *btnZoomLR = nullptr,
                    *btnUndoLR = nullptr, *btnRedoLR = nullptr, *btnRecLR = nullptr, *btnStopLR = nullptr,
                    *btnViewVideoLR = nullptr, *btnNoteUpLR = nullptr, *btnSwapModeUpLR = nullptr,
                    *btnColorUpLR = nullptr, *btnPenWidthUpLR = nullptr, *btnFigureUpLR = nullptr,
                    *btnEraserUpLR = nullptr, *btnSelUpLR = nullptr, *btnZoomUpLR = nullptr;
    // User panel buttons, index k-1 for user k.
    std::array<TPngImageButton*, 4> btnColorUser{}, btnPenWidthUser{}, btnFigureUser{}, btnFigureUserUp{},
        btnEraserUser{}, btnRectEraserUser{};
    TPngImageButton *btnLeftReturnSingle = nullptr, *btnRightReturnSingle = nullptr;

    // Every tool button by its component name (both bars and the user panels).
    TPngImageButton* ButtonByName(const QString& name) const;
    const std::vector<TPngImageButton*>& AllButtons() const { return fButtons; }

    // ---- Components: object menu --------------------------------------------------------------
    QMenu* mnuPopup = nullptr;
    QAction *mnuCut = nullptr, *mnuCopy = nullptr, *mnuPaste = nullptr, *mnuDelete = nullptr,
            *mnuSelectAll = nullptr, *mnuBtF = nullptr, *mnuBF = nullptr, *mnuSB = nullptr, *mnuStB = nullptr,
            *mnuGroup = nullptr, *mnuUngroup = nullptr, *mnuReset = nullptr;

    // ---- Components: main menu -----------------------------------------------------------------
    QMenu* pm1 = nullptr;
    QAction *mnuNew = nullptr, *mnuOpen = nullptr, *mnuSave = nullptr, *mnuSaveas = nullptr,
            *mnuSaveNote = nullptr, *mnuPrintNote = nullptr;
    QMenu* mnuTools = nullptr;
    QAction *mnuVk = nullptr, *mnuSpotlight = nullptr, *mnuWarpScreen = nullptr, *mnuClock = nullptr;
    QMenu* mnuPosition = nullptr;
    QAction *mnuLeft = nullptr, *mnuRight = nullptr, *mnuTop = nullptr, *mnuBottom = nullptr,
            *mnuFloating = nullptr;
    QMenu* mnuMultiUser = nullptr;
    QAction *mnuMultiUser2 = nullptr, *mnuMultiUser3 = nullptr, *mnuMultiUser4 = nullptr;
    QAction *mnuGesture = nullptr, *mnuSwapMode = nullptr, *mnuSendFile = nullptr, *mnuConfig = nullptr;
    QMenu* mnuLanguage = nullptr;
    // The language items by their component name ("mnuKOR" ...); the data of each is its Tag,
    // the language identifier.
    std::vector<QAction*> mnuLanguageItems;
    QAction* mnuClose = nullptr;
    // A language item: stores its language for the next start and says so.
    void mnuKORClick(QAction* Item);

    // ---- Components: timers ---------------------------------------------------------------------
    QTimer* tmrBtn = nullptr;      // 300 ms: long press on tool buttons
    QTimer* tmrRec = nullptr;      // 1000 ms: redraws the recording time box
    QTimer* tmrGesture = nullptr;  // 1000 ms: input lock-out after a swipe page change
    QTimer* tmrGesture2 = nullptr; // 300 ms at creation, 500 ms when armed: end of a gesture path
    QTimer* tmrPlayer1 = nullptr;  // 1000 ms: looking for the lesson player
    QTimer* tmrPlayer2 = nullptr;  // 1000 ms

    // ---- Components: dialogs (created when used) -----------------------------------------------
    QPointer<QFileDialog> dlgOpen, dlgSave, dlgOpenPic;

    // ---- Public fields ----------------------------------------------------------------------
    QImage MemBMP;  // the note bitmap that strokes are drawn into
    QImage BackBmp; // the picture under the strokes, for erasing
    TTabletPen TabletPen;
    // The board's handle in the message layer (0 while other programs cannot reach it).
    uint32_t WindowHandle = 0;
    // The project file named on the command line; opened at the end of the first showing.
    QString StartupProject;

    // ---- Properties ---------------------------------------------------------------------------
    TEventKind EventKind() const { return fTool.FEventKind; }
    TToolPosition ToolPosition() const override { return fToolBars.FToolPosition; }
    int32_t CurrNote() const override { return fNotes.FCurrNote; }
    TClassState ClassState() const { return fShell.FClassState; }
    uint32_t PenColor() const { return fTool.FPenColor; }
    TRecState RecState() const override { return fRecording.FRecState; }
    TPenTransparency PenTrans() const { return fTool.FPenTrans; }
    float BGScale() const override { return fZoom.FBGScale; }
    uint32_t User1PenColor() const { return fUsers.FUser1PenColor; }
    uint32_t User2PenColor() const { return fUsers.FUser2PenColor; }
    uint32_t User3PenColor() const { return fUsers.FUser3PenColor; }
    uint32_t User4PenColor() const { return fUsers.FUser4PenColor; }
    // True until the first showing has finished.
    bool FirstShow() const override { return fShell.FirstShow; }
    void BoardMenuItemClick(const QString& ItemName) override;
    bool BoardMenuItemEnabled(const QString& ItemName) const override;
    void FloatPaletteChosen(int Action, int Tag) override;
    bool FloatPaletteActionAvailable(int Action, int Tag) const override;
    int BottomBarHeight() const override;
    // The spotlight and the screen curtain: shown over the drawing area, one at a time.
    void mnuSpotlightClick();
    void mnuWarpScreenClick();
    // Lays a cover over the drawing area by the tool position (Prop1Left: its second button pair).
    void PlaceCover(TScreenCover* Cover, int Prop1Left);
    // Enables or greys the spotlight and curtain items of the board and of the round tool bar.
    void EnableCoverItems(bool On);
    // Creates the seven floating palettes and the round tool bar once (the board's first showing).
    void CreateFloatingWindows();
    // The board size the note data was made for.
    int32_t OldFormWidth() const { return fShell.OldFormWidth; }
    int32_t OldFormHeight() const { return fShell.OldFormHeight; }
    // A mouse press is drawing (or a press over the object menu is pending its release).
    bool bMouseDrawing() const { return fInput.bMouseDrawing; }
    // Selection tracker under the pointer (1..11, 10 the move area), -1 none.
    int32_t trNum() const { return fSelection.trNum; }
    bool SelCaptured() const { return fShell.SelCaptured; }
    bool ViewPreviewVideo() const { return fRecording.ViewPreviewVideo; }
    // The recording clock runs (a lesson or screen recording is being timed).
    bool RecClockRunning() const { return fRecording.FTimerID != 0; }
    // The ClassState write accessor: note drawing, desktop mode (whose tool bar takes the
    // desktop style, the Tag of btnSwapMode) or presentation drawing.
    void SetClassState(TClassState Value);

    // ---- What the features show of their state (read only) ---------------------------------------
    int PaintBoxCursor() const { return fTool.PaintBoxCursor; }
    TToolPosition PrevToolPosition() const { return fToolBars.PrevToolPosition; }
    const std::array<TEventKind, 4>& UserKinds() const { return fUsers.UserKinds; }
    const std::array<int, 4>& UserPenWidths() const { return fUsers.UserPenWidths; }
    const std::array<QRect, 4>& UserAreaRects() const { return fUsers.UserAreaRects; }
    const std::array<QRect, 24>& UserButtonRects() const { return fUsers.UserButtonRects; }
    const QRect& NoteRect() const { return fZoom.NoteRect; }
    const std::array<int32_t, kSlotCount>& VTouchIndex() const { return fInput.VTouchIndex; }
    // Where the current press of slot 0 went down and where it is now (page coordinates).
    QPoint SlotDownPt() const { return fStrokes.SlotDownPts[0]; }
    QPoint SlotLastPt() const { return fStrokes.SlotLastPts[0]; }
    QPoint LastErasePt() const { return fStrokes.LastErasePt; }
    // Selection: the object under the last press, the drag in progress, its trackers and outlines.
    const TEventMaster* TempSelObj() const { return fSelection.TempSelObj; }
    TAppDragMode DragMode() const { return fSelection.FDragMode; }
    int32_t OnSelNum() const { return fSelection.OnSelNum; }
    const std::array<QRectF, 11>& Trackers() const { return fSelection.Trackers; }
    float RotateAngle() const { return fSelection.RotateAngle; }
    float RotateAngle2() const { return fSelection.RotateAngle2; }
    const std::vector<QPolygon>& DragOutlines() const { return fSelection.DragOutlines; }

    // ---- Input slots --------------------------------------------------------------------------
    // The event lists of all ten slots and the program-wide lists (selection, undo, redo).
    TEventModel& Events() override { return *fEvents; }
    const TEventModel& Events() const { return *fEvents; }

    // What the board's own windows ask of it (TBoardLink).
    const QImage& NoteBitmap() const override { return MemBMP; }
    QScrollArea* NoteScrollArea() const override;
    void RepaintNoteView() override;
    void ScrollNoteTo(int H, int V) override;
    QWidget* BoardWindow() override { return this; }
    void PopoutMenuChosen(int MenuKind, int Tag) override;
    bool PopoutChoiceAvailable(int MenuKind, int Tag) const override;

    // ---- Rendering ----------------------------------------------------------------------------
    void CreateMemBmp();
    void CreateSlotPens();
    void UpdateCanvas(bool Redraw, bool Refresh);
    void RefreshRect(const QRect& R);
    void pbPaint(QPainter& Canvas, const QRect& Dirty);
    void DrawBS();
    void DrawBackground(QImage& Bmp, const TEventMaster& EM);
    void DrawObject(const TEventMaster& EM, QImage& Bmp, int NoteIndex);
    void DrawLogo(QImage& Bmp);
    void DrawBGFile(QImage& Bmp);
    // The end dot of a replayed stroke; Transform is the stroke's own (rotation about its centre).
    void DrawDetailDot(QImage& Bmp, int X, int Y, const TEventDetail& ED, const QTransform& Transform = {});
    void DrawPenDot(QImage& Bmp, int X, int Y);
    // The eraser line from LastErasePt to (X, Y): one Width x Height rectangle per Bresenham
    // step, added to Path when one is given, else restored from BackBmp (also on screen with ToScreen).
    void EraseLine(int X, int Y, std::vector<QPoint>& Points, bool ToScreen, QPainterPath* Path, int Height,
                   int Width);

    // Scroll positions of the scroll box (along the width and along the height).
    int HScrollPos() const override;
    int VScrollPos() const override;

    // ---- Life cycle (the shell's part of the board window) --------------------------------------
    // Reads the settings and chooses the language (while the window is created).
    void FormCreate();
    // The first showing: note bitmap, renderers, touch slots, an empty note.
    void FormShow();
    // The close question: false keeps the board open (a modified document whose save is cancelled).
    bool FormCloseQuery();
    // The close: everything the first showing started is released and the settings written back.
    void FormClose();
    void ReleaseAll();
    // The main and object menus' captions from the text catalogue.
    void ApplyMenuCaptions();
    void ResetTouchIndex();
    // The capture device lists and engine of lesson recording (filled by the recording feature).
    void EnumCaptureDevices();
    // The tool position of the settings at the first showing.
    void StartToolPosition();
    // The screen recording library beside the program and its four entry points.
    struct TFramecast {
        using TStartEnc = int32_t (*)(const char*, int32_t);
        using TVoidEntry = void (*)();
        std::unique_ptr<QLibrary> Lib;
        TStartEnc StartEnc = nullptr;
        TVoidEntry EndEnc = nullptr, PauseEnc = nullptr, ResumeEnc = nullptr;
    };
    void LoadFramecast();
    const TFramecast& Framecast() const { return fShell.Framecast; }
    // The default printer before the board made its virtual printer the default ('' when it was).
    // The running second-generation pointer program's window (0 when none was found at start).
    uintptr_t DriverHandle() const { return fShell.DriverHandle; }
    // The board's bounds on a screen of the given size (the whole virtual desktop's width with
    // two screens and UseDual); and the screen size in force (the last display change's).
    QRect BoardBounds(QSize Screen) const;
    QSize DisplaySize() const;
    // The screen size as the system last reported it (its display-change notice).
    void SetDisplaySize(QSize Size) { fShell.DisplaySize = Size; }
    // Connects the system's screen and activation changes to the board's message handlers.
    void ConnectSystemNotices();

    // ---- Class state, window modes and task bar -------------------------------------------------
    void btnSwapModeClick(); // also btnSwapModeLRClick
    void SetWindowMode(int Kind);
    void btnSwapModeUpLRClick();
    void CloseSpotAndWarp();
    // The options dialog: open, edit, apply.
    void mnuConfigClick();
    // Rebuilds the note cache after a change of the note look (with a progress window past 5 notes).
    void RebuildNoteCacheForLook();
    // Places the tool bars of the current position on the board as it now is.
    void PlaceToolBars();

    // ---- Shell services the board relies on --------------------------------------------------
    int DisplayMsg(const QString& Msg, int DlgType, int ButtonType) override;
    void SetFormFloat();
    void UnSetFormFloat();

    // ---- Message handlers (message table) -----------------------------------------------------
    void WMActivate(uintptr_t WParam);
    void WMActivateApp(uintptr_t WParam);
    intptr_t WMCopyData(uintptr_t WParam, intptr_t LParam);
    void WMDisplayChange(uintptr_t WParam, intptr_t LParam);
    void WMTouch(uintptr_t WParam, intptr_t LParam);
    void WMPlayerClosed();
    void WMUpdateAccepted(uintptr_t WParam, intptr_t LParam);
    void WMServerListReady();
    void WMPointerPen(int Contact, uintptr_t WParam, intptr_t LParam); // WMPointerPen0..WMPointerPen9
    void WMPointerPenOn();
    void WMPointerPenOff();
    void WMGesturePoint(uintptr_t WParam);
    intptr_t WMPointerRegister(uintptr_t WParam, intptr_t LParam);
    void WMCloseRequest();

    // ---- Update check ---------------------------------------------------------------------------
    // Starts a check as the settings say; while one runs, it starts once that one has ended.
    void StartUpdateCheck();
    // A check's thread has ended: a check asked for meanwhile starts now.
    void UpdateCheckEnded();
    // True while a check (its list run or its full run) is under way.
    bool UpdateCheckRunning() const;
    // Ends a running check at its next step and waits for it (the board is going away).
    void StopUpdateCheck();
    bool NewVersionFound() const { return fUpdate.NewVersionFound; }
    QString ActiveUpdateServer() const { return fUpdate.ActiveUpdateServer; }
    // At close, after an accepted update: the updater beside the program, given "1" and the server.
    void StartUpdater();
    // A full check found another version: note it and ask the user (Messages 157); true on Yes.
    bool AskForUpdate();
    // Starts one run of the check on Server (a list-only run or a full one).
    void RunUpdateThread(bool ListOnly, const QString& Server);

    // Re-fits the open project to a new screen size (notes, strokes and pictures).
    void RescaleToDisplay();
    // Hides the undo and redo buttons and closes their gap (at the first showing).
    void HideUndoButtons();

    // Closes the floating palettes (note, colour, pen, figure, eraser, recording and zoom),
    // leaving the round main menu.
    void CloseFloatingPalettes();

    // ---- Input: paint box, gestures, scroll box (coordinates are page coordinates) ---------------
    void pbMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, Qt::MouseButtons Held, int X, int Y,
                     bool Touch = false);
    void pbMouseMove(Qt::MouseButtons Held, Qt::KeyboardModifiers Shift, int X, int Y, bool Touch = false);
    // X = Y = -1 stands for the latest point of slot 0.
    void pbMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Touch = false);
    void pbGesture(int GestureID);
    void pbDragDrop(const QString& Folder, const QString& Caption, int X, int Y);
    bool isGesture(int X, int Y, int TouchIndex);
    void AddSelGroupedEM(TEventMaster* EM);
    void AddRect_Move(int X, int Y);
    void mnuGestureClick();
    uint8_t DominantDirection() const;
    // The direction (1..4) most of a gesture's steps took, entry 0 not counted; 0 when the
    // other codes are as frequent.
    static uint8_t DominantDirection(std::span<const uint8_t> Dirs);
    void tmrGestureTimer();
    void tmrGesture2Timer();
    void AddScrollEvent();
    void RegisterBoardTouch();

    // ---- Pointer-program pens and touch ---------------------------------------------------------
    void PointerPenSingle(const QPoint& Point, int Action, int Slot);
    void PointerPenMulti(const QPoint& Point, int Action, int Slot);
    void PointerPenPanelPress(const QPoint& ScreenPt);
    // One frame of touch contacts (positions in hundredths of a screen pixel).
    void TouchFrame(const std::vector<TTouchInput>& Inputs);
    uint32_t UserPenColor(int User) const;

    // ---- Stroke builders -----------------------------------------------------------------------
    void FreePenDown(int X, int Y, uint32_t Color, int Width, int Slot, TEventKind Kind);
    void FreePenMove(int X, int Y, int Slot, TEventKind Kind);
    void FreePenUp(int X, int Y, int Width, int Slot, TEventKind Kind);
    void BrushDown(int X, int Y, uint32_t Color, int Width, int Slot, TEventKind Kind);
    void BrushMove(int X, int Y, int Slot, TEventKind Kind);
    void BrushUp(int X, int Y, int Width, int Slot, TEventKind Kind);
    void FigureDown(int X, int Y, int Slot, TEventKind Kind);
    void FigureMove(int X, int Y, int Slot, TEventKind Kind);
    // False when no figure was made (a line or arrow shorter than the minimum).
    bool FigureUp(int X, int Y, uint32_t Color, int Width, int Slot, TEventKind Kind);
    void CreateFigure(TEventKind Kind, uint32_t Color, int Width, int Slot);
    void FreeEraserDown(int X, int Y, int Slot, TEventKind Kind);
    void FreeEraserMove(int X, int Y, int Slot, TEventKind Kind);
    void FreeEraserUp(int X, int Y, int Slot, TEventKind Kind);
    void DrawHighlightStroke(const TEventDetail& Detail, int Slot);
    void RecognizeSmartFigure();

    // ==== Tools, tool bars, extra-user panels and zoom: declarations of that feature go here ====
    // ---- Tool state (every change brings cursor, faces, palettes and centre picture in line) ----
    void SetEventKind(TEventKind Value);
    void SetPenColor(uint32_t Value);
    void SetPenTrans(TPenTransparency Value);
    void ChangePenKind(int Kind) override; // 1..10: free pen, brush, line, rectangle, ... smart figure
    void ChangeEraser(int Kind) override;  // 1 erase all, 2 object eraser, 3 region eraser
    void SetSelect(int Kind) override;     // 1 select, 2 move all
    void ChangePenWidthRes();              // shows CurrPenWidth on the width buttons
    void btnFigureClick(TPngImageButton* Sender = nullptr);

    // ---- Tool bars and pop-out menus ------------------------------------------------------------
    void btnPaperMouseDown(TPngImageButton* Sender, Qt::MouseButton Button);
    void btnPaperMouseUp(TPngImageButton* Sender, Qt::MouseButton Button);
    void tmrBtnTimer();
    void btnNoteUpClick(TPngImageButton* Sender);
    void btnNoteUpLRClick();
    void btnColorUpLRClick();
    void btnFigureUpLRClick();
    void btnEraserUpLRClick();
    void btnSelUpLRClick();
    void btnZoomUpLRClick();
    void btnPenWidthUpClick(TPngImageButton* Sender);
    void btnPenTransClick();
    void btnSelectClick(TPngImageButton* Sender);
    void btnZoomClick(TPngImageButton* Sender);
    void btnEraserClick(TPngImageButton* Sender);
    void img1Click();
    void ImageUserClick(int User); // Image3Click..Image6Click: users 1..4
    void btnLeftReturnSingleClick();
    void ChangeUpBtnRes();
    void ApplyButtonHints();
    // The pop-out menu window of user 1..4 (user 1's is the tool bars' TfrmMenu).
    class TPopoutMenu* UserMenu(int User);
    class TPopoutMenu* Menu(); // the tool bars' menu, TfrmMenu

    // ---- Tool position (where the bars are) -----------------------------------------------------
    void SetToolPosition(TToolPosition Value);
    void LayoutToolBars();
    void mnuPositionClick(TToolPosition Value); // mnuBottom, mnuTop, mnuLeft, mnuRight, mnuFloating
    void mnuMultiUserClick(int Users);          // mnuMultiUser2..4
    // Applies the tools of the settings at the first showing: cursors, colour, width, position.
    void ApplyToolStart();

    // ---- Extra-user panels --------------------------------------------------------------------------
    void SetUserPenColor(int User, uint32_t Value);
    void ChangeMultiPenKind(TPngImageButton* Btn, int Kind, int SelectorKind);
    void ChangeUserPenWidthRes(TPngImageButton* Btn, int iPenWidth);
    void ChangeMultiUserEraser(TPngImageButton* Btn, int Kind, int SelectorKind);
    void btnColorUserUpClick(int User);
    void btnPenWidthUserClick(int User);
    void btnFigureUserClick(int User); // also the figure arrow btnFigureUser<k>Up
    void btnEraserUser1Click(TPngImageButton* Sender);
    void btnRectEraserUserClick(int User);
    void CloseUserMenu(int User);
    // A pointer-pen press over a pop-out menu window of the class MenuClass.
    void PointerPenMenuPress(const QString& MenuClass, const QPoint& ScreenPt);

    // ---- Zoom -------------------------------------------------------------------------------------
    void SetZoom(int Kind) override; // 1 in, 2 out, 3 zoom-rectangle tool, 4..7 scale 1, 2, 3, 4
    void SetBGScale(float Value);
    bool IsCorrectZoom(float Scale);
    // A note of size Base can be shown at Scale: a finite, positive scale whose bitmap stays
    // within the memory budget and can be had from the system.
    static bool IsCorrectZoom(float Scale, QSize Base);
    void ApplyZoom();
    void RecordZoom();
    void ShowNavigator();
    void FreeNavigator();
    void EnableZoomLayoutItems(bool On);
    class TfrmNavi* Navigator() const;
    // Largest note bitmap a zoom may make (bytes).
    static constexpr qint64 kZoomMemoryBudget = qint64(256) * 1024 * 1024;

  private:
    void InitTools();
    void ConnectToolButtons();
    void LoadDefaultFaces();
    void LayoutUserPanels();
    void ShowMenuAt(class TPopoutMenu* M, int Kind, QPoint BoardPt);
    void OpenUserMenu(int User, TPngImageButton* Btn, int Kind);
    void ResetFigureFaces();
    void ResetEraserFaces();
    void ResetZoomFaces();
    void ResetSelectFaces();
    void SetPaintBoxCursor(int Cursor);
    void LoadCentrePicture(const QString& Name);
    void RunEraseAll();
    bool ResizeNoteBitmap(int W, int H);
    void PlaceNavigator();
    std::array<QPointer<QWidget>, 4> fUserMenus;
    QPointer<QWidget> fNavigator;

  public:
    // ==== (end of tools block) ====

    // ==== Selection, editing, clipboard, undo and redo: declarations of that feature go here ====
    // ---- Selection and hit testing (page coordinates) ---------------------------------------------
    // Tracker under the point (1..11, 10 the move area) or -1; also sets the paint box's cursor.
    int TrackerAt(int X, int Y);
    // Topmost visible drawable object of the current note under the point, or null.
    TEventMaster* ObjectAt(int X, int Y);
    // Appends every object of the current note that the free eraser's square at (X, Y) touches.
    void ObjectsUnderEraser(int X, int Y, std::vector<TEventMaster*>& Hits);
    // Selects (Select) or erases every object that the rectangle P1-P2 touches.
    void SelectOrEraseInRect(QPoint P1, QPoint P2, bool Select);
    void ClearSelObjs();
    void mnuSelectAllClick();
    // Lays out the selection frame and its trackers (the rectangles TrackerAt tests).
    void LayoutSelection();
    // Paints the selection frame and trackers over the paint box.
    void DrawSelection(QPainter& Canvas);
    // Shows (or, drawn a second time, removes) the outline of the dragged selection.
    void DrawDragOutline();
    // The master lies on the current note (its picture name is the current NoteList line).
    bool IsOnCurrentNote(const TEventMaster& EM) const;

    // ---- Move, resize and rotate --------------------------------------------------------------------
    void MoveTrack(int X, int Y);
    void ResizeTrack(int X, int Y);
    void RotateTrack(int X, int Y);
    void EndMove(int X, int Y);
    void EndResize(int X, int Y);
    void EndRotate(int X, int Y);
    void ResizeTopLeft(int X, int Y);
    void ResizeTopRight(int X, int Y);
    void ResizeBottomRight(int X, int Y);
    void ResizeBottomLeft(int X, int Y);
    void SaveSelectionCorners();
    // Appends a snapshot master of Kind to slot 0 and one modify record per visible object.
    void AddModifyEvents(TEventKind Kind);
    void SelectMoveAllObjects();
    void MoveAllTo(int X, int Y, bool Final);
    // Note <-> page conversions with the detail's note size; false (and no change of the
    // result) when the note or the page has no size.
    bool NoteToPage(const TEventDetail& ED, QPoint P, QPoint& Result) const;
    bool NoteToPageF(const TEventDetail& ED, QPointF P, QPointF& Result) const;
    bool PageToNote(const TEventDetail& ED, QPoint P, QPoint& Result) const;
    bool PageToNoteF(const TEventDetail& ED, QPointF P, QPointF& Result) const;

    // ---- Clipboard, grouping, z-order, delete and erase all ------------------------------------------
    void mnuPopupPopup();
    void mnuCopyClick();
    void mnuCutClick();
    void CopySelection(bool Cut);
    void mnuPasteClick();
    void mnuDeleteClick();
    void mnuGroupClick();
    void mnuUngroupClick();
    void mnuBtFClick();
    void mnuBFClick();
    void mnuSBClick();
    void mnuStBClick();
    void mnuResetClick();
    void DeleteObjectAt(int X, int Y);
    // Erases every object of the current note except pictures.
    void EraseAll();
    // Erases the objects whose start point (note coordinates) lies in DestR.
    void EraseAll(const QRect& DestR);
    // Erases every object of the current note, pictures included.
    void EraseAllAddBG();
    // Asks before erasing everything when the settings say so; true to go on.
    bool ConfirmEraseAll();
    void ClearCopyObjs();
    void ClearDrawObj();
    void ClearList();
    // Captions of the object menu from the text catalogue.
    void ApplyPopupCaptions();

    // ---- Undo and redo ----------------------------------------------------------------------------
    void btnUndoClick();
    // One undo (true) or redo (false) step.
    void StepUndoRedo(bool Undo);
    void btnRedoClick();
    void UndoRedoClear();
    void EnableRedoButtons(bool On);
    // Told when the redo buttons change state (the floating figure palette's redo button).

    // ---- Editing state -------------------------------------------------------------------------------
    // One entry of the board's own clipboard: a field copy of a master and, while it exists,
    // the master it was taken from (whose detail and points a paste copies).
    struct TCopiedMaster {
        TEventMaster EM;
        const TEventMaster* Source = nullptr;
    };
    const std::vector<TCopiedMaster>& CopyList() const { return fClipboard.CopyList; }

  private:
    void ConnectEditCommands();
    void EditMastersRemoved(const std::vector<const TEventMaster*>& Removed);
    void ToggleOutline(const QPolygon& Outline);
    void PaintDragOutlines(QPainter& Canvas);
    void DrawObjectTrackers(QPainter& G, const TSelEMInfo& Entry);
    void DrawGroupTrackers(QPainter& G);
    void ForgetUndoEntries(const TEventMaster* EM);
    void EraseKinds(bool Pictures, const QRect* DestR);
    int LastNoteIndexOfSlot0() const;
    int FirstDrawableNoteIndexOfSlot0() const;

  public:
    // ==== (end of selection block) ====

    // ==== Notes, documents and archives: declarations of that feature go here ====
    // ---- Notes and papers ----------------------------------------------------------------------
    // Empties the document; with a file name only ties it to that file (opening), without one
    // makes a new project with one plain note.
    void PrepareNew(const QString& FileName = QString()) override;
    // Moves the old document's work, save and cache folders aside and deletes them behind.
    void DiscardWorkFolders();
    // Appends a note of paper kind 1..6 after the current note and shows it.
    void LoadNote(uint32_t Kind);
    // The CurrNote write accessor: makes a note current (the caller loads its picture).
    void SetCurrNote(int32_t Value) override;
    // Shows the current note from its cache picture (the argument is not used).
    void LoadCurrNote(int FromImport = 0) override;
    // Puts the current note on the board: its cache picture Cached, or when that is null, the note
    // drawn at once from its paper and its objects (Paper when given, else read from its file).
    void ShowCurrNote(const QImage& Cached, const QImage& Paper = QImage());
    // Stores MemBMP as note iNote's cache picture.
    void MemBmpToCache(int iNote);
    // Inserts a note named Name after the current note with MemBMP as its cache picture.
    void InsertNoteAfterCurrent(const QImage& Bmp, const QString& Name);
    // Redraws every note's cache picture from its paper and the event lists.
    void RebuildNoteCache(bool ShowProgress);
    // Makes a fresh cache folder for the notes and the fill of their cache pictures on worker
    // threads from Snapshot (the records as opened, the workers' own copy); ResumeNoteCacheFill
    // starts it (after the shown note is drawn). The board stays usable while it runs.
    void StartNoteCacheFill(std::unique_ptr<TEventModel> Snapshot);
    // Moves the cache pictures the workers have finished into place (window thread).
    void TakeFilledNotes();
    // Waits until the fill has made every cache picture and takes them.
    void FinishNoteCacheFill();
    // Stops the fill and joins its threads; resuming fills the notes it had not done yet.
    void PauseNoteCacheFill();
    void ResumeNoteCacheFill();
    // Whether the fill's workers are still running.
    bool NoteCacheFilling() const;
    // Pauses the fill for a scope (a save), resuming it at the end.
    class TNoteCacheFillPause {
      public:
        explicit TNoteCacheFillPause(TfrmCanvas& Board) : FBoard(Board) { FBoard.PauseNoteCacheFill(); }
        ~TNoteCacheFillPause() { FBoard.ResumeNoteCacheFill(); }
        TNoteCacheFillPause(const TNoteCacheFillPause&) = delete;
        TNoteCacheFillPause& operator=(const TNoteCacheFillPause&) = delete;

      private:
        TfrmCanvas& FBoard;
    };
    // 0-based index of the first NoteList line equal to Name, or -1.
    int FindNoteIndex(const QString& Name) const;
    void btnPaperClick();
    void btnPaperListClick();
    // Appends a note change event for the current note to slot 0.
    void AddNoteChangeEvent();
    // Enables note expansion and the select faces as the current note's kind allows.
    void ApplyNoteKindRule(const QString& NoteName);
    // Picks picture files and makes them new notes or inserted pictures.
    void LoadImage();
    // Replaces the current note's paper by a picture and erases the note's objects.
    void ChangeBackground(const QString& FileName);
    void ScaleRectToBitmap(const QImage& Bmp, const TRectF& R, TRectF& Q, int BoardHeight,
                           int BoardWidth) const;
    void OpenClipart();
    // The clip-art picture the picture tool places at its next press (the gallery's choice).
    void SetClipArt(const QString& FileName) { fNotes.strClipArt = FileName; }
    // Repaints the paper of every plain note with the current note colour and background.
    void RepaintPlainNotes();
    // The page number over the paint box (drawn by pbPaint) and its removal.
    void WriteCurrPaper(QPainter& Canvas);
    void RemoveCurrPaper();
    // Connects the main menu's document items (once, at the first showing).
    void ConnectDocumentCommands();
    // The "Save" item of the tool position's menu (the board's or the floating main menu's).
    void SetSaveItemEnabled(bool On);
    // Enables both "Save" items (the board's and the floating main menu's) after a change.
    void EnableSaveItems() override;
    // The paint box and the scroll bars follow the note bitmap's size.
    void FitPaintBoxToNote();
    // Shows an operation's error in the board's message box.
    void ShowOperationError(const std::exception& E);
    // Runs a file dialog (or the test answerer); the chosen files, empty when cancelled.
    QStringList RunFileDialog(QFileDialog* Dlg);

    // ---- Project and lesson archives -----------------------------------------------------------
    // Writes the document to FileName (iType 0 project, 1 lesson). The archive replaces FileName
    // only once complete; a failure keeps the old file, is told to the user and gives false.
    bool SaveDoc(const QString& FileName, int iType);
    bool SaveProjectAs(const QString& Title);
    bool ConfirmSave(bool ConfirmClose);
    void mnuNewClick();
    void mnuOpenClick();
    void mnuSaveClick();
    void mnuSaveasClick();
    // "Save": to the file the document is tied to, else through the save dialog; true when saved.
    bool SaveToOwnFile();
    void SaveEMFiles(const QString& FileName, int Slot);
    void SaveFreePtsFiles(int Slot);
    void SaveEDFiles(int Slot);
    void SaveModifyEventFile(int Slot);
    void SaveErasePtsFile(int Slot);
    void SaveEDSubFiles(int Slot);
    void SaveProjectHeader();
    void SaveLessonHeader(int iType);
    // The encoded QWP.dat of the document as it stands, and the lesson header's fields that the
    // board gives at a save (all but the media's length).
    QByteArray ProjectHeaderBytes();
    void CompleteLessonHeader(TQWTWideInfo& Info);
    // The HTML5 replay files of a lesson, written into SaveFolder (the lesson page feature).
    void MakeHtml5();
    // Progress of the archive operations (kinds of vx::ZipProgressKind).
    void ZipProgress(int ProgrType, const QString& FileName, int64_t FileSize);

    // Opens a project archive; true when it was opened.
    bool LoadDoc(const QString& FileName);
    bool CheckDocVersion(const QString& FileName, QString& ConvertedName);
    void ExtractDoc(const QString& FileName);
    void LoadEMFiles();
    void LoadEMFiles432();
    void LoadEDFiles();
    void LoadFreePtsFiles();
    void LoadModifyEventFiles();
    void LoadErasePtsFiles();
    void LoadEDSubFiles();
    void FitDetailsToBoard();
    // Fits the objects of each model to the board as the opened notes' pictures tell (the sizes
    // of Known, by picture name, are not read again).
    void FitDetailsToBoard(std::initializer_list<TEventModel*> Models,
                           const QHash<QString, QSize>& Known = {});
    void ConvertOldDoc(const QString& FileName, QString& ConvertedName);

    // Answers the board's file dialogs in tests (returns the chosen files; empty: cancelled).
    static std::function<QStringList(QFileDialog*)> FileDialogAnswerer;
    // A save, an open or a hand-over is running. None of them is entered while another runs;
    // a hand-over that arrives meanwhile waits (the newest is kept) and is taken up afterwards.
    bool DocumentBusy() const { return fDocument.FSaving || fDocument.FOpening || fDocument.FHandingOver; }
    // A handed-over project waiting for the running document operation ('' when none).
    const QString& PendingHandOver() const { return fDocument.FPendingHandOver; }
    // Marks a save, open or hand-over for its scope; at its end a waiting hand-over is taken up.
    class TDocumentOperation {
      public:
        TDocumentOperation(TfrmCanvas& Board, bool& Flag);
        ~TDocumentOperation();
        TDocumentOperation(const TDocumentOperation&) = delete;
        TDocumentOperation& operator=(const TDocumentOperation&) = delete;

      private:
        TfrmCanvas& FBoard;
        bool& FFlag;
    };
    // A project handed over by a second start: asks about unsaved work, then opens it; while
    // another document operation runs, it waits.
    void HandOverProject(const QString& Path);
    // A new note's picture of the paper kind at the board's size (the background file for plain
    // notes); and the kind a note's file name tells.
    QImage EmptyNotePicture(uint32_t Kind);
    static uint32_t NoteKindOfName(const QString& NoteName);
    // ==== (end of notes block) ====

    // ---- Notes, pictures and zoom used by the input -------------------------------------------------
    void AddClipArt(QPoint At);
    void AddImageFile(int X, int Y, const QString& FileName);
    void btnNextMouseUp() override;
    void btnPrevMouseUp() override;
    void ZoomToRect();

    // ==== Clip-art browser, desktop capture and contents server: declarations of that feature go here ====
    // ---- Clip-art browser (the board's side) -------------------------------------------------------
    // Creates the clip-art browser once; from then on the paint box takes its dragged thumbnails.
    void CreateGallery();
    class TfrmGallery* Gallery() const;
    // What the browser asks of the board (TBoardLink).
    void PlaceClipArt(const QString& FileName, int X, int Y) override;
    void SetClipArtBackground(const QString& FileName) override;
    void ClipArtBrowserClosed() override;

    // ---- Desktop capture ------------------------------------------------------------------------------
    // The whole capture, called by the desktop tool bar's capture buttons: the board and its
    // windows step aside, the desktop with Drawing (what was drawn on it) painted over it becomes
    // the note after the current one, and the board returns to note drawing. Drawing is emptied
    // when the capture was taken. bDrawPen (the tool bar's style) changes nothing.
    void DoCapture(bool bDrawPen, TDesktopDrawing& Drawing);
    // Takes the desktop into MemBMP with the grey frame band and keeps it in the work folder;
    // the file's name, or "" when anything failed.
    QString DesktopCapture();

    // ---- Desktop tool bar (TDesktopBarLink) ------------------------------------------------------
    uint32_t BoardPenColor() const override { return PenColor(); }
    void SetBoardPenColor(uint32_t Value) override { SetPenColor(Value); }
    void BoardPenWidthChanged() override { ChangePenWidthRes(); }
    void CaptureDesktop(bool bDrawPen, TDesktopDrawing& Drawing) override { DoCapture(bDrawPen, Drawing); }
    void InsertCapturedPicture(const QString& FileName) override;
    void BackToBoard() override { SetClassState(csNoteDraw); }
    int BoardMessage(const QString& Msg, int DlgType, int ButtonType) override {
        return DisplayMsg(Msg, DlgType, ButtonType);
    }
    uintptr_t BoardHandle() const override { return WindowHandle; }
    // The desktop tool bar of this desktop mode, made anew each time (fresh desktop drawing).
    class TfrmWinMode* NewDesktopBar();

    // ---- Contents server ---------------------------------------------------------------------------
    // "Upload contents": the remote transmission window, modal.
    void mnuSendFileClick();

  private:
    void PaintDesktopDrawing(const TDesktopDrawing& Drawing);
    // Where DoCapture moved the board window or the floating main palette out of sight.
    struct TCaptureState {
        QPointer<QWidget> MovedWindow;
        int MovedLeft = 0;
        bool GalleryWasOpen = false; // the browser was open when the capture began
    } fCapture;

  public:
    // ==== (end of clip-art, capture and contents block) ====

    // ---- Documents in and out ----
    // The document command: a picture goes to the virtual printer, a PDF document through the
    // page-range dialog straight into new notes, anything else opens in its own program.
    void DocumentPrint();
    // Prints a picture on the virtual printer; false (the user is told) when the printer is not
    // installed or the picture cannot be printed.
    bool PrintPictureToVirtualPrinter(const QString& FileName);
    // A page picture as a new last note (in the work folder, and with the logo in the cache);
    // NoteName becomes its note file name, which no other note has.
    void AddImportedPage(const QString& FileName, QString& NoteName);
    // A note made from a page ahead of time (work and cache pictures under MadeName) takes its
    // place as a new last note, named as AddImportedPage names it.
    void AdoptImportedNote(const QString& MadeName, QString& NoteName);
    // The configured logo picture (null when none).
    QImage LogoPicture() const;
    // The TIFF import window, made at the first print job and hidden between jobs.
    TfrmTiffImport* TiffImportWindow();
    QPointer<TfrmTiffImport> frmTiffImport;
    // What the TIFF import window asks of the board (TBoardLink).
    void BeginPageImport() override;
    void DrawNoteLogo(QImage& Bmp) override;
    void RecordNoteChange(const QString& NoteFile) override;
    void EndPageImport(int FirstNew) override;
    // The print command: the chosen notes, each as a print job of one page.
    void mnuPrintNoteClick();
    // The save-note command, and one note's cache picture written as BMP, JPEG or PNG (false:
    // another extension, nothing written, or a failure).
    void mnuSaveNoteClick();
    bool SaveNote(int NoteCount, const QString& Filename);
    // The virtual printer becomes the default printer while the board runs.
    void SwitchDefaultPrinter();
    void RestorePrevDefaultPrinter();
    // Opens a document in its own program; tests answer it. True when the program started.
    static std::function<bool(const QString&)> DocumentOpener;

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    friend class TPaintBox;
    friend class TScrollBox;
    bool InputLocked() const;
    void MarkModified();
    void PushUndo(TEventMaster* EM);
    void EnableUndoButtons(bool On);
    void FinishRelease();
    void RemoveStrokeOfThisPress();
    void SelectPress(int X, int Y, Qt::KeyboardModifiers Shift);
    void ScrollBoxScrolled(bool Final);
    bool ScrollBoxTouch(QTouchEvent* e);
    QSize ScreenSize() const;
    QString CurrentNoteName() const;
    TEventMaster* AppendMaster(TEventKind Kind, int Slot, bool WithScroll);
    TEventDetail* AppendDetail(const TEventMaster& EM, uint32_t Color, int Width, bool Brush);
    void TakeIntoBox(int Slot, int X, int Y);
    void RefreshBox(QPoint Min, QPoint Max);
    bool ThinnedOut(int Slot) const;
    void AppendPoint(int Slot, TMouseBtn Action, int X, int Y, float Press, float MediaPos);
    void AppendErasePoint(int Slot, TMouseBtn Action, int X, int Y);
    QRect PreviewBounds(int Slot) const;
    void DrawNewFigure(const TEventDetail& ED, TEventKind Kind, int Slot);
    void PaintOverlays(QPainter& Canvas);
    void CreateComponents();
    void CreateToolButtons();
    void CreateMenus();
    void CreateTimers();
    TPngImageButton* NewButton(QWidget* parent, const char* name);

    // The redraw's own state (decoded picture files, the worker threads of a full redraw).
    struct TRedrawState;
    std::shared_ptr<TRedrawState> fRedraw;
    TRedrawState& Redraw();
    // A picture file decoded once and kept while the file stays unchanged; null when unreadable.
    QImage CachedPicture(const QString& Path);
    // Ends every painter bound to the note bitmap (before it is resized or replaced).
    void ReleaseSlotPainters();

  public:
    // Answers which window class lies at a screen point: the board's own widgets answer
    // "TScrollBox", "TPanel", "TfrmMenu" ... as the pointer-pen dispatch expects.
    QString WindowClassAt(const QPoint& screenPt) const;

    // ---- Lesson recording ----
    // Camera and sound lessons (strokes carry the media time; the lesson is saved as a lesson
    // archive at the stop), screen recordings through the screen recording library, the record,
    // stop and preview buttons, and the recording clock with its time box. Its state lives in
    // TLessonRecording (canvas_recording.cpp) and fRecording.
    void SetRecState(TRecState Value); // the RecState write accessor
    void btnRecClick();
    void btnStopClick();
    void btnViewVideoClick();
    // Stops a running lesson without saving it (the board is closing).
    void IgnoreQWTRecording();
    // The close question's part: a running lesson is saved or given up as the teacher says;
    // false keeps the board open.
    bool RecordingCloseQuery();
    void StartVideoRecording();
    void StartAudioRecording();
    void ChooseLessonFile(bool Video); // then StartVideoCapture or StartAudioCapture
    void StartVideoCapture();
    void StartAudioCapture();
    void StartScreenRecording();
    void StopScreenRecording();
    // Ends the lesson, saves it and (with OfferToPlay) offers to play it.
    void StopLessonRecording(bool OfferToPlay);
    void PrepareRecording(uint8_t MediaKind); // 1 sound, 2 video
    void StartRecClock();
    void StopRecTimer();
    void WMRecTick();
    static void SplitRecTenths(int Tenths, int& Hours, int& Minutes, int& Seconds);
    void tmrRecTimer();
    void EraseRecIndicator();
    void ShowRecordingButtons();
    void AskContinueAfterPause();
    void ShowIdleRecButtons();
    void EnableDocumentMenus(bool Enabled);
    void tmrPlayer1Timer();
    void tmrPlayer2Timer();
    // At the first showing: the capture engine, the device lists, the screen recording library and
    // the buttons' wiring.
    void PrepareRecordingFeature();
    class TVideoCap* CaptureEngine();
    class TfrmPreviewVideo* PreviewWindow();
    QString RecTimeText();

  private:
    struct TLessonRecording;
    std::shared_ptr<TLessonRecording> fLesson;
    TLessonRecording& Lesson();
    void AskRecordingKind();
    bool CheckCameraProfile();
    QString AskRecordingFile(const QString& Suffix, const QString& Filter, const QString& Proposed,
                             bool* Cancelled);
    void AddRecordingEvent(TEventKind Kind);
    void UndoFailedLessonStart();
    void PlaceRecordingPreview();
    void KeepLessonMedia();
    QString LessonMediaName() const; // "$Video.wmv" or "$Audio.wma", by the lesson's kind

  public:
    // ---- Recording journal and recovery (canvas_recovery.cpp) ----
    // A lesson being recorded is kept on disk as it is made, beside its media; the next start
    // offers to recover one whose recording ended with the program.
    void FollowRecordingJournal(); // after each change of RecState
    void FlushRecordingJournal();  // at note changes (and every second while recording)
    void CloseRecordingJournal();  // the lesson was saved or given up: its journal goes
    void OfferLessonRecovery();    // at the first showing
    // Where a lesson about to record writes its media (Name): a new folder of its own on disk,
    // else SaveFolder.
    QString LessonMediaFile(const QString& Name);
    // At the stop: the recorded media goes into SaveFolder, where the save expects it. False
    // (and the recording kept for the next start) when it cannot.
    bool BringLessonMediaHome(const QString& Name);

  private:
    struct TRecordingJournal;
    std::shared_ptr<TRecordingJournal> fJournal;
    void MakeJournalState();

  private:
    // ---- Each feature's own state ------------------------------------------------------------
    // The tool in force and its pen (tool state).
    struct TToolState {
        TEventKind FEventKind = ekFree;
        uint32_t FPenColor = 0;
        TPenTransparency FPenTrans = ptNormal;
        int PaintBoxCursor = 0; // cursor number last given to the paint box (1 pen, -1 none, -3 cross ...)
    } fTool;

    // Where the tool bars are and the long press on their buttons (tool bars and tool position).
    struct TToolBarState {
        TToolPosition FToolPosition = fpNone;
        TToolPosition PrevToolPosition = fpNone; // the single-user position before the extra-user layout
        TPngImageButton* ClickedBtn = nullptr;
        bool bBtnClick = false;
        int16_t UserCount = 2;
        // The navigator window's picture is repainted from the note bitmap after a refresh.
        std::function<void()> InvalidateNavigator;
        std::function<void(int)> OnCloseUserMenu;                       // user 1..4
        std::function<void(const QString&, const QPoint&)> OnMenuPress; // menu window class, screen point
        std::function<void(int, int)> OnUserPanelButton;                // button group 0..5, user 1..4
    } fToolBars;

    // The extra users' pens and the rectangles of their panels (extra-user panels).
    struct TUserState {
        uint32_t FUser1PenColor = 0, FUser2PenColor = 0, FUser3PenColor = 0, FUser4PenColor = 0;
        std::array<TEventKind, 4> UserKinds{ekFree, ekFree, ekFree, ekFree};
        std::array<int, 4> UserPenWidths{1, 1, 1, 1};
        std::array<QRect, 4> UserAreaRects{};
        std::array<QRect, 24> UserButtonRects{};
    } fUsers;

    // Zoom.
    struct TZoomState {
        float FBGScale = 1.0f;
        QRect NoteRect;                    // the note bitmap's rectangle at scale 1.0
        TEventKind PrevEventKind = ekFree; // the tool in force before a zoom step
    } fZoom;

    // Notes and pictures.
    struct TNoteState {
        int32_t FCurrNote = 1;
        // The cache fill after an open (none when every note has its cache picture); shared
        // only so that its type stays the cache's own (its last owner joins its threads).
        std::shared_ptr<TNoteCacheFill> FCacheFill;
        // Deletes the folders of the document before (joined when it is replaced or goes).
        std::shared_ptr<std::thread> FDiscard;
        QString strClipArt;           // the clip-art picture the picture tool inserts
        QPointer<QWidget> frmGallery; // the clip-art browser (created by the first OpenClipart)
    } fNotes;

    // The shell: class state, first showing, display size, update hand-over.
    struct TShellState {
        TClassState FClassState = csNone;
        bool FirstShow = true;
        bool SelCaptured = false;
        int32_t OldFormWidth = 0, OldFormHeight = 0;
        // The desktop tool bar's style while the board is in desktop mode: with the intelligent
        // style the tool bar keeps its own conversation with the pointer program.
        bool IntelligentDesktopBar = false;
        // Set when an accepted update closes the board (the close then starts the updater).
        bool CloseForUpdate = false;
        bool UpdateAccepted = false;
        uintptr_t DriverHandle = 0;
        TFramecast Framecast;
        // The screen size of the last display change (invalid: the primary screen's).
        QSize DisplaySize;
        // The board's place kept when the swap button enters desktop mode from the floating position.
        QPoint SavedBoardPlace;
        bool ReopenGallery = false;
    } fShell;

    // The update check: its threads (a list run and the full run it continues with) and what
    // a full check found.
    struct TUpdateState {
        std::vector<std::unique_ptr<TUpdateThread>> Threads;
        std::unique_ptr<TUpdateOwner> Owner;
        bool NewVersionFound = false;
        QString ActiveUpdateServer;
        // A check asked for while another ran: it starts when that one has ended.
        bool CheckPending = false;
    } fUpdate;

    // Lesson recording and the lesson player.
    struct TRecordingState {
        TRecState FRecState = rcNone;
        uint32_t FTimerID = 0, Fms = 0;
        int32_t FCounter = 0, FTime = 0;
        bool ViewPreviewVideo = false;
        int32_t PlayerFindCount = 0;
    } fRecording;

    // Selection, its trackers and the move, resize and rotate drags.
    struct TSelectionState {
        TEventMaster* TempSelObj = nullptr;
        QPoint OldPt;
        TAppDragMode FDragMode = dmNone;
        int32_t trNum = -1;
        std::array<QPoint, 4> ModifyRPts{}, oSelsObjPts{}, mSelsObjPts{}, tmpSelsObjPts{};
        int32_t OnSelNum = -1;
        std::array<QRectF, 11> Trackers{};
        float RotateAngle = 0.0f, RotateAngle2 = 0.0f;
        float RotateDragAngle = 0.0f;       // snapped angle of the current single-object rotation drag
        std::vector<QPolygon> DragOutlines; // drag outlines shown over the paint box
        QPolygonF SelFrame;                 // the laid-out selection frame (page coordinates)
    } fSelection;

    // The board's own clipboard.
    struct TClipboardState {
        std::vector<TCopiedMaster> CopyList;
        int32_t PasteCount = 0;
    } fClipboard;

    // The gesture path of a swipe.
    struct TGestureState {
        std::array<QPoint, 1000> GesturePts{};
        int GestureCount = 0;
        std::array<uint8_t, 1000> GestureDirs{};
        uint8_t GestureDir = 0;
        TSpline GestureSpline;
        bool GestureScrolled = false;
        QPoint GestureLastPt;
    } fGesture;

    // Mouse, touch and pointer-pen input.
    struct TInputState {
        bool bMouseDrawing = false;
        bool RubberBand = false;  // a rubber band from SlotDownPts[0] to SlotLastPts[0] is shown
        int PressMasterCount = 0; // masters of slot 0 before the current press
        std::array<int32_t, kSlotCount> VTouchIndex{};
        bool PointerPenActive = false;
        bool ScrollInOneStep = false; // ScrollNoteTo moves both bars; it records the scroll itself
    } fInput;

    // The stroke builders: each slot's pens, painters and points of the stroke being drawn.
    struct TStrokeState {
        std::array<std::unique_ptr<TSmoothPen>, kSlotCount> SlotPens;
        std::array<std::unique_ptr<QPainter>, kSlotCount> SlotGraphics;
        std::array<std::unique_ptr<TSpline>, kSlotCount> SlotSplines;
        std::array<std::unique_ptr<QPainter>, kSlotCount> BrushGraphics;
        std::array<QPen, kSlotCount> BrushPens;
        std::array<std::unique_ptr<QPainter>, kSlotCount> FreePenGraphics;
        std::array<QPen, kSlotCount> FreePenPens;
        std::array<std::unique_ptr<QPainter>, kSlotCount> HighlightGraphics;
        std::array<QPen, kSlotCount> HighlightPens;
        std::array<QPoint, kSlotCount> SlotDownPts{}, SlotLastPts{}, SlotMaxPts{}, SlotMinPts{},
            SlotStartPts{}, SlotEndPts{}, HighlightDownPts{};
        std::array<uint32_t, kSlotCount> SlotAutoColors{};
        std::array<int32_t, kSlotCount> SlotMoveCounts{};
        std::array<float, kSlotCount> BrushPress{}, BrushMaxWidth{};
        std::array<long double, kSlotCount> BrushSegLen{};
        std::array<TMultiUserSlot, kSlotCount> MultiUserSlots{};
        QPoint LastErasePt;
        std::unique_ptr<QPainter> fBoardGraphics; // BoardGraphics: one-off drawing on MemBMP
        std::array<QPoint, 1000> SmartPts{};
        int SmartPtCount = 0;
        std::array<TEventKind, kSlotCount> SlotKinds{};        // the tool each slot's stroke started with
        std::array<TPenTransparency, kSlotCount> SlotTrans{};  // the transparency it started with
        std::array<QPainterPath, kSlotCount> HighlightPreview; // live highlighter over the paint box
        std::array<bool, kSlotCount> FigurePreview{};          // a figure preview is shown for the slot
        uint32_t LastTabletPressure = 0;
    } fStrokes;

    // Saving, opening and hand-over of documents.
    struct TDocumentState {
        // A save, an open or a hand-over is running. None of them is entered while another runs;
        // a hand-over that arrives meanwhile waits (the newest is kept) and is taken up afterwards.
        bool FSaving = false, FOpening = false, FHandingOver = false;
        QString FPendingHandOver;
        // The "upgrade_" copy of a converted old project, which the opened document is tied to.
        QString FConvertedCopy;
        int64_t TotalSize1 = 0, TotalProgress1 = 0;
        QElapsedTimer ProgressShown; // since the progress of a zip batch was last shown
    } fDocument;

    std::unique_ptr<TEventModel> fEvents;
    // Paint devices sharing MemBMP's pixels, one per slot painter and one for BoardGraphics.
    std::array<QImage, kSlotCount> fSlotViews;
    // Stroke points by slot and event, built by a full redraw for its duration.
    TStrokePointIndex* fPointIndex = nullptr;
    QImage fBoardView;
    std::vector<TPngImageButton*> fButtons;
};

// The board window of the running program (the main form), or null before it exists.
TfrmCanvas* frmCanvas();
