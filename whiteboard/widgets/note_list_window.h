// TfrmNoteList: the note list window. Shows the open document's notes as thumbnails of their
// cache pictures; jumping to a note, deleting notes and reordering them by dragging work
// directly on the board's note and event lists.
#pragma once

#include <QDialog>
#include <QListWidget>

#include <functional>

class QPushButton;
class TBoardLink;

// The list view of the window: hands drags inside it to the window's drag handlers.
class TNoteListView : public QListWidget {
    Q_OBJECT
  public:
    explicit TNoteListView(QWidget* parent);
    std::function<bool(QDragMoveEvent*)> OnDragOver;
    std::function<void(QDropEvent*)> OnDragDrop;

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class TfrmNoteList : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmNoteList(TBoardLink* Board);

    TNoteListView* lv1 = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnClose = nullptr;

    bool bDeleted = false;       // notes were deleted while the window was open
    bool bDoubleClicked = false; // closed by a double click on a note
    int ClickedNote = -1;        // 0-based index of the note clicked last

    void FormCreate();
    void FillNoteList();
    void lv1Click();
    void lv1DblClick();
    // True when a drop at Target (an item index, -1 for none) would be accepted.
    bool lv1DragOver(int Target) const;
    // Moves the selected note to the position of the item at Target, after asking.
    void lv1DragDrop(int Target);
    void btnDelClick();
    void btnCloseClick();
    void FormClose();

    // Shows the window modally; tests replace the modal loop with their own steps.
    int ShowModal();
    static std::function<void(TfrmNoteList&)> ModalRunner;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

  private:
    bool Recording() const;
    // The selected rows, in ascending order.
    QList<int> SelectedRows() const;
    TBoardLink* FBoard;
    bool FClosed = false;
};
