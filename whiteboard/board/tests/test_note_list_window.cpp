// The note list window on the real board: thumbnails, deleting, reordering and which note is
// shown when it closes.
#include "whiteboard/board/tests/notes_fixture.h"

#include "whiteboard/documents/lang_catalogue.h"

#include <QFileInfo>
#include <QPushButton>

using namespace notes_test;

namespace {

struct NoteListTest : Fixture {
    // Five notes (papers 1..5: plain, graph, music, English, blackboard), one stroke on each,
    // note 5 current.
    void SetUp() override {
        Fixture::SetUp();
        const int kinds[] = {6, 3, 4, 2};
        for (int k : kinds)
            board->LoadNote(uint32_t(k));
        for (int i = 5; i >= 1; --i) {
            Stroke({{100, 100 * i}, {200, 100 * i}});
            if (i > 1) board->btnPrevMouseUp();
        }
        for (int i = 1; i < 5; ++i)
            board->btnNextMouseUp();
        names = NoteList;
        ASSERT_EQ(names.size(), 5);
        DocState.Modified = false;
    }
    // Runs the window the way the board does (note list button), with Steps in place of the user.
    void RunList(const std::function<void(TfrmNoteList&)>& Steps) {
        TfrmNoteList::ModalRunner = Steps;
        board->btnPaperListClick();
    }
    static void Select(TfrmNoteList& w, std::initializer_list<int> rows) {
        w.lv1->clearSelection();
        for (int r : rows)
            w.lv1->item(r)->setSelected(true);
    }
    static void Click(TfrmNoteList& w, int row) {
        w.lv1->setCurrentRow(row);
        w.lv1Click();
    }
    QStringList names;
};

} // namespace

TEST_F(NoteListTest, FillsThumbnailsFromTheCache) {
    int items = 0;
    QStringList captions;
    RunList([&](TfrmNoteList& w) {
        items = w.lv1->count();
        for (int i = 0; i < w.lv1->count(); ++i)
            captions << w.lv1->item(i)->text();
        EXPECT_EQ(w.windowTitle(), LangText("Note List", 500));
        EXPECT_EQ(w.btnDel->text(), LangText("Note List", 501));
        EXPECT_EQ(w.lv1->iconSize(), QSize(320, 240));
    });
    EXPECT_EQ(items, 5);
    EXPECT_EQ(captions, QStringList({"Note1", "Note2", "Note3", "Note4", "Note5"}));
    // The board shows its current note again and records a note change for it.
    EXPECT_EQ(board->CurrNote(), 5);
    EXPECT_EQ(M().EMLists[0].Last()->Kind, ekNoteChange);
    EXPECT_EQ(Px(150, 500), qRgb(255, 0, 0));
}

TEST_F(NoteListTest, DeletingNotesTwoAndFour) {
    QStringList captions;
    Answers = {vx::IDYES};
    RunList([&](TfrmNoteList& w) {
        Select(w, {1, 3});
        w.btnDelClick();
        for (int i = 0; i < w.lv1->count(); ++i)
            captions << w.lv1->item(i)->text();
    });
    EXPECT_EQ(captions, QStringList({"Note 1", "Note 2", "Note 3"}));
    EXPECT_EQ(NoteList, QStringList({names[0], names[2], names[4]}));
    EXPECT_EQ(CacheNoteList.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(WorkFolder + names[1]));
    EXPECT_FALSE(QFileInfo::exists(WorkFolder + names[3]));
    // The deleted notes' events stay, as kind ekNone; the others keep their kinds.
    for (const auto& em : M().EMLists[0]) {
        const bool gone = em->NoteName == NoteNameOf(names[1]) || em->NoteName == NoteNameOf(names[3]);
        EXPECT_EQ(em->Kind == ekNone, gone) << em->NoteName.toStdString();
    }
    EXPECT_TRUE(DocState.Modified);
    // Closed without a click: note 1 is shown.
    EXPECT_EQ(board->CurrNote(), 1);
    EXPECT_EQ(Px(150, 100), qRgb(255, 0, 0));
}

TEST_F(NoteListTest, ShownNoteAfterDeletions) {
    struct Case {
        int clicked;                     // -1: none
        std::initializer_list<int> rows; // deleted
        int shown;
    } cases[] = {
        {-1, {0}, 1},
        {1, {0}, 2},
        {4, {2, 3}, 3}, // clicked note 5 of 5, then 3 and 4 went: the new last note
        {0, {4}, 1},
    };
    for (const Case& c : cases) {
        SetUp(); // a fresh board of five notes for each case
        Answers = {vx::IDYES};
        RunList([&](TfrmNoteList& w) {
            if (c.clicked >= 0) Click(w, c.clicked);
            Select(w, c.rows);
            w.btnDelClick();
        });
        EXPECT_EQ(board->CurrNote(), c.shown) << c.clicked;
        TearDown();
    }
}

TEST_F(NoteListTest, NothingSelectedOrNoChangesNothing) {
    Answers = {vx::IDNO};
    RunList([&](TfrmNoteList& w) {
        w.lv1->clearSelection();
        w.btnDelClick(); // Messages/123, nothing else
        Select(w, {2});
        w.btnDelClick(); // answered No
    });
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_EQ(Asked[0], LangText("Messages", 123));
    EXPECT_EQ(Asked[1], LangText("Messages", 122));
    EXPECT_EQ(NoteList, names);
    EXPECT_FALSE(DocState.Modified);
}

TEST_F(NoteListTest, DeletingEveryNoteStartsANewProject) {
    Answers = {vx::IDYES};
    RunList([&](TfrmNoteList& w) {
        Select(w, {0, 1, 2, 3, 4});
        w.btnDelClick();
    });
    EXPECT_EQ(Asked, QStringList{LangText("Messages", 131)});
    ASSERT_EQ(NoteList.size(), 1);
    EXPECT_TRUE(NoteList[0].startsWith("w_"));
    EXPECT_EQ(board->CurrNote(), 1);
    EXPECT_EQ(Drawn(0), 0);
}

TEST_F(NoteListTest, DraggingNoteFiveOntoNoteTwo) {
    Answers = {vx::IDYES};
    RunList([&](TfrmNoteList& w) {
        w.lv1->setCurrentRow(4);
        EXPECT_FALSE(w.lv1DragOver(4)); // onto itself
        EXPECT_FALSE(w.lv1DragOver(-1));
        EXPECT_TRUE(w.lv1DragOver(1));
        w.lv1DragDrop(1);
        EXPECT_EQ(w.lv1->currentRow(), 1);
        EXPECT_TRUE(w.lv1->item(1)->isSelected());
    });
    EXPECT_EQ(NoteList, QStringList({names[0], names[4], names[1], names[2], names[3]}));
    EXPECT_EQ(CacheNoteList.size(), 5);
    EXPECT_TRUE(DocState.Modified);
    // Events refer to notes by name: none changed.
    for (const auto& em : M().EMLists[0])
        EXPECT_NE(em->Kind, ekNone);

    // Answering No moves nothing.
    Answers = {vx::IDNO};
    const QStringList order = NoteList;
    RunList([&](TfrmNoteList& w) {
        w.lv1->setCurrentRow(0);
        w.lv1DragDrop(3);
    });
    EXPECT_EQ(NoteList, order);
}

TEST_F(NoteListTest, WhileRecordingNothingIsDeletedOrMoved) {
    board->SetRecState(rcRecording);
    bool delVisible = true, dropAccepted = true;
    RunList([&](TfrmNoteList& w) {
        delVisible = !w.btnDel->isHidden();
        w.lv1->setCurrentRow(4);
        dropAccepted = w.lv1DragOver(1);
        w.lv1DragDrop(1);
    });
    board->SetRecState(rcNone);
    EXPECT_FALSE(delVisible);
    EXPECT_FALSE(dropAccepted);
    EXPECT_EQ(NoteList, names);
}

TEST_F(NoteListTest, DoubleClickShowsThatNote) {
    RunList([&](TfrmNoteList& w) {
        w.lv1->setCurrentRow(2);
        w.lv1DblClick();
    });
    EXPECT_EQ(board->CurrNote(), 3);
    EXPECT_EQ(Px(150, 300), qRgb(255, 0, 0));
    EXPECT_EQ(Px(150, 500), PaperColour("MusicNote.gif"));
}
