// The tool bars: long press and short click, the pop-out menus and their placing, the arrows'
// faces, the hints, and the tool positions.
#include "tool_fixture.h"

#include "whiteboard/documents/lang_catalogue.h"

#include "platform/inifile.h"

#include <vector>

using namespace tooltest;

namespace {

struct Toolbars : ToolFixture {
    TPopoutMenu* Menu() { return board->Menu(); }
    QPoint BoardToScreen(QPoint P) const { return board->mapToGlobal(P); }
    // Tags of the menu's buttons from the top slot down.
    QList<int> TagsTopDown() {
        // Btns holds a fixed set of slots and the unused ones are null, so they are skipped. An
        // empty result means that the menu built no buttons.
        QList<int> tags;
        for (TPngImageButton* b : Menu()->Btns)
            if (b) tags << b->Tag;
        return tags;
    }
    // Finds an entry by its Tag, which stays the same wherever the menu is placed. Returns null
    // when the current kind has no such entry, so the menu must be built before this is called.
    TPngImageButton* MenuButton(int Tag) {
        for (TPngImageButton* b : Menu()->Btns)
            if (b && b->Tag == Tag) return b;
        return nullptr;
    }
};

} // namespace

TEST_F(Toolbars, StartsAtTheBottomWithTheFreePen) {
    EXPECT_EQ(board->ToolPosition(), fpBottom);
    // isVisibleTo asks whether the panel would show if the board did, so the check does not depend
    // on the board's own window being on screen.
    EXPECT_TRUE(board->pnlTopBottom->isVisibleTo(board.get()));
    EXPECT_FALSE(board->pnlLeftRight->isVisibleTo(board.get()));
    EXPECT_EQ(board->pnlTopBottom->geometry(), QRect(0, 768 - 45, 1024, 45));
    EXPECT_EQ(board->EventKind(), ekFree);
    EXPECT_EQ(Face(board->btnFigure->PngNormal()), "freepen_down");
    EXPECT_EQ(Face(board->btnColorUp->PngNormal()), "b");
    EXPECT_EQ(board->btnFigure->toolTip(), "Pen Thickness");
}

TEST_F(Toolbars, LongPressOpensTheColourMenuAboveTheBar) {
    const uint32_t colour = board->PenColor();
    // Pressing only starts the timer; the menu belongs to the timer's handler. The test calls that
    // handler itself instead of waiting 300 ms, which keeps it fast and independent of the event
    // loop.
    Press(board->btnColor);
    EXPECT_TRUE(board->tmrBtn->isActive());
    EXPECT_EQ(board->tmrBtn->interval(), 300);
    board->tmrBtnTimer(); // the 300 ms have passed
    EXPECT_FALSE(board->tmrBtn->isActive());
    ASSERT_TRUE(Menu()->isVisible());
    EXPECT_EQ(Menu()->MenuKind(), mkColors);
    // Each entry is 36 high and the frame adds 8, so sixteen colours make 584.
    EXPECT_EQ(Menu()->height(), 16 * 36 + 8);
    // The button sits inside the bar, hence mapTo for its x on the board. The menu's bottom edge
    // touches the bar's top: 768 - 45 - 584 puts it at y = 139. Menu positions are screen
    // coordinates, so the point is converted before comparing.
    const QPoint expected(board->btnColor->mapTo(board.get(), QPoint()).x(),
                          board->pnlTopBottom->y() - Menu()->height());
    EXPECT_EQ(Menu()->pos(), BoardToScreen(expected));
    // Black is the lowest button, next to the bar; white the top one.
    EXPECT_EQ(TagsTopDown().first(), 16);
    EXPECT_EQ(TagsTopDown().last(), 1);
    Release(board->btnColor); // releasing after the long press picks nothing
    EXPECT_EQ(board->PenColor(), colour);
    EXPECT_TRUE(Menu()->isVisible());
    // Picking red from the menu sets the colour and closes the menu.
    Click(MenuButton(10));
    EXPECT_EQ(board->PenColor(), 0x0000FFu);
    EXPECT_FALSE(Menu()->isVisible());
}

TEST_F(Toolbars, ShortClickActsByTheButtonsName) {
    // Click presses and releases before the 300 ms are up, so the long press never happens. The
    // colour button has no short action at all; the others act according to the choice held in
    // their Tag.
    Click(board->btnColor); // nothing
    EXPECT_FALSE(Menu()->isVisible());
    EXPECT_EQ(board->EventKind(), ekFree);

    board->btnEraser->Tag = 2;
    Click(board->btnEraser);
    EXPECT_EQ(board->EventKind(), ekSelEraser);

    board->btnSelect->Tag = 2; // note expansion on a plain note ("w1")
    Click(board->btnSelect);
    EXPECT_EQ(board->EventKind(), ekMoveAll);

    board->btnFigure->Tag = 3;
    Click(board->btnFigure);
    EXPECT_EQ(board->EventKind(), ekLine);

    board->btnZoom->Tag = 3;
    Click(board->btnZoom);
    EXPECT_EQ(board->EventKind(), ekZoomRect);

    // Tag 3 picked a tool, whereas Tag 1 zooms one step, from 1.0 to 1.2, and leaves the current
    // tool alone.
    board->btnZoom->Tag = 1;
    Click(board->btnZoom);
    EXPECT_FLOAT_EQ(board->BGScale(), 1.2f);
    EXPECT_EQ(board->EventKind(), ekZoomRect); // the tool chosen before the zoom

    board->btnEraser->Tag = 1; // erase all, after the question
    Answer = vx::IDNO;
    Click(board->btnEraser);
    EXPECT_EQ(Asked, QStringList{"Do you want to delete all?"});
    // The release stops the timer even when the click leads to a question, so no menu can pop up
    // afterwards.
    EXPECT_FALSE(board->tmrBtn->isActive());
}

TEST_F(Toolbars, RightButtonNeitherStartsTheTimerNorActs) {
    // Tag 4 stands for the rectangle, so a right click that acted would be seen as a change away
    // from the free pen.
    board->btnFigure->Tag = 4;
    Press(board->btnFigure, Qt::RightButton);
    EXPECT_FALSE(board->tmrBtn->isActive());
    Release(board->btnFigure, Qt::RightButton);
    EXPECT_EQ(board->EventKind(), ekFree);
}

TEST_F(Toolbars, PressesAreIgnoredWhileAStrokeIsDrawnButTheFigureClickStillActs) {
    // Any slot being drawn in blocks the bar: no timer, no select tool and no arrow menu. The
    // figure button is the exception, as Tag 6 still switches to the ellipse.
    M().SlotDrawing[5] = true;
    Press(board->btnColor);
    EXPECT_FALSE(board->tmrBtn->isActive());
    Release(board->btnColor);
    board->btnSelect->Tag = 1;
    Click(board->btnSelect);
    EXPECT_EQ(board->EventKind(), ekFree);
    Click(board->btnColorUp);
    EXPECT_FALSE(Menu()->isVisible());
    board->btnFigure->Tag = 6;
    Click(board->btnFigure);
    EXPECT_EQ(board->EventKind(), ekEllipse);
    M().SlotDrawing[5] = false;
}

TEST_F(Toolbars, ArrowMenusArePlacedBesideTheBarOfEachPosition) {
    struct Case {
        TToolPosition pos;
        TPngImageButton* arrow;
        int kind;
        // The expected place is a function, not a value, because bar and button coordinates are
        // known only after the position change inside the loop. It returns board coordinates.
        std::function<QPoint(TfrmCanvas&, int menuW, int menuH)> at;
    } cases[] = {
        {fpBottom, board->btnZoomUp, mkZoom,
         [](TfrmCanvas& b, int, int h) { return QPoint(b.btnZoomUp->x(), b.pnlTopBottom->y() - h); }},
        {fpTop, board->btnFigureUp, mkFigures,
         [](TfrmCanvas& b, int, int) { return QPoint(b.btnFigureUp->x(), b.pnlTopBottom->height()); }},
        {fpRight, board->btnZoomUpLR, mkZoom,
         [](TfrmCanvas& b, int w, int) { return QPoint(b.pnlLeftRight->x() - w, b.btnZoomUpLR->y() - 110); }},
        {fpLeft, board->btnEraserUpLR, mkErasers,
         [](TfrmCanvas& b, int, int) { return QPoint(b.pnlLeftRight->width(), b.btnEraserUpLR->y() - 40); }},
        {fpLeft, board->btnFigureUpLR, mkFigures, [](TfrmCanvas& b, int, int) { return QPoint(49, 180); }},
        {fpRight, board->btnPenWidthUpLR, mkPenWidths,
         [](TfrmCanvas& b, int w, int) {
             return QPoint(b.pnlLeftRight->x() - w, b.btnPenWidthUpLR->y() - 40);
         }},
    };
    // The menu opens towards the drawing area: above the bottom bar, below the top bar, left of
    // the right bar and right of the left bar. Along a side bar it starts above its arrow, by 110
    // for zoom and 40 for erasers and widths, while the figure menu has a fixed place at y = 180.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow->objectName().toStdString());
        board->mnuPositionClick(c.pos);
        ASSERT_EQ(board->ToolPosition(), c.pos);
        Click(c.arrow);
        ASSERT_TRUE(Menu()->isVisible());
        EXPECT_EQ(Menu()->MenuKind(), c.kind);
        EXPECT_EQ(Menu()->pos(), BoardToScreen(c.at(*board, Menu()->width(), Menu()->height())));
        // Hiding the menu makes the visibility check of the next case prove that its own arrow
        // opened it.
        Menu()->hide();
    }
}

TEST_F(Toolbars, LongPressOnTheSideBarRunsTheGroupsArrow) {
    board->mnuPositionClick(fpRight);
    EXPECT_EQ(board->pnlLeftRight->geometry(), QRect(1024 - 49, 0, 49, 768));
    Press(board->btnZoomLR);
    board->tmrBtnTimer();
    ASSERT_TRUE(Menu()->isVisible());
    EXPECT_EQ(Menu()->MenuKind(), mkZoom);
    // The bar is 49 wide and the menu 40, so the menu starts at x = 935 and ends exactly where the
    // bar begins.
    EXPECT_EQ(Menu()->pos(), BoardToScreen(QPoint(1024 - 49 - 40, board->btnZoomUpLR->y() - 110)));
    Release(board->btnZoomLR);
    // The release that follows a long press must not count as a short click as well, which could
    // have changed the scale.
    EXPECT_FLOAT_EQ(board->BGScale(), 1.0f);
}

TEST_F(Toolbars, ArrowFacesPointAwayFromTheBar) {
    // A side bar uses the letter of the opposite edge, "r" on the left and "l" on the right, while
    // the top and bottom bars use their own letter.
    const std::pair<TToolPosition, const char*> cases[] = {
        {fpTop, "t"}, {fpLeft, "r"}, {fpRight, "l"}, {fpBottom, "b"}};
    for (const auto& [pos, face] : cases) {
        board->mnuPositionClick(pos);
        // The side positions have a separate set of arrow buttons, the ones ending in LR, so the
        // set to inspect depends on the position.
        const bool side = pos == fpLeft || pos == fpRight;
        const std::vector<TPngImageButton*> arrows = side
                                                         ? std::vector{board->btnNoteUpLR, board->btnZoomUpLR}
                                                         : std::vector{board->btnNoteUp, board->btnSelUp};
        for (TPngImageButton* b : arrows) {
            EXPECT_EQ(Face(b->PngNormal()), face);
            EXPECT_EQ(Face(b->PngPress()), QString(face) + "_down");
            EXPECT_EQ(Face(b->PngDisable()), face);
        }
    }
}

TEST_F(Toolbars, HintsFollowTheTags) {
    board->SetPenColor(0xFFFFFF);
    EXPECT_EQ(board->btnColor->toolTip(), "White");
    board->SetPenColor(0x00FF01);
    EXPECT_EQ(board->btnColorLR->toolTip(), "Green"); // the catalogue's text for lime
    // Writing a Tag does not touch the hint; ApplyButtonHints has to be called after it.
    // SetPenColor above needed no such call.
    board->btnZoom->Tag = 2;
    board->ApplyButtonHints();
    EXPECT_EQ(board->btnZoom->toolTip(), "Reduction");
    // The zoom button has a fallback text for unknown Tags, so "Reduction" is replaced here
    // instead of being kept.
    board->btnZoom->Tag = 9;
    board->ApplyButtonHints();
    EXPECT_EQ(board->btnZoom->toolTip(), "Magnifier");
    // Tags outside a table leave the hint as it was.
    board->btnFigureLR->Tag = 2;
    board->ApplyButtonHints();
    // Tag 10 has a hint on btnFigure but not on its side bar twin, so the twin keeps the "Brush
    // Pen" set by Tag 2.
    board->btnFigureLR->Tag = 10;
    board->ApplyButtonHints();
    EXPECT_EQ(board->btnFigureLR->toolTip(), "Brush Pen");
    board->btnSwapModeLR->Tag = 2;
    board->ApplyButtonHints();
    EXPECT_EQ(board->btnSwapModeLR->toolTip(), "Intelligente Mode");
    EXPECT_EQ(board->btnSwapMode->toolTip(), ""); // its designed Tag 7 has no hint
    EXPECT_EQ(board->btnUndo->toolTip(), "Undo");
    EXPECT_EQ(board->btnWidthLR->toolTip(), "Pen Thickness");
}

TEST_F(Toolbars, EveryToolButtonTakesItsOwnHintFromTheCatalogue) {
    // A catalogue in which every hint reads differently, so a hint taken from a neighbour's key
    // shows.
    QByteArray file = "[Hint]\r\n";
    // Produces lines such as "905=hint 905", so a tool tip states which key it was read from.
    for (int key = 900; key <= 977; ++key)
        file += QByteArray::number(key) + "=hint " + QByteArray::number(key) + "\r\n";
    vx::TIniFile hints;
    hints.LoadFromBytes(file);
    LoadLangTexts(hints);
    // The loaded texts are shared by the whole program, so they must be put back before another
    // test runs. Doing it in a destructor covers every way out of the test, including a failed
    // assertion that returns early.
    struct TResetTexts {
        ~TResetTexts() { ResetLangTexts(); }
    } reset;
    // A failure prints the button's name and Tag, since the same check runs over many
    // combinations.
    auto expect = [](TPngImageButton* B, int Key) {
        EXPECT_EQ(B->toolTip(), QString("hint %1").arg(Key))
            << B->objectName().toStdString() << " Tag " << B->Tag;
    };
    TfrmCanvas& b = *board;
    // Buttons whose hint does not depend on their Tag.
    const std::pair<TPngImageButton*, int> fixed[] = {
        {b.btnWidth, 921},     {b.btnWidthLR, 921},     {b.btnPenTrans, 922}, {b.btnPenTransLR, 922},
        {b.btnPrev, 934},      {b.btnPrevLR, 934},      {b.btnNext, 935},     {b.btnNextLR, 935},
        {b.btnPaperList, 937}, {b.btnPaperListLR, 937}, {b.btnRec, 938},      {b.btnRecLR, 938},
        {b.btnStop, 940},      {b.btnStopLR, 940},      {b.btnUndo, 975},     {b.btnUndoLR, 975},
        {b.btnRedo, 976},      {b.btnRedoLR, 976}};
    b.ApplyButtonHints();
    for (auto [button, key] : fixed)
        expect(button, key);
    // Buttons whose hint follows their Tag: the Tag and the key for it.
    struct Row {
        std::vector<TPngImageButton*> buttons;
        std::vector<std::pair<int, int>> tagKeys;
    };
    // The keys do not simply run along with the Tags, so the odd ones are listed. Colours 1 to 16
    // follow 904 + Tag but 17 uses 953; figures 3 to 9 follow 921 + Tag, while the brush, 2, uses
    // 959. Tag 0 gives zoom a key of its own and select the same one as Tag 1.
    const Row rows[] = {
        {{b.btnSwapMode, b.btnSwapModeLR}, {{1, 951}, {2, 961}}},
        {{b.btnPaper, b.btnPaperLR}, {{1, 901}, {2, 902}, {3, 903}, {4, 904}}},
        {{b.btnColor, b.btnColorLR}, {{1, 905}, {8, 912}, {11, 915}, {16, 920}, {17, 953}}},
        {{b.btnFigure, b.btnFigureLR},
         {{1, 923}, {2, 959}, {3, 924}, {4, 925}, {5, 926}, {6, 927}, {7, 928}, {8, 929}, {9, 930}}},
        {{b.btnFigure}, {{10, 977}}},
        {{b.btnEraser, b.btnEraserLR}, {{1, 931}, {2, 932}, {3, 933}, {4, 972}, {5, 973}, {6, 974}}},
        {{b.btnZoom, b.btnZoomLR}, {{1, 955}, {2, 956}, {3, 952}, {0, 941}}},
        {{b.btnSelect, b.btnSelectLR}, {{1, 936}, {2, 960}, {0, 936}}}};
    for (const Row& r : rows)
        for (TPngImageButton* button : r.buttons)
            for (auto [tag, key] : r.tagKeys) {
                button->Tag = tag;
                b.ApplyButtonHints();
                expect(button, key);
            }
    // A Tag outside the table leaves the hint as it was.
    b.btnPaper->Tag = 3;
    b.ApplyButtonHints();
    b.btnPaper->Tag = 7;
    b.ApplyButtonHints();
    expect(b.btnPaper, 903);
}

TEST_F(Toolbars, MenuKindsBuildTheirButtonsForThePosition) {
    struct Case {
        TToolPosition pos;
        int kind;
        TRecState rec;
        int count; // buttons created
        // With the bar at the bottom the highest Tag is on top, and with the bar at the top it is
        // Tag 1; either way entry 1 lies next to the bar. On the side bars the entries read
        // downwards from 1.
        int topTag;
    } cases[] = {
        {fpBottom, mkNotes, rcNone, 9, 9},     {fpTop, mkColors, rcNone, 16, 1},
        {fpBottom, mkFigures, rcNone, 10, 10}, {fpLeft, mkErasers, rcNone, 3, 1},
        {fpRight, mkZoom, rcNone, 7, 1},       {fpBottom, mkWinMode, rcScreenRecording, 1, 1},
        {fpBottom, mkWinMode, rcNone, 2, 2},   {fpBottom, mkPenWidths, rcNone, 10, 10},
        {fpFloating, mkColors, rcNone, 0, 0},  {fpNone, mkFigures, rcNone, 0, 0},
    };
    for (const Case& c : cases) {
        // Position and recording state have to be set before SetMenuKind, because the buttons are
        // built from them at that moment. During a screen recording the window mode menu shrinks
        // to entry 1, and in the floating and fpNone positions nothing is built.
        board->SetToolPosition(c.pos);
        board->SetRecState(c.rec);
        Menu()->SetMenuKind(c.kind);
        const QList<int> tags = TagsTopDown();
        EXPECT_EQ(tags.size(), c.count) << c.kind << " at " << int(c.pos);
        // first() must not be called on an empty list, so the cases without buttons stop at the
        // count.
        if (c.count) {
            EXPECT_EQ(tags.first(), c.topTag) << c.kind;
            EXPECT_EQ(Menu()->height(), c.count * 36 + 8);
        }
    }
    board->SetRecState(rcNone);
}

TEST_F(Toolbars, MenuButtonsCarryTheirPicturesAndHints) {
    Menu()->SetMenuKind(mkZoom);
    TPngImageButton* out = MenuButton(2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Face(out->PngNormal()), "zoomout");
    EXPECT_EQ(Face(out->PngPress()), "zoomout_down");
    EXPECT_EQ(Face(out->PngEnter()), "zoomout_over");
    EXPECT_EQ(out->toolTip(), "Reduction");
    EXPECT_EQ(out->size(), QSize(40, 36));
    Menu()->SetMenuKind(mkColors);
    EXPECT_EQ(Face(MenuButton(1)->PngEnter()), "black"); // colour buttons hover with their normal picture
    EXPECT_EQ(MenuButton(16)->toolTip(), "White");
}

// The expectation holds when the tests run on a platform other than Wayland. Both entries must be
// enabled and have a picture to draw, not merely exist.
TEST_F(Toolbars, DesktopModesAreOfferedOutsideWayland) {
    Menu()->SetMenuKind(mkWinMode);
    for (int tag : {1, 2}) {
        TPngImageButton* b = MenuButton(tag);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isEnabled()) << tag;
        EXPECT_FALSE(b->CurrentFace().isNull()) << tag;
    }
    EXPECT_EQ(Face(MenuButton(1)->PngNormal()), "winmode");
}

TEST_F(Toolbars, ExtraUserMenusCarryNoHintsAndNoBoardWidths) {
    board->mnuMultiUserClick(4);
    for (int user = 2; user <= 4; ++user) {
        TPopoutMenu* m = board->UserMenu(user);
        ASSERT_NE(m, nullptr);
        // Every extra user has a separate menu kind, numbered upwards from mkUserWidths: user 2
        // gets mkUserWidths + 1 and user 4 gets mkUserWidths + 3.
        const int kind = mkUserWidths + user - 1;
        m->SetMenuKind(kind);
        int built = 0;
        for (TPngImageButton* b : m->Btns) {
            if (!b) continue;
            ++built;
            EXPECT_TRUE(b->toolTip().isEmpty());
            // Entry 10 sits at y = 4 and entry 1 at y = 328. Adding the button's 36 and a margin
            // of 4 below gives the full height of 368.
            EXPECT_EQ(b->pos(), QPoint(0, (10 - b->Tag) * 36 + 4)) << user; // entry 1 lowest
        }
        EXPECT_EQ(built, 10);
        EXPECT_EQ(m->size(), QSize(40, 10 * 36 + 8));
        m->SetMenuKind(mkPenWidths); // the board's own widths are not an extra user's menu
        // An unsupported kind also clears the buttons of the kind before it, so the ten widths
        // built above must not remain.
        EXPECT_TRUE(std::all_of(m->Btns.begin(), m->Btns.end(), [](auto* b) { return b == nullptr; }));
    }
    // TfrmMenu's figure kinds keep the hints an earlier kind left.
    Menu()->SetMenuKind(mkUserWidths);
    // The width kind has to be built first, because the "3" read below is its hint for entry 3.
    // The figure kind sets none of its own.
    Menu()->SetMenuKind(mkUserFigures);
    EXPECT_EQ(MenuButton(3)->toolTip(), "3");
}

TEST_F(Toolbars, MoveAllEntryNeedsABlackboardOrPlainNote) {
    board->SetCurrNote(2); // "p2": a paper template
    Menu()->SetMenuKind(mkSelect);
    EXPECT_FALSE(MenuButton(2)->isEnabled());
    EXPECT_EQ(Face(MenuButton(2)->PngDisable()), "moveall_dis");
    LanguageID = 1042;
    // Whether the entry is enabled is settled while the menu is built. Changing the language or
    // the note has no effect on a menu already made, hence the repeated SetMenuKind.
    Menu()->SetMenuKind(mkSelect);
    EXPECT_TRUE(MenuButton(2)->isEnabled());
    LanguageID = 1033;
    board->SetCurrNote(1);
    Menu()->SetMenuKind(mkSelect);
    EXPECT_TRUE(MenuButton(2)->isEnabled());
}

TEST_F(Toolbars, MenuChoicesReachTheBoard) {
    Click(board->btnPenWidthUp);
    ASSERT_EQ(Menu()->MenuKind(), mkPenWidths);
    Click(MenuButton(5));
    // The choice goes all the way through: the shared pen width, the picture on the bar's button
    // and the closing of the menu.
    EXPECT_EQ(CurrPenWidth, 5);
    EXPECT_EQ(Face(board->btnWidth->PngNormal()), "p5");
    EXPECT_FALSE(Menu()->isVisible());

    Click(board->btnFigureUp);
    Click(MenuButton(10));
    EXPECT_EQ(board->EventKind(), ekSmartFigure);
    // A menu choice is also remembered in the Tag, so a later short click on the button picks the
    // same figure again.
    EXPECT_EQ(board->btnFigure->Tag, 10);

    Click(board->btnEraserUp);
    Click(MenuButton(3));
    EXPECT_EQ(board->EventKind(), ekAreaEraser);

    Click(board->btnZoomUp);
    Click(MenuButton(6)); // 300 %
    EXPECT_FLOAT_EQ(board->BGScale(), 3.0f);
    Click(board->btnZoomUp);
    Click(MenuButton(4)); // back to 100 %
    EXPECT_FLOAT_EQ(board->BGScale(), 1.0f);
}

TEST_F(Toolbars, NoteMenuMakesANoteOfTheChosenPaper) {
    board->PrepareNew();
    // Counted after PrepareNew, so that only the note made by the menu is measured. Notes are
    // numbered from 1, which makes the new, current note number notes + 1.
    const int notes = NoteList.size();
    Click(board->btnNoteUp);
    ASSERT_EQ(Menu()->MenuKind(), mkNotes);
    EXPECT_EQ(MenuButton(2)->toolTip(), "Blackboard");
    EXPECT_EQ(MenuButton(1)->toolTip(), "New note");
    Click(MenuButton(1)); // a plain note
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(NoteList.size(), notes + 1);
    EXPECT_EQ(board->CurrNote(), notes + 1);
    EXPECT_FALSE(Menu()->isVisible());
}

// The menu is closed by a press on another widget, without any entry being picked.
TEST_F(Toolbars, MenuClosesWhenThePressGoesElsewhere) {
    Click(board->btnColorUp);
    ASSERT_TRUE(Menu()->isVisible());
    Press(board->pb);
    Release(board->pb);
    EXPECT_FALSE(Menu()->isVisible());
}

TEST_F(Toolbars, LogoOpensTheMainMenu) {
    board->img1Click();
    EXPECT_TRUE(board->pm1->isVisible());
    // The menu is closed again so that an open popup does not outlive the test.
    board->pm1->hide();
}

TEST_F(Toolbars, ChoosingTheCurrentPositionAgainChangesNothing) {
    // The menu item is used as a tracer: applying a layout disables the item of the current
    // position, so an item still enabled shows that the call ended before any layout work.
    board->mnuBottom->setEnabled(true); // would be disabled again by a new layout
    board->SetToolPosition(fpBottom);
    EXPECT_TRUE(board->mnuBottom->isEnabled());
    board->mnuPositionClick(fpTop);
    EXPECT_FALSE(board->mnuTop->isEnabled());
    EXPECT_TRUE(board->mnuBottom->isEnabled());
    EXPECT_EQ(board->pnlTopBottom->geometry(), QRect(0, 0, 1024, 45));
    // A choice from the position menu is also written to the settings, as the number of the
    // position.
    EXPECT_EQ(ConfigInfo.ToolPos, int(fpTop));
}

TEST_F(Toolbars, FloatingNeedsTheRoundPalette) {
    // No round palette exists in this test, so the request is dropped and the bar stays at the
    // bottom.
    board->mnuPositionClick(fpFloating);
    EXPECT_EQ(board->ToolPosition(), fpBottom);
}
