// The extra-user layout: panel geometry, each user's colour, width, figure and area eraser, the
// users' own menus, and two users drawing at once with pointer pens.
#include "platform/winmsg/messages.h"
#include "tool_fixture.h"

#include <QGuiApplication>
#include <QScreen>

using namespace tooltest;

namespace {

// Users count from 1 in calls such as UserMenu and btnColorUserUpClick but from 0 in the arrays,
// so user 3 is UserKinds()[2].
struct UserPanels : ToolFixture {
    TPopoutMenu* MenuOf(int User) { return board->UserMenu(User); }
    // A tag has a meaning only within the menu kind now shown: 3 is the rectangle in the figure
    // menu and width 3 in the width menu. Open the right menu before asking. Entries of Btns may
    // be null, and null comes back when no tag matches.
    TPngImageButton* MenuButton(int User, int Tag) {
        for (TPngImageButton* b : MenuOf(User)->Btns)
            if (b && b->Tag == Tag) return b;
        return nullptr;
    }
    // The mask keeps y in the low 16 bits, so a negative y cannot spill into x. For example (100,
    // 150) gives 0x00640096.
    static uintptr_t Pack(int x, int y) { return (uintptr_t(x) << 16) | uintptr_t(y & 0xFFFF); }
    // Contact picks the message and with it the drawing slot, counted from 0. The tests use Action
    // 50 for down, 10 for a move and 60 for up.
    void Pen(int Contact, QPoint P, int Action) {
        board->WndProc(vx::msg::PointerPenMessage(Contact), Pack(P.x(), P.y()), Action);
    }
    // Reads the memory bitmap, not the window, so P is a point of the bitmap.
    QColor Px(QPoint P) const { return QColor::fromRgb(board->MemBMP.pixel(P)); }
};

} // namespace

TEST_F(UserPanels, ThreeUsersShareTheWidth) {
    board->setGeometry(0, 0, 1366, 768);
    board->mnuMultiUserClick(3);
    ASSERT_EQ(board->ToolPosition(), fpMulti);
    EXPECT_EQ(board->PrevToolPosition(), fpBottom);
    EXPECT_FALSE(board->pnlTopBottom->isVisibleTo(board.get()));
    EXPECT_EQ(board->pnlMulti->geometry(), QRect(0, 768 - 45, 1366, 45));
    for (int k = 0; k < 3; ++k) {
        // 1366 / 3 rounds down to 455, so three panels cover 1365 pixels and the last column is in
        // no user's area.
        EXPECT_EQ(board->pnlUser[k]->geometry(), QRect(455 * k, 0, 455, 45)) << k;
        // The panel rectangle is relative to pnlMulti; the drawing area is in board coordinates
        // and runs the full height, behind the strip too.
        EXPECT_EQ(board->UserAreaRects()[k], QRect(455 * k, 0, 455, 768)) << k;
        // The inner panel is centred in its panel.
        EXPECT_EQ(board->pnlUserSub[k]->x(), (455 - board->pnlUserSub[k]->width()) / 2);
    }
    EXPECT_FALSE(board->pnlUser[3]->isVisibleTo(board.get()));
    // The dividing lines are one pixel wide and stand where the second and third areas begin, so
    // three users need two.
    EXPECT_EQ(board->pnlSection[0]->geometry(), QRect(455, 0, 1, 768));
    EXPECT_EQ(board->pnlSection[1]->geometry(), QRect(910, 0, 1, 768));
    EXPECT_FALSE(board->pnlSection[2]->isVisibleTo(board.get()));
    // The button rectangles lie in groups of four, and the fourth entry of these six groups stays
    // empty.
    for (int g = 0; g < 6; ++g)
        EXPECT_TRUE(board->UserButtonRects()[g * 4 + 3].isEmpty()) << g;
    // A pen on user 3's area-eraser button presses that button, not another user's.
    const QRect r = board->UserButtonRects()[5 * 4 + 2];
    // The stored rectangle is in screen coordinates, which is why the button's corner is mapped to
    // global before comparing.
    EXPECT_EQ(r,
              QRect(board->btnRectEraserUser[2]->mapToGlobal(QPoint()), board->btnRectEraserUser[2]->size()));
    board->PointerPenPanelPress(r.center());
    EXPECT_EQ(board->UserKinds()[2], ekAreaEraser);
    EXPECT_EQ(board->UserKinds()[0], ekFree);
    EXPECT_EQ(Face(board->btnRectEraserUser[2]->PngNormal()), "eraserarea_down");
}

TEST_F(UserPanels, TwoUsersAreaReachesTheRightEdge) {
    board->setGeometry(0, 0, 1001, 768);
    board->mnuMultiUserClick(2);
    // 1001 / 2 gives 500 with one pixel over, and the second area takes it: 500 + 501 = 1001.
    EXPECT_EQ(board->UserAreaRects()[0], QRect(0, 0, 500, 768));
    EXPECT_EQ(board->UserAreaRects()[1], QRect(500, 0, 501, 768));
}

TEST_F(UserPanels, EnteringTheLayoutResetsEveryUser) {
    // A light pen is set first, so the check for ptNormal below can tell a reset from a value that
    // was never changed.
    board->SetPenTrans(ptLight);
    board->mnuMultiUserClick(4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(board->UserKinds()[k], ekFree);
        EXPECT_EQ(board->UserPenWidths()[k], 1);
        EXPECT_EQ(board->UserPenColor(k + 1), 0u);
        EXPECT_EQ(Face(board->btnFigureUser[k]->PngNormal()), "freepen_down");
        EXPECT_EQ(Face(board->btnPenWidthUser[k]->PngNormal()), "p1");
        EXPECT_EQ(Face(board->btnColorUser[k]->PngNormal()), "black");
    }
    EXPECT_EQ(board->PenTrans(), ptNormal);
    EXPECT_EQ(board->PaintBoxCursor(), 1);
}

TEST_F(UserPanels, EachUsersMenuOpensAndClosesOnItsOwn) {
    board->mnuMultiUserClick(2);
    board->btnColorUserUpClick(2);
    TPopoutMenu* m2 = MenuOf(2);
    ASSERT_TRUE(m2->isVisible());
    EXPECT_STREQ(m2->metaObject()->className(), "TfrmMenu_User1");
    EXPECT_EQ(m2->MenuKind(), 9);
    // The menu's left edge lines up with the button that opened it, and its bottom edge rests on
    // the top of the strip.
    EXPECT_EQ(m2->x(), board->btnColorUser[1]->mapToGlobal(QPoint()).x());
    EXPECT_EQ(m2->y(), board->pnlMulti->mapToGlobal(QPoint()).y() - m2->height());
    // User 1's menu opens beside it; a press elsewhere does not close either in this layout.
    board->btnFigureUserClick(1);
    TPopoutMenu* m1 = MenuOf(1);
    ASSERT_TRUE(m1->isVisible());
    EXPECT_STREQ(m1->metaObject()->className(), "TfrmMenu");
    EXPECT_EQ(m1->MenuKind(), 16);
    Press(board->pb);
    Release(board->pb);
    EXPECT_TRUE(m1->isVisible());
    EXPECT_TRUE(m2->isVisible());
    // The width button moves user 2's window and turns it into the width menu.
    board->btnPenWidthUserClick(2);
    // It is the same window object throughout: the kind goes from 9 to 13 while the menu stays
    // visible.
    EXPECT_TRUE(m2->isVisible());
    EXPECT_EQ(m2->MenuKind(), 13);
    EXPECT_EQ(m2->x(), board->btnPenWidthUser[1]->mapToGlobal(QPoint()).x());
    // A second press on the same button closes only that user's menu.
    board->btnPenWidthUserClick(2);
    EXPECT_FALSE(m2->isVisible());
    EXPECT_TRUE(m1->isVisible());
    board->ImageUserClick(1);
    EXPECT_FALSE(m1->isVisible());
}

TEST_F(UserPanels, ChoicesFromAUsersMenuChangeOnlyThatUser) {
    board->mnuMultiUserClick(3);
    // The main pen and tool are noted before any choice, to show that a user's menu leaves them
    // alone.
    const uint32_t mainColour = board->PenColor();
    const TEventKind mainTool = board->EventKind();
    board->btnColorUserUpClick(3);
    Click(MenuButton(3, 10)); // red
    // Colours hold red in the lowest byte, so red is 0x0000FF and blue 0xFF0000.
    EXPECT_EQ(board->User3PenColor(), 0x0000FFu);
    EXPECT_EQ(board->User1PenColor(), 0u);
    EXPECT_EQ(board->PenColor(), mainColour);
    EXPECT_EQ(board->EventKind(), mainTool);
    EXPECT_EQ(Face(board->btnColorUser[2]->PngNormal()), "red");
    // The configuration keeps a number, not the colour value: here 9 for the button with tag 10.
    EXPECT_EQ(ConfigInfo.User3PenColor, 9);
    EXPECT_FALSE(MenuOf(3)->isVisible());

    // The area eraser, then a figure from the figure menu.
    board->btnRectEraserUserClick(3);
    EXPECT_EQ(board->UserKinds()[2], ekAreaEraser);
    board->btnFigureUserClick(3);
    ASSERT_EQ(MenuOf(3)->MenuKind(), 18);
    Click(MenuButton(3, 3)); // rectangle
    EXPECT_EQ(board->UserKinds()[2], ekRect);
    // A user has one tool at a time, so choosing a figure must also put the area-eraser button
    // back to its unpressed face.
    EXPECT_EQ(Face(board->btnRectEraserUser[2]->PngNormal()), "eraserarea");
    EXPECT_EQ(Face(board->btnFigureUser[2]->PngNormal()), "rectangle_down");

    board->btnPenWidthUserClick(3);
    // In the width menu the tag is the width itself.
    Click(MenuButton(3, 8));
    EXPECT_EQ(board->UserPenWidths()[2], 8);
    EXPECT_EQ(board->UserPenWidths()[0], 1);
    EXPECT_EQ(Face(board->btnPenWidthUser[2]->PngNormal()), "p8");
}

TEST_F(UserPanels, AUsersEraseButtonErasesOnlyThatUsersArea) {
    board->mnuMultiUserClick(4); // areas of 256 pixels
    // Four areas of 256 pixels put user 3 at x 512 to 767 and user 4 at 768 to 1023, so each
    // object lies wholly inside one area.
    TEventMaster* inArea4 = AddObject(ekFillRect, {800, 300, 40, 40});
    TEventMaster* inArea3 = AddObject(ekFillRect, {600, 300, 40, 40});
    board->btnColorUserUpClick(4);
    Click(board->btnEraserUser[3]);
    // Erasing marks the detail as deleted; it can still be found through its master.
    EXPECT_TRUE(M().FindDetailOfMaster(inArea4)->Deleted);
    EXPECT_FALSE(M().FindDetailOfMaster(inArea3)->Deleted);
    EXPECT_FALSE(MenuOf(4)->isVisible());
}

TEST_F(UserPanels, ReturnButtonWaitsForTheFirstTwoSlots) {
    // Pen messages are screen points over the shown board.
    board->setGeometry(QGuiApplication::primaryScreen()->geometry());
    board->show();
    board->mnuMultiUserClick(2);
    const QPoint p(board->UserAreaRects()[1].center().x(), 150);
    Pen(1, p, 50); // a pen of the second slot is down
    // While the pen is down the click is ignored, as leaving would take the layout away from an
    // unfinished stroke.
    Click(board->btnLeftReturnSingle);
    EXPECT_EQ(board->ToolPosition(), fpMulti);
    Pen(1, p, 60); // ... and up again
    Click(board->btnRightReturnSingle);
    // The layout returns to the position that was in use before it was entered.
    EXPECT_EQ(board->ToolPosition(), fpBottom);
    EXPECT_FALSE(board->pnlMulti->isVisibleTo(board.get()));
}

TEST_F(UserPanels, TwoUsersDrawAtOnceWithTheirOwnColoursAndWidths) {
    // Pen messages are screen points over the shown board.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Display size and board both match the screen, so a pen's screen point can be read back at
    // the same point of the bitmap.
    board->SetDisplaySize(screen.size());
    board->setGeometry(screen);
    board->show();
    board->Events().ClearAllLists(); // the new project's note change is not a stroke
    board->mnuMultiUserClick(2);
    const int half = screen.width() / 2;

    board->btnColorUserUpClick(1);
    Click(MenuButton(1, 10)); // user 1: red
    board->btnPenWidthUserClick(1);
    Click(MenuButton(1, 3)); // width 3
    board->btnColorUserUpClick(2);
    Click(MenuButton(2, 13)); // user 2: blue
    board->btnPenWidthUserClick(2);
    Click(MenuButton(2, 7)); // width 7
    ASSERT_EQ(board->UserPenWidths()[0], 3);
    ASSERT_EQ(board->UserPenWidths()[1], 7);

    // The menus' windows answer to their own class names under the pointer.
    board->btnColorUserUpClick(2);
    // The lookup goes by screen point, so the menu has to be open at this moment.
    EXPECT_EQ(board->WindowClassAt(MenuButton(2, 1)->mapToGlobal(QPoint(20, 18))), "TfrmMenu_User1");
    board->CloseUserMenu(2);

    const QPoint a0(100, 150), b0(half + 100, 150);
    // Both pens go down before either moves, the moves alternate, and the second pen lifts first.
    // Each slot must therefore keep its own stroke state.
    Pen(0, a0, 50);
    Pen(1, b0, 50);
    for (int i = 1; i <= 20; ++i) {
        Pen(0, a0 + QPoint(10 * i, 0), 10);
        Pen(1, b0 + QPoint(10 * i, 0), 10);
    }
    Pen(1, b0 + QPoint(200, 0), 60);
    Pen(0, a0 + QPoint(200, 0), 60);

    // One master per slot: the twenty moves extend the stroke and add no events of their own.
    ASSERT_EQ(M().EMLists[0].Count(), 1);
    ASSERT_EQ(M().EMLists[1].Count(), 1);
    const TEventDetail* d0 = M().FindDetailOfMaster(M().EMLists[0][0]);
    const TEventDetail* d1 = M().FindDetailOfMaster(M().EMLists[1][0]);
    ASSERT_TRUE(d0 && d1);
    EXPECT_EQ(d0->PenColor, 0x0000FF);
    EXPECT_EQ(d0->PenWidth, 3);
    EXPECT_EQ(d1->PenColor, 0xFF0000);
    EXPECT_EQ(d1->PenWidth, 7);
    EXPECT_FALSE(M().SlotDrawing[0]);
    EXPECT_FALSE(M().SlotDrawing[1]);
    // Each stroke is 200 pixels long, so this samples its middle. The loose bounds leave room for
    // blended edges.
    const QColor red = Px(a0 + QPoint(100, 0)), blue = Px(b0 + QPoint(100, 0));
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.blue(), 60);
    EXPECT_GT(blue.blue(), 200);
    EXPECT_LT(blue.red(), 60);
    board->hide();
}
