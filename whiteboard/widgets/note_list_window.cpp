/*
 * Shows one thumbnail per entry of NoteList and lets the user jump to, delete or drag notes. Row i
 * of the list view, NoteList[i] and CacheNoteList[i] stand for the same note, so deletions and
 * moves change the lists together. The view passes its drag events to handlers set by the window,
 * which moves the entries and then rebuilds the thumbnails. Closing ends in FormClose, which picks
 * and loads a current note on the board if notes were deleted.
 */
#include "whiteboard/widgets/note_list_window.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/model/doc_state.h"
#include "whiteboard/model/event_model.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/note_canvas_helpers.h"

#include "platform/msgbox.h"
#include "platform/zipfile.h"

#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <stdexcept>

std::function<void(TfrmNoteList&)> TfrmNoteList::ModalRunner;

namespace {

constexpr int kThumbW = 320, kThumbH = 240;

int Ask(QWidget* owner, const QString& text, int style) {
    return vx::ShowMessageBox(owner, QStringLiteral("Scribora 4"), text, style);
}

} // namespace

// ---- List view ------------------------------------------------------------------------------

TNoteListView::TNoteListView(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("lv1"));
    setViewMode(QListView::IconMode);
    setIconSize(QSize(kThumbW, kThumbH));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Snap);
    setWrapping(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

// Only drags that start in this view are let in, because the window's handlers work on the view's
// own selection and know nothing of outside data.
void TNoteListView::dragEnterEvent(QDragEnterEvent* e) {
    if (e->source() == this)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TNoteListView::dragMoveEvent(QDragMoveEvent* e) {
    if (OnDragOver && OnDragOver(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TNoteListView::dropEvent(QDropEvent* e) {
    // The window moves the notes itself; the view's own move is never used.
    if (OnDragDrop) OnDragDrop(e);
    // After a drag that ends as a move, Qt's item view removes the dragged rows itself. Reporting
    // IgnoreAction prevents that, as the window has already rebuilt the rows in their new order.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
}

// ---- Window --------------------------------------------------------------------------------

TfrmNoteList::TfrmNoteList(TBoardLink* Board)
    : QDialog(Board ? Board->BoardWindow() : nullptr), FBoard(Board) {
    setObjectName(QStringLiteral("frmNoteList"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(771, 645);
    lv1 = new TNoteListView(this);
    lv1->setGeometry(0, 0, 771, 606);
    btnDel = new QPushButton(this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnDel->setGeometry(604, 612, 75, 25);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(685, 612, 75, 25);
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(lv1, &QListWidget::itemClicked, this, [this] { lv1Click(); });
    connect(lv1, &QListWidget::itemDoubleClicked, this, [this] { lv1DblClick(); });
    lv1->OnDragOver = [this](QDragMoveEvent* e) {
        const int y = e->position().toPoint().y();
        // Dragging to an edge scrolls the list one line.
        if (y <= 4) lv1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        // With the view 606 pixels high, this starts at y = 597.
        if (y > lv1->height() - 10)
            lv1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // The item is looked up after the scroll step, so the target is the one now under the
        // mouse. Empty space gives -1, which lv1DragOver refuses.
        const QListWidgetItem* item = lv1->itemAt(e->position().toPoint());
        return lv1DragOver(item ? lv1->row(item) : -1);
    };
    lv1->OnDragDrop = [this](QDropEvent* e) {
        const QListWidgetItem* item = lv1->itemAt(e->position().toPoint());
        lv1DragDrop(item ? lv1->row(item) : -1);
    };
    // Comes last because it sets the texts of the buttons and fills the list created above. An
    // unreadable note picture therefore throws out of the constructor.
    FormCreate();
}

void TfrmNoteList::FormCreate() {
    SetLanguageFont(this);
    setWindowTitle(LangText("Note List", 500));
    btnDel->setText(LangText("Note List", 501));
    btnClose->setText(LangText("Common", 4));
    ClickedNote = -1;
    FillNoteList();
}

// Rebuilds all rows from the lists, so the selection and current row are lost and a caller that
// needs them must set them again. A note without a readable cache picture ends the fill with an
// exception.
void TfrmNoteList::FillNoteList() {
    lv1->clear();
    for (int i = 0; i < NoteList.size(); ++i) {
        const QImage pic =
            i < CacheNoteList.size() ? ReadPictureFile(CacheFolder + CacheNoteList[i]) : QImage();
        if (pic.isNull())
            throw std::runtime_error(
                QStringLiteral("Cannot open the note picture of note %1").arg(i + 1).toStdString());
        QImage thumb(kThumbW, kThumbH, QImage::Format_ARGB32_Premultiplied);
        thumb.fill(Qt::white);
        {
            // The inner block ends the painter before the finished image is turned into a pixmap.
            QPainter g(&thumb);
            g.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // The picture is stretched to the full 320 x 240 whatever its own proportions are.
            g.drawImage(thumb.rect(), pic);
            g.setPen(Qt::black);
            g.setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel past the rectangle's width and height, so 319
            // x 239 puts the right and bottom lines on the last column and row.
            g.drawRect(thumb.rect().adjusted(0, 0, -1, -1));
        }
        auto* item =
            new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), QStringLiteral("Note%1").arg(i + 1));
        lv1->addItem(item);
    }
}

QList<int> TfrmNoteList::SelectedRows() const {
    QList<int> rows;
    for (const QListWidgetItem* item : lv1->selectedItems())
        rows << lv1->row(item);
    // Qt does not promise an order for selectedItems, while callers take first() as the topmost
    // selected note.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TfrmNoteList::Recording() const {
    return FBoard && FBoard->RecState() == rcRecording;
}

// A Ctrl-click can deselect the current row. In that case the topmost row still selected is
// remembered, and with nothing selected ClickedNote keeps its value.
void TfrmNoteList::lv1Click() {
    const QList<int> rows = SelectedRows();
    if (lv1->currentItem() && lv1->currentItem()->isSelected())
        ClickedNote = lv1->currentRow();
    else if (!rows.isEmpty())
        ClickedNote = rows.first();
}

void TfrmNoteList::lv1DblClick() {
    if (!lv1->currentItem()) return;
    bDoubleClicked = true;
    // Board note numbers start at 1, list rows at 0.
    FBoard->SetCurrNote(lv1->currentRow() + 1);
    close();
}

void TfrmNoteList::btnCloseClick() {
    close();
}

void TfrmNoteList::closeEvent(QCloseEvent* e) {
    FormClose();
    QDialog::closeEvent(e);
    e->accept();
}

// Escape ends the dialog through here without a close event, so FormClose is called from both
// paths.
void TfrmNoteList::done(int r) {
    FormClose();
    QDialog::done(r);
}

// Runs its work once: closeEvent and done can both arrive for a single close, and FClosed stops
// the second. Without deletions the board's current note is left as it is.
void TfrmNoteList::FormClose() {
    if (FClosed) return;
    FClosed = true;
    if (!bDeleted) return;
    int note;
    if (bDoubleClicked && lv1->currentItem()) {
        note = lv1->currentRow() + 1;
    } else {
        const int c = ClickedNote, n = lv1->count();
        // Chooses the note that now stands at the clicked index, or the last one. With 3 notes
        // left, ClickedNote 1 gives note 2, ClickedNote 4 gives note 3, and -1 gives note 1.
        note = c < 0 ? 1 : (c < n ? c + 1 : n);
    }
    FBoard->SetCurrNote(note);
    FBoard->LoadCurrNote();
}

int TfrmNoteList::ShowModal() {
    if (ModalRunner) {
        ModalRunner(*this);
        // The close also runs after a replaced modal loop, so FormClose still updates the board.
        close();
        return 0;
    }
    return exec();
}

void TfrmNoteList::btnDelClick() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Ask(this, LangText("Messages", 123), vx::MB_ICONINFORMATION | vx::MB_OK);
        return;
    }
    // Deleting every note is not done row by row: the board is asked to prepare a new document
    // instead, and the window closes.
    if (rows.size() == lv1->count()) {
        if (Ask(this, LangText("Messages", 131), vx::MB_ICONQUESTION | vx::MB_YESNO) == vx::IDYES) {
            FBoard->PrepareNew();
            close();
        }
        return;
    }
    if (Ask(this, LangText("Messages", 122), vx::MB_ICONQUESTION | vx::MB_YESNO) != vx::IDYES) return;
    TEventModel& m = FBoard->Events();
    // Each removal shifts the rows below it, so the selection is read again on every pass. With
    // rows 1 and 3 selected, row 1 goes first and the other note is then found at row 2.
    for (int taken = 0; taken < rows.size(); ++taken) {
        const QList<int> now = SelectedRows();
        if (now.isEmpty()) break;
        const int k = now.first();
        delete lv1->takeItem(k);
        bDeleted = true;
        // Copied before the entry is removed, since both the event search and the file removal
        // need the name.
        const QString line = k < NoteList.size() ? NoteList[k] : QString();
        // The deleted note's events stay in their lists as kind ekNone: never drawn again.
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (const auto& em : m.EMLists[slot])
                if (em->NoteName + QStringLiteral(".bmp") == line) em->Kind = ekNone;
        if (k < NoteList.size()) {
            // Only a plain entry name is joined to the folder and removed from disk; the list
            // entry goes in either case.
            if (vx::IsPlainEntryName(line)) QFile::remove(WorkFolder + line);
            NoteList.removeAt(k);
        }
        if (k < CacheNoteList.size()) {
            if (vx::IsPlainEntryName(CacheNoteList[k])) QFile::remove(CacheFolder + CacheNoteList[k]);
            CacheNoteList.removeAt(k);
        }
        DocState.Modified = true;
        FBoard->EnableSaveItems();
    }
    // The captions carry the position, so the remaining notes are numbered afresh from 1.
    for (int i = 0; i < lv1->count(); ++i)
        lv1->item(i)->setText(QStringLiteral("Note %1").arg(i + 1));
}

bool TfrmNoteList::lv1DragOver(int Target) const {
    if (Recording()) return false;
    const QList<int> rows = SelectedRows();
    // The dragged note is the current row if it is selected, otherwise the topmost selected one.
    // lv1DragDrop makes the same choice, so the note checked here is the note moved there.
    const int selected = lv1->currentItem() && lv1->currentItem()->isSelected()
                             ? lv1->currentRow()
                             : (rows.isEmpty() ? -1 : rows.first());
    return Target >= 0 && Target < lv1->count() && selected >= 0 && Target != selected;
}

void TfrmNoteList::lv1DragDrop(int Target) {
    TWaitCursor wait;
    // Checked again at the drop, which also guarantees a selected row for rows.first() below.
    if (!lv1DragOver(Target)) return;
    const QList<int> rows = SelectedRows();
    const int from =
        lv1->currentItem() && lv1->currentItem()->isSelected() ? lv1->currentRow() : rows.first();
    wait.Pause();
    const int answer = Ask(this, LangText("Messages", 146), vx::MB_ICONQUESTION | vx::MB_YESNO);
    wait.Resume();
    if (answer != vx::IDYES) return;
    // Target is the note's index after the move, because the entry is taken out before it is
    // inserted. In A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    if (from < NoteList.size() && Target < NoteList.size()) NoteList.insert(Target, NoteList.takeAt(from));
    if (from < CacheNoteList.size() && Target < CacheNoteList.size())
        CacheNoteList.insert(Target, CacheNoteList.takeAt(from));
    FillNoteList();
    lv1->clearSelection();
    // FillNoteList made new items, so the moved note is selected again at its new row.
    lv1->setCurrentRow(Target);
    lv1->item(Target)->setSelected(true);
    lv1->scrollToItem(lv1->item(Target));
    DocState.Modified = true;
    FBoard->EnableSaveItems();
}
