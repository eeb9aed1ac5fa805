// The list pages of the main window's left panel: notes, bookmarks (with the bookmark dialog)
// and recent files.
#include "player/shell/player_main.h"

#include "player/files/bookmarks.h"
#include "player/files/player_texts.h"
#include "player/media/mpv_media.h"
#include "player/shell/modify_bookmark.h"

#include "platform/msgbox.h"
#include "platform/numeric.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A label that acts as a link: yellow while the mouse is over it, white otherwise. The pages
// themselves are light, so the link brings the dark ground of the player's bars with it: white
// text on the page alone cannot be read.
class TLinkLabel : public QLabel {
  public:
    // Click is kept for the label's life and runs on each release over the label. An empty
    // function is allowed, because the release handler tests it first.
    explicit TLinkLabel(QWidget* parent, std::function<void()> Click)
        : QLabel(parent), FClick(std::move(Click)) {
        SetTextColour("white");
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void enterEvent(QEnterEvent*) override { SetTextColour("yellow"); }
    void leaveEvent(QEvent*) override { SetTextColour("white"); }
    void SetTextColour(const char* Colour) {
        // A style sheet replaces the one before as a whole, so the ground and the padding are
        // given again with each colour. With the colour alone, the dark ground would be gone after
        // the first hover.
        setStyleSheet(QStringLiteral("color: %1; background-color: #3c3c3c; padding: 1px 4px;")
                          .arg(QLatin1String(Colour)));
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (FClick) FClick();
    }

  private:
    std::function<void()> FClick;
};

// Stretches the picture to exactly Size, whatever its own proportions, and draws a black frame on
// top. Size needs at least one pixel each way. A picture that cannot be loaded throws, which ends
// the caller's fill.
QImage FramedThumbnail(const QString& File, QSize Size) {
    QImage out(Size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and translucent parts of a note need a ground to be
    // drawn on.
    out.fill(Qt::white);
    QImage note;
    if (!note.load(File)) throw std::runtime_error("The note picture of a bookmark could not be read.");
    QPainter p(&out);
    p.drawImage(out.rect(), note);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past a rectangle's width and height. For 160 x 120 the
    // rectangle is cut to 159 x 119, so the right and bottom lines fall on the last column and
    // row, 159 and 119, and not outside the picture.
    p.drawRect(out.rect().adjusted(0, 0, -1, -1));
    return out;
}

} // namespace

// Adds the pages in a fixed order: notes 0, bookmarks 1, recent files 2. FormShow picks the first
// by its index, so a page put before it changes what is shown at the start. Tab titles stay empty
// here. The widgets belong to their pages through Qt's parent links and are not deleted by hand.
void TfrmPlayerMain::CreateListPages() {
    // Notes
    auto* notes = new QWidget(AdvPageControl1);
    auto* nv = new QVBoxLayout(notes);
    nv->setContentsMargins(2, 2, 2, 2);
    auto* nrow = new QHBoxLayout;
    lblNotesListView = new QLabel(notes);
    cbNotesListView = new QComboBox(notes);
    cbNotesListView->setObjectName(QStringLiteral("cbNotesListView"));
    nrow->addWidget(lblNotesListView);
    nrow->addWidget(cbNotesListView, 1);
    nv->addLayout(nrow);
    lvNotes = new QListWidget(notes);
    lvNotes->setObjectName(QStringLiteral("lvNotes"));
    nv->addWidget(lvNotes, 1);
    AdvPageControl1->addTab(notes, QString());
    connect(lvNotes, &QListWidget::itemDoubleClicked, this, [this] { lvNotesDblClick(); });
    // The signal also comes when the first entry is put into the empty box, as the index then goes
    // from -1 to 0. FillNoteList and StartNoteThumbnails can therefore be called before any lesson
    // is open. The list is refilled first, so that the thumbnails are started for the new rows.
    connect(cbNotesListView, &QComboBox::currentIndexChanged, this, [this] {
        FillNoteList();
        StartNoteThumbnails();
    });

    // Bookmarks
    auto* marks = new QWidget(AdvPageControl1);
    auto* bv = new QVBoxLayout(marks);
    bv->setContentsMargins(2, 2, 2, 2);
    auto* brow = new QHBoxLayout;
    lblBookmarkView = new QLabel(marks);
    cbBookmarkView = new QComboBox(marks);
    cbBookmarkView->setObjectName(QStringLiteral("cbBookmarkView"));
    brow->addWidget(lblBookmarkView);
    brow->addWidget(cbBookmarkView, 1);
    bv->addLayout(brow);
    auto* links = new QHBoxLayout;
    lblBookmarkEdit = new TLinkLabel(marks, [this] { lblBookmarkEditClick(); });
    lblBookmarkEdit->setObjectName(QStringLiteral("lblBookmarkEdit"));
    lblBookmarkAdd = new TLinkLabel(marks, [this] { lblBookmarkAddClick(); });
    lblBookmarkAdd->setObjectName(QStringLiteral("lblBookmarkAdd"));
    links->addStretch(1);
    links->addWidget(lblBookmarkEdit);
    links->addWidget(lblBookmarkAdd);
    bv->addLayout(links);
    lvBookmark = new QTreeWidget(marks);
    lvBookmark->setObjectName(QStringLiteral("lvBookmark"));
    lvBookmark->setRootIsDecorated(false);
    lvBookmark->setColumnCount(3);
    bv->addWidget(lvBookmark, 1);
    AdvPageControl1->addTab(marks, QString());
    connect(lvBookmark, &QTreeWidget::itemDoubleClicked, this, [this] { lvBookmarkDblClick(); });
    // Connected after lvBookmark exists, since FillBookmarkList clears that list at once and this
    // signal too can come from merely filling the box.
    connect(cbBookmarkView, &QComboBox::currentIndexChanged, this, [this] { FillBookmarkList(); });

    // Recent files
    auto* recent = new QWidget(AdvPageControl1);
    auto* rv = new QVBoxLayout(recent);
    rv->setContentsMargins(2, 2, 2, 2);
    auto* rrow = new QHBoxLayout;
    chkRecentFileAllCheck = new QCheckBox(recent);
    // The caption only flips the check box. The box's own toggled signal then sets the rows, so a
    // click on either takes the same path.
    lblRecentFileAllCheck = new TLinkLabel(
        recent, [this] { chkRecentFileAllCheck->setChecked(!chkRecentFileAllCheck->isChecked()); });
    lblRecentFileDelete = new TLinkLabel(recent, [this] { RemoveCheckedRecentFiles(); });
    rrow->addWidget(chkRecentFileAllCheck);
    rrow->addWidget(lblRecentFileAllCheck);
    rrow->addStretch(1);
    rrow->addWidget(lblRecentFileDelete);
    rv->addLayout(rrow);
    lvRecentFile = new QTreeWidget(recent);
    lvRecentFile->setObjectName(QStringLiteral("lvRecentFile"));
    lvRecentFile->setRootIsDecorated(false);
    lvRecentFile->setColumnCount(3);
    lvRecentFile->setColumnWidth(0, 136);
    lvRecentFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    rv->addWidget(lvRecentFile, 1);
    AdvPageControl1->addTab(recent, QString());
    connect(lvRecentFile, &QTreeWidget::itemDoubleClicked, this, [this] { lvRecentFileDblClick(); });
    // Only the rows are changed here. Each changed check state raises itemChanged, and the handler
    // below carries it into Recent.
    connect(chkRecentFileAllCheck, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < lvRecentFile->topLevelItemCount(); ++i)
            lvRecentFile->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
    // Keeps Recent in step with the check marks, because the removal works on Recent and not on
    // the tree. Row n stands for Recent[n], as FillRecentList adds the rows in that order. The
    // range test drops an item that has no row, for which the index is -1.
    connect(lvRecentFile, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        const int row = lvRecentFile->indexOfTopLevelItem(item);
        if (row >= 0 && row < Recent.size()) Recent[row].Checked = item->checkState(0) == Qt::Checked;
    });
}

int TfrmPlayerMain::NoteNumberOf(const QString& NoteName) const {
    return BookmarkNoteNumber(NoteList(), NoteName);
}

// View 2 is a plain table of name, time and note. The other views show one picture row per
// bookmark: view 0 sizes the picture to the list, the rest use 160 x 120. Rows follow the order of
// BookmarkList, which lvBookmarkDblClick relies on to turn a row back into a bookmark.
void TfrmPlayerMain::FillBookmarkList() {
    lvBookmark->clear();
    // With nothing chosen the index is -1, which counts as view 0.
    const int view = std::max(0, cbBookmarkView->currentIndex());
    if (view == 2) {
        lvBookmark->setHeaderHidden(false);
        lvBookmark->setColumnCount(3);
        // An invalid size gives the icon size back to the style, undoing what a picture view has
        // set.
        lvBookmark->setIconSize(QSize());
        for (const TBookmark& b : BookmarkList)
            new QTreeWidgetItem(lvBookmark,
                                {b.Name, b.MediaPosStr, BookmarkNoteText(NoteList(), b.NoteName)});
        return;
    }
    lvBookmark->setHeaderHidden(true);
    lvBookmark->setColumnCount(1);
    QSize size(160, 120);
    // The size follows the list's width at this moment, so a later change of width needs a new
    // fill. At least one pixel each way is kept, since an image with a zero side is null and
    // cannot be painted on.
    if (view == 0) size = LargeBookmarkThumbSize(lvBookmark->width()).expandedTo(QSize(1, 1));
    lvBookmark->setIconSize(size);
    try {
        for (const TBookmark& b : BookmarkList) {
            // Only the file name of the stored note is used, so the picture comes from the open
            // lesson's work folder whatever path the bookmark holds. It is made before the row, so
            // a picture that fails leaves no empty row behind.
            const QImage thumb = FramedThumbnail(Folders.WorkFolder + QFileInfo(b.NoteName).fileName(), size);
            auto* item = new QTreeWidgetItem(lvBookmark);
            item->setIcon(0, QIcon(QPixmap::fromImage(thumb)));
            item->setText(0, QStringLiteral("[%1] - %2 %3")
                                 .arg(b.Name, b.MediaPosStr, BookmarkNoteText(NoteList(), b.NoteName)));
        }
    } catch (const std::exception& e) {
        // The page keeps the items made so far.
        vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), QString::fromUtf8(e.what()),
                           vx::MB_ICONERROR);
    }
}

// Needs a lesson that is fully loaded, as the time comes from the media and the note from the
// drawing state. While no note is current the index is -1, and value() then gives an empty name
// instead of failing.
void TfrmPlayerMain::lblBookmarkAddClick() {
    if (!LessonOpen() || !LessonLoaded || !MediaPlayer) return;
    TBookmark b;
    b.Name = NewBookmarkName(int(BookmarkList.size()));
    b.MediaPos = MediaPlayer->CurrentPosition();
    b.MediaPosStr = MediaPlayer->CurrentPositionString();
    b.NoteName = NoteList().value(S.CurrNote());
    BookmarkList.push_back(b);
    FillBookmarkList();
}

// BookmarkList is replaced as a whole, and only when the dialog is accepted. Any other ending
// leaves the list and the page as they were.
void TfrmPlayerMain::lblBookmarkEditClick() {
    TfrmModifyBookmark dialog(BookmarkList, NoteList(), this);
    ApplyLanguageFont(&dialog);
    if (dialog.ShowModal() != QDialog::Accepted) return;
    BookmarkList = dialog.Result();
    FillBookmarkList();
}

void TfrmPlayerMain::lvBookmarkDblClick() {
    QTreeWidgetItem* item = lvBookmark->currentItem();
    if (!item || !MediaPlayer || !Session) return;
    const int row = lvBookmark->indexOfTopLevelItem(item);
    if (row < 0 || row >= BookmarkList.size()) return;
    const TMediaPlayState st = MediaPlayer->PlayState();
    // A jump is made only from these three states. In any other, such as while the media is still
    // opening, the double click does nothing.
    if (st != mpsStopped && st != mpsPaused && st != mpsPlaying) return;
    // Must be noted before the Pause below, which would make a playing lesson look idle. Playing
    // gives false here, stopped or paused gives true.
    Session->WasIdleBeforeSeek = st == mpsStopped || st == mpsPaused;
    MediaPlayer->Pause();
    JumpContents(BookmarkList[row].MediaPos, false);
}

void TfrmPlayerMain::FillRecentList() {
    // Setting flags and check states raises itemChanged, whose handler writes into Recent.
    // Blocked, the fill only reads Recent while it walks through it.
    lvRecentFile->blockSignals(true);
    lvRecentFile->clear();
    for (const TRecentFile& r : Recent) {
        auto* item = new QTreeWidgetItem(lvRecentFile, {r.Date, r.FileName, r.Folder});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, r.Checked ? Qt::Checked : Qt::Unchecked);
    }
    lvRecentFile->resizeColumnToContents(1);
    lvRecentFile->blockSignals(false);
}

void TfrmPlayerMain::lvRecentFileDblClick() {
    QTreeWidgetItem* item = lvRecentFile->currentItem();
    if (!item) return;
    const int row = lvRecentFile->indexOfTopLevelItem(item);
    if (row < 0 || row >= Recent.size()) return;
    // The path is held in a local because opening a lesson refills this list, which deletes the
    // item and may leave the row number meaning another file.
    const QString path = Recent[row].Path();
    if (QFileInfo(path).isFile()) {
        OpenContents(path);
        return;
    }
    QString text = PlayerText("Messages", 103);
    // The text comes from the language file and may lack the placeholder. With "%s" the file name
    // takes its place; without it the name follows on a line of its own, so the user learns which
    // file is gone either way.
    text = text.contains(QStringLiteral("%s")) ? text.replace(QStringLiteral("%s"), Recent[row].FileName)
                                               : text + QStringLiteral("\n") + Recent[row].FileName;
    vx::ShowMessageBox(this, QStringLiteral("Scribora Player 4"), text,
                       vx::MB_ICONINFORMATION | vx::MB_TOPMOST);
}

// Works from the Checked marks in Recent, which the itemChanged handler keeps current. The rows
// are then built anew, so that row numbers and entries agree again.
void TfrmPlayerMain::RemoveCheckedRecentFiles() {
    DeleteCheckedRecentFiles(Recent);
    FillRecentList();
}
