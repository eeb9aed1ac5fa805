// Moving, resizing and rotating the selection, move all, and the snapshot every edit records.
#include "edit_fixture.h"

#include <cmath>
#include <functional>

namespace {

using Transform = EditFixture;

// A point at the distance R from C in the direction A (degrees, 0 straight up, clockwise).
QPoint AtAngle(QPointF C, double A, double R) {
    // Screen y grows downwards, so the cosine is subtracted to make 0 point up. With C (200, 150),
    // A 90 and R 150 the result is (350, 150). Rounding to whole pixels puts the true angle
    // slightly off A, so tests built on this compare angles with a tolerance.
    const double a = A * M_PI / 180.0;
    return QPoint(int(std::lround(C.x() + R * std::sin(a))), int(std::lround(C.y() - R * std::cos(a))));
}

// Divides by 2.0 so that an odd size keeps its half: a box at Y 380 with height 1 has its centre
// at 380.5.
QPointF CentreOf(const TMyRect& r) {
    return QPointF(r.X + r.Width / 2.0, r.Y + r.Height / 2.0);
}

// A free stroke of another input slot, through that slot's builder.
TEventMaster* SlotStroke(TfrmCanvas& b, int slot, std::initializer_list<QPoint> pts) {
    // The list must hold at least one point, since the first is read without a check. The same
    // slot and kind go to all three pen calls; the result is read as the last master in that
    // slot's list, so it is valid only once the pen is up.
    auto it = pts.begin();
    b.FreePenDown(it->x(), it->y(), 0xFF0000, 3, slot, ekFree);
    // Starts at the first point, so a stroke of a single point is lifted where it was put down.
    QPoint last = *it;
    for (++it; it != pts.end(); ++it) {
        b.FreePenMove(it->x(), it->y(), slot, ekFree);
        last = *it;
    }
    b.FreePenUp(last.x(), last.y(), 3, slot, ekFree);
    return b.Events().EMLists[slot].Last();
}

} // namespace

TEST_F(Transform, MoveOfElevenPixelsMovesThatObjectOnlyTenDoesNothing) {
    TEventMaster* s = SlotStroke(*board, 2, {{100, 200}, {200, 220}, {300, 200}});
    TEventMaster* other = Stroke({{100, 500}, {200, 520}, {300, 500}});
    TEventMaster* rect = Figure(ekFillRect, {500, 100}, {600, 200});
    // Copies taken before any drag; the details are changed in place, so later checks need values
    // and not pointers.
    const TMyRect bounds = Detail(s)->BoundRF;
    const auto points = PointsOf(s);
    const auto otherPoints = PointsOf(other);
    const TMyRect rectBounds = Detail(rect)->BoundRF;
    // A refused move must add no master either, which this count shows after the first drag.
    const int masters = M().EMLists[0].Count();

    Drag(ekSelect, {{200, 220}, {205, 225}, {210, 230}});
    EXPECT_EQ(Detail(s)->BoundRF, bounds); // 10 right and 10 down: no move
    EXPECT_EQ(M().EMLists[0].Count(), masters);

    // Starts from the same spot, as the first drag left the stroke there. Passing the threshold
    // applies the whole distance: 211 - 200 gives a shift of 11, not just the 1 pixel beyond 10.
    Drag(ekSelect, {{200, 220}, {205, 220}, {211, 220}});
    EXPECT_EQ(Detail(s)->BoundRF.X, bounds.X + 11);
    EXPECT_EQ(Detail(s)->BoundRF.Y, bounds.Y);
    const auto moved = PointsOf(s);
    ASSERT_EQ(moved.size(), points.size());
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(moved[i].mP.X, points[i].mP.X + 11);
        // Each point holds two positions: mP follows edits, oP keeps the drawn one.
        EXPECT_EQ(moved[i].oP, points[i].oP); // as drawn stays
    }
    const auto otherNow = PointsOf(other);
    for (size_t i = 0; i < otherNow.size(); ++i)
        EXPECT_EQ(otherNow[i].mP, otherPoints[i].mP);
    EXPECT_EQ(Detail(rect)->BoundRF, rectBounds);
    // The moved stroke belongs to slot 2, yet the record of the edit goes to the end of slot 0's
    // list.
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekDel);
}

// Seven edits run one after another on the same board, and each is checked against the state it
// left behind. The expected number of records is counted afresh from the masters, so objects
// removed by the erasers drop out of it by themselves.
TEST_F(Transform, EveryAppliedEditRecordsASnapshotOfTheVisibleObjects) {
    TEventMaster* a = Figure(ekFillRect, {100, 100}, {200, 200});
    TEventMaster* b = Figure(ekLine, {300, 150}, {500, 150});
    TEventMaster* c = Stroke({{600, 400}, {650, 420}, {700, 400}});
    TEventMaster* gone = Figure(ekFillRect, {100, 600}, {200, 700});
    TEventMaster* elsewhere = Figure(ekFillRect, {800, 600}, {900, 700});
    // This figure and the next must stay out of the snapshots: one is flagged deleted, the other
    // belongs to a different note. The first edit therefore has four objects to record: a, b, c
    // and the stroke of slot 1.
    Detail(gone)->Deleted = true;
    elsewhere->NoteName = "2";
    SlotStroke(*board, 1, {{100, 400}, {200, 400}});
    (void)a;
    (void)b;
    (void)c;

    // The order matters: resize, rotate and bring to front work on the selection left by the steps
    // before. The handle positions are looked up inside the lambdas, at the time each edit runs,
    // because the frame has moved by then.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"move",
         [&] {
             Drag(ekSelect, {{150, 150}, {180, 170}});
         }},
        {"resize",
         [&] {
             Drag(ekSelect, {TrackerCentre(5), {260, 260}});
         }},
        {"rotate",
         [&] {
             Drag(ekSelect, {TrackerCentre(9), {400, 200}});
         }},
        {"bring to front", [&] { board->mnuBtFClick(); }},
        {"move all",
         [&] {
             Drag(ekMoveAll, {{50, 50}, {70, 60}});
         }},
        {"area erase",
         [&] {
             Drag(ekAreaEraser, {{350, 100}, {450, 200}});
         }},
        {"selection erase",
         [&] {
             Drag(ekSelEraser, {{650, 420}});
         }},
    };
    for (const auto& [name, edit] : edits) {
        // The list keeps the records of earlier edits too, so only the entries from this index on
        // belong to the edit under test.
        const int records = M().ModifyEventLists[0].Count();
        edit();
        const int index = M().EMLists[0].Count() - 1;
        const TEventMaster* last = M().EMLists[0].Last();
        // An applied edit closes with an ekDel master in slot 0. Its EventID is its own index in
        // that list, and it has no detail, so it marks the edit and is no object itself.
        ASSERT_EQ(last->Kind, ekDel) << name;
        EXPECT_EQ(last->EventID, index) << name;
        EXPECT_EQ(M().FindDetailOfMaster(last), nullptr) << name;
        int visible = 0;
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& em : M().EMLists[slot]) {
                const TEventDetail* ed = M().FindDetailOfMaster(em.get());
                // Counted after the edit and over all slots. The null test on ed must come before
                // ed->Deleted, as the ekDel masters have no detail.
                visible += IsDrawableKind(em->Kind) && ed && !ed->Deleted && board->IsOnCurrentNote(*em);
            }
        // List 0 takes the records of every slot's objects, so the stroke of slot 1 counts here as
        // well.
        EXPECT_EQ(M().ModifyEventLists[0].Count() - records, visible) << name;
        for (int i = records; i < M().ModifyEventLists[0].Count(); ++i) {
            const TModifyEvent& me = *M().ModifyEventLists[0][i];
            // Each record must lead back to a live detail and hold the box and angle that detail
            // has now: the snapshot shows the state after the edit, not before it.
            const TEventDetail* ed = M().FindDetailOfModify(&me);
            ASSERT_NE(ed, nullptr) << name;
            EXPECT_FALSE(ed->Deleted) << name;
            EXPECT_EQ(me.BoundRF, ed->BoundRF) << name;
            EXPECT_EQ(me.Angle, ed->Angle) << name;
        }
        // The move took the figure 30 right and 20 down, so (180, 170) is inside its new box (130,
        // 120)-(230, 220).
        if (std::string(name) == "move") Click({180, 170}); // keep it selected for the next two
    }
}

// Pointer angles 2 or 3 degrees from a right angle snap (88 to 90, 357 to 0, 182 to 180), while
// those 5.4 degrees away (95.4, 84.6) stay as they are. A turn to 357 has to end at 0, as 360
// would fail the check.
TEST_F(Transform, RotationSnapsToRightAngles) {
    struct Case {
        double to;
        float angle;
    } cases[] = {{88, 90}, {95.4, 95.4}, {84.6, 84.6}, {357, 0}, {182, 180}, {40, 40}};
    for (const Case& c : cases) {
        TEventMaster* r = Figure(ekFillRect, {100, 100}, {300, 200});
        Click({200, 150});
        const QPoint handle = TrackerCentre(9);
        Drag(ekSelect, {handle, AtAngle({200, 150}, c.to, 150)});
        // At a radius of 150 a pixel's rounding shifts the angle by less than 0.3 degrees, so 0.5
        // absorbs it and still tells 95.4 from 90.
        EXPECT_NEAR(Detail(r)->Angle, c.angle, 0.5) << c.to;
        EXPECT_EQ(Detail(r)->BoundRF, (TMyRect{100, 100, 200, 100})) << c.to; // the box stays
        // The next case draws on the same spot; without this its click and handle could meet the
        // old figure.
        Detail(r)->Deleted = true;
        board->ClearSelObjs();
    }
}

// The angle follows the pointer's direction from the group's centre and is not added to the
// earlier turn: adding would give 30 + 60 = 90 after the second drag.
TEST_F(Transform, GroupTurnedTo30AndThen60EndsAt60) {
    TEventMaster* a = Figure(ekFillRect, {100, 100}, {200, 200});
    TEventMaster* b = Figure(ekFillRect, {300, 300}, {400, 400});
    TEventMaster* line = Figure(ekLine, {120, 380}, {180, 380});
    Drag(ekSelect, {{50, 50}, {450, 450}});
    ASSERT_EQ(Selected().size(), 3u);
    const QPointF C(250, 250); // the middle of the group frame (95, 95)-(405, 405)
    const QPointF ca = CentreOf(Detail(a)->BoundRF), cb = CentreOf(Detail(b)->BoundRF);
    const TMyPoint lineEnd = Detail(line)->meP;

    Drag(ekSelect, {TrackerCentre(9), AtAngle(C, 15, 200), AtAngle(C, 30, 200)});
    EXPECT_NEAR(Detail(a)->Angle, 30, 0.3);
    EXPECT_NEAR(board->RotateAngle(), 30, 0.3);
    // The handle turned with the frame, so its place is looked up again before the second drag.
    Drag(ekSelect, {TrackerCentre(9), AtAngle(C, 45, 200), AtAngle(C, 60, 200)});
    ASSERT_EQ(Selected().size(), 3u);
    for (const TEventMaster* em : {a, b, line})
        EXPECT_NEAR(Detail(em)->Angle, 60, 0.3);
    EXPECT_FLOAT_EQ(board->RotateAngle2(), board->RotateAngle());

    // Each centre travelled 60 degrees about the group's centre.
    auto turned = [&](QPointF p) {
        // Uses the angle the board reached rather than 60, so pointer rounding does not count as
        // an error. For a, the centre (150, 150) is (-100, -100) from C and lands near (286.6,
        // 113.4).
        const double t = board->RotateAngle() * M_PI / 180.0, dx = p.x() - C.x(), dy = p.y() - C.y();
        return QPointF(C.x() + dx * std::cos(t) - dy * std::sin(t),
                       C.y() + dx * std::sin(t) + dy * std::cos(t));
    };
    for (const auto& [em, was] : {std::pair{a, ca}, std::pair{b, cb}}) {
        const QPointF now = CentreOf(Detail(em)->BoundRF), want = turned(was);
        EXPECT_NEAR(now.x(), want.x(), 1.5);
        EXPECT_NEAR(now.y(), want.y(), 1.5);
        EXPECT_EQ(Detail(em)->BoundRF.Width, 100); // same size
    }
    // The line's ends travelled with its box.
    const QPointF shift = CentreOf(Detail(line)->BoundRF) - QPointF(150, 380.5);
    // The ends are only shifted along with the box; the turn itself is kept in Angle. Rotating the
    // stored ends as well would apply it twice.
    EXPECT_NEAR(Detail(line)->meP.X, lineEnd.X + shift.x(), 2);
    EXPECT_NEAR(Detail(line)->meP.Y, lineEnd.Y + shift.y(), 2);
    // Without this, a line that had not moved at all would pass the two checks above.
    EXPECT_GT(std::abs(shift.x()) + std::abs(shift.y()), 50);
}

// The frame lies 5 pixels outside the box, and a resize makes the new box span from the frame's
// fixed corner to the pointer: 400 - 95 = 305 wide and 300 - 95 = 205 high. The pointer position
// on the way, (350, 260), leaves no trace.
TEST_F(Transform, ResizeByACornerTakesTheFrameToThePointer) {
    TEventMaster* r = Figure(ekFillRect, {100, 100}, {300, 200});
    Click({200, 150});
    Drag(ekSelect, {TrackerCentre(5), {350, 260}, {400, 300}});
    // From the frame's top-left (5 pixels outside the old corner) to the pointer.
    EXPECT_EQ(Detail(r)->BoundRF, (TMyRect{95, 95, 305, 205}));

    TEventMaster* turned = Figure(ekFillRect, {500, 400}, {700, 500});
    Detail(turned)->Angle = 30;
    Click({600, 450});
    // Along a side turned by 30 degrees, (30, 20) amounts to about 36 pixels outwards, so the
    // width has to grow while the angle stays.
    Drag(ekSelect, {TrackerCentre(5), TrackerCentre(5) + QPoint(30, 20)});
    EXPECT_FLOAT_EQ(Detail(turned)->Angle, 30);
    EXPECT_GT(Detail(turned)->BoundRF.Width, 200);
}

TEST_F(Transform, ResizeIgnoresPointerPositionsThatTurnTheFrameInsideOut) {
    TEventMaster* r = Figure(ekFillRect, {100, 100}, {300, 200});
    Click({200, 150});
    // (50, 300) is left of the fixed corner (95, 95), and (60, 60) is left of it and above it.
    // Only (350, 260) counts, which gives 255 by 165, and that size stays when the pen lifts at an
    // ignored position.
    Drag(ekSelect, {TrackerCentre(5), {50, 300}, {350, 260}, {60, 60}});
    EXPECT_EQ(Detail(r)->BoundRF, (TMyRect{95, 95, 255, 165}));
}

TEST_F(Transform, ResizeScalesTheStrokeOfItsOwnSlotOnly) {
    TEventMaster* s = SlotStroke(*board, 2, {{100, 100}, {200, 150}, {300, 200}});
    TEventMaster* other = Stroke({{100, 600}, {300, 650}});
    const auto otherPoints = PointsOf(other);
    Click({200, 150});
    // Makes sure the click picked the stroke of slot 2 before its handle is used.
    ASSERT_EQ(Selected(), std::vector<TEventMaster*>{s});
    Drag(ekSelect, {TrackerCentre(5), {505, 305}});
    const TMyRect b = Detail(s)->BoundRF;
    // The box spans (95, 95) to (505, 305). A point keeps its relative place: halfway across and
    // down gives 95 + 205 = 300 and 95 + 105 = 200.
    EXPECT_EQ(b, (TMyRect{95, 95, 410, 210}));
    const auto pts = PointsOf(s);
    // (200, 150) sat in the middle of the old box (100, 100)-(300, 200).
    EXPECT_EQ(pts[1].mP, (TMyPoint{300, 200}));
    EXPECT_EQ(pts[2].mP, (TMyPoint{505, 305}));
    const auto otherNow = PointsOf(other);
    for (size_t i = 0; i < otherNow.size(); ++i)
        EXPECT_EQ(otherNow[i].mP, otherPoints[i].mP);
}

TEST_F(Transform, ResizeKeepsSizesInsideTheRecordsSixteenBits) {
    // A note recorded 64 times larger than this page: a drag past the page's edge asks for
    // more than 65535 note units.
    TEventMaster* r = Figure(ekFillRect, {100, 100}, {200, 200});
    TEventDetail* ed = Detail(r);
    ed->NoteWidth = ed->NoteHeight = 65535;
    // In these units the figure still shows at its old place: 6400 / 64 = 100 pixels across and
    // 8533 / 85.33 = 100 down. The click at (150, 150) therefore hits it.
    ed->BoundRF = ed->OriginRF = TMyRect{6400, 8533, 6400, 8533};
    Click({150, 150});
    // The width asked for is (1200 - 95) * 64 = 70720 units, so it stops at 65535. The height,
    // about 205 * 85.33 = 17493, fits and is not limited.
    Drag(ekSelect, {TrackerCentre(5), {1200, 300}});
    EXPECT_EQ(ed->BoundRF.Width, 65535);
    EXPECT_GT(ed->BoundRF.Height, 8533);

    // A line stored without width keeps its x coordinates (no scale to take them by).
    TEventMaster* v = Figure(ekLine, {600, 300}, {600, 500});
    TEventDetail* vd = Detail(v);
    // Scaling x would divide by this zero. The ends must keep x 600 while y is still scaled, and
    // the box must come out at least 1 wide.
    vd->BoundRF.Width = 0;
    board->ClearSelObjs();
    Click({600, 400});
    ASSERT_EQ(Selected(), std::vector<TEventMaster*>{v});
    Drag(ekSelect, {TrackerCentre(5), {650, 560}});
    EXPECT_EQ(vd->msP.X, 600);
    EXPECT_EQ(vd->meP.X, 600);
    EXPECT_GE(vd->BoundRF.Width, 1);
    EXPECT_GT(vd->meP.Y, 500);
}

TEST_F(Transform, MoveAllMovesTheObjectsOfSlotZeroOnly) {
    TEventMaster* s = Stroke({{100, 100}, {150, 130}, {200, 100}});
    TEventMaster* line = Figure(ekLine, {300, 300}, {400, 350});
    TEventMaster* flat = Figure(ekFillRect, {500, 500}, {600, 600});
    // Set on OriginRF only, so the figure still has its normal bounds, which must be unchanged
    // after the drag.
    Detail(flat)->OriginRF.Width = 0; // cannot be framed: stays where it is
    TEventMaster* other = SlotStroke(*board, 1, {{100, 600}, {200, 650}});
    const auto otherPoints = PointsOf(other);
    const TMyRect flatBounds = Detail(flat)->BoundRF;

    // The shift runs from the first point to the last, (50, 40); the stop at (80, 60) must not be
    // added on top. The line's start (300, 300) becomes (350, 340).
    Drag(ekMoveAll, {{50, 50}, {80, 60}, {100, 90}});
    for (const TFreePenPoints& p : PointsOf(s))
        EXPECT_EQ(p.mP, (TMyPoint{p.oP.X + 50, p.oP.Y + 40}));
    EXPECT_EQ(Detail(line)->msP, (TMyPoint{350, 340}));
    EXPECT_EQ(Detail(line)->meP, (TMyPoint{450, 390}));
    EXPECT_EQ(Detail(flat)->BoundRF, flatBounds);
    const auto otherNow = PointsOf(other);
    for (size_t i = 0; i < otherNow.size(); ++i)
        EXPECT_EQ(otherNow[i].mP, otherPoints[i].mP);
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekDel);
}
