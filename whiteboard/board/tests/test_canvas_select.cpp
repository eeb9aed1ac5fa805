// Hit tests, the rubber band, the trackers and the selection frame of the board.
#include "edit_fixture.h"

#include <QPixmap>

namespace {
using Select = EditFixture;
constexpr QRgb kRed = 0xFFFF0000;
} // namespace

// The probes sit on either side of the limit: 9 pixels from the line hits and 11 misses, above and
// below. A distance of exactly 10 is left open.
TEST_F(Select, StrokeIsHitWithinTenPixelsOfItsLine) {
    TEventMaster* s = Stroke({{100, 200}, {150, 200}, {200, 200}, {250, 200}, {300, 200}});
    EXPECT_EQ(board->ObjectAt(200, 209), s);
    EXPECT_EQ(board->ObjectAt(200, 191), s);
    EXPECT_EQ(board->ObjectAt(200, 211), nullptr);
    EXPECT_EQ(board->ObjectAt(200, 189), nullptr);
}

TEST_F(Select, HollowFiguresAreHitOnTheirOutlineFilledOnesInside) {
    TEventMaster* hollow = Figure(ekRect, {100, 100}, {300, 250});
    TEventMaster* filled = Figure(ekFillRect, {500, 100}, {700, 250});
    TEventMaster* ring = Figure(ekEllipse, {100, 400}, {300, 600});
    EXPECT_EQ(board->ObjectAt(200, 175), nullptr);
    EXPECT_EQ(board->ObjectAt(600, 175), filled);
    // 4 pixels inside the top edge still counts as the outline, 7 no longer does. The ring is
    // tried 3 pixels inside its leftmost point, (100, 500).
    EXPECT_EQ(board->ObjectAt(200, 104), hollow);
    EXPECT_EQ(board->ObjectAt(200, 107), nullptr);
    EXPECT_EQ(board->ObjectAt(200, 500), nullptr);
    EXPECT_EQ(board->ObjectAt(103, 500), ring);
}

TEST_F(Select, LaterObjectWinsButSlotZeroComesFirst) {
    TEventMaster* first = Figure(ekFillRect, {100, 100}, {300, 300});
    TEventMaster* later = Figure(ekFillRect, {200, 200}, {400, 400});
    EXPECT_EQ(board->ObjectAt(250, 250), later);

    // Filled rectangles of input slot 1, drawn after both, through the slot's own builder.
    board->FigureDown(600, 100, 1, ekFillRect);
    board->FigureMove(700, 200, 1, ekFillRect);
    ASSERT_TRUE(board->FigureUp(700, 200, 0xFF0000, 3, 1, ekFillRect));
    // Read before the next figure is added, since Last() would then return that one.
    TEventMaster* alone = M().EMLists[1].Last();
    board->FigureDown(150, 150, 1, ekFillRect);
    board->FigureMove(350, 350, 1, ekFillRect);
    ASSERT_TRUE(board->FigureUp(350, 350, 0xFF0000, 3, 1, ekFillRect));
    // The point lies in all three overlapping rectangles. Within slot 0 the later object wins, and
    // the slot 1 rectangle loses although it was made last. At (160, 160) it loses again, to the
    // first object; slot 1 is hit only where slot 0 has nothing.
    EXPECT_EQ(board->ObjectAt(250, 250), later);
    EXPECT_EQ(board->ObjectAt(160, 160), first);
    EXPECT_EQ(board->ObjectAt(650, 150), alone);
}

TEST_F(Select, DeletedAndOtherNoteObjectsAreNeverHit) {
    TEventMaster* a = Figure(ekFillRect, {100, 100}, {200, 200});
    TEventMaster* b = Figure(ekFillRect, {300, 100}, {400, 200});
    // Deleting sets a flag and leaves the records in their lists, so the hit test itself has to
    // pass over them, as it does for objects of another note.
    Detail(a)->Deleted = true;
    b->NoteName = "2";
    EXPECT_EQ(board->ObjectAt(150, 150), nullptr);
    EXPECT_EQ(board->ObjectAt(350, 150), nullptr);
}

TEST_F(Select, RubberBandSelectsALineItCrosses) {
    TEventMaster* line = Figure(ekLine, {100, 300}, {400, 300});
    Figure(ekFillRect, {600, 100}, {700, 200});
    // The press is 50 pixels above the line, so it starts a band and does not grab the object. The
    // band needs only to cross the line, not to contain it.
    Drag(ekSelect, {{200, 250}, {230, 300}, {250, 350}});
    EXPECT_EQ(Selected(), std::vector<TEventMaster*>{line});
    // Without this, the line selected by the first band could be mistaken for a result of the
    // second, which starts 20 pixels below it.
    board->ClearSelObjs();
    Drag(ekSelect, {{200, 320}, {250, 350}});
    EXPECT_TRUE(Selected().empty());
}

TEST_F(Select, RubberBandTakesStrokesByTheirPointsAndFiguresByTheirArea) {
    TEventMaster* stroke = Stroke({{100, 500}, {200, 500}, {300, 500}});
    TEventMaster* fill = Figure(ekFillEllipse, {500, 400}, {700, 600});
    // The band holds the stroke's points at x 200 and 300 but not the one at 100, and overlaps
    // just the left tip of the ellipse. Partial cover is enough for both, and the result follows
    // the order of the list.
    Drag(ekSelect, {{150, 480}, {520, 520}});
    EXPECT_EQ(Selected(), (std::vector<TEventMaster*>{stroke, fill}));
}

TEST_F(Select, RubberBandSelectsAWholeGroupOnceEach) {
    TEventMaster* a = Figure(ekFillRect, {100, 100}, {150, 150});
    TEventMaster* b = Figure(ekFillRect, {400, 100}, {450, 150});
    a->Group = b->Group = QUuid::createUuid();
    // Both members are inside the band and each brings in its group, yet neither may be listed
    // twice. The second band touches only the first figure and must still select both.
    Drag(ekSelect, {{90, 90}, {460, 160}});
    EXPECT_EQ(Selected().size(), 2u);
    board->ClearSelObjs();
    Drag(ekSelect, {{90, 90}, {160, 160}});
    EXPECT_EQ(Selected().size(), 2u);
}

TEST_F(Select, AreaEraserSparesAHollowFigureAroundTheBandAndErasesWhatItCrosses) {
    TEventMaster* ring = Figure(ekEllipse, {100, 100}, {500, 400});
    ASSERT_EQ(M().UndoList.back(), ring);
    const int masters = M().EMLists[0].Count();
    // Measured from the centre (300, 250) with radii 200 and 150, the band's corners give 0.06 +
    // 0.11 = 0.17, far inside the curve. The second band crosses the outline at (100, 250).
    Drag(ekAreaEraser, {{250, 200}, {350, 300}});
    EXPECT_FALSE(Detail(ring)->Deleted);
    EXPECT_EQ(M().EMLists[0].Count(), masters); // nothing erased, nothing recorded

    Drag(ekAreaEraser, {{80, 230}, {130, 270}});
    EXPECT_TRUE(Detail(ring)->Deleted);
    // An erase is recorded as a master of its own, appended after the object it deletes.
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekDel);
    // Erased, it leaves the undo list: undo and redo cannot bring it back.
    EXPECT_TRUE(M().UndoList.empty());
    board->btnUndoClick();
    board->btnRedoClick();
    EXPECT_TRUE(Detail(ring)->Deleted);
}

TEST_F(Select, PressOnAnObjectSelectsItShiftPressChangesNothing) {
    TEventMaster* a = Figure(ekFillRect, {100, 100}, {200, 200});
    TEventMaster* b = Figure(ekFillRect, {300, 100}, {400, 200});
    Click({150, 150});
    EXPECT_EQ(Selected(), std::vector<TEventMaster*>{a});
    // A press with Shift neither adds the second object nor drops the first, whereas a plain press
    // replaces the selection and one on empty board clears it.
    Click({350, 150}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), std::vector<TEventMaster*>{a});
    Click({350, 150});
    EXPECT_EQ(Selected(), std::vector<TEventMaster*>{b});
    Click({700, 600});
    EXPECT_TRUE(Selected().empty());
}

TEST_F(Select, SingleObjectTrackersAndMoveArea) {
    Figure(ekFillRect, {100, 100}, {300, 200});
    Click({200, 150});
    ASSERT_EQ(board->EventKind(), ekSelect); // the click chose the select tool
    for (int k : {1, 3, 5, 7, 9, 11}) {
        // The centre is asked for again on each pass, then fed back to TrackerAt, which also
        // updates OnSelNum and the cursor as side effects.
        const QPoint c = TrackerCentre(k);
        EXPECT_EQ(board->TrackerAt(c.x(), c.y()), k) << k;
        EXPECT_EQ(board->OnSelNum(), k);
    }
    EXPECT_EQ(TrackerCentre(1), QPoint(95, 95)); // the frame is 5 pixels outside the object
    EXPECT_EQ(TrackerCentre(9), QPoint(200, 75));
    EXPECT_EQ(TrackerCentre(11), QPoint(230, 75));
    // The middle of the right edge has no tracker: inside the object it is the move area.
    EXPECT_EQ(board->TrackerAt(298, 150), 10);
    // The move area has two numbers: TrackerAt returns 10 while OnSelNum holds 12. For the handles
    // above, both are the same.
    EXPECT_EQ(board->OnSelNum(), 12);
    EXPECT_EQ(board->pb->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(board->TrackerAt(500, 500), -1);
    EXPECT_EQ(board->pb->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(Select, RotatedObjectTrackersTurnWithIt) {
    TEventMaster* r = Figure(ekFillRect, {100, 100}, {300, 200});
    Detail(r)->Angle = 90;
    Click({200, 150});
    // Frame (95, 95)-(305, 205) turned a quarter about (200, 150): the top-left corner goes
    // to the top-right, the rotation handle to the right of the object.
    EXPECT_EQ(TrackerCentre(1), QPoint(255, 45));
    // A quarter turn takes an offset (x, y) from the centre to (-y, x). The corner at (-105, -55)
    // goes to (55, -105), and the handle at (0, -75) to (75, 0), which is (275, 150).
    EXPECT_EQ(TrackerCentre(9), QPoint(275, 150));
}

TEST_F(Select, GroupHasOnlyRotationAndMenuHandles) {
    Figure(ekFillRect, {100, 100}, {200, 200});
    Figure(ekFillRect, {300, 300}, {400, 400});
    Drag(ekSelect, {{50, 50}, {450, 450}});
    ASSERT_EQ(Selected().size(), 2u);
    ASSERT_EQ(board->EventKind(), ekSelect);
    const QPoint rot = TrackerCentre(9), menu = TrackerCentre(11);
    // Above the middle of the frame (95, 95)-(405, 405), measured from the objects' corner.
    EXPECT_EQ(rot, QPoint(255, 70));
    // The rotation handle's x is 100 + 310 / 2 = 255, half the frame's width from the objects'
    // corner, so it is 5 right of the true middle. The menu handle follows 35 pixels further on,
    // against 30 for a single object.
    EXPECT_EQ(menu, QPoint(290, 70));
    EXPECT_EQ(board->TrackerAt(rot.x(), rot.y()), 9);
    EXPECT_EQ(board->TrackerAt(menu.x(), menu.y()), 11);
    // Where a corner handle would be: inside the group's box it is the move area.
    EXPECT_EQ(board->TrackerAt(103, 103), 10);
    // The move area is the objects' own box, from 100 to 400. This point lies between that box and
    // the frame at 95, so it belongs to neither a handle nor the area.
    EXPECT_EQ(board->TrackerAt(97, 97), -1);
}

TEST_F(Select, ClearingTheSelectionResetsTheGroupAngles) {
    Figure(ekFillRect, {100, 100}, {200, 200});
    Figure(ekFillRect, {300, 300}, {400, 400});
    board->mnuSelectAllClick();
    // The handle moves from above the centre (250, 250) to its right. Both angles are then
    // required to be non-zero, or the zeros after clearing would prove nothing.
    Drag(ekSelect, {TrackerCentre(9), {450, 250}}); // the group turned about its centre
    ASSERT_NE(board->RotateAngle(), 0.0f);
    ASSERT_NE(board->RotateAngle2(), 0.0f);
    board->ClearSelObjs();
    EXPECT_EQ(board->RotateAngle(), 0.0f);
    EXPECT_EQ(board->RotateAngle2(), 0.0f);
}

TEST_F(Select, SelectAllTakesTheVisibleObjectsOfTheNote) {
    TEventMaster* a = Figure(ekFillRect, {100, 100}, {200, 200});
    TEventMaster* gone = Figure(ekFillRect, {300, 100}, {400, 200});
    TEventMaster* other = Figure(ekLine, {100, 300}, {400, 300});
    TEventMaster* b = Stroke({{100, 500}, {200, 520}});
    Detail(gone)->Deleted = true;
    other->NoteName = "2";
    // Starts from another tool so that the switch to ekSelect is seen to come from the menu
    // command.
    board->SetEventKind(ekFree);
    board->mnuSelectAllClick();
    EXPECT_EQ(board->EventKind(), ekSelect);
    EXPECT_EQ(Selected(), (std::vector<TEventMaster*>{a, b}));
}

TEST_F(Select, SelectionFrameIsPaintedWithItsHandles) {
    Figure(ekFillRect, {100, 100}, {300, 200});
    Click({200, 150});
    // The frame is painted on the widget only, so it shows in a grab of the widget and not in
    // MemBMP.
    const QImage shot = board->pb->grab().toImage();
    EXPECT_EQ(shot.pixel(200, 75), 0xFF00FF00u); // the rotation handle
    // The 19 x 19 box around the menu handle's centre (230, 75) has 361 pixels. The counts are
    // lower bounds because the shape of the letter depends on the font and its smoothing.
    int cyan = 0, red = 0;
    for (int y = 66; y < 85; ++y)
        for (int x = 221; x < 240; ++x) {
            cyan += shot.pixel(x, y) == 0xFF00FFFFu;
            red += qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 80;
        }
    EXPECT_GT(cyan, 150); // the menu handle
    EXPECT_GT(red, 10);   // with its "M"
    // The frame runs 5 pixels outside the object; the note bitmap itself has no frame.
    EXPECT_NE(shot.pixel(95, 150), board->MemBMP.pixel(95, 150));
    EXPECT_EQ(shot.pixel(90, 150), board->MemBMP.pixel(90, 150));
}

TEST_F(Select, DragShowsAnOutlineAndChangesTheNoteOnlyAtTheRelease) {
    Figure(ekFillRect, {100, 100}, {200, 200});
    board->SetEventKind(ekSelect);
    board->pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, 150, 150);
    ASSERT_EQ(board->DragMode(), dmMove);
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 300, 150);
    // The outline is placed by the whole distance from the press: 400 - 150 = 250 moves the left
    // edge from 100 to 350, however many moves led there.
    board->pbMouseMove(Qt::LeftButton, Qt::NoModifier, 400, 150);
    ASSERT_EQ(board->DragOutlines().size(), 1u);
    EXPECT_EQ(board->DragOutlines()[0].boundingRect(), QRect(QPoint(350, 100), QPoint(450, 200)));
    EXPECT_EQ(board->MemBMP.pixel(150, 150), kRed);
    EXPECT_NE(board->MemBMP.pixel(420, 150), kRed);
    const QImage shot = board->pb->grab().toImage();
    int outline = 0;
    for (int y = 110; y < 190; ++y)
        outline += shot.pixel(350, y) == 0xFF000000u || shot.pixel(350, y) == 0xFFFFFFFFu;
    EXPECT_GT(outline, 70); // the dotted outline on its white line

    // Only the release rewrites the record and redraws the bitmap: the old place loses its red and
    // the new one gains it.
    board->pbMouseUp(Qt::LeftButton, Qt::NoModifier, 400, 150);
    EXPECT_NE(board->MemBMP.pixel(150, 150), kRed);
    EXPECT_EQ(board->MemBMP.pixel(420, 150), kRed);
    EXPECT_EQ(board->DragMode(), dmNone);
}

TEST_F(Select, FreeEraserSquareReachesFurtherRightAndDownThanLeftAndUp) {
    TEventMaster* s = Stroke({{100, 200}, {200, 200}, {300, 200}});
    // The limits below depend on this width: the trace lies 3 pixels to either side of the line at
    // y = 200.
    ASSERT_EQ(Detail(s)->PenWidth, 3);
    struct Case {
        QPoint at;
        bool hit;
    } cases[] = {
        // The square spans Y - 15 .. Y + 30; the stroke's trace lies at 197 and 203.
        {{190, 170}, true}, // 30 above still touches
        {{190, 167}, false},
        {{190, 218}, true},
        {{190, 219}, false}, // 19 below does not
    };
    // The upper edge of the square counts and the lower one does not: 218 - 15 = 203 hits the
    // trace, while 167 + 30 = 197 just meets it and misses.
    for (const Case& c : cases) {
        // ObjectsUnderEraser adds to the list it is given, so each case needs an empty one.
        std::vector<TEventMaster*> hits;
        board->ObjectsUnderEraser(c.at.x(), c.at.y(), hits);
        EXPECT_EQ(hits.size(), c.hit ? 1u : 0u) << c.at.y();
    }
    std::vector<TEventMaster*> hits{s};
    board->ObjectsUnderEraser(190, 190, hits);
    EXPECT_EQ(hits.size(), 1u); // already held: not added twice
}

TEST_F(Select, FreeEraserStrokeCutsTheObjectsItPasses) {
    TEventMaster* line = Figure(ekLine, {100, 300}, {500, 300});
    Figure(ekFillRect, {600, 600}, {700, 700});
    // The eraser crosses the line at (300, 300) and stays far from the rectangle. One pass leaves
    // a single record for the line; the count is asserted first because the next check reads
    // element 0.
    Line(ekFreeEraser, {300, 200}, {300, 400});
    ASSERT_EQ(M().EDSubLists[0].Count(), 1);
    EXPECT_EQ(M().EDSubLists[0][0]->EventID, Detail(line)->EventID);
}
