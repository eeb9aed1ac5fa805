// The event model: master/detail lookups, selection frames and bounds, the one removal
// (DeletePrevEvent) and the references that removals clear.
#include "whiteboard/model/event_model.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEventMaster* AddMaster(TEventModel& m, int slot, uint16_t id, TEventKind kind = ekRect) {
    TEventMaster em;
    em.Kind = kind;
    em.EventID = id;
    em.TouchIndex = static_cast<uint8_t>(slot);
    return m.EMLists[slot].Add(std::move(em));
}

TEventDetail* AddDetail(TEventModel& m, int slot, uint16_t id, TMyRect bound = {10, 20, 30, 40}) {
    TEventDetail ed;
    ed.EventID = id;
    ed.OriginRF = bound;
    ed.BoundRF = bound;
    ed.NoteWidth = 800;
    ed.NoteHeight = 600;
    return m.EDLists[slot].Add(std::move(ed));
}

void AddPoint(TEventModel& m, int slot, uint16_t id) {
    TFreePenPoints p;
    p.EventID = id;
    m.FreePtsLists[slot].Add(std::move(p));
}

TEST(EventModel, Lookups) {
    TEventModel m;
    TEventMaster* withDetail = AddMaster(m, 3, 7);
    TEventMaster* withoutDetail = AddMaster(m, 3, 8);
    AddDetail(m, 3, 6);
    TEventDetail* first = AddDetail(m, 3, 7);
    AddDetail(m, 3, 7); // a second detail with the same number: the first one counts
    TEventDetail* inSlot0 = AddDetail(m, 0, 7);

    EXPECT_EQ(m.FindDetailOfMaster(withDetail), first);
    EXPECT_EQ(m.FindDetailOfMaster(withoutDetail), nullptr);
    EXPECT_EQ(m.FindDetailOfMaster(nullptr), nullptr);
    // The lookup gathered once finds what the search finds.
    const TDetailLookup details(m);
    EXPECT_EQ(details.OfMaster(withDetail), first);
    EXPECT_EQ(details.OfMaster(withoutDetail), nullptr);
    EXPECT_EQ(details.OfMaster(nullptr), nullptr);

    // A slot number from a file that is not a slot finds nothing instead of indexing past the lists.
    for (int bad : {10, 11, 255}) {
        TEventMaster stray = *withDetail;
        stray.TouchIndex = static_cast<uint8_t>(bad);
        EXPECT_EQ(m.FindDetailOfMaster(&stray), nullptr) << bad;
        EXPECT_EQ(details.OfMaster(&stray), nullptr) << bad;
        TModifyEvent me;
        me.TouchIndex = static_cast<uint8_t>(bad);
        me.DetailID = 7;
        EXPECT_EQ(m.FindDetailOfModify(&me), nullptr) << bad;
    }

    TModifyEvent me;
    me.TouchIndex = 3;
    me.DetailID = 7;
    EXPECT_EQ(m.FindDetailOfModify(&me), first);
    me.DetailID = 9;
    EXPECT_EQ(m.FindDetailOfModify(&me), nullptr);

    // The eraser stroke's detail is always looked up in slot 0.
    TEventDetailSub es;
    es.EventID = 6;
    es.EraseID = 7;
    EXPECT_EQ(m.FindEraserDetail(&es), inSlot0);
    es.EraseID = 6;
    EXPECT_EQ(m.FindEraserDetail(&es), nullptr);
    EXPECT_EQ(m.FindEraserDetail(nullptr), nullptr);
}

TEST(EventModel, AnyTouchDrawingTracesWhileASlotDraws) {
    static QStringList trace;
    trace.clear();
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& msg) { trace << msg; });
    TEventModel m;
    EXPECT_FALSE(m.AnyTouchDrawing());
    EXPECT_TRUE(trace.isEmpty());
    m.SlotDrawing[7] = true;
    EXPECT_TRUE(m.AnyTouchDrawing());
    qInstallMessageHandler(old);
    EXPECT_EQ(trace, QStringList{"isDrawing Return True"});
}

TEST(EventModel, AddSelEMInfoFramesTheObject) {
    TEventModel m;
    // Page 3:2 of the note puts the frame on halves: X = 5 * 1.5 - 5 = 2.5 rounds to 2, not 3.
    TEventMaster* em = AddMaster(m, 2, 1);
    TEventDetail* ed = AddDetail(m, 2, 1, {5, 5, 1, 1});
    ed->NoteWidth = 2;
    ed->NoteHeight = 2;
    TSelEMInfo* sel = m.AddSelEMInfo(3, 3, em);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(m.SelList.Count(), 1);
    EXPECT_EQ(sel->EM, em);
    const std::array<QPoint, 4> frame = {QPoint(2, 2), QPoint(14, 2), QPoint(14, 14), QPoint(2, 14)};
    EXPECT_EQ(sel->ModifyRPts, frame);
    EXPECT_EQ(sel->tmpRPts, frame);
    EXPECT_EQ(sel->OldRF, (TRectF{5, 5, 1, 1}));

    // Turned by 90 degrees about the frame's centre (8, 8): each corner takes the next one's place.
    ed->Angle = 90.0f;
    TSelEMInfo* turned = m.AddSelEMInfo(3, 3, em);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->ModifyRPts, (std::array<QPoint, 4>{frame[1], frame[2], frame[3], frame[0]}));

    // Plain scale 1: rectangle grown by 5 on every side.
    TEventMaster* em2 = AddMaster(m, 0, 4);
    AddDetail(m, 0, 4, {100, 50, 20, 10});
    TSelEMInfo* plain = m.AddSelEMInfo(800, 600, em2);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ModifyRPts,
              (std::array<QPoint, 4>{QPoint(95, 45), QPoint(125, 45), QPoint(125, 65), QPoint(95, 65)}));
}

TEST(EventModel, AddSelEMInfoSkipsWhatCannotBeFramed) {
    TEventModel m;
    TEventMaster* noDetail = AddMaster(m, 0, 1);
    TEventMaster* straightDown = AddMaster(m, 0, 2);
    TEventDetail* line = AddDetail(m, 0, 2, {10, 10, 0, 50}); // a line drawn straight down
    line->BoundRF = {10, 10, 4, 50};
    TEventMaster* flat = AddMaster(m, 0, 3);
    AddDetail(m, 0, 3, {10, 10, 50, 0});
    TEventMaster* noNoteSize = AddMaster(m, 0, 4);
    AddDetail(m, 0, 4)->NoteWidth = 0;

    for (TEventMaster* em : {noDetail, straightDown, flat, noNoteSize, static_cast<TEventMaster*>(nullptr)})
        EXPECT_EQ(m.AddSelEMInfo(800, 600, em), nullptr);
    EXPECT_TRUE(m.SelList.IsEmpty());
}

TEST(EventModel, SelectionBounds) {
    TEventModel m;
    QPoint tl(-1, -2), br(-3, -4);
    m.SelectionBounds(tl, br, 800, 600);
    EXPECT_EQ(tl, QPoint(-1, -2)); // an empty selection leaves the outputs alone
    EXPECT_EQ(br, QPoint(-3, -4));

    TEventMaster* a = AddMaster(m, 0, 1);
    TEventDetail* da = AddDetail(m, 0, 1);
    da->NoteWidth = 400; // page is twice the note in x
    da->mRPts = {TPointF{10.25f, 20}, TPointF{50, 20}, TPointF{50, 60}, TPointF{10.25f, 60}};
    TEventMaster* b = AddMaster(m, 1, 1);
    TEventDetail* db = AddDetail(m, 1, 1);
    db->mRPts = {TPointF{-5, 100}, TPointF{30, 80.5f}, TPointF{30, 700}, TPointF{-5, 700}};
    ASSERT_NE(m.AddSelEMInfo(800, 600, a), nullptr);
    ASSERT_NE(m.AddSelEMInfo(800, 600, b), nullptr);

    m.SelectionBounds(tl, br, 800, 600);
    EXPECT_EQ(tl, QPoint(-5, 20)); // 10.25 * 2 = 20.5 rounds to 20
    EXPECT_EQ(br, QPoint(100, 700));

    // A detail whose note size became zero no longer counts (nothing infinite reaches the bounds).
    db->NoteHeight = 0;
    tl = br = QPoint(7, 7);
    m.SelectionBounds(tl, br, 800, 600);
    EXPECT_EQ(tl, QPoint(20, 20));
    EXPECT_EQ(br, QPoint(100, 60));
    da->mRPts[0].X = std::numeric_limits<float>::quiet_NaN();
    m.SelectionBounds(tl, br, 800, 600);
    EXPECT_EQ(tl, QPoint(20, 20)); // the corner that is not a number is left out
}

TEST(EventModel, DeletePrevEventRemovesTheNewestStroke) {
    TEventModel m;
    AddMaster(m, 0, 0, ekFree);
    AddDetail(m, 0, 0);
    AddPoint(m, 0, 0);
    TEventMaster* stroke = AddMaster(m, 0, 1, ekFree);
    AddDetail(m, 0, 1);
    AddPoint(m, 0, 1);
    AddPoint(m, 0, 0); // not trailing in the same run: stops the removal
    AddPoint(m, 0, 1);
    AddPoint(m, 0, 1);
    m.UndoList = {stroke, stroke};
    m.RedoList = {stroke};
    ASSERT_NE(m.AddSelEMInfo(800, 600, stroke), nullptr);

    m.DeletePrevEvent(0);
    EXPECT_EQ(m.EMLists[0].Count(), 1);
    EXPECT_EQ(m.EDLists[0].Count(), 1);
    EXPECT_EQ(m.FreePtsLists[0].Count(), 3);
    EXPECT_EQ(m.FreePtsLists[0].Last()->EventID, 0);
    // The references to the removed master went with it.
    EXPECT_TRUE(m.UndoList.empty());
    EXPECT_TRUE(m.RedoList.empty());
    EXPECT_TRUE(m.SelList.IsEmpty());
}

TEST(EventModel, DeletePrevEventCases) {
    struct Case {
        const char* name;
        TEventKind lastKind;
        bool lastHasDetail;
        int masters, details, points; // counts left in slot 4 (1 earlier object + the last event)
    } cases[] = {
        {"note change stays", ekNoteChange, false, 2, 1, 2},
        {"figure with detail", ekEArrow, true, 1, 1, 1},
        {"stroke without detail keeps the earlier detail", ekBrush, false, 1, 1, 1},
        {"zoom: master only", ekZoom, false, 1, 1, 2},
        {"free eraser: master only", ekFreeEraser, true, 1, 2, 2},
    };
    for (const Case& c : cases) {
        TEventModel m;
        AddMaster(m, 4, 0, ekFree);
        AddDetail(m, 4, 0);
        AddPoint(m, 4, 0);
        AddMaster(m, 4, 1, c.lastKind);
        if (c.lastHasDetail) AddDetail(m, 4, 1);
        AddPoint(m, 4, 1);
        m.DeletePrevEvent(4);
        EXPECT_EQ(m.EMLists[4].Count(), c.masters) << c.name;
        EXPECT_EQ(m.EDLists[4].Count(), c.details) << c.name;
        EXPECT_EQ(m.FreePtsLists[4].Count(), c.points) << c.name;
        EXPECT_EQ(m.EDLists[4].First()->EventID, 0) << c.name;
    }

    TEventModel empty;
    empty.DeletePrevEvent(0);
    empty.DeletePrevEvent(-1);
    empty.DeletePrevEvent(10);
    EXPECT_TRUE(empty.EMLists[0].IsEmpty());
}

TEST(EventModel, ClearAllListsAndRemovalHooks) {
    TEventModel m;
    std::vector<const TEventMaster*> told;
    const int hook = m.AddMasterRemovalHook([&told](const std::vector<const TEventMaster*>& gone) {
        told.insert(told.end(), gone.begin(), gone.end());
    });
    TEventMaster* a = AddMaster(m, 0, 0);
    TEventMaster* b = AddMaster(m, 9, 0);
    AddDetail(m, 0, 0);
    AddPoint(m, 9, 0);
    m.ModifyEventLists[2].Add(TModifyEvent{});
    m.ErasePtsLists[3].Add(TErasePoints{});
    m.EDSubLists[4].Add(TEventDetailSub{});
    m.UndoList = {a};
    m.RedoList = {b};
    ASSERT_NE(m.AddSelEMInfo(800, 600, a), nullptr);

    m.ClearAllLists();
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_TRUE(m.EMLists[i].IsEmpty() && m.EDLists[i].IsEmpty() && m.FreePtsLists[i].IsEmpty() &&
                    m.ModifyEventLists[i].IsEmpty() && m.ErasePtsLists[i].IsEmpty() &&
                    m.EDSubLists[i].IsEmpty())
            << i;
    }
    EXPECT_TRUE(m.UndoList.empty() && m.RedoList.empty() && m.SelList.IsEmpty());
    EXPECT_EQ(told, (std::vector<const TEventMaster*>{a, b}));

    // A removed hook hears nothing more.
    m.RemoveMasterRemovalHook(hook);
    AddMaster(m, 0, 0);
    m.DeletePrevEvent(0);
    EXPECT_EQ(told.size(), 2u);
}

// Z-order and grouping move masters within a slot list; the objects keep their addresses.
TEST(EventModel, OwnedListMove) {
    struct Case {
        int from, to;
        std::vector<int> order;
    } cases[] = {
        {0, 3, {1, 2, 3, 0}},
        {3, 0, {3, 0, 1, 2}},
        {1, 2, {0, 2, 1, 3}},
        {2, 2, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        TOwnedList<TEventMaster> list;
        std::vector<TEventMaster*> made;
        for (int i = 0; i < 4; ++i) {
            TEventMaster em;
            em.EventID = static_cast<uint16_t>(i);
            made.push_back(list.Add(std::move(em)));
        }
        list.Move(c.from, c.to);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(list[i]->EventID, c.order[i]) << c.from << "->" << c.to;
            EXPECT_EQ(list[i], made[c.order[i]]);
        }
    }
    TOwnedList<TEventMaster> list;
    EXPECT_THROW(list.Move(0, 0), std::out_of_range);
    EXPECT_THROW(list[0], std::out_of_range);
}

// Points read from a file come in one block; they leave the list one by one or all at once,
// mixed with points added on their own, and the listener still hears of each before it goes.
TEST(EventModel, OwnedListBlockOfPointsLeavesItemByItem) {
    TOwnedList<TFreePenPoints> list;
    std::vector<int> told;
    list.SetRemovalHook([&](const std::vector<const TFreePenPoints*>& gone) {
        for (const TFreePenPoints* p : gone)
            told.push_back(p->EventID);
    });
    TFreePenPoints single;
    single.EventID = 100;
    list.Add(single);
    std::vector<TFreePenPoints> block(5);
    for (int i = 0; i < 5; ++i)
        block[size_t(i)].EventID = uint16_t(i);
    list.AddAll(std::move(block));
    list.AddAll({}); // nothing to add
    list.Insert(2, std::make_unique<TFreePenPoints>(single));
    ASSERT_EQ(list.Count(), 7);
    const std::vector<int> order = {100, 0, 100, 1, 2, 3, 4};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list[i]->EventID, order[size_t(i)]);
    TFreePenPoints* kept = list[5];
    list.Delete(3);  // from the block
    list.Delete(0);  // on its own
    list.Move(0, 3); // block and single points change places
    EXPECT_EQ(list[2], kept);
    list.DeleteFrom(2);
    EXPECT_EQ(told, (std::vector<int>{1, 100, 3, 0, 4}));
    // The one point of the block still in the list is still there to read.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->EventID, 100);
    EXPECT_EQ(list[1]->EventID, 2);
    list.Clear();
    EXPECT_EQ(told.size(), 7u);
    EXPECT_TRUE(list.IsEmpty());
}

// A model read once becomes another's (the open's staging and the board), and a copy of it
// holds the same objects apart from it (the note cache's).
TEST(EventModel, ListsTakenAndCopied) {
    TEventModel read;
    AddMaster(read, 0, 1, ekFree)->NoteName = QStringLiteral("Note1");
    AddDetail(read, 0, 1);
    AddMaster(read, 2, 5);
    AddDetail(read, 2, 5);
    std::vector<TFreePenPoints> block(3);
    for (int i = 0; i < 3; ++i)
        block[size_t(i)].mP = TMyPoint{i, 2 * i};
    read.FreePtsLists[0].AddAll(std::move(block));
    AddPoint(read, 0, 1);
    TEventDetailSub es;
    es.EventID = 1;
    es.ErasedSlot = 0;
    read.EDSubLists[0].Add(es);

    TEventModel board;
    int removed = 0;
    board.AddMasterRemovalHook(
        [&](const std::vector<const TEventMaster*>& gone) { removed += int(gone.size()); });
    board.TakeLists(read);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_TRUE(read.EMLists[slot].IsEmpty());
        EXPECT_TRUE(read.FreePtsLists[slot].IsEmpty());
    }
    EXPECT_EQ(removed, 0); // taking frees nothing
    ASSERT_EQ(board.EMLists[0].Count(), 1);
    ASSERT_EQ(board.EMLists[2].Count(), 1);
    ASSERT_EQ(board.FreePtsLists[0].Count(), 4);
    EXPECT_EQ(board.FreePtsLists[0][2]->mP.Y, 4);

    TEventModel copy;
    copy.AddCopiesOfLists(board);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        ASSERT_EQ(copy.EMLists[slot].Count(), board.EMLists[slot].Count());
        ASSERT_EQ(copy.EDLists[slot].Count(), board.EDLists[slot].Count());
        ASSERT_EQ(copy.FreePtsLists[slot].Count(), board.FreePtsLists[slot].Count());
        ASSERT_EQ(copy.EDSubLists[slot].Count(), board.EDSubLists[slot].Count());
        for (int i = 0; i < copy.FreePtsLists[slot].Count(); ++i) {
            EXPECT_NE(copy.FreePtsLists[slot][i], board.FreePtsLists[slot][i]);
            EXPECT_EQ(RecordOf(*copy.FreePtsLists[slot][i]), RecordOf(*board.FreePtsLists[slot][i]));
        }
    }
    EXPECT_EQ(copy.EMLists[0][0]->NoteName, QStringLiteral("Note1"));
    EXPECT_EQ(copy.EDSubLists[0][0]->ErasedSlot, 0); // what only lives in memory is copied too
    // The board's edits leave the copy as it was.
    board.FreePtsLists[0][0]->mP.X = 99;
    board.ClearAllLists();
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(copy.FreePtsLists[0][0]->mP.X, 0);
    EXPECT_EQ(copy.FindDetailOfMaster(copy.EMLists[2][0]), copy.EDLists[2][0]);
}

} // namespace
