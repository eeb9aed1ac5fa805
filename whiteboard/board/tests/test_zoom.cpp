// Zoom steps, fixed scales, the memory budget, the navigator and the zoom to a dragged rectangle.
#include "tool_fixture.h"

#include "whiteboard/widgets/navi.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

using namespace tooltest;

namespace {

struct Zoom : ToolFixture {
    // Zoom and scroll events go to the list of slot 0, so its last entry is the newest of them.
    // Call this only after something was recorded.
    const TEventMaster* LastMaster() { return M().EMLists[0].Last(); }
    // From may lie to the right of or below To; the release point is the one that fixes the
    // rectangle.
    void Band(QPoint From, QPoint To) {
        // The zoom-rectangle tool's rubber band, dragged with the mouse.
        board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, From.x(), From.y());
        board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, To.x(), To.y());
        board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, To.x(), To.y());
    }
};

} // namespace

TEST_F(Zoom, ZoomInStepsByTwentyPercentAndRecordsEachStep) {
    // Each step multiplies the current scale by 1.2, so the steps compound: 1.2 x 1.2 = 1.44, then
    // 1.728.
    const float expected[] = {1.2f, 1.44f, 1.728f, 2.0736f};
    int masters = 0;
    for (float s : expected) {
        board->SetZoom(1);
        EXPECT_NEAR(board->BGScale(), s, 1e-5);
        // The size is rounded to whole pixels: at 1.2, 1228.8 x 921.6 becomes 1229 x 922.
        EXPECT_EQ(board->MemBMP.size(),
                  QSize(qRound(1024 * board->BGScale()), qRound(768 * board->BGScale())));
        ASSERT_EQ(ZoomMasters(), ++masters);
        const TEventMaster* em = LastMaster();
        EXPECT_EQ(em->Kind, ekZoom);
        EXPECT_FLOAT_EQ(em->Scale, board->BGScale());
        EXPECT_EQ(em->NoteName, "w1");
        EXPECT_EQ(em->StrData, 0xFFFF);
        // The event's number equals its index in the list, so it must be taken before the event is
        // appended.
        EXPECT_EQ(em->EventID, M().EMLists[0].Count() - 1);
        // A zoom event has a master but no detail, so code that walks the list must accept a null
        // detail.
        EXPECT_EQ(M().FindDetailOfMaster(em), nullptr);
    }
    EXPECT_EQ(board->EventKind(), ekFree); // the tool before the zoom
    EXPECT_EQ(board->btnZoom->Tag, 1);
    // The tool position and the multi-user layout cannot be changed while the board is zoomed.
    EXPECT_FALSE(board->mnuPosition->menuAction()->isEnabled());
    EXPECT_FALSE(board->mnuMultiUser->menuAction()->isEnabled());
    ASSERT_NE(board->Navigator(), nullptr);
    EXPECT_TRUE(board->Navigator()->isVisible());
    EXPECT_EQ(board->Navigator()->SourRect(), board->MemBMP.rect());
    // Zooming is recorded as an event but cannot be undone.
    EXPECT_TRUE(M().UndoList.empty());
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(Zoom, ZoomOutClampsToTheNormalSizeWithTheMinimumMessage) {
    board->SetZoom(1);
    board->SetZoom(2); // 1.2 x 0.8 = 0.96
    EXPECT_FLOAT_EQ(board->BGScale(), 1.0f);
    // The step is cut short at 1.0, and the message is shown because the full step would have gone
    // below it.
    EXPECT_EQ(Asked, QStringList{"Minimum scale, can not scale down anymore."});
    EXPECT_EQ(board->btnZoom->Tag, 1);
    // The navigator exists only above the normal size, so a pointer kept from before is no longer
    // usable here.
    EXPECT_EQ(board->Navigator(), nullptr);
    EXPECT_EQ(board->MemBMP.size(), QSize(1024, 768));
    // The shortened step counts as a real zoom and is recorded like the one before it.
    EXPECT_EQ(ZoomMasters(), 2);
    EXPECT_FLOAT_EQ(LastMaster()->Scale, 1.0f);
    EXPECT_TRUE(board->mnuPosition->menuAction()->isEnabled());
    EXPECT_EQ(board->EventKind(), ekFree);
}

TEST_F(Zoom, ZoomOutAboveTheNormalSizeKeepsTheNavigator) {
    board->SetZoom(1);
    board->SetZoom(1);
    board->SetZoom(2); // 1.44 x 0.8
    // 1.44 x 0.8 = 1.152 is still above 1.0, so there is no clamping and no message.
    EXPECT_NEAR(board->BGScale(), 1.152f, 1e-5);
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(board->btnZoom->Tag, 2);
    EXPECT_EQ(board->btnZoom->toolTip(), "Reduction");
    EXPECT_NE(board->Navigator(), nullptr);
    EXPECT_EQ(ZoomMasters(), 3);
}

TEST_F(Zoom, ZoomOutAtTheNormalSizeDoesNothing) {
    // The scale is already 1.0, so unlike a clamped step this neither shows the message nor
    // records an event.
    board->SetZoom(2);
    EXPECT_FLOAT_EQ(board->BGScale(), 1.0f);
    EXPECT_EQ(ZoomMasters(), 0);
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(Zoom, FixedScalesAndBackToNormal) {
    // A tool other than the default shows that a fixed scale gives back the tool that was chosen
    // before it.
    board->SetEventKind(ekLine);
    board->SetZoom(6);
    EXPECT_FLOAT_EQ(board->BGScale(), 3.0f);
    // Mode 6 is 300 %: 1024 x 3 = 3072 and 768 x 3 = 2304.
    EXPECT_EQ(board->MemBMP.size(), QSize(3072, 2304));
    EXPECT_EQ(board->EventKind(), ekLine);
    board->SetZoom(4);
    EXPECT_FLOAT_EQ(board->BGScale(), 1.0f);
    EXPECT_EQ(board->MemBMP.size(), QSize(1024, 768));
    EXPECT_EQ(Face(board->btnZoom->PngNormal()), "zoomin");
    EXPECT_EQ(board->Navigator(), nullptr);
    EXPECT_EQ(ZoomMasters(), 2);
    EXPECT_EQ(board->EventKind(), ekLine);
}

TEST_F(Zoom, ZoomRectangleToolStaysChosen) {
    board->SetZoom(3);
    EXPECT_EQ(board->EventKind(), ekZoomRect);
    EXPECT_EQ(board->btnZoom->Tag, 3);
    EXPECT_FALSE(board->mnuPosition->menuAction()->isEnabled());
    // The tool given back after a step is whichever was active, and that includes the zoom
    // rectangle itself.
    board->SetZoom(1);
    EXPECT_EQ(board->EventKind(), ekZoomRect);
}

TEST_F(Zoom, ABitmapBeyondTheBudgetIsRefused) {
    const QSize note(9000, 8000); // 288 MB at scale 1
    EXPECT_FALSE(TfrmCanvas::IsCorrectZoom(1.0f, note));
    // Halving both sides quarters the memory: 4500 x 4000 x 4 bytes is 72 MB, which is allowed.
    EXPECT_TRUE(TfrmCanvas::IsCorrectZoom(0.5f, note));
    // Every ordered comparison with NaN is false, so a check written only as "too big" would let
    // it through.
    EXPECT_FALSE(TfrmCanvas::IsCorrectZoom(std::numeric_limits<float>::quiet_NaN(), note));
    // A scale this large gives sides that no int can hold, so it has to be refused before any
    // conversion.
    EXPECT_FALSE(TfrmCanvas::IsCorrectZoom(1e30f, note));
    EXPECT_FALSE(TfrmCanvas::IsCorrectZoom(0.0f, note));
}

TEST_F(Zoom, ARefusedFixedScaleChangesNothing) {
    // 4 x (2100 x 2000) x 4 bytes is above the budget.
    board->setGeometry(0, 0, 2100, 2000);
    // Comes after setGeometry so that the bitmap is made for the new board size before the zoom is
    // tried.
    board->CreateMemBmp();
    const QImage before = board->MemBMP.copy();
    // Mode 7 is 400 %, so both sides grow fourfold: 8400 x 8000 x 4 bytes is about 269 MB.
    board->SetZoom(7);
    EXPECT_FLOAT_EQ(board->BGScale(), 1.0f);
    EXPECT_EQ(board->MemBMP, before);
    EXPECT_EQ(ZoomMasters(), 0);
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(Zoom, ARefusedZoomInRestoresScaleAndTool) {
    // A board (and note) of 4800 x 4800: 1.2 is allowed, but a step beyond 1.44 would be above the budget.
    board->setGeometry(0, 0, 4800, 4800);
    board->CreateMemBmp();
    board->SetZoom(1); // 1.2
    // The note's rectangle stays in unscaled units, although the bitmap is now 5760 pixels a side.
    ASSERT_EQ(board->NoteRect(), QRect(0, 0, 4800, 4800));
    board->SetEventKind(ekRect);
    board->SetZoom(1);
    EXPECT_EQ(Asked, QStringList{"Out of magnifying range!"});
    // The scale is back at the last accepted step, not at 1.0.
    EXPECT_NEAR(board->BGScale(), 1.2f, 1e-6);
    // After the refusal the button stands for reduction, the one direction still open.
    EXPECT_EQ(board->btnZoom->Tag, 2);
    EXPECT_EQ(board->EventKind(), ekRect);
    EXPECT_EQ(ZoomMasters(), 1);
}

TEST_F(Zoom, NoZoomWhileAStrokeIsDrawn) {
    // Slot 3 is set alone to show that a stroke in another slot than the first also blocks
    // zooming.
    M().SlotDrawing[3] = true;
    const QImage before = board->MemBMP.copy();
    board->SetZoom(1);
    board->SetZoom(5);
    board->ZoomToRect(); // the end of a zoom rectangle
    EXPECT_FLOAT_EQ(board->BGScale(), 1.0f);
    EXPECT_EQ(board->MemBMP, before);
    EXPECT_EQ(ZoomMasters(), 0);
    // The flag was set by hand, so no pen release will ever clear it.
    M().SlotDrawing[3] = false;
}

TEST_F(Zoom, ScrollBarsAtTheNormalSizeFollowTheScreenHeight) {
    // The height comes from the actual screen, so the limit is met exactly whatever display the
    // test runs on.
    const int screenH = board->screen()->geometry().height();
    board->setGeometry(0, 0, 800, screenH);
    board->CreateMemBmp();
    // Zooming first switches the bars on, so that the return to normal has something to switch
    // off.
    board->SetZoom(5);
    EXPECT_EQ(board->ScrollBox1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    board->SetZoom(4);
    EXPECT_EQ(board->ScrollBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(board->ScrollBox1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    board->setGeometry(0, 0, 800, screenH + 100);
    board->CreateMemBmp();
    board->SetZoom(5);
    board->SetZoom(4);
    // Only the height went past the screen, yet both bars stay: the height decides for the
    // horizontal bar as well.
    EXPECT_EQ(board->ScrollBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(board->ScrollBox1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Zoom, QuarterWidthRectangleZoomsFourTimesAndScrollsToIt) {
    AddObject(ekFillRect, {150, 150, 40, 40}, 0x0000FF);
    board->SetEventKind(ekZoomRect);
    // The same rectangle is dragged from either corner, and both must give the same top-left and
    // bottom-right points.
    for (const auto& [from, to] :
         {std::pair{QPoint(100, 120), QPoint(356, 312)}, std::pair{QPoint(356, 312), QPoint(100, 120)}}) {
        board->SetZoom(4);
        board->SetEventKind(ekZoomRect);
        // Counted after SetZoom(4), since on the second pass the return to normal records an event
        // of its own.
        const int before = ZoomMasters();
        Band(from, to);
        // The factor is board width over rectangle width: 1024 / (356 - 100) = 4.
        EXPECT_FLOAT_EQ(board->BGScale(), 4.0f);
        EXPECT_EQ(board->MemBMP.size(), QSize(4096, 3072));
        EXPECT_EQ(board->SlotDownPt(), QPoint(100, 120));
        EXPECT_EQ(board->SlotLastPt(), QPoint(356, 312));
        // The rectangle's corner at the new scale: 100 x 4 = 400, and 120 x 4 = 480 for the
        // vertical bar.
        EXPECT_EQ(board->HScrollPos(), 400);
        EXPECT_EQ(board->VScrollPos(), 480);
        ASSERT_EQ(ZoomMasters(), before + 1);
        EXPECT_FLOAT_EQ(LastMaster()->Scale, 4.0f);
        // The tool serves for one rectangle, then the free pen is back.
        EXPECT_EQ(board->EventKind(), ekFree);
        ASSERT_NE(board->Navigator(), nullptr);
        EXPECT_EQ(board->Navigator()->SourRect(), QRect(0, 0, 4096, 3072));
        // The object is drawn at the new scale.
        EXPECT_EQ(board->MemBMP.pixel(170 * 4, 170 * 4), qRgb(255, 0, 0));
    }
}

TEST_F(Zoom, TooNarrowARectangleIsRefused) {
    board->setGeometry(0, 0, 1000, 768);
    board->CreateMemBmp();
    board->SetEventKind(ekZoomRect);
    // A width of 5 on a board of 1000 asks for a factor of 200, far beyond the budget.
    Band({300, 300}, {305, 400});
    EXPECT_EQ(Asked, QStringList{"Out of magnifying range!"});
    EXPECT_FLOAT_EQ(board->BGScale(), 1.0f);
    EXPECT_EQ(board->MemBMP.size(), QSize(1000, 768));
    // A refusal still ends the tool and frees the position menu, though nothing was zoomed.
    EXPECT_EQ(board->EventKind(), ekFree);
    EXPECT_EQ(ZoomMasters(), 0);
    EXPECT_TRUE(board->mnuPosition->menuAction()->isEnabled());
}

TEST_F(Zoom, ARectangleOfNoWidthDoesNothing) {
    board->SetEventKind(ekZoomRect);
    // No factor can be worked out from a width of 0. The drag is dropped without a message and the
    // tool stays chosen for another try.
    Band({300, 300}, {300, 500});
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(board->EventKind(), ekZoomRect);
    EXPECT_EQ(ZoomMasters(), 0);
}

TEST_F(Zoom, ARedrawnStrokeStartsAtItsFirstPoint) {
    board->SetPenColor(0x0000FF);
    CurrPenWidth = 5;
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 450, 250);
    // The stroke is a curve that ends at x = 450 + 400 = 850 and y = 250 + 250 = 500, the point of
    // the release.
    for (int i = 1; i <= 50; ++i)
        board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 450 + i * 8, 250 + i * i / 10);
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 850, 500);
    board->SetZoom(5);
    // A point far from the stroke gives the background colour to compare with.
    const QRgb paper = board->MemBMP.pixel(10, 10);
    // Nothing between the corner of the stroke's redraw box and the stroke's start...
    EXPECT_EQ(board->MemBMP.pixel(890, 490), paper);
    EXPECT_EQ(board->MemBMP.pixel(895, 495), paper);
    // ...and the stroke itself at twice its place.
    EXPECT_GT(qRed(board->MemBMP.pixel(1060, 520)), 200);
    EXPECT_LT(qGreen(board->MemBMP.pixel(1060, 520)), 60);
}

TEST_F(Zoom, DraggingTheZoomRectangleOnTheBoardZooms) {
    board->SetZoom(3);
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 200, 200);
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 400, 300);
    // The release sets the width: 456 - 200 = 256 gives 4, while the last move at 400 would have
    // given 5.12.
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 456, 350);
    EXPECT_FLOAT_EQ(board->BGScale(), 4.0f);
    EXPECT_FALSE(M().SlotDrawing[0]);
}

TEST_F(Zoom, NavigatorPlacementByToolPosition) {
    board->SetZoom(5);
    TfrmNavi* n = board->Navigator();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->size(), QSize(211, 139));
    // The window keeps 18 pixels from the right edge and sits above the 45-pixel strip at the
    // bottom.
    EXPECT_EQ(n->pos(), board->mapToGlobal(QPoint(1024 - 211 - 18, 768 - 139 - 45)));
    // The position can change only at the normal size. That also removes the navigator, so its
    // pointer is fetched again below.
    board->SetZoom(4);
    board->mnuPositionClick(fpRight);
    board->SetZoom(5);
    n = board->Navigator();
    ASSERT_NE(n, nullptr);
    // With the tools on the right, 49 pixels are kept free at that side and the gap at the bottom
    // shrinks to 18.
    EXPECT_EQ(n->pos(), board->mapToGlobal(QPoint(1024 - 211 - 49 - 18, 768 - 139 - 18)));
    // The thumbnail keeps the note's shape and the frame marks the visible part.
    EXPECT_EQ(n->imgNavigator->size(), QSize(160, 120));
    n->DrawNaviAtScrollPos();
    EXPECT_GT(n->ZoomWidper, 0);
    EXPECT_EQ(n->ZoomCurrR.topLeft(), QPoint(0, 0));
}

TEST(Navigator, GreyOfAPictureWeighsGreenThreeTimes) {
    QImage img(3, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 255, 255));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(2, 0, qRgb(80, 0, 160));
    const QImage g = TfrmNavi::MakeGrayBitmap(img);
    // The values follow (R + 3G + B) / 8, rounded down. The weights add up to 5, so white gives
    // 1275 / 8 = 159 and the grey is darker than the source.
    EXPECT_EQ(g.pixel(0, 0), qRgb(159, 159, 159));
    EXPECT_EQ(g.pixel(1, 0), qRgb(95, 95, 95));
    // (80 + 0 + 160) / 8 = 30.
    EXPECT_EQ(g.pixel(2, 0), qRgb(30, 30, 30));
}

namespace {

// Follows Qt's rules: a move names no causing button but lists the held one, and a release lists
// none as held. sendEvent returns after handling, so the event can live on the stack.
void OnThumb(TfrmNavi* N, QEvent::Type T, QPoint P) {
    const Qt::MouseButtons held = T == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(T, QPointF(P), N->imgNavigator->mapToGlobal(QPointF(P)),
                  T == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(N->imgNavigator, &e);
}

} // namespace

TEST_F(Zoom, NavigatorPressPlacesTheFrameAndTheFirstMoveScrolls) {
    board->SetZoom(7); // 400 %
    TfrmNavi* n = board->Navigator();
    ASSERT_NE(n, nullptr);
    // Works out the frame's size, which the expected positions below are built from.
    n->DrawNaviAtScrollPos();
    const QSize img = n->imgNavigator->size();
    ASSERT_GT(n->ZoomWidper, 0);
    // The frame must be narrower than the thumbnail, or there would be no room to place it.
    ASSERT_LT(n->ZoomWidper, img.width());
    const int h0 = board->HScrollPos(), v0 = board->VScrollPos();
    struct Case {
        QPoint press;
        QPoint frameTopLeft;
    } cases[] = {
        {{img.width() / 2, img.height() / 2},
         {img.width() / 2 - n->ZoomWidper / 2, img.height() / 2 - n->ZoomHeiper / 2}},
        {{1, 1}, {0, 0}}, // flush top-left
        {{img.width() - 1, img.height() - 1}, {img.width() - n->ZoomWidper, img.height() - n->ZoomHeiper}},
    };
    // The frame is centred on the press and then kept inside the picture. With a picture 160 wide
    // and a frame of 31, a press at 80 gives 80 - 15 = 65, one at 1 gives 0 and one at 159 gives
    // 129.
    for (const Case& c : cases) {
        OnThumb(n, QEvent::MouseButtonPress, c.press);
        EXPECT_EQ(n->ZoomCurrR.topLeft(), c.frameTopLeft) << c.press.x();
        EXPECT_EQ(n->ZoomCurrR.size(), QSize(n->ZoomWidper, n->ZoomHeiper));
        // The press alone does not scroll the board.
        EXPECT_EQ(board->HScrollPos(), h0);
        EXPECT_EQ(board->VScrollPos(), v0);
        OnThumb(n, QEvent::MouseButtonRelease, c.press);
    }
    // The second press of a double click places the frame as a press does.
    const QPoint at = n->pos();
    OnThumb(n, QEvent::MouseButtonDblClick, {img.width() / 2, img.height() / 2});
    EXPECT_EQ(n->ZoomCurrR.topLeft(), cases[0].frameTopLeft);
    OnThumb(n, QEvent::MouseButtonRelease, {img.width() / 2, img.height() / 2});
    // Nor may the double click move the navigator window itself.
    EXPECT_EQ(n->pos(), at);
    // Puts the frame in the bottom right corner, so that the point (2, 2) read below lies outside
    // it.
    OnThumb(n, QEvent::MouseButtonPress, {img.width() - 1, img.height() - 1});
    OnThumb(n, QEvent::MouseButtonRelease, {img.width() - 1, img.height() - 1});
    // The frame inside is in colour, the rest grey.
    const QImage shown = n->imgNavigator->pixmap().toImage();
    const QPoint inside = n->ZoomCurrR.center(), outside(2, 2);
    EXPECT_EQ(shown.pixel(inside), n->SourBmp().pixel(inside));
    EXPECT_EQ(shown.pixel(outside), n->GrayedBmp().pixel(outside));

    OnThumb(n, QEvent::MouseButtonPress, {5, 5});
    OnThumb(n, QEvent::MouseMove, {img.width() / 2, img.height() / 2});
    const QPoint tl = n->ZoomCurrR.topLeft();
    const QScrollBar* hs = board->ScrollBox1->horizontalScrollBar();
    const QScrollBar* vs = board->ScrollBox1->verticalScrollBar();
    // The frame's corner is scaled from thumbnail to bitmap and held to the bar's maximum. On a
    // picture 160 wide and a bitmap of 4096, a frame at 65 scrolls to 65 x 25.6 = 1664.
    EXPECT_EQ(hs->value(),
              std::min(hs->maximum(), qRound(double(tl.x()) * board->MemBMP.width() / img.width())));
    EXPECT_EQ(vs->value(),
              std::min(vs->maximum(), qRound(double(tl.y()) * board->MemBMP.height() / img.height())));
    EXPECT_GT(hs->value(), 0);
    OnThumb(n, QEvent::MouseButtonRelease, {img.width() / 2, img.height() / 2});

    // While a lesson is recorded each move that scrolls adds one scroll event with both positions.
    board->SetRecState(rcRecording);
    // Taken after recording is switched on, so that only the scrolls below are counted.
    const int before = M().EMLists[0].Count();
    OnThumb(n, QEvent::MouseButtonPress, {img.width() / 2, img.height() / 2});
    EXPECT_EQ(M().EMLists[0].Count(), before); // the press does not scroll
    OnThumb(n, QEvent::MouseMove, {img.width() - 1, img.height() - 1});
    ASSERT_EQ(M().EMLists[0].Count(), before + 1);
    const TEventMaster* em = LastMaster();
    EXPECT_EQ(em->Kind, ekScroll);
    // Both positions are stored even if one bar alone has moved, so a replay needs no earlier
    // event.
    EXPECT_EQ(em->HScroll, hs->value());
    EXPECT_EQ(em->VScroll, vs->value());
    EXPECT_FLOAT_EQ(em->Scale, 4.0f);
    EXPECT_EQ(em->StrData, 0xFFFF);
    EXPECT_EQ(em->EventID, before);
    // Events depend on a change of scroll position, not on mouse moves, so a still pointer does
    // not fill the list.
    OnThumb(n, QEvent::MouseMove, {img.width() - 1, img.height() - 1}); // no change, no event
    EXPECT_EQ(M().EMLists[0].Count(), before + 1);
    OnThumb(n, QEvent::MouseButtonRelease, {img.width() - 1, img.height() - 1});
    board->SetRecState(rcNone);
    // The window will not close while the note is zoomed.
    EXPECT_FALSE(n->close());
    EXPECT_TRUE(n->isVisible());
}

TEST_F(Zoom, NavigatorFrameFollowsTheScreenNotTheScrollBox) {
    board->SetZoom(5); // 200 %
    TfrmNavi* n = board->Navigator();
    ASSERT_NE(n, nullptr);
    n->DrawNaviAtScrollPos();
    const int screenW = QGuiApplication::primaryScreen()->geometry().width();
    // Halves round to even: 160 x 800 / 2048 = 62.5 gives 62.
    const int expected =
        int(std::nearbyint(double(n->imgNavigator->width()) * screenW / board->MemBMP.width()));
    EXPECT_EQ(n->ZoomWidper, expected);
    // Half the scroll box leaves the frame as it was, because the frame is measured from the
    // screen's width.
    board->ScrollBox1->resize(board->ScrollBox1->width() / 2, board->ScrollBox1->height());
    n->DrawNaviAtScrollPos();
    EXPECT_EQ(n->ZoomWidper, expected);
}

TEST_F(Zoom, NavigatorThumbnailShapeFollowsTheNote) {
    board->SetZoom(5);
    TfrmNavi* n = board->Navigator();
    ASSERT_NE(n, nullptr);
    n->imgNavigator->resize(160, 120);
    // Wide keeps the width, tall keeps the height: alternating shapes shrink the picture.
    struct Case {
        QRect note;
        QSize image;
    } cases[] = {
        {{0, 0, 2000, 1000}, {160, 80}},
        {{0, 0, 1000, 2000}, {40, 80}},
        {{0, 0, 2000, 1000}, {40, 20}},
        {{0, 0, 999, 1000}, {20, 20}}, // not wider than high: the height stays
    };
    // The order of the cases matters, as each starts from the size the last one left: 160 x 80,
    // then height 80 gives 40 x 80, then width 40 gives 40 x 20.
    for (const Case& c : cases) {
        n->SetSourRect(c.note);
        EXPECT_EQ(n->imgNavigator->size(), c.image) << c.note.width() << "x" << c.note.height();
        // Centred in the 211 x 139 window with whole-number division: a 40 x 80 picture goes to
        // (85, 29).
        EXPECT_EQ(n->imgNavigator->pos(), QPoint((211 - c.image.width()) / 2, (139 - c.image.height()) / 2));
        EXPECT_EQ(n->GrayedBmp().size(), c.image);
    }
    // A white note thumbnail greys to 159.
    board->MemBMP.fill(Qt::white);
    // The thumbnail is not live; it is rebuilt from the bitmap by this call, so each change of the
    // bitmap needs another one.
    n->SetSourRect(board->MemBMP.rect());
    EXPECT_EQ(n->GrayedBmp().pixel(3, 3), qRgb(159, 159, 159));
    // A thin stroke across the note still shows in the thumbnail: some row left white.
    n->imgNavigator->resize(160, 120);
    // One row of the bitmap shrinks to a fraction of a thumbnail row, so picking single source
    // rows could miss it.
    const int y = board->MemBMP.height() / 2 + 7;
    for (int x = 0; x < board->MemBMP.width(); ++x)
        board->MemBMP.setPixel(x, y, qRgb(255, 0, 0));
    n->SetSourRect(board->MemBMP.rect());
    const QImage& thumb = n->SourBmp();
    // With a bitmap 1536 high and a picture of 120, row 775 lands at 775 x 120 / 1536 = 60,
    // rounded down.
    const int row = y * thumb.height() / board->MemBMP.height();
    bool marked = false;
    // Scaling may move the line by a row, so the neighbours count too, held inside the picture.
    for (int r = std::max(0, row - 1); r <= std::min(thumb.height() - 1, row + 1); ++r)
        marked = marked || thumb.pixel(thumb.width() / 2, r) != qRgb(255, 255, 255);
    EXPECT_TRUE(marked);
}
