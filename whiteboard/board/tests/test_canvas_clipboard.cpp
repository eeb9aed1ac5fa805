// The object menu: clipboard, grouping, z-order, reset and delete; erase all; clearing.
#include "edit_fixture.h"

#include "whiteboard/widgets/pngimagebutton.h"

#include "platform/msgbox.h"

namespace {

using Clipboard = EditFixture;

// The drawable masters of slot 0 in draw order, by name.
std::string DrawOrder(TEventModel& m, const std::map<const TEventMaster*, char>& names) {
    // Walks the list from its start, which is drawn first, and skips masters that have no name,
    // such as snapshots. Objects are known by address, so the string shows just how the named ones
    // lie relative to each other.
    std::string order;
    for (const auto& em : m.EMLists[0])
        if (auto it = names.find(em.get()); it != names.end()) order += it->second;
    return order;
}

} // namespace

TEST_F(Clipboard, CopyAndPasteThreeTimesLandsTenTwentyThirtyFurther) {
    TEventMaster* line = Figure(ekLine, {100, 100}, {300, 200});
    // This is the midpoint of the line, so the press hits it.
    Click({200, 150});
    board->mnuCopyClick();
    EXPECT_TRUE(Selected().empty());
    for (int k = 1; k <= 3; ++k) {
        board->mnuPasteClick();
        TEventMaster* n = M().EMLists[0].Last();
        const TEventDetail* d = Detail(n);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(n->Kind, ekLine);
        // A new master's event number equals its index in the list, which holds as long as it is
        // appended at the end.
        EXPECT_EQ(n->EventID, M().EMLists[0].Count() - 1);
        // BoundRF holds x, y, width and height. For k = 2 it is {120, 120, 200, 100}, with the
        // ends at (120, 120) and (320, 220): bounds and both ends shift together and the size
        // stays.
        EXPECT_EQ(d->BoundRF, (TMyRect{100 + 10 * k, 100 + 10 * k, 200, 100})) << k;
        EXPECT_EQ(d->msP, (TMyPoint{100 + 10 * k, 100 + 10 * k})) << k;
        EXPECT_EQ(d->oeP, (TMyPoint{300 + 10 * k, 200 + 10 * k})) << k;
        EXPECT_FALSE(d->Deleted);
        EXPECT_EQ(Selected(), std::vector<TEventMaster*>{n});
        EXPECT_EQ(board->EventKind(), ekSelect);
    }
    // A new copy starts again at 10 (pressed where none of the pasted lines reaches).
    board->ClearSelObjs();
    Click({102, 101});
    ASSERT_EQ(Selected(), std::vector<TEventMaster*>{line});
    board->mnuCopyClick();
    board->mnuPasteClick();
    // The offset is 10 again rather than 40, because a new copy restarts the count of pastes.
    EXPECT_EQ(Detail(M().EMLists[0].Last())->BoundRF.X, 110);
}

// The paste starts from the stroke's present place, not from where it was drawn. The copy's points
// are compared with the source's after the move, each 10 further in both directions.
TEST_F(Clipboard, PasteFollowsAMovedStrokeAndLandsOnTheCurrentNote) {
    TEventMaster* s = Stroke({{100, 100}, {150, 120}, {200, 100}});
    Drag(ekSelect, {{150, 120}, {200, 150}}); // moved by (50, 30)
    board->mnuCopyClick();
    // The note is changed between copy and paste, so the copy must take the name of the note
    // current at the paste and not that of its source.
    board->SetCurrNote(2);
    board->mnuPasteClick();
    TEventMaster* n = M().EMLists[0].Last();
    EXPECT_EQ(n->NoteName, "2");
    const auto src = PointsOf(s), copy = PointsOf(n);
    ASSERT_EQ(copy.size(), src.size());
    for (size_t i = 0; i < copy.size(); ++i) {
        EXPECT_EQ(copy[i].mP, (TMyPoint{src[i].mP.X + 10, src[i].mP.Y + 10}));
        EXPECT_EQ(copy[i].oP, (TMyPoint{src[i].oP.X + 10, src[i].oP.Y + 10}));
        EXPECT_EQ(copy[i].MouseAction, src[i].MouseAction);
    }
    EXPECT_EQ(Detail(n)->BoundRF.X, Detail(s)->BoundRF.X + 10);
}

TEST_F(Clipboard, CutHidesTheSourceAndPasteShowsItTenFurther) {
    TEventMaster* r = Figure(ekFillRect, {100, 100}, {200, 200});
    Click({150, 150});
    board->mnuCutClick();
    // The cut object stays in the lists, only marked as deleted, so the paste can still read its
    // detail.
    EXPECT_TRUE(Detail(r)->Deleted);
    EXPECT_NE(board->MemBMP.pixel(105, 150), 0xFFFF0000u);
    board->mnuPasteClick();
    TEventMaster* n = M().EMLists[0].Last();
    EXPECT_EQ(Detail(n)->BoundRF, (TMyRect{110, 110, 100, 100}));
    EXPECT_EQ(Selected(), std::vector<TEventMaster*>{n});
    // x = 205 lies beyond the source's right edge at 200 but inside the copy, which reaches from
    // 110 to 210, so red here can come only from the copy.
    EXPECT_EQ(board->MemBMP.pixel(205, 150), 0xFFFF0000u);
}

TEST_F(Clipboard, ACopyWhoseSourceWasRemovedPastesWithoutADetail) {
    Figure(ekFillRect, {100, 100}, {200, 200});
    TEventMaster* x = Figure(ekFillRect, {300, 100}, {400, 200});
    Click({350, 150});
    board->mnuCopyClick();
    ASSERT_EQ(board->TempSelObj(), x); // the click pressed on x
    // Pointers to x must be cleared when it leaves the lists, or they would dangle. The clipboard
    // keeps its entry, but with a null Source.
    M().DeletePrevEvent(0);            // x leaves the lists
    EXPECT_EQ(board->TempSelObj(), nullptr);
    ASSERT_EQ(board->CopyList().size(), 1u);
    EXPECT_EQ(board->CopyList()[0].Source, nullptr);
    // The next object takes x's event number; the paste must not copy it.
    Figure(ekFillRect, {500, 500}, {700, 700});
    board->mnuPasteClick();
    // The last master is the pasted one; had none been added, this would find the detail of the
    // rectangle drawn just before. A search by x's old event number would have found that same
    // detail.
    EXPECT_EQ(Detail(M().EMLists[0].Last()), nullptr);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(Clipboard, GroupGathersTheMembersInFrontOfTheLastOne) {
    std::map<const TEventMaster*, char> names;
    names[Figure(ekFillRect, {100, 100}, {200, 200})] = 'A';
    names[Figure(ekFillRect, {100, 400}, {200, 500})] = 'B';
    names[Figure(ekFillRect, {400, 100}, {500, 200})] = 'C';
    names[Figure(ekFillRect, {400, 400}, {500, 500})] = 'D';
    names[Figure(ekFillRect, {700, 100}, {800, 200})] = 'E';
    Drag(ekSelect, {{50, 50}, {850, 250}}); // A, C and E
    ASSERT_EQ(Selected().size(), 3u);
    board->mnuGroupClick();
    // A and C move to just before E, the last member, and keep their order, while B and D close
    // up: ABCDE becomes BDACE.
    EXPECT_EQ(DrawOrder(M(), names), "BDACE");
    EXPECT_EQ(Selected().size(), 3u); // the selection stays
    const QUuid g = M().SelList[0]->EM->Group;
    EXPECT_FALSE(g.isNull());

    // A press on an empty spot drops the selection, so the three objects selected next come from
    // the single click on C.
    Click({700, 700});
    Click({450, 150}); // C
    EXPECT_EQ(Selected().size(), 3u);
    for (TEventMaster* em : Selected())
        EXPECT_EQ(em->Group, g);
    board->mnuUngroupClick();
    EXPECT_TRUE(Selected().empty());
    Click({450, 150});
    EXPECT_EQ(Selected().size(), 1u);
    EXPECT_TRUE(Selected()[0]->Group.isNull());
}

// Each case starts from the order ABCD, where a later letter is drawn over an earlier one. Bring
// forward turns it into BACD, with A past B and C still under D; send backward gives BADC, with B
// below A and D below C.
TEST_F(Clipboard, ZOrderCommandsGiveTheListOrders) {
    struct Case {
        const char* name;
        QRect band; // selects two of A (top left), B (bottom left), C (top right), D (bottom right)
        void (TfrmCanvas::*command)();
        const char* order;
    } cases[] = {
        {"bring to front A B", {50, 50, 200, 500}, &TfrmCanvas::mnuBtFClick, "CDAB"},
        {"send to back C D", {350, 50, 200, 500}, &TfrmCanvas::mnuStBClick, "CDAB"},
        {"bring forward A C", {50, 50, 500, 200}, &TfrmCanvas::mnuBFClick, "BACD"},
        {"send backward B D", {50, 350, 500, 200}, &TfrmCanvas::mnuSBClick, "BADC"},
    };
    for (const Case& c : cases) {
        // gtest calls these only once around the whole test, so they are run by hand to give each
        // case a new board without the order and events of the case before.
        TearDown();
        SetUp();
        board->AddModifyEvents(ekDel); // a snapshot master before the objects
        TEventMaster* snapshot = M().EMLists[0].Last();
        const int snapshotAt = M().EMLists[0].IndexOf(snapshot);
        std::map<const TEventMaster*, char> names;
        names[Figure(ekFillRect, {100, 100}, {200, 200})] = 'A';
        names[Figure(ekFillRect, {100, 400}, {200, 500})] = 'B';
        names[Figure(ekFillRect, {400, 100}, {500, 200})] = 'C';
        names[Figure(ekFillRect, {400, 400}, {500, 500})] = 'D';
        // bottomRight of a QRect is one pixel less than the sum: {50, 50, 200, 500} ends at (249,
        // 549). That band encloses A and B and stops before C and D, which begin at x = 400.
        Drag(ekSelect, {c.band.topLeft(), c.band.bottomRight()});
        ASSERT_EQ(Selected().size(), 2u) << c.name;
        // Counted before the command, which must add exactly one master, of kind ekDel, at the end
        // of the list.
        const int masters = M().EMLists[0].Count();
        (board.get()->*c.command)();
        EXPECT_EQ(DrawOrder(M(), names), c.order) << c.name;
        EXPECT_EQ(M().EMLists[0].IndexOf(snapshot), snapshotAt) << c.name; // stays in front
        EXPECT_EQ(M().EMLists[0].Count(), masters + 1) << c.name;
        EXPECT_EQ(M().EMLists[0].Last()->Kind, ekDel) << c.name;
        EXPECT_EQ(Selected().size(), 2u) << c.name;
    }
}

TEST_F(Clipboard, ResetReturnsALineToItsDrawnShape) {
    TEventMaster* line = Figure(ekLine, {100, 100}, {300, 200});
    Click({200, 150});
    Drag(ekSelect, {{200, 150}, {260, 190}});       // moved
    // The handle's centre is read after the move, so the drag starts where the handle lies now.
    Drag(ekSelect, {TrackerCentre(5), {420, 330}}); // resized
    Drag(ekSelect, {TrackerCentre(9), {500, 250}}); // rotated
    // Makes sure the line was really rotated; otherwise the check for a zero angle after the reset
    // would pass without testing anything.
    ASSERT_NE(Detail(line)->Angle, 0.0f);
    board->mnuResetClick();
    const TEventDetail* d = Detail(line);
    EXPECT_EQ(d->msP, (TMyPoint{100, 100}));
    EXPECT_EQ(d->meP, (TMyPoint{300, 200}));
    EXPECT_EQ(d->BoundRF, d->OriginRF);
    EXPECT_EQ(d->Angle, 0.0f);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(Clipboard, EraseAllVariants) {
    TEventModel& m = M();
    TEventMaster* pen = Stroke({{100, 100}, {200, 120}});
    TEventMaster* fig = Figure(ekRect, {500, 500}, {600, 600});
    TEventMaster* other = Figure(ekRect, {300, 300}, {350, 350});
    // Only the note's name ties an object to its note, so this puts the rectangle on note 2, out
    // of reach of the calls below.
    other->NoteName = "2";
    // An inserted picture (its master and detail as the picture import makes them).
    TEventMaster* pic = m.EMLists[0].Add(TEventMaster{});
    pic->Kind = ekImage;
    pic->NoteName = "1";
    pic->EventID = uint16_t(m.EMLists[0].Count() - 1);
    TEventDetail* picDetail = m.EDLists[0].Add(TEventDetail{});
    // The shared event number joins the detail to its master.
    picDetail->EventID = pic->EventID;
    picDetail->NoteWidth = 1024;
    picDetail->NoteHeight = 768;
    picDetail->BoundRF = picDetail->OriginRF = TMyRect{700, 100, 100, 100};

    // With an area, an object goes by its starting point: the stroke begins at (100, 100) inside
    // it, the rectangle at (500, 500) outside.
    board->EraseAll(QRect(0, 0, 300, 300)); // an extra user's area: only the stroke starts there
    EXPECT_TRUE(Detail(pen)->Deleted);
    EXPECT_FALSE(Detail(fig)->Deleted);

    // Without an area the current note's drawn objects go, but the inserted picture and the other
    // note's rectangle stay. EraseAllAddBG below takes the picture as well.
    board->EraseAll();
    EXPECT_TRUE(Detail(fig)->Deleted);
    EXPECT_FALSE(picDetail->Deleted);
    EXPECT_FALSE(Detail(other)->Deleted);
    EXPECT_TRUE(std::find(m.UndoList.begin(), m.UndoList.end(), fig) == m.UndoList.end());

    board->EraseAllAddBG();
    EXPECT_TRUE(picDetail->Deleted);
    EXPECT_FALSE(Detail(other)->Deleted);
}

TEST_F(Clipboard, EraseAllAsksOnlyWhenTheSettingsSaySo) {
    int asked = 0;
    int answer = vx::IDNO;
    vx::SetMessageAnswerer([&](const vx::MessageRequest& r) {
        ++asked;
        EXPECT_EQ(r.text, "Do you want to delete all?");
        // Read at the time of the question, so changing the variable is enough to change the next
        // answer.
        return answer;
    });
    ConfigInfo.ConfirmAllEraser = true;
    EXPECT_FALSE(board->ConfirmEraseAll());
    answer = vx::IDYES;
    EXPECT_TRUE(board->ConfirmEraseAll());
    ConfigInfo.ConfirmAllEraser = false;
    EXPECT_TRUE(board->ConfirmEraseAll());
    // Three calls but two questions: with the setting off, the answer is yes without asking.
    EXPECT_EQ(asked, 2);
    // The answerer refers to this test's locals and must be removed before they go out of scope.
    vx::SetMessageAnswerer({});
}

TEST_F(Clipboard, MenuItemsFollowTheSelectionAndTheClipboard) {
    auto enabled = [&] {
        // The popup handler sets the enabled states, so it has to run before they are read. The
        // digits stand for the actions in the order of the list below.
        board->mnuPopupPopup();
        std::string s;
        for (QAction* a :
             {board->mnuCut, board->mnuCopy, board->mnuPaste, board->mnuDelete, board->mnuSelectAll,
              board->mnuBtF, board->mnuGroup, board->mnuUngroup, board->mnuReset})
            s += a->isEnabled() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(enabled(), "000000000"); // empty note
    Figure(ekFillRect, {100, 100}, {200, 200});
    Figure(ekFillRect, {300, 100}, {400, 200});
    EXPECT_EQ(enabled(), "000010000");
    Click({150, 150});
    // One selected object enables cut, copy, delete, select all, bring to front and reset. Paste
    // waits for a filled clipboard, group and ungroup for more objects.
    EXPECT_EQ(enabled(), "110111001");
    board->mnuCopy->trigger(); // the item reaches its handler
    EXPECT_EQ(board->CopyList().size(), 1u);
    board->mnuSelectAll->trigger();
    EXPECT_EQ(enabled(), "111111111");
    EXPECT_FALSE(board->bMouseDrawing()); // the release after the menu draws nothing
    EXPECT_FALSE(board->mnuBtF->text().isEmpty());
}

// The clipboard is filled first so that its emptiness afterwards means something. Its entries
// point at masters in the lists, so both have to be cleared together.
TEST_F(Clipboard, ClearListEmptiesTheDocument) {
    Figure(ekFillRect, {100, 100}, {200, 200});
    Click({150, 150});
    board->mnuCopyClick();
    M().StrDataList << "pic.png";
    board->ClearList();
    for (int s = 0; s < kSlotCount; ++s) {
        EXPECT_TRUE(M().EMLists[s].IsEmpty());
        EXPECT_TRUE(M().EDLists[s].IsEmpty());
        EXPECT_TRUE(M().FreePtsLists[s].IsEmpty());
    }
    EXPECT_TRUE(board->CopyList().empty());
    EXPECT_TRUE(M().UndoList.empty());
    EXPECT_TRUE(NoteList.isEmpty());
    EXPECT_TRUE(M().StrDataList.isEmpty());
    EXPECT_FALSE(board->btnUndo->isEnabled());
}
