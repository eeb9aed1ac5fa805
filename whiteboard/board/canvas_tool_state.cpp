// The board's tool state: the current tool, pen colour, highlighter, width and eraser, and the
// operations that bring every view of them in line (paint-box cursor, tool-bar faces, floating
// palettes, the round menu's centre picture, hints).
#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/navi.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/popout_menu.h"
#include "whiteboard/widgets/tool_faces.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/msgbox.h"

namespace {

// The tool windows are reached by name through the SetToolWindow helpers, so these strings must
// equal the names those windows are known by.
const QString kFloatMain = QStringLiteral("frmFloatMain");
const QString kFloatColor = QStringLiteral("frmFloatColor");
const QString kFloatFigure = QStringLiteral("frmFloatFigure");
const QString kFloatEraser = QStringLiteral("frmFloatEraser");
const QString kFloatPen = QStringLiteral("frmFloatPen");
const QString kFloatZoom = QStringLiteral("frmFloatZoom");

// Colour palette buttons, in the order of the colour table.
constexpr const char* kColorButtons[16] = {
    "btnBlack",  "btnMaroon", "btnGreen", "btnOlive",  "btnNavy", "btnPurple",  "btnTeal", "btnGray",
    "btnSilver", "btnRed",    "btnLime",  "btnYellow", "btnBlue", "btnFuchsia", "btnAqua", "btnWhite"};
// Pen and figure buttons of the figure palette, by figure choice 1..10.
constexpr const char* kFigureButtons[10] = {
    "btnFreePen", "btnBrushPen",   "btnLine",   "btnRectangle", "btnFillRectangle",
    "btnCircle",  "btnFillCircle", "btnBArrow", "btnEArrow",    "btnSmartFigure"};
// This list is only walked as a whole to release the buttons, so its order carries no meaning.
// SetEventKind builds the name of a sized eraser itself, for example "btnEraser" + "20".
constexpr const char* kEraserButtons[6] = {"btnEraserAll", "btnEraserSel", "btnEraser30",
                                           "btnEraser20",  "btnEraser10",  "btnEraserArea"};

// Centre pictures of the round menu by figure choice 1..10: normal and highlighter.
constexpr const char* kCentreNormal[10] = {
    "f_s_m_pen",     "f_s_m_brushpen",    "f_s_m_line",   "f_s_m_rectangle", "f_s_m_fillrectangle",
    "f_s_m_ellipse", "f_s_m_fillellipse", "f_s_m_barrow", "f_s_m_Earrow",    "f_s_m_smartfigure"};
// Choices 2 and 10, the brush and the smart figure, repeat their normal pictures here. Both tables
// are read at choice - 1 and must keep the same order as kFigureButtons.
constexpr const char* kCentreLight[10] = {
    "f_s_m_trans_freeline", "f_s_m_brushpen",     "f_s_m_trans_line",       "f_s_m_trans_rect",
    "f_s_m_trans_fillrect", "f_s_m_trans_circle", "f_s_m_trans_fillcircle", "f_s_m_trans_barrow",
    "f_s_m_trans_sarrow",   "f_s_m_smartfigure"};

// The palette buttons behave like a radio group: SetEventKind releases the whole set and then
// presses the one that belongs to the new tool. Without the release two buttons would stay down
// together.
void ReleaseFigurePalette() {
    for (const char* b : kFigureButtons)
        SetToolWindowButtonDown(kFloatFigure, QLatin1String(b), false);
}
void ReleaseEraserPalette() {
    for (const char* b : kEraserButtons)
        SetToolWindowButtonDown(kFloatEraser, QLatin1String(b), false);
}
void ReleaseZoomRect() {
    SetToolWindowButtonDown(kFloatZoom, QStringLiteral("btnZoomRect"), false);
}
void FloatPenSelect(bool Down) {
    SetToolWindowButtonDown(kFloatPen, QStringLiteral("btnSelect"), Down);
}

// Note numbers start at 1, list positions at 0. A number outside the list gives an empty name,
// which SetSelect takes as a note that can't be expanded.
QString CurrentNoteFile(int CurrNote) {
    const int i = CurrNote - 1;
    return i >= 0 && i < NoteList.size() ? NoteList[i] : QString();
}

} // namespace

// ---- Faces ----------------------------------------------------------------------------------------

void TfrmCanvas::ResetFigureFaces() {
    // The Tag keeps the remembered choice while another tool is in use, so the button goes back to
    // the plain picture of that choice and not to the free pen. A Tag without a picture family
    // leaves the face as it is.
    for (TPngImageButton* b : {btnFigure, btnFigureLR}) {
        const char* fam = FigureFamily(b->Tag);
        if (fam) UnselectedFace(b, fam);
    }
}

void TfrmCanvas::ResetEraserFaces() {
    for (TPngImageButton* b : {btnEraser, btnEraserLR}) {
        const char* fam = EraserFamily(b->Tag);
        if (fam) UnselectedFace(b, fam);
    }
}

void TfrmCanvas::ResetZoomFaces() {
    for (TPngImageButton* b : {btnZoom, btnZoomLR})
        ZoomFace(b, ZoomFamily(b->Tag), false);
}

void TfrmCanvas::ResetSelectFaces() {
    for (TPngImageButton* b : {btnSelect, btnSelectLR}) {
        // Tag 1 stands for select and 2 for move-all, as SetSelect stores them; with another value
        // the face stays unchanged.
        if (b->Tag == 1) UnselectedFace(b, "SELECT");
        if (b->Tag == 2) UnselectedFace(b, "MOVEALL");
    }
}

void TfrmCanvas::SetPaintBoxCursor(int Cursor) {
    // The number is recorded even when there is no paint box yet. The four negative values handled
    // here map to Qt's own cursors, with -1 hiding the pointer; other numbers go to ScreenCursor.
    fTool.PaintBoxCursor = Cursor;
    if (!pb) return;
    switch (Cursor) {
    case -1:
        pb->setCursor(Qt::BlankCursor);
        break;
    case -3:
        pb->setCursor(Qt::CrossCursor);
        break;
    case -21:
        pb->setCursor(Qt::PointingHandCursor);
        break;
    case -22:
        pb->setCursor(Qt::SizeAllCursor);
        break;
    default:
        pb->setCursor(ScreenCursor(Cursor));
        break;
    }
}

void TfrmCanvas::LoadCentrePicture(const QString& Name) {
    LoadToolWindowPicture(kFloatMain, QStringLiteral("imgMain"), Name);
}

// ---- Current tool ---------------------------------------------------------------------------------

void TfrmCanvas::SetEventKind(TEventKind Value) {
    // The kind is stored first because SetPenTrans, called below for the brush, looks at
    // FEventKind to decide whether to change the centre picture. A kind without a branch of its
    // own, such as ekEraseAll, is recorded and updates the highlighter buttons but leaves the
    // other faces alone.
    fTool.FEventKind = Value;
    const bool figure = Value >= ekLine && Value <= ekEArrow;
    if (Value == ekFree || Value == ekBrush || Value == ekSmartFigure)
        SetPaintBoxCursor(ConfigInfo.ShowCursor ? crDotPen : -1);
    else if (figure || Value == ekAreaEraser || Value == ekZoomRect)
        SetPaintBoxCursor(-3);
    else if (Value == ekSelect || Value == ekSelEraser)
        SetPaintBoxCursor(-21);
    else if (Value == ekMoveAll)
        SetPaintBoxCursor(-22);

    // The brush has no highlighter.
    const bool brush = Value == ekBrush;
    // Choosing the brush really switches the highlighter off, so it is still off when the user
    // goes back to another pen; disabling the buttons alone would keep it on underneath.
    if (brush) SetPenTrans(ptNormal);
    btnPenTrans->SetEnabled(!brush);
    btnPenTransLR->SetEnabled(!brush);
    SetToolWindowButtonEnabled(kFloatFigure, QStringLiteral("btnPenTrans"), !brush);

    const int choice = FigureChoiceOfKind(Value); // 1..10 for the pen and figure tools
    if (choice > 0) {
        // The other groups are put back before the new choice is marked, so only one tool looks
        // active. For choice 3 the palette then presses kFigureButtons[2], "btnLine", and the
        // centre shows the line picture of the current highlighter state.
        ResetEraserFaces();
        ResetZoomFaces();
        ResetSelectFaces();
        ReleaseEraserPalette();
        ReleaseZoomRect();
        ReleaseFigurePalette();
        SelectedFace(btnFigure, FigureFamily(choice));
        SelectedFace(btnFigureLR, FigureFamily(choice));
        SetToolWindowButtonDown(kFloatFigure, QLatin1String(kFigureButtons[choice - 1]), true);
        FloatPenSelect(Value != ekSmartFigure);
        LoadCentrePicture(
            QLatin1String(fTool.FPenTrans == ptLight ? kCentreLight[choice - 1] : kCentreNormal[choice - 1]));
    } else if (Value == ekSelect || Value == ekMoveAll) {
        // A selection left from before is dropped and the paint box repainted, so select and
        // move-all begin with nothing marked.
        ClearSelObjs();
        if (pb) pb->update();
        ResetFigureFaces();
        ResetEraserFaces();
        ResetZoomFaces();
        ReleaseFigurePalette();
        ReleaseEraserPalette();
        ReleaseZoomRect();
        const bool select = Value == ekSelect;
        SelectedFace(btnSelect, select ? "SELECT" : "MOVEALL");
        SelectedFace(btnSelectLR, select ? "SELECT" : "MOVEALL");
        FloatPenSelect(select);
        SetToolWindowButtonDown(kFloatPen, QStringLiteral("btnMoveAll"), !select);
        LoadCentrePicture(select ? QStringLiteral("f_s_m_select_mode") : QStringLiteral("f_s_m_MoveAll"));
    } else if (Value == ekSelEraser || Value == ekAreaEraser ||
               (Value == ekFreeEraser &&
                (CurrEraserSize == 10 || CurrEraserSize == 20 || CurrEraserSize == 30))) {
        ResetFigureFaces();
        ResetZoomFaces();
        ResetSelectFaces();
        ReleaseFigurePalette();
        ReleaseEraserPalette();
        ReleaseZoomRect();
        QString fam, button, centre;
        if (Value == ekSelEraser) {
            fam = "ERASER_SELECT", button = "btnEraserSel", centre = "f_s_m_eraser_select";
        } else if (Value == ekAreaEraser) {
            fam = "ERASERAREA", button = "btnEraserArea", centre = "f_s_m_eraserarea";
        } else {
            // The size gives the names and the cursor: 20 makes "ERASER20", "btnEraser20" and
            // "f_s_m_eraser20", and 20 / 10 - 1 = 1 picks the cursor after crEraser1. The branch
            // condition admits just 10, 20 and 30, so the offset runs from 0 to 2.
            const QString n = QString::number(CurrEraserSize);
            fam = "ERASER" + n, button = "btnEraser" + n, centre = "f_s_m_eraser" + n;
            SetPaintBoxCursor(crEraser1 + CurrEraserSize / 10 - 1);
        }
        UnselectedFace(btnEraser, fam);
        UnselectedFace(btnEraserLR, fam);
        SetToolWindowButtonDown(kFloatEraser, button, true);
        FloatPenSelect(Value != ekFreeEraser);
        LoadCentrePicture(centre);
    } else if (Value == ekZoomRect) {
        ResetFigureFaces();
        ResetEraserFaces();
        ResetSelectFaces();
        ReleaseFigurePalette();
        ReleaseEraserPalette();
        ZoomFace(btnZoom, "ZOOMRECT", true);
        ZoomFace(btnZoomLR, "ZOOMRECT", true);
        SetToolWindowButtonDown(kFloatZoom, QStringLiteral("btnZoomRect"), true);
        FloatPenSelect(true);
        LoadCentrePicture(QStringLiteral("f_s_m_zoomrect"));
    }

    if (Value == ekFree) SetPaintBoxCursor(crDotPen);
    // This stands outside the branches so that a free eraser of another size also drops the
    // selection and refreshes the canvas.
    if (Value == ekSelEraser || Value == ekAreaEraser || Value == ekFreeEraser) {
        ClearSelObjs();
        UpdateCanvas(false, true);
    }
}

void TfrmCanvas::SetPenColor(uint32_t Value) {
    fTool.FPenColor = Value;
    for (const char* b : kColorButtons)
        SetToolWindowButtonDown(kFloatColor, QLatin1String(b), false);
    // A colour outside the table gives a negative index: the pen still takes it, but the bar
    // faces, Tags and saved setting stay and no palette button is down. For index 9, "btnRed" goes
    // down, 9 is saved and the Tags become 10, because ApplyButtonHints counts colours from 1.
    const int index = PenColorIndexOf(Value);
    if (index >= 0) {
        const QString fam = QLatin1String(PenColorFaceNames[index]);
        UnselectedFace(btnColor, fam);
        UnselectedFace(btnColorLR, fam);
        SetToolWindowButtonDown(kFloatColor, QLatin1String(kColorButtons[index]), true);
        ConfigInfo.PenColor = index;
        btnColor->Tag = btnColorLR->Tag = index + 1;
    }
    ApplyButtonHints();
    CallToolWindow(kFloatMain, "LoadHint");
    // Picking a colour always returns to the pen or figure tool.
    btnFigureClick(nullptr);
}

void TfrmCanvas::SetPenTrans(TPenTransparency Value) {
    fTool.FPenTrans = Value;
    for (TPngImageButton* b : {btnPenTrans, btnPenTransLR})
        SetButtonImages(b, Value == ptLight ? "TRANS_DOWN" : "TRANS", "TRANS_DOWN", "TRANS_DIS",
                        "TRANS_OVER");
    // The lookup can give null, and then only the two bar buttons show the state.
    if (TPngImageButton* b = ToolWindowButton(kFloatFigure, QStringLiteral("btnPenTrans"))) {
        b->SetDown(Value == ptLight);
        b->update();
    }
    // The centre picture follows only while the free pen or a figure is the current tool. With an
    // eraser or select in use it must go on showing that tool, and the brush and smart figure have
    // a single picture each.
    if (fTool.FEventKind == ekFree || (fTool.FEventKind >= ekLine && fTool.FEventKind <= ekEArrow)) {
        const int c = FigureChoiceOfKind(fTool.FEventKind);
        LoadCentrePicture(QLatin1String(Value == ptLight ? kCentreLight[c - 1] : kCentreNormal[c - 1]));
    }
}

void TfrmCanvas::ChangePenKind(int Kind) {
    // The Tags are the memory that btnFigureClick reads later, so they change together with the
    // tool. They also have to be set before ApplyButtonHints, which picks the hint by Tag.
    btnFigure->Tag = btnFigureLR->Tag = Kind;
    // The figure menu's smart-figure entry (10) chooses that tool like the other entries.
    if (Kind >= 1 && Kind <= 10) SetEventKind(KindOfFigureChoice(Kind));
    ApplyButtonHints();
    ClearSelObjs();
    UpdateCanvas(false, true);
}

void TfrmCanvas::btnFigureClick(TPngImageButton*) {
    // Returns to the remembered pen or figure, read from the bar in use; the floating layout asks
    // the round window for its own Tag. With no bar, as in the extra-user layout, tag stays 0 and
    // the tool is kept. The argument isn't used, so callers may pass nullptr.
    int tag = 0;
    switch (fToolBars.FToolPosition) {
    case fpBottom:
    case fpTop:
        tag = btnFigure->Tag;
        break;
    case fpLeft:
    case fpRight:
        tag = btnFigureLR->Tag;
        break;
    case fpFloating:
        tag = ToolWindowButtonTag(kFloatMain, QStringLiteral("btnFigure"));
        break;
    default:
        break;
    }
    if (tag >= 1 && tag <= 10) SetEventKind(KindOfFigureChoice(tag));
    ClearSelObjs();
    UpdateCanvas(false, false);
}

// ---- Erasers --------------------------------------------------------------------------------------

void TfrmCanvas::ChangeEraser(int Kind) {
    // Looks at the slot directly and not through Menu(), which would create the menu just to hide
    // it.
    if (QWidget* m = fUserMenus[0]) m->hide();
    btnEraser->Tag = btnEraserLR->Tag = Kind;
    if (Kind == 1) {
        // Erasing everything under a live renderer would leave half a stroke behind: refused
        // while any slot draws.
        if (!Events().AnyTouchDrawing()) {
            const bool confirmed =
                !ConfigInfo.ConfirmAllEraser ||
                DisplayMsg(LangText("Messages", 121), vx::MB_ICONQUESTION, vx::MB_YESNO) == vx::IDYES;
            if (confirmed) {
                RunEraseAll();
                // Only an erase that happened empties the undo and redo lists.
                UndoRedoClear();
            }
        }
    } else if (Kind == 2 || Kind == 3) {
        ClearSelObjs();
        UpdateCanvas(false, true);
        SetEventKind(Kind == 2 ? ekSelEraser : ekAreaEraser);
    }
    ApplyButtonHints();
}

void TfrmCanvas::RunEraseAll() {
    // The tool is noted before SetEventKind overwrites it, since erasing everything is a single
    // action and the user should be able to go on drawing afterwards.
    const TEventKind remembered = fTool.FEventKind;
    SetEventKind(ekEraseAll);
    EraseAll();
    UnselectedFace(btnEraser, "ERASERALL");
    UnselectedFace(btnEraserLR, "ERASERALL");
    AddModifyEvents(ekDelAll);
    // Pens and figures come back as they were. From an eraser or select the figure button's
    // remembered choice is taken instead: with Tag 3 the line tool follows. The free pen is the
    // last resort when no choice is remembered.
    if ((remembered >= ekFree && remembered <= ekEArrow) || remembered == ekSmartFigure)
        SetEventKind(remembered);
    else if (btnFigure->Tag != 0)
        ChangePenKind(btnFigure->Tag);
    else
        SetEventKind(ekFree);
    if (TfrmNavi* n = Navigator()) {
        n->SetSourRect(MemBMP.rect());
        n->DrawNaviAtScrollPos();
    }
}

// ---- Select and pen width ---------------------------------------------------------------------------

void TfrmCanvas::SetSelect(int Kind) {
    const QString file = CurrentNoteFile(fNotes.FCurrNote);
    // Only the first letter of the file name decides, in either case: a name beginning with d or w
    // allows move-all.
    const bool expandable =
        file.startsWith(u'd', Qt::CaseInsensitive) || file.startsWith(u'w', Qt::CaseInsensitive);
    // Note expansion needs a blackboard or plain note (any note in the Korean interface).
    if (LanguageID != 1042 && !expandable) Kind = 1;
    if (Kind == 1) {
        UnselectedFace(btnSelect, "SELECT");
        UnselectedFace(btnSelectLR, "SELECT");
        SetEventKind(ekSelect);
    } else if (Kind == 2) {
        UnselectedFace(btnSelect, "MOVEALL");
        UnselectedFace(btnSelectLR, "MOVEALL");
        SetEventKind(ekMoveAll);
    }
    // The Tag receives the Kind after it may have been forced to 1, so a later click on the button
    // repeats what was allowed and not what was asked for.
    btnSelect->Tag = btnSelectLR->Tag = Kind;
    ApplyButtonHints();
}

void TfrmCanvas::ChangePenWidthRes() {
    const int widths[4] = {ConfigInfo.FPenWidth1, ConfigInfo.FPenWidth2, ConfigInfo.FPenWidth3,
                           ConfigInfo.FPenWidth4};
    // The palette has four configurable widths numbered from 1. If CurrPenWidth equals the third,
    // it is told 3; a width that matches none of them sends nothing.
    for (int i = 0; i < 4; ++i)
        if (CurrPenWidth == widths[i]) CallToolWindow(kFloatColor, "SetPenWidthRes", i + 1);
    // Bar pictures are chosen for widths 1 to 10, "P1" to "P10". A larger width still draws but
    // leaves the last picture in place.
    if (CurrPenWidth >= 1 && CurrPenWidth <= 10) {
        const QString fam = "P" + QString::number(CurrPenWidth);
        UnselectedFace(btnWidth, fam);
        UnselectedFace(btnWidthLR, fam);
    }
}
