/*
 * Builds the bookmark dialog and works only on its own copy of the list, so the caller's bookmarks
 * stay as they were whatever the user does here. Each tree row remembers the index of its bookmark
 * in that copy; renaming and deleting touch the rows alone. Result then joins the rows that are
 * left with the copy, which must therefore keep its order and length while the dialog lives.
 */
#include "player/shell/modify_bookmark.h"

#include "player/files/player_texts.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

std::function<int(TfrmModifyBookmark&)> TfrmModifyBookmark::ModalRunner;

TfrmModifyBookmark::TfrmModifyBookmark(const TBookmarkList& Bookmarks, const QStringList& NoteList,
                                       QWidget* parent)
    : QDialog(parent), tmpBookmarkList(Bookmarks) {
    setObjectName(QStringLiteral("frmModifyBookmark"));
    setFixedSize(401, 255);
    setWindowTitle(PlayerText("BookmarkManager", 1200));
    lvBookmark = new QTreeWidget(this);
    lvBookmark->setGeometry(8, 8, 385, 166);
    lvBookmark->setRootIsDecorated(false);
    lvBookmark->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvBookmark->setHeaderLabels({PlayerText("BookmarkManager", 1201), PlayerText("BookmarkManager", 1202),
                                 PlayerText("BookmarkManager", 1203)});
    for (int c = 0; c < 3; ++c)
        lvBookmark->setColumnWidth(c, 100);
    const auto button = [this](const QString& text, int x, int y) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, y, 75, 25);
        return b;
    };
    btnModifyName = button(PlayerText("BookmarkManager", 1204), 8, 180);
    btnSelect = button(PlayerText("BookmarkManager", 1205), 237, 180);
    btnDelete = button(PlayerText("BookmarkManager", 1206), 318, 180);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setGeometry(8, 211, 385, 2);
    btnOk = button(PlayerText("Common", 1), 237, 219);
    btnCancel = button(PlayerText("Common", 2), 318, 218);
    for (int i = 0; i < tmpBookmarkList.size(); ++i) {
        const TBookmark& b = tmpBookmarkList[i];
        auto* item =
            new QTreeWidgetItem(lvBookmark, {b.Name, b.MediaPosStr, BookmarkNoteText(NoteList, b.NoteName)});
        // The check box marks the row for btnDeleteClick; without the editable flag editItem would
        // open no editor.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, i); // the row's copy
    }
    if (lvBookmark->topLevelItemCount() > 0) lvBookmark->setCurrentItem(lvBookmark->topLevelItem(0));
    // No click or key opens an editor in the view itself, so only the caption can be changed,
    // through the editItem call for column 0.
    lvBookmark->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(btnModifyName, &QPushButton::clicked, this, &TfrmModifyBookmark::btnModifyNameClick);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmModifyBookmark::btnSelectClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmModifyBookmark::btnDeleteClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmModifyBookmark::btnModifyNameClick() {
    // An empty list has no current row, and the button then does nothing.
    if (QTreeWidgetItem* item = lvBookmark->currentItem()) lvBookmark->editItem(item, 0);
}

void TfrmModifyBookmark::btnSelectClick() {
    for (int i = 0; i < lvBookmark->topLevelItemCount(); ++i)
        lvBookmark->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void TfrmModifyBookmark::btnDeleteClick() {
    // The index moves on only past a row that stays, as a removal shifts the next row into its
    // place: with rows 0 and 1 checked, both go while i is 0. takeTopLevelItem hands the item
    // over, so it is deleted here.
    for (int i = 0; i < lvBookmark->topLevelItemCount();) {
        if (lvBookmark->topLevelItem(i)->checkState(0) == Qt::Checked)
            delete lvBookmark->takeTopLevelItem(i);
        else
            ++i;
    }
}

TBookmarkList TfrmModifyBookmark::Result() const {
    TBookmarkList out;
    for (int i = 0; i < lvBookmark->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvBookmark->topLevelItem(i);
        // The stored index still fits after deletions, because only rows go and tmpBookmarkList
        // does not change.
        TBookmark b = tmpBookmarkList.value(item->data(0, Qt::UserRole).toInt());
        // Names are cut to 255 characters here, not while the user types.
        b.Name = item->text(0).left(255);
        out.push_back(b);
    }
    return out;
}

int TfrmModifyBookmark::ShowModal() {
    if (ModalRunner) return ModalRunner(*this);
    return exec();
}
