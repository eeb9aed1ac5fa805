// The tool state: every tool's cursor, faces, palette buttons and centre picture; colours,
// highlighter, select modes, widths and erase all.
#include "tool_fixture.h"

#include <QMetaObject>

using namespace tooltest;

namespace {

// The stand-in colour palette: records which width button it was told to mark.
class FakeColorPalette : public QWidget {
    Q_OBJECT
  public:
    // The buttons are made as children of this widget, so findChild can reach them by object name
    // and Qt deletes them together with the palette. Their order gives each a position counted
    // from zero: btnRed sits at 9 and btnLime at 10, the numbers the colour test expects in
    // ConfigInfo.PenColor.
    FakeColorPalette() {
        setObjectName("frmFloatColor");
        for (const char* b :
             {"btnBlack", "btnMaroon", "btnGreen", "btnOlive", "btnNavy", "btnPurple", "btnTeal", "btnGray",
              "btnSilver", "btnRed", "btnLime", "btnYellow", "btnBlue", "btnFuchsia", "btnAqua", "btnWhite"})
            (new TPngImageButton(this))->setObjectName(QLatin1String(b));
    }
    // Q_INVOKABLE lets this be called by name through the meta-object, without the caller knowing
    // the class. Calls are appended rather than overwritten, so a test can tell one call from
    // several and an empty list from a call with 0.
    Q_INVOKABLE void SetPenWidthRes(int Index) { Marked << Index; }
    QList<int> Marked;
};

// The floating windows a tool change is expected to touch, built together so that one object can
// be pressed, read and compared. A test creates it before the SetEventKind call it wants to
// observe, since the widgets have to exist by then.
struct Palettes {
    FakePalette figure{"frmFloatFigure",
                       {"btnPenTrans", "btnFreePen", "btnBrushPen", "btnLine", "btnRectangle",
                        "btnFillRectangle", "btnCircle", "btnFillCircle", "btnBArrow", "btnEArrow",
                        "btnSmartFigure"}};
    FakePalette eraser{
        "frmFloatEraser",
        {"btnEraserAll", "btnEraserSel", "btnEraser30", "btnEraser20", "btnEraser10", "btnEraserArea"}};
    FakePalette pen{"frmFloatPen", {"btnSelect", "btnMoveAll"}};
    FakePalette zoom{"frmFloatZoom", {"btnZoomRect"}};
    FakePalette main{"frmFloatMain", {"btnFigure"}};
    QLabel* centre = nullptr;
    // main is declared above centre and is therefore already constructed when it becomes the
    // label's parent. The label is owned by main, so this struct must not delete it.
    Palettes() {
        centre = new QLabel(&main);
        centre->setObjectName("imgMain");
    }
    // Presses every palette button the tool state may press or release (not the highlighter).
    void PressAll() {
        // The main palette is left out, as its btnFigure takes no part in the comparison. Pressing
        // everything beforehand is what makes a release visible: a button the tool change leaves
        // alone stays down and turns up in Down().
        for (FakePalette* p : {&figure, &eraser, &pen, &zoom})
            for (TPngImageButton* b : p->findChildren<TPngImageButton*>())
                if (b->objectName() != "btnPenTrans") b->SetDown(true);
    }
    // Gives names such as "Figure.btnLine", prefixed because the result mixes several palettes.
    // btnPenTrans is skipped to match PressAll; its state follows the highlighter, which has its
    // own test.
    QStringList Down() const {
        QStringList r;
        const std::pair<const FakePalette*, const char*> all[] = {
            {&figure, "Figure"}, {&eraser, "Eraser"}, {&pen, "Pen"}, {&zoom, "Zoom"}};
        for (const auto& [p, prefix] : all)
            for (TPngImageButton* b : p->findChildren<TPngImageButton*>())
                if (b->Down() && b->objectName() != "btnPenTrans")
                    r << QString(prefix) + "." + b->objectName();
        // Sorting removes any dependence on the order in which findChildren returns the buttons,
        // so the expected strings in the tool table have to be written in sorted order too.
        r.sort();
        return r;
    }
    // The pictures are recognised by colour: the pixel at (1, 1) is compared with the colour
    // TagColour derives from the picture's name. A label without a pixmap yields a null image and
    // counts as a mismatch before any pixel is read.
    bool CentreIs(const QString& Name) const {
        const QImage img = centre->pixmap().toImage();
        return !img.isNull() && img.pixel(1, 1) == TagColour(Name);
    }
};

// One tool and everything expected after switching to it. The four face names apply to both the
// horizontal bar's button and its LR twin; a name ending in "_down" marks the group the tool
// belongs to.
struct ToolRow {
    TEventKind kind;
    int cursor;
    const char *figure, *eraser, *zoom, *select;
    const char* down; // palette buttons pressed afterwards, sorted, space separated
    const char* centre;
    bool highlighterEnabled;
};

} // namespace

struct ToolState : ToolFixture {};

TEST_F(ToolState, EveryToolBringsEveryViewInLine) {
    Palettes pal;
    // 20 is one of the sizes that has its own palette button, so the ekFreeEraser row can expect
    // the face "eraser20" and a pressed btnEraser20.
    CurrEraserSize = 20;
    // Remembered choices that differ from each tool's own, so resets are visible.
    board->btnFigure->Tag = board->btnFigureLR->Tag = 4;
    // With these Tags a group that does not own the current tool shows its remembered choice: 4
    // gives "rectangle", 3 gives "eraserarea", and 2 gives "zoomout" for zoom and "moveall" for
    // select. The table relies on SetEventKind leaving the Tags alone: ekSelect comes right after
    // ekSmartFigure and still expects "rectangle".
    board->btnEraser->Tag = board->btnEraserLR->Tag = 3;
    board->btnZoom->Tag = board->btnZoomLR->Tag = 2;
    board->btnSelect->Tag = board->btnSelectLR->Tag = 2;
    // The figure, eraser and zoom palettes end up with at most the current tool's button down. The
    // pen palette differs: btnMoveAll is released by ekSelect alone, while btnSelect is released
    // by ekSmartFigure, ekMoveAll and ekFreeEraser. A row therefore lists pen buttons that merely
    // stayed down from PressAll.
    const ToolRow rows[] = {
        {ekFree, 1, "freepen_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnFreePen Pen.btnMoveAll Pen.btnSelect", "f_s_m_pen", true},
        {ekBrush, 1, "brushpen_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnBrushPen Pen.btnMoveAll Pen.btnSelect", "f_s_m_brushpen", false},
        {ekLine, -3, "line_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnLine Pen.btnMoveAll Pen.btnSelect", "f_s_m_line", true},
        {ekRect, -3, "rectangle_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnRectangle Pen.btnMoveAll Pen.btnSelect", "f_s_m_rectangle", true},
        {ekFillRect, -3, "fillrectangle_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnFillRectangle Pen.btnMoveAll Pen.btnSelect", "f_s_m_fillrectangle", true},
        {ekEllipse, -3, "ellipse_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnCircle Pen.btnMoveAll Pen.btnSelect", "f_s_m_ellipse", true},
        {ekFillEllipse, -3, "fillellipse_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnFillCircle Pen.btnMoveAll Pen.btnSelect", "f_s_m_fillellipse", true},
        {ekBArrow, -3, "barrow_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnBArrow Pen.btnMoveAll Pen.btnSelect", "f_s_m_barrow", true},
        {ekEArrow, -3, "earrow_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnEArrow Pen.btnMoveAll Pen.btnSelect", "f_s_m_Earrow", true},
        {ekSmartFigure, 1, "smartfigure_down", "eraserarea", "zoomout", "moveall",
         "Figure.btnSmartFigure Pen.btnMoveAll", "f_s_m_smartfigure", true},
        {ekSelect, -21, "rectangle", "eraserarea", "zoomout", "select_down", "Pen.btnSelect",
         "f_s_m_select_mode", true},
        {ekMoveAll, -22, "rectangle", "eraserarea", "zoomout", "moveall_down", "Pen.btnMoveAll",
         "f_s_m_MoveAll", true},
        {ekSelEraser, -21, "rectangle", "eraser_select", "zoomout", "moveall",
         "Eraser.btnEraserSel Pen.btnMoveAll Pen.btnSelect", "f_s_m_eraser_select", true},
        {ekAreaEraser, -3, "rectangle", "eraserarea", "zoomout", "moveall",
         "Eraser.btnEraserArea Pen.btnMoveAll Pen.btnSelect", "f_s_m_eraserarea", true},
        {ekFreeEraser, 4, "rectangle", "eraser20", "zoomout", "moveall", "Eraser.btnEraser20 Pen.btnMoveAll",
         "f_s_m_eraser20", true},
        {ekZoomRect, -3, "rectangle", "eraserarea", "zoomrect_down", "moveall",
         "Pen.btnMoveAll Pen.btnSelect Zoom.btnZoomRect", "f_s_m_zoomrect", true},
    };
    for (const ToolRow& r : rows) {
        SCOPED_TRACE(int(r.kind));
        // This has to come before SetEventKind in each round; otherwise a button released by the
        // previous row would pass as released by this one.
        pal.PressAll();
        board->SetEventKind(r.kind);
        EXPECT_EQ(board->EventKind(), r.kind);
        EXPECT_EQ(board->PaintBoxCursor(), r.cursor);
        for (TPngImageButton* b : {board->btnFigure, board->btnFigureLR})
            EXPECT_EQ(Face(b->PngNormal()), r.figure);
        for (TPngImageButton* b : {board->btnEraser, board->btnEraserLR})
            EXPECT_EQ(Face(b->PngNormal()), r.eraser);
        for (TPngImageButton* b : {board->btnZoom, board->btnZoomLR}) {
            EXPECT_EQ(Face(b->PngNormal()), r.zoom);
            // The disabled picture has no pressed variant, so "zoomrect_down" becomes
            // "zoomrect_disable" and "zoomout" becomes "zoomout_disable".
            EXPECT_EQ(Face(b->PngDisable()), QString(r.zoom).remove("_down") + "_disable");
        }
        for (TPngImageButton* b : {board->btnSelect, board->btnSelectLR})
            EXPECT_EQ(Face(b->PngNormal()), r.select);
        EXPECT_EQ(pal.Down().join(' '), r.down);
        EXPECT_TRUE(pal.CentreIs(r.centre));
        // The brush row alone expects false. Because the ekLine row follows it, the table also
        // checks that the highlighter is enabled again on leaving the brush.
        EXPECT_EQ(board->btnPenTrans->isEnabled(), r.highlighterEnabled);
        EXPECT_EQ(board->btnPenTransLR->isEnabled(), r.highlighterEnabled);
        EXPECT_EQ(pal.figure.Btn("btnPenTrans")->isEnabled(), r.highlighterEnabled);
    }
}

// With the setting off, the brush and the smart figure get -1 in place of the 1 they have in the
// tool table, while the free pen keeps its 1.
TEST_F(ToolState, CursorFollowsTheShowCursorSettingExceptForTheFreePen) {
    ConfigInfo.ShowCursor = false;
    board->SetEventKind(ekBrush);
    EXPECT_EQ(board->PaintBoxCursor(), -1);
    board->SetEventKind(ekSmartFigure);
    EXPECT_EQ(board->PaintBoxCursor(), -1);
    board->SetEventKind(ekFree);
    EXPECT_EQ(board->PaintBoxCursor(), 1);
}

TEST_F(ToolState, FreeEraserOfAnUnknownSizeChangesNoFaceOrCursor) {
    board->SetEventKind(ekLine);
    // The eraser palette has buttons for 10, 20 and 30, so 15 matches none. The tool itself still
    // changes; the cursor -3 and the face "line_down" checked below are what ekLine left behind.
    CurrEraserSize = 15;
    board->SetEventKind(ekFreeEraser);
    EXPECT_EQ(board->EventKind(), ekFreeEraser);
    EXPECT_EQ(board->PaintBoxCursor(), -3);
    EXPECT_EQ(Face(board->btnFigure->PngNormal()), "line_down");
}

TEST_F(ToolState, BrushSwitchesTheHighlighterOffAndFreePenBringsItBack) {
    board->SetPenTrans(ptLight);
    EXPECT_EQ(Face(board->btnPenTrans->PngNormal()), "trans_down");
    board->SetEventKind(ekBrush);
    // Choosing the brush resets the setting itself and does not just hide it. That is why going
    // back to the free pen later enables the button but finds ptNormal, not the earlier ptLight.
    EXPECT_EQ(board->PenTrans(), ptNormal);
    EXPECT_EQ(Face(board->btnPenTrans->PngNormal()), "trans");
    EXPECT_FALSE(board->btnPenTrans->isEnabled());
    board->btnPenTransClick(); // the brush has no highlighter
    EXPECT_EQ(board->PenTrans(), ptNormal);
    board->SetEventKind(ekFree);
    EXPECT_TRUE(board->btnPenTrans->isEnabled());
    EXPECT_EQ(board->PenTrans(), ptNormal);
}

TEST_F(ToolState, HighlighterChangesTheCentrePictureOfPenAndFigureTools) {
    Palettes pal;
    // The palettes must exist before this call so that the centre label and btnPenTrans are there
    // to be updated. The ellipse has two pictures, "f_s_m_ellipse" and "f_s_m_trans_circle", and
    // the highlighter swaps them without changing the tool.
    board->SetEventKind(ekEllipse);
    board->SetPenTrans(ptLight);
    EXPECT_TRUE(pal.CentreIs("f_s_m_trans_circle"));
    EXPECT_TRUE(pal.figure.Btn("btnPenTrans")->Down());
    board->SetPenTrans(ptNormal);
    EXPECT_TRUE(pal.CentreIs("f_s_m_ellipse"));
    EXPECT_FALSE(pal.figure.Btn("btnPenTrans")->Down());
    // A tool without a highlighter picture keeps its picture.
    board->SetEventKind(ekSelect);
    board->SetPenTrans(ptLight);
    EXPECT_TRUE(pal.CentreIs("f_s_m_select_mode"));
}

TEST_F(ToolState, PenColourMatchesOnlyTableColours) {
    FakeColorPalette colours;
    // Colour values carry red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. The
    // button's Tag counts from 1 and ConfigInfo.PenColor from 0, which makes red 10 in one and 9
    // in the other.
    board->SetPenColor(0x0000FF); // red
    EXPECT_EQ(Face(board->btnColor->PngNormal()), "red");
    EXPECT_EQ(board->btnColor->Tag, 10);
    EXPECT_EQ(ConfigInfo.PenColor, 9);
    EXPECT_TRUE(colours.findChild<TPngImageButton*>("btnRed")->Down());

    board->SetPenColor(0x00FF00); // pure green is not lime
    // A colour missing from the table is still taken as the pen colour. Face, Tag and the saved
    // index keep the last match, red, yet the palette's red button is released because it no
    // longer shows the current colour.
    EXPECT_EQ(board->PenColor(), 0x00FF00u);
    EXPECT_EQ(Face(board->btnColor->PngNormal()), "red");
    EXPECT_EQ(board->btnColor->Tag, 10);
    EXPECT_EQ(ConfigInfo.PenColor, 9);
    EXPECT_FALSE(colours.findChild<TPngImageButton*>("btnRed")->Down());

    // The table's lime is 0x00FF01, one step away from pure green, and the match is exact.
    board->SetPenColor(0x00FF01);
    EXPECT_EQ(Face(board->btnColorLR->PngNormal()), "lime");
    EXPECT_EQ(board->btnColorLR->Tag, 11);
    EXPECT_EQ(ConfigInfo.PenColor, 10);
    EXPECT_TRUE(colours.findChild<TPngImageButton*>("btnLime")->Down());

    board->SetPenColor(0x111111); // the automatic colour's marker changes only the field
    EXPECT_EQ(board->btnColor->Tag, 11);
}

// ChangePenKind(3) leaves 3 in the figure button's Tag, and the select tool does not change it.
// Setting a colour while a tool that does not draw is active then switches to the tool that Tag
// stands for, here the line.
TEST_F(ToolState, ChoosingAColourReturnsToTheFigureButtonsTool) {
    board->ChangePenKind(3); // line
    board->SetEventKind(ekSelect);
    board->SetPenColor(0xFF0000);
    EXPECT_EQ(board->EventKind(), ekLine);
}

TEST_F(ToolState, ChangePenKindAndFigureClick) {
    const std::pair<int, TEventKind> cases[] = {
        {1, ekFree},    {2, ekBrush},       {3, ekLine},   {4, ekRect},   {5, ekFillRect},
        {6, ekEllipse}, {7, ekFillEllipse}, {8, ekBArrow}, {9, ekEArrow}, {10, ekSmartFigure}};
    for (const auto& [choice, kind] : cases) {
        // Going to the select tool first means that both ChangePenKind and the later click have to
        // change the tool themselves. The click gets no argument, so the right result shows that
        // it reads the Tag.
        board->SetEventKind(ekSelect);
        board->ChangePenKind(choice);
        EXPECT_EQ(board->EventKind(), kind) << choice;
        EXPECT_EQ(board->btnFigure->Tag, choice);
        EXPECT_EQ(board->btnFigureLR->Tag, choice);
        board->SetEventKind(ekSelect);
        board->btnFigureClick();
        EXPECT_EQ(board->EventKind(), kind) << choice;
    }
    board->SetEventKind(ekSelect);
    board->ChangePenKind(11); // no such figure: the tool stays
    EXPECT_EQ(board->EventKind(), ekSelect);
}

// Kind 2 asks for note expansion. In these cases it is granted for notes whose names start with
// "w" or "d", and for any note when LanguageID is 1042. For "p2.bmp" under 1033 it falls back to
// object selection and the Tags become 1, so the buttons show what was really chosen.
TEST_F(ToolState, SelectFollowsTheLanguageAndNoteRule) {
    struct Case {
        int language;
        const char* note;
        int kind;
        TEventKind expected;
        int tag;
    } cases[] = {
        {1033, "p2.bmp", 2, ekSelect, 1},  {1033, "w1.bmp", 2, ekMoveAll, 2},
        {1033, "d3.bmp", 2, ekMoveAll, 2}, {1042, "p2.bmp", 2, ekMoveAll, 2},
        {1033, "w1.bmp", 1, ekSelect, 1},
    };
    for (const Case& c : cases) {
        LanguageID = c.language;
        NoteList = QStringList{c.note};
        // Notes are numbered from 1, so this is the single entry just put in NoteList. The list
        // has to be replaced first, because the rule looks at the current note's name.
        board->SetCurrNote(1);
        // Starting from the free pen keeps a result of the previous case from passing for this
        // one.
        board->SetEventKind(ekFree);
        board->SetSelect(c.kind);
        EXPECT_EQ(board->EventKind(), c.expected) << c.language << c.note;
        EXPECT_EQ(board->btnSelect->Tag, c.tag);
        EXPECT_EQ(board->btnSelectLR->Tag, c.tag);
        EXPECT_EQ(board->btnSelect->toolTip(), c.tag == 2 ? "Note Expansion" : "Select Object");
    }
}

// The button faces and the palette mark are decided separately. Width 4 changes the faces to "p4"
// but marks nothing, width 7 does both and marks index 3, and width 12 has no picture, so "p7"
// remains.
TEST_F(ToolState, PenWidthMarksThePaletteOnlyForAConfiguredWidth) {
    FakeColorPalette colours;
    CurrPenWidth = 4;
    board->ChangePenWidthRes();
    EXPECT_TRUE(colours.Marked.isEmpty());
    EXPECT_EQ(Face(board->btnWidth->PngNormal()), "p4");
    EXPECT_EQ(Face(board->btnWidthLR->PngNormal()), "p4");
    CurrPenWidth = 7;
    board->ChangePenWidthRes();
    EXPECT_EQ(colours.Marked, QList<int>{3});
    EXPECT_EQ(Face(board->btnWidth->PngNormal()), "p7");
    CurrPenWidth = 12; // no face for it: the faces stay
    board->ChangePenWidthRes();
    EXPECT_EQ(Face(board->btnWidth->PngNormal()), "p7");
}

TEST_F(ToolState, ObjectAndRegionErasersBecomeTheTool) {
    board->ChangeEraser(2);
    EXPECT_EQ(board->EventKind(), ekSelEraser);
    EXPECT_EQ(board->btnEraser->Tag, 2);
    EXPECT_EQ(board->btnEraser->toolTip(), "Erase Object");
    board->ChangeEraser(3);
    EXPECT_EQ(board->EventKind(), ekAreaEraser);
    EXPECT_EQ(board->btnEraserLR->Tag, 3);
    // These two erasers are tools that act when drawn with, so choosing them raises no question,
    // unlike choice 1, which erases at once.
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(ToolState, EraseAllAnsweredNoKeepsObjectsAndHistory) {
    TEventMaster* em = AddObject(ekFillRect, {100, 100, 50, 50});
    // The same object goes into both lists simply to make them non-empty; the test checks whether
    // they are cleared, not what undoing would do.
    M().UndoList.push_back(em);
    M().RedoList.push_back(em);
    const int masters = M().EMLists[0].Count();
    Answer = vx::IDNO;
    board->ChangeEraser(1);
    ASSERT_EQ(Asked, QStringList{"Do you want to delete all?"});
    EXPECT_FALSE(M().FindDetailOfMaster(em)->Deleted);
    EXPECT_EQ(M().UndoList.size(), 1u);
    EXPECT_EQ(M().RedoList.size(), 1u);
    EXPECT_EQ(M().EMLists[0].Count(), masters);
    // The button reads "Erase all" although the answer was No: refusing protects the objects and
    // the history, not the button's remembered choice.
    EXPECT_EQ(board->btnEraser->toolTip(), "Erase all");

    // Yes erases, records the erase and empties the history.
    Answer = vx::IDYES;
    board->ChangeEraser(1);
    // Erasing marks the object's detail as deleted and keeps the object findable, which is why the
    // lookup still works here. The erase itself is appended to list 0 as an ekDelAll entry.
    EXPECT_TRUE(M().FindDetailOfMaster(em)->Deleted);
    EXPECT_TRUE(M().UndoList.empty());
    EXPECT_TRUE(M().RedoList.empty());
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekDelAll);
}

TEST_F(ToolState, EraseAllIsRefusedWhileAStrokeIsDrawn) {
    AddObject(ekFillRect, {100, 100, 50, 50});
    // One busy slot is enough to refuse the erase, and it is refused before the question is asked.
    // No real stroke stands behind the flag, so nothing else would clear it and the test resets it
    // by hand.
    M().SlotDrawing[4] = true;
    board->ChangeEraser(1);
    EXPECT_TRUE(Asked.isEmpty());
    M().SlotDrawing[4] = false;
}

TEST_F(ToolState, EraseAllReturnsToThePenOrFigureTool) {
    // With the confirmation off the erase runs straight away, and the empty Asked at the end
    // covers all three erases.
    ConfigInfo.ConfirmAllEraser = false;
    board->ChangePenKind(5); // filled rectangle
    board->SetEventKind(ekSelect);
    board->ChangeEraser(1);
    EXPECT_EQ(board->EventKind(), ekFillRect);
    // A Tag of 0 names no figure, so the free pen is the fallback. In the next step the arrow tool
    // is already a figure tool and is kept, even though the Tag is still 0.
    board->btnFigure->Tag = 0;
    board->SetEventKind(ekSelect);
    board->ChangeEraser(1);
    EXPECT_EQ(board->EventKind(), ekFree);
    board->SetEventKind(ekEArrow);
    board->ChangeEraser(1);
    EXPECT_EQ(board->EventKind(), ekEArrow);
    EXPECT_EQ(Face(board->btnEraser->PngNormal()), "eraserall");
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(ToolState, AStrokeEndsWithTheKindItStartedWith) {
    // A pointer pen starts a line; the tool changes to the select tool before the pen lifts.
    board->SetEventKind(ekLine);
    // The second argument is the kind of pointer event: 50 presses, 10 moves and 60 lifts. The
    // last argument is the contact's slot, which also picks the list the finished object lands in.
    board->PointerPenSingle({100, 100}, 50, 2);
    board->PointerPenSingle({200, 150}, 10, 2);
    board->SetEventKind(ekSelect);
    board->PointerPenSingle({300, 200}, 10, 2);
    board->PointerPenSingle({300, 200}, 60, 2);
    EXPECT_FALSE(M().SlotDrawing[2]);
    // This has to be an ASSERT, because the next lines index the list and would read past its end
    // if the stroke had not been stored.
    ASSERT_EQ(M().EMLists[2].Count(), 1);
    EXPECT_EQ(M().EMLists[2][0]->Kind, ekLine);
    const TEventDetail* ed = M().FindDetailOfMaster(M().EMLists[2][0]);
    ASSERT_NE(ed, nullptr);
    // The end point equals the last position, which was reached after the tool had changed. So the
    // stroke kept both its kind and its tracking.
    EXPECT_EQ(ed->meP, (TMyPoint{300, 200}));
    // Another contact's press with the select tool starts nothing.
    board->PointerPenSingle({400, 400}, 50, 3);
    EXPECT_FALSE(M().SlotDrawing[3]);
}

#include "test_tool_state.moc"
