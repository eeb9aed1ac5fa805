// The round floating tool bar and its seven palettes on a real board: window shapes, ring
// buttons, long press and drag, palette choices and the tags the ring keeps.
#include "tool_fixture.h"

#include "whiteboard/render/bitmap_region.h"
#include "whiteboard/widgets/drawn_faces.h"
#include "whiteboard/widgets/ezrgnbtn.h"
#include "whiteboard/widgets/float_main.h"
#include "whiteboard/widgets/float_palettes.h"
#include "whiteboard/widgets/floating_windows.h"
#include "whiteboard/widgets/screen_covers.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QMenu>
#include <QSet>

using namespace tooltest;

namespace {

// Drives the floating bar, its palettes and the screen covers by sending mouse events to their
// widgets, triggering menu actions and calling a few handlers directly, then reads the outcome
// from the board, the window masks and the Tag values on the ring buttons. SetUp prepares the
// application and resources, builds the board through ToolFixture, and only then creates the
// floating windows, since they come from the board. Palettes are looked up by window and button
// name, the bar through one shared pointer. The curtain test at the end needs no board and checks
// a plain function against a table.
struct FloatTools : ToolFixture {
    void SetUp() override {
        vx::testing::TestApp();
        RegisterDrawnResources();
        ToolFixture::SetUp();
        board->CreateFloatingWindows();
        bar = qobject_cast<TfrmFloatMain*>(frmFloatMain());
        // A failed fatal check in SetUp keeps gtest from running the test body, so the tests can
        // use the bar without checking it again.
        ASSERT_NE(bar, nullptr);
        // The expected palette places are worked out from this position.
        bar->move(300, 200);
    }
    TPngImageButton* PaletteButton(const char* Palette, const char* Button) {
        return ToolWindowButton(QLatin1String(Palette), QLatin1String(Button));
    }
    void ClickPalette(const char* Palette, const char* Button) {
        TPngImageButton* b = PaletteButton(Palette, Button);
        // A fatal check in a helper leaves only the helper: the calling test goes on after a
        // missing button, with the failure recorded.
        ASSERT_NE(b, nullptr) << Button;
        Click(b);
    }
    void ClickRing(TEzRgnBtn* B) {
        // The middle of the button in its own coordinates. The events go straight to the widget,
        // so its mask plays no part in who receives the click.
        const QPointF p(B->width() / 2.0, B->height() / 2.0);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The last button argument is the state after the event, so a release reports no
            // button held although the left one caused it.
            QMouseEvent e(t, p, B->mapToGlobal(p), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(B, &e);
        }
    }
    // P is in the centre picture's coordinates. A move is caused by no button, so the button being
    // dragged with shows only in Held.
    void MouseOnCentre(QEvent::Type T, QPoint P, Qt::MouseButtons Held) {
        QMouseEvent e(T, QPointF(P), bar->imgMain->mapToGlobal(QPointF(P)),
                      T == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held, Qt::NoModifier);
        QCoreApplication::sendEvent(bar->imgMain, &e);
    }
    TfrmFloatMain* bar = nullptr;
};

} // namespace

TEST_F(FloatTools, WindowsTakeTheShapesOfTheirPictures) {
    EXPECT_EQ(bar->size(), QSize(185, 185));
    EXPECT_EQ(bar->imgMain->pos(), QPoint(58, 57));
    // The corners of the round bar are cut away, the ring and centre are not.
    EXPECT_FALSE(bar->mask().contains(QPoint(2, 2)));
    EXPECT_TRUE(bar->mask().contains(QPoint(92, 92)));
    // The bar's middle is near (92, 92). This point lies 82 pixels above it, inside a radius of
    // 92.5, while (2, 2) is about 128 pixels away and so is cut off.
    EXPECT_TRUE(bar->mask().contains(QPoint(92, 10)));
    for (const char* name : {"frmFloatColor", "frmFloatPen", "frmFloatFigure", "frmFloatEraser",
                             "frmFloatNote", "frmFloatRec", "frmFloatZoom"}) {
        QWidget* p = FindToolWindow(QLatin1String(name));
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->size(), QSize(272, 272));
        // The ring only: the bar shows through the hole, the corners are gone.
        EXPECT_FALSE(p->mask().contains(QPoint(136, 136))) << name;
        EXPECT_FALSE(p->mask().contains(QPoint(2, 2))) << name;
        // 116 pixels above the palette's middle, so beyond the bar's radius of 92.5: this part of
        // the ring stays visible around the bar.
        EXPECT_TRUE(p->mask().contains(QPoint(136, 20))) << name;
    }
    // Each ring button is cut to its picture, so neighbours do not take each other's clicks.
    for (TEzRgnBtn* b : {bar->btnColor, bar->btnPenMode, bar->btnNext, bar->btnPrev}) {
        EXPECT_TRUE(b->Croped());
        EXPECT_FALSE(b->mask().contains(QPoint(0, 0))) << b->objectName().toStdString();
        EXPECT_TRUE(b->Enabled()) << b->objectName().toStdString();
    }
}

TEST_F(FloatTools, RingButtonsOpenTheirPalettesAroundTheBar) {
    ClickRing(bar->btnColor);
    QWidget* colours = FindToolWindow("frmFloatColor");
    EXPECT_TRUE(colours->isVisible());
    // Bar and palette share a centre: (272 - 185) / 2 is 43 in whole pixels, so the palette starts
    // at (257, 157).
    EXPECT_EQ(colours->pos(), QPoint(300 - 43, 200 - 43));
    // Moving the bar moves its palettes; during the first showing the place is not stored.
    ConfigInfo.FloatingX = 11;
    bar->show();
    bar->move(400, 250);
    QCoreApplication::processEvents();
    EXPECT_EQ(colours->pos(), QPoint(357, 207));
    // The zoom palette was not opened in this test, yet it has to follow the bar too, so that it
    // is in place when its button is clicked.
    EXPECT_EQ(FindToolWindow("frmFloatZoom")->pos(), QPoint(357, 207));
    // 11 differs from the bar's new x of 400, so a stored position would show here.
    EXPECT_EQ(ConfigInfo.FloatingX, 11);

    // Nothing while a stroke is being drawn.
    M().SlotDrawing[2] = true;
    ClickRing(bar->btnEraser);
    EXPECT_FALSE(FindToolWindow("frmFloatEraser")->isVisible());
    M().SlotDrawing[2] = false;
    // The same click with only the flag cleared: it shows that the drawing slot was what held the
    // palette back.
    ClickRing(bar->btnEraser);
    EXPECT_TRUE(FindToolWindow("frmFloatEraser")->isVisible());
}

TEST_F(FloatTools, PaletteChoicesReachTheBoardAndTheRing) {
    ClickPalette("frmFloatColor", "btnRed");
    // Red sits in the low byte of the pen colour, so pure red is 0x0000FF.
    EXPECT_EQ(board->PenColor(), 0x0000FFu);
    ClickPalette("frmFloatColor", "btnLime");
    // The expected lime has 1 in its red byte; it is not plain 0x00FF00.
    EXPECT_EQ(board->PenColor(), 0x00FF01u);
    ClickPalette("frmFloatColor", "btnPenWidth3");
    EXPECT_EQ(CurrPenWidth, 7);
    EXPECT_TRUE(PaletteButton("frmFloatColor", "btnPenWidth3")->Down());
    EXPECT_FALSE(PaletteButton("frmFloatColor", "btnPenWidth1")->Down());

    ClickPalette("frmFloatFigure", "btnLine");
    EXPECT_EQ(board->EventKind(), ekLine);
    // The ring button's Tag keeps the last choice made in its palette, which a later click on the
    // ring uses again.
    EXPECT_EQ(bar->btnFigure->Tag, 3);

    ClickPalette("frmFloatEraser", "btnEraserArea");
    EXPECT_EQ(bar->btnEraser->Tag, 3);
    // Erase all is not remembered: the ring's next click must not erase again.
    Answer = vx::IDNO;
    ClickPalette("frmFloatEraser", "btnEraserAll");
    EXPECT_EQ(bar->btnEraser->Tag, 3);

    ClickPalette("frmFloatZoom", "btnZoomRect");
    EXPECT_EQ(bar->btnZoom->Tag, 3);
    ClickPalette("frmFloatZoom", "btnZoom100");
    EXPECT_EQ(bar->btnZoom->Tag, 0);
    // This relies on btnLine having been chosen above: leaving the zoom tool brings back that
    // event kind, and the zoom button's Tag falls to 0.
    EXPECT_EQ(board->EventKind(), ekLine); // back to the drawing tool

    ClickPalette("frmFloatPen", "btnSelect");
    EXPECT_EQ(bar->btnPenMode->Tag, 1);
    // The desktop modes: the choice becomes the swap buttons' desktop style.
    for (auto [style, tag] : {std::pair{"btnSwapModeInteligent", 2}, std::pair{"btnSwapMode", 1}}) {
        // Stops here if the button is greyed, as the Tag checks below would otherwise fail without
        // showing the reason. The two styles expect different tags, so the second pass cannot
        // succeed on a value left by the first.
        ASSERT_TRUE(PaletteButton("frmFloatPen", style)->Enabled()) << style;
        ClickPalette("frmFloatPen", style);
        EXPECT_EQ(board->btnSwapMode->Tag, tag) << style;
        EXPECT_EQ(board->btnSwapModeLR->Tag, tag) << style;
    }
}

TEST_F(FloatTools, HighlightIsNotForTheBrushPen) {
    ClickPalette("frmFloatFigure", "btnFreePen");
    ClickPalette("frmFloatFigure", "btnPenTrans");
    EXPECT_EQ(board->PenTrans(), ptLight);
    ClickPalette("frmFloatFigure", "btnPenTrans");
    EXPECT_EQ(board->PenTrans(), ptNormal);
    // Highlight is already off when the brush is chosen, so the last check is that a press does
    // not turn it on, as the first press did for the free pen.
    ClickPalette("frmFloatFigure", "btnBrushPen");
    ClickPalette("frmFloatFigure", "btnPenTrans");
    EXPECT_EQ(board->PenTrans(), ptNormal);
}

TEST_F(FloatTools, SelectModeOnANoteThatCannotMoveAll) {
    // The current note "p2.bmp" is neither plain nor blackboard: move all is greyed, select is used.
    board->SetCurrNote(2);
    // Starts with move all as the remembered choice. The click on the ring has to replace it with
    // 1, the value btnSelect leaves, because the remembered button is greyed on this note.
    bar->btnPenMode->Tag = 2;
    ClickRing(bar->btnPenMode);
    EXPECT_FALSE(PaletteButton("frmFloatPen", "btnMoveAll")->Enabled());
    EXPECT_EQ(bar->btnPenMode->Tag, 1);
    board->SetCurrNote(1); // "w1.bmp"
    ClickRing(bar->btnPenMode);
    EXPECT_TRUE(PaletteButton("frmFloatPen", "btnMoveAll")->Enabled());
}

TEST_F(FloatTools, LongPressOpensTheMenuAndADragDoesNot) {
    MouseOnCentre(QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton);
    EXPECT_TRUE(bar->tmrBtn.isActive());
    // A move shorter than the drag distance is still a press.
    MouseOnCentre(QEvent::MouseMove, {31, 30}, Qt::LeftButton);
    EXPECT_TRUE(bar->tmrBtn.isActive());
    // Calls the timer's handler directly, so the test does not wait for the real interval.
    bar->tmrBtnTimer();
    EXPECT_FALSE(bar->tmrBtn.isActive());
    EXPECT_TRUE(bar->mnuMenu->isVisible());
    // Hidden again before the second half, whose last check is that the menu did not open.
    bar->mnuMenu->hide();
    MouseOnCentre(QEvent::MouseButtonRelease, {31, 30}, Qt::NoButton);

    MouseOnCentre(QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton);
    // The threshold is a Qt setting, so the distance is worked out from it: with 10 pixels the
    // pointer goes from 30 to 42, which counts as a drag and stops the timer.
    MouseOnCentre(QEvent::MouseMove, {30 + QApplication::startDragDistance() + 2, 30}, Qt::LeftButton);
    EXPECT_FALSE(bar->tmrBtn.isActive());
    MouseOnCentre(QEvent::MouseButtonRelease, {40, 30}, Qt::NoButton);
    EXPECT_FALSE(bar->mnuMenu->isVisible());
}

TEST_F(FloatTools, MenuRunsTheBoardsItems) {
    QAction* left = bar->findChild<QAction*>("mnuLeft");
    ASSERT_NE(left, nullptr);
    left->trigger();
    EXPECT_EQ(board->ToolPosition(), fpLeft);
    // The tools the board cannot open yet are greyed in the bar's menu as in the board's.
    QMenu* tools = bar->findChild<QMenu*>("mnuTools");
    ASSERT_NE(tools, nullptr);
    // Sends the signal that Qt gives before a menu opens, so the greying is brought up to date
    // without a popup on the screen.
    emit tools->aboutToShow();
    EXPECT_EQ(bar->findChild<QAction*>("mnuSpotlight")->isEnabled(), board->mnuSpotlight->isEnabled());
    EXPECT_TRUE(bar->findChild<QAction*>("mnuVk")->isEnabled());
}

TEST_F(FloatTools, MenuItemsCarryTheirIconsAndTheNotePaletteOpensWithItsButtonsReleased) {
    const std::pair<const char*, int> icons[] = {{"mnuNew", 0},       {"mnuOpen", 1},     {"mnuSave", 8},
                                                 {"mnuSaveas", 3},    {"mnuSaveNote", 2}, {"mnuPrintNote", 4},
                                                 {"mnuSendFile", 12}, {"mnuConfig", 11},  {"mnuClose", 5}};
    for (auto [name, index] : icons) {
        QAction* a = bar->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        // Checked apart from the key below, because two null icons have equal keys and would pass
        // as a match.
        EXPECT_FALSE(a->icon().isNull()) << name;
        // Copies of one QIcon share a cache key, so this asks for the very icon from the list and
        // not one that looks like it.
        EXPECT_EQ(a->icon().cacheKey(), bar->ImageList1[size_t(index)].cacheKey()) << name;
    }
    const std::pair<const char*, int> submenus[] = {
        {"mnuTools", 9}, {"mnuPosition", 10}, {"mnuMultiUser", 13}, {"mnuLanguage", 14}};
    for (auto [name, index] : submenus) {
        QMenu* m = bar->findChild<QMenu*>(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->menuAction()->icon().cacheKey(), bar->ImageList1[size_t(index)].cacheKey()) << name;
    }
    // Every icon the menu uses is one of its own.
    QSet<qint64> keys;
    for (auto [name, index] : icons)
        keys.insert(bar->ImageList1[size_t(index)].cacheKey());
    // A set drops duplicates: nine keys for nine items means that no two of them share an icon.
    EXPECT_EQ(keys.size(), int(std::size(icons)));

    // The buttons are pressed first so that opening the palette has something to release;
    // otherwise the check at the end would prove nothing.
    for (const char* b : {"btnNoteList", "btnLoadImage", "btnOffice"})
        SetToolWindowButtonDown("frmFloatNote", b, true);
    ClickRing(bar->btnNote);
    EXPECT_TRUE(FindToolWindow("frmFloatNote")->isVisible());
    for (const char* b : {"btnNoteList", "btnLoadImage", "btnOffice"})
        EXPECT_FALSE(PaletteButton("frmFloatNote", b)->Down()) << b;
}

TEST_F(FloatTools, RoundBarDocksBackToTheEdgeItCameFrom) {
    auto barItem = [&](const char* Name) { return bar->findChild<QAction*>(Name); };
    board->mnuFloating->trigger();
    ASSERT_EQ(board->ToolPosition(), fpFloating);
    // The first trip to the bottom and back makes the bottom the edge the bar came from, before
    // the edges are tried in turn.
    barItem("mnuBottom")->trigger();
    EXPECT_EQ(board->ToolPosition(), fpBottom);
    board->mnuFloating->trigger();
    ASSERT_EQ(board->ToolPosition(), fpFloating);
    EXPECT_TRUE(bar->isVisible());
    // Every edge is offered again, the one it came from too, and each docks there.
    for (const auto& [item, edge] : {std::pair{"mnuBottom", fpBottom}, std::pair{"mnuLeft", fpLeft},
                                     std::pair{"mnuTop", fpTop}, std::pair{"mnuRight", fpRight}}) {
        SCOPED_TRACE(item);
        QAction* a = barItem(item);
        ASSERT_NE(a, nullptr);
        // Triggering a disabled action does nothing, so a greyed item is reported here and not
        // just as a wrong edge.
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_EQ(board->ToolPosition(), edge);
        EXPECT_FALSE(bar->isVisible()) << "the round bar gives way to the docked bar";
        // Each round has to begin from floating, and the check after the loop needs the tools to
        // end there.
        board->mnuFloating->trigger();
        ASSERT_EQ(board->ToolPosition(), fpFloating);
    }
    EXPECT_FALSE(barItem("mnuFloating")->isEnabled()) << "floating is where the tools are";
}

TEST_F(FloatTools, SpotlightClosesOpenPalettesWhenThePointerPassesOverIt) {
    board->mnuFloating->trigger();
    ASSERT_EQ(board->ToolPosition(), fpFloating);
    ClickRing(bar->btnColor);
    QWidget* colour = FindToolWindow("frmFloatColor");
    ASSERT_NE(colour, nullptr);
    // Without an open palette at this point, the later check that it is hidden would pass for no
    // reason.
    ASSERT_TRUE(colour->isVisible());
    board->mnuSpotlight->trigger();
    QWidget* spot = FindToolWindow("frmSpot");
    ASSERT_NE(spot, nullptr);
    // A move with no button held, as the pointer crosses the grey.
    const QPointF p(30, 300);
    QMouseEvent move(QEvent::MouseMove, p, spot->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(spot, &move);
    EXPECT_FALSE(colour->isVisible());
    spot->close();
}

TEST_F(FloatTools, SpotlightCoversTheDrawingAreaWithADraggableHole) {
    board->mnuSpotlight->trigger();
    auto* spot = qobject_cast<TfrmSpot*>(FindToolWindow("frmSpot"));
    ASSERT_NE(spot, nullptr);
    EXPECT_TRUE(spot->isVisible());
    EXPECT_FALSE(board->mnuSpotlight->isEnabled());
    EXPECT_FALSE(board->mnuWarpScreen->isEnabled());
    EXPECT_FALSE(bar->findChild<QAction*>("mnuWarpScreen")->isEnabled());
    // Tools at the bottom: the area above the bar, the close pair two buttons from the right.
    const int barH = board->pnlTopBottom->height();
    EXPECT_EQ(spot->geometry(), QRect(0, 0, 1024, 768 - barH));
    EXPECT_EQ(spot->btnClose->pos(), QPoint(1024 - 50, 25));
    EXPECT_EQ(spot->btnProp->pos(), QPoint(1024 - 77, 25));
    EXPECT_EQ(spot->btnProp1->pos(), QPoint(8, 25));
    EXPECT_EQ(spot->btnClose1->pos(), QPoint(36, 25));

    spot->ResetSpot();
    // Whole-number halves: x is 774 / 2 = 387. With a 45-pixel bar, y would be 473 / 2 = 236.
    const QRect centred((1024 - 250) / 2, (768 - barH - 250) / 2, 250, 250);
    EXPECT_EQ(spot->SpotR, centred);
    // The mask is the part of the window that remains, so a point in the hole is not in it.
    EXPECT_FALSE(spot->mask().contains(centred.center()));
    EXPECT_TRUE(spot->mask().contains(QPoint(centred.left() + 2, centred.top() + 2))); // outside the circle

    // A drag moves the hole by the pointer's way and keeps its size.
    auto mouse = [&](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), spot->mapToGlobal(QPointF(p)),
                      t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(spot, &e);
    };
    // The drag starts on the cover, left of the hole at x 387. Only the pointer's way counts:
    // (150, 120) less (100, 100) moves the hole by (50, 20).
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {150, 120}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {150, 120}, Qt::NoButton);
    EXPECT_EQ(spot->SpotR, centred.translated(50, 20));
    EXPECT_FALSE(spot->mask().contains(centred.translated(50, 20).center()));
    // This point was in the old circle, 105 pixels from its centre with a radius of 125. After the
    // move it is about 156 pixels away, so it must be covered again.
    EXPECT_TRUE(spot->mask().contains(centred.topLeft() + QPoint(20, 125)));

    // A change of shape or size puts the hole back in the middle.
    spot->mnuSquare->trigger();
    EXPECT_EQ(spot->SpotR, centred);
    // This corner was covered while the hole was round; the square reaches it.
    EXPECT_FALSE(spot->mask().contains(centred.topLeft() + QPoint(2, 2)));
    spot->mnuSmall->trigger();
    EXPECT_EQ(spot->SpotR.size(), QSize(100, 100));
    spot->mnu20p->trigger();
    EXPECT_EQ(spot->AlphaBlendValue(), 200);

    spot->close();
    EXPECT_TRUE(board->mnuSpotlight->isEnabled());
    EXPECT_TRUE(board->mnuWarpScreen->isEnabled());
}

TEST_F(FloatTools, CoversStandBesideSideBars) {
    board->mnuPositionClick(fpLeft);
    board->mnuWarpScreen->trigger();
    auto* warp = qobject_cast<TfrmWarp*>(FindToolWindow("frmWarp"));
    ASSERT_NE(warp, nullptr);
    const int sideW = board->pnlLeftRight->width();
    // With the bar on the left, the cover starts at the bar's right edge and keeps the full height
    // of 768.
    EXPECT_EQ(warp->geometry(), QRect(sideW, 0, 1024 - sideW, 768));
    EXPECT_EQ(warp->btnClose->pos().y(), 25);
    // The left pair stands 16 pixels further in than the spotlight's did with the tools at the
    // bottom: 24 against 8, and 52 against 36.
    EXPECT_EQ(warp->btnProp1->pos(), QPoint(24, 25));
    EXPECT_EQ(warp->btnClose1->pos(), QPoint(52, 25));
    EXPECT_FALSE(board->mnuSpotlight->isEnabled());
    warp->close();
    EXPECT_TRUE(board->mnuSpotlight->isEnabled());
}

// A width or height of 70 grows to 71. A curtain with 70 pixels left before the right or lower
// edge is pushed on by one: x 954 becomes 955, while 953 leaves 71 and stays. With the tools at
// the bottom the lower edge is 768 - 45 = 723, so y 653 becomes 654 and 652 stays. At y 740 only
// 28 pixels remain, and the curtain is not pulled back.
TEST(CurtainSnapping, SmallestSizeAndScreenEdges) {
    const QSize screen(1024, 768);
    struct Case {
        QRect in;
        TToolPosition pos;
        QRect out;
    } cases[] = {
        {{100, 100, 70, 300}, fpFloating, {100, 100, 71, 300}},
        {{100, 100, 300, 40}, fpFloating, {100, 100, 300, 71}},
        {{954, 100, 300, 300}, fpFloating, {955, 100, 300, 300}},
        {{953, 100, 300, 300}, fpFloating, {953, 100, 300, 300}},
        {{100, 698, 300, 300}, fpTop, {100, 699, 300, 300}},
        {{100, 653, 300, 300}, fpBottom, {100, 654, 300, 300}}, // above a 45-pixel bottom bar
        {{100, 652, 300, 300}, fpBottom, {100, 652, 300, 300}},
        {{100, 740, 300, 300}, fpLeft, {100, 740, 300, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapCurtain(c.in, screen, c.pos, 45), c.out) << c.in.x() << "," << c.in.y();
}
