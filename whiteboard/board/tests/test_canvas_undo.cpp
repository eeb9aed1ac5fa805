// Undo and redo of drawing actions, and objects removed by editing never coming back.
#include "edit_fixture.h"

#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Adds the palette's two buttons to the edit fixture, so a test can see whether all the places
// that offer undo and redo agree.
struct Undo : EditFixture {
    void SetUp() override {
        // Must come first: the palette is made when the board is first shown, and the lookups by
        // name below depend on it.
        EditFixture::SetUp();
        // The floating figure palette that the first showing made, with its two buttons.
        paletteUndo = ToolWindowButton("frmFloatFigure", "btnUndo");
        paletteRedo = ToolWindowButton("frmFloatFigure", "btnRedo");
        // A fatal failure here keeps the test body from running, so Buttons() can use both
        // pointers without a check.
        ASSERT_NE(paletteUndo, nullptr);
        ASSERT_NE(paletteRedo, nullptr);
    }
    // The enabled state of the six buttons: top/bottom bar, left/right bar, figure palette.
    std::string Buttons() {
        // The three undo buttons come first, then the three redo buttons: "111000" means something
        // to undo and nothing to redo.
        std::string s;
        for (bool on : {board->btnUndo->isEnabled(), board->btnUndoLR->isEnabled(), paletteUndo->isEnabled(),
                        board->btnRedo->isEnabled(), board->btnRedoLR->isEnabled(), paletteRedo->isEnabled()})
            s += on ? '1' : '0';
        return s;
    }
    // Looked up again by each SetUp, which matters where a test rebuilds the board halfway.
    TPngImageButton *paletteUndo = nullptr, *paletteRedo = nullptr;
};

} // namespace

// Both lists work from their end: undo takes the last of UndoList and appends it to RedoList, redo
// does the reverse. Two undos leave {f1} and {f3, f2}, so the next redo returns f2, the second
// figure drawn.
TEST_F(Undo, UndoTwiceDrawAgainThenRedoBringsBackTheSecond) {
    TEventMaster* f1 = Figure(ekRect, {100, 100}, {200, 200});
    TEventMaster* f2 = Figure(ekEllipse, {300, 100}, {400, 200});
    TEventMaster* f3 = Figure(ekLine, {500, 100}, {600, 200});
    ASSERT_EQ(M().UndoList, (std::vector<TEventMaster*>{f1, f2, f3}));
    board->btnUndoClick();
    board->btnUndoClick();
    EXPECT_TRUE(Detail(f3)->Deleted);
    EXPECT_TRUE(Detail(f2)->Deleted);
    EXPECT_FALSE(Detail(f1)->Deleted);
    EXPECT_EQ(M().RedoList, (std::vector<TEventMaster*>{f3, f2}));
    // Drawing something new does not empty the redo list, so both kinds of button are enabled now.
    TEventMaster* f4 = Figure(ekFillRect, {100, 400}, {200, 500});
    EXPECT_EQ(Buttons(), "111111");
    board->btnRedoClick();
    EXPECT_FALSE(Detail(f2)->Deleted);
    EXPECT_TRUE(Detail(f3)->Deleted);
    // The redone figure goes behind f4, not back to its old place, so the next undo would take f2
    // first.
    EXPECT_EQ(M().UndoList, (std::vector<TEventMaster*>{f1, f4, f2}));
    EXPECT_EQ(M().RedoList, std::vector<TEventMaster*>{f3});
    // The redrawn note shows the second figure again (the ellipse's left edge).
    const QRgb edge = board->MemBMP.pixel(300, 150);
    EXPECT_TRUE(qRed(edge) > 200 && qGreen(edge) < 60) << std::hex << edge;
}

// A click with nothing to undo or redo must change neither list nor any object, and must leave the
// buttons matching the lists.
TEST_F(Undo, EmptyListsOnlyRefreshTheButtons) {
    board->UndoRedoClear();
    EXPECT_EQ(Buttons(), "000000");
    TEventMaster* f = Figure(ekRect, {100, 100}, {200, 200});
    EXPECT_EQ(Buttons(), "111000");
    board->btnRedoClick();
    EXPECT_EQ(M().UndoList, std::vector<TEventMaster*>{f});
    EXPECT_FALSE(Detail(f)->Deleted);
    board->btnUndoClick();
    EXPECT_EQ(Buttons(), "000111");
    board->btnUndoClick();
    EXPECT_EQ(Buttons(), "000111");
    EXPECT_EQ(M().RedoList, std::vector<TEventMaster*>{f});
}

TEST_F(Undo, NothingHappensWhileAnyInputIsDrawing) {
    TEventMaster* f = Figure(ekRect, {100, 100}, {200, 200});
    // One drawing slot is enough to block undo, whichever slot drew the figure. The refused click
    // is dropped and not kept for later: after the flag is cleared a second click is needed.
    M().SlotDrawing[3] = true; // a finger still on the board
    board->btnUndoClick();
    EXPECT_FALSE(Detail(f)->Deleted);
    EXPECT_EQ(M().UndoList.size(), 1u);
    M().SlotDrawing[3] = false;
    board->btnUndoClick();
    EXPECT_TRUE(Detail(f)->Deleted);
}

// Each removal has to take the object off both lists, because an entry left behind would let a
// later redo or undo show it again.
TEST_F(Undo, RemovedObjectsNeverComeBack) {
    const std::pair<const char*, std::function<void(QPoint)>> removals[] = {
        {"cut",
         [&](QPoint p) {
             Click(p);
             board->mnuCutClick();
         }},
        {"menu delete",
         [&](QPoint p) {
             Click(p);
             board->mnuDeleteClick();
         }},
        {"selection eraser", [&](QPoint p) { Drag(ekSelEraser, {p}); }},
        {"area eraser",
         [&](QPoint p) {
             Drag(ekAreaEraser, {p - QPoint(20, 20), p + QPoint(20, 20)});
         }},
        {"erase all", [&](QPoint) { board->EraseAll(); }},
    };
    for (const auto& [name, remove] : removals) {
        // Every way of removing gets a fresh board, so list entries of the previous one cannot
        // affect it.
        TearDown();
        SetUp();
        TEventMaster* keep = Figure(ekFillRect, {500, 500}, {600, 600});
        TEventMaster* gone = Figure(ekFillRect, {100, 100}, {200, 200});
        TEventMaster* undone = Figure(ekFillRect, {300, 100}, {400, 200});
        board->btnUndoClick(); // "undone" waits on the redo list
        // The point is inside "gone" only; erase all ignores it and removes everything.
        remove({150, 150});
        EXPECT_TRUE(Detail(gone)->Deleted) << name;
        for (const auto* list : {&M().UndoList, &M().RedoList})
            EXPECT_EQ(std::count(list->begin(), list->end(), gone), 0) << name;
        // At most two figures are left on the lists, so four clicks run past the end each time.
        // Finishing with redo leaves everything that can come back visible.
        for (int i = 0; i < 4; ++i)
            board->btnRedoClick();
        for (int i = 0; i < 4; ++i)
            board->btnUndoClick();
        for (int i = 0; i < 4; ++i)
            board->btnRedoClick();
        EXPECT_TRUE(Detail(gone)->Deleted) << name;
        // Erase all removed the other two as well, so they are not expected back.
        if (std::string(name) != "erase all") {
            EXPECT_FALSE(Detail(undone)->Deleted) << name;
            EXPECT_FALSE(Detail(keep)->Deleted) << name;
        }
    }
}

// The lists, the selection and the copied entries refer to masters by pointer. Once ClearDrawObj
// frees the masters, any pointer left would dangle at the next redo or paste.
TEST_F(Undo, FreedMastersLeaveEveryList) {
    TEventMaster* f = Figure(ekRect, {100, 100}, {200, 200});
    // An outlined rectangle is picked by its edge, here the middle of the left side.
    Click({100, 150});
    board->mnuCopyClick();
    Click({100, 150});
    ASSERT_EQ(M().SelList.Count(), 1);
    board->btnUndoClick(); // on the redo list now
    board->ClearDrawObj();
    EXPECT_TRUE(M().UndoList.empty());
    EXPECT_TRUE(M().RedoList.empty());
    EXPECT_TRUE(M().SelList.IsEmpty());
    // The copied entry itself stays, with its Source set to null; pasting it must add no detail.
    ASSERT_EQ(board->CopyList().size(), 1u);
    EXPECT_EQ(board->CopyList()[0].Source, nullptr);
    (void)f;
    board->btnRedoClick(); // nothing left to touch
    board->mnuPasteClick();
    EXPECT_EQ(M().EDLists[0].Count(), 0);
}
