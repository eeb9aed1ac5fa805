/*
 * Runs the clip-art browser. UpdateList fills the tree, where each node carries its folder under
 * kFolderRole; choosing a node copies that folder to fCurrDir and lists its pictures. SelectedFile
 * joins fCurrDir with the chosen item's text, and preview, placing and background all start from
 * that path. The first top-level node is the program's own gallery; those after it mirror
 * UserGalleryList, so adding and deleting must keep tree and list in step.
 */
#include "whiteboard/widgets/gallery_window.h"

#include "whiteboard/documents/clipart_galleries.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/settings_file.h"
#include "whiteboard/widgets/add_gallery_window.h"
#include "whiteboard/widgets/board_link.h"
#include "whiteboard/widgets/language_windows.h"
#include "whiteboard/widgets/note_canvas_helpers.h"

#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QGridLayout>
#include <QHideEvent>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

std::function<int(TfrmAddGallery&)> TfrmGallery::AddDialogRunner;

namespace {

constexpr int kThumb = 100;
constexpr int kFolderRole = Qt::UserRole; // the node's folder (its TNodeData)

// The thumbnails' list: dragging an item carries its folder and name to the board.
class TThumbnailList : public QListWidget {
  public:
    // Keeps the address, not a copy, so a drag carries the folder that is listed at that moment.
    // The string must stay at that address while drags can start.
    TThumbnailList(const QString* Dir, QWidget* parent) : QListWidget(parent), fDir(Dir) {}

  protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& Items) const override {
        // Without data the view starts no drag.
        if (Items.isEmpty()) return nullptr;
        auto* m = new QMimeData;
        m->setData(kClipartFolderMime, fDir->toUtf8());
        // The item's text doubles as the file name, so it must stay the bare name that
        // LoadFolderThumbnails gave it. Both parts are UTF-8, and the receiver has to decode them
        // as such.
        m->setData(kClipartNameMime, Items.first()->text().toUtf8());
        return m;
    }

  private:
    const QString* fDir; // the browser's folder of the listed pictures
};

// The picture stretched to 100 x 100; a picture that cannot be read shows an empty frame.
QImage Thumbnail(const QString& File) {
    QImage thumb(kThumb, kThumb, QImage::Format_ARGB32_Premultiplied);
    // Transparent parts of a picture show this white.
    thumb.fill(Qt::white);
    QImageReader reader(File);
    // The format is taken from the file's content, so a picture with the wrong extension can still
    // be read.
    reader.setDecideFormatFromContent(true);
    // Scaling is set before reading, so the picture arrives at its final size whatever its
    // proportions: 400 x 200 is squeezed to 100 x 100.
    reader.setScaledSize(QSize(kThumb, kThumb));
    const QImage pic = reader.read();
    QPainter g(&thumb);
    if (!pic.isNull()) {
        g.drawImage(thumb.rect(), pic);
    } else {
        g.setPen(Qt::gray);
        // With a one-pixel pen drawRect reaches x + width, so the full rectangle would put its
        // right and bottom lines at pixel 100, outside 0 to 99. The -1 brings them to 99.
        g.drawRect(thumb.rect().adjusted(0, 0, -1, -1));
    }
    return thumb;
}

// The open folder is registered for the selected state, so the tree shows it on the selected node
// without further code.
QIcon FolderIcon(const QStyle* Style) {
    QIcon icon;
    icon.addPixmap(Style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16), QIcon::Normal);
    icon.addPixmap(Style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    return icon;
}

} // namespace

// Builds the widgets but leaves the tree empty until UpdateList is called. The board is held by
// reference and must outlive the dialog.
TfrmGallery::TfrmGallery(TBoardLink& Board, QWidget* parent) : QDialog(parent), fBoard(Board) {
    setObjectName(QStringLiteral("frmGallery"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(LangText("Clipart", 400));

    tv1 = new QTreeWidget(this);
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setHeaderHidden(true);
    tv1->setFixedHeight(161);
    pnl1 = new QLabel(LangText("Clipart", 402), this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setAutoFillBackground(true);
    pnl1->setStyleSheet(QStringLiteral("background: gray; color: white; font-weight: bold; padding: 2px;"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(288, 172);
    Image1->setScaledContents(true);
    btnAdd = new QPushButton(LangText("Clipart", 403), this);
    btnDel = new QPushButton(LangText("Clipart", 404), this);
    btnBG = new QPushButton(LangText("Clipart", 405), this);
    btnClose = new QPushButton(LangText("Common", 4), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnBG->setObjectName(QStringLiteral("btnBG"));
    btnClose->setObjectName(QStringLiteral("btnClose"));

    lv1 = new TThumbnailList(&fCurrDir, this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setViewMode(QListView::IconMode);
    lv1->setIconSize(QSize(kThumb, kThumb));
    lv1->setMovement(QListView::Static);
    lv1->setResizeMode(QListView::Adjust);
    // Static movement switches dragging off in Qt's list view, so dragging has to be enabled after
    // it. DragOnly then keeps the list from accepting drops.
    lv1->setDragEnabled(true);
    lv1->setDragDropMode(QAbstractItemView::DragOnly);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts1"));
    page->setFixedWidth(297);
    auto* left = new QVBoxLayout(page);
    left->setContentsMargins(4, 4, 4, 4);
    auto* caption = new QLabel(LangText("Clipart", 401), page);
    left->addWidget(caption);
    left->addWidget(tv1);
    left->addWidget(pnl1);
    left->addWidget(Image1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(btnAdd, 0, 0);
    buttons->addWidget(btnDel, 0, 1);
    buttons->addWidget(btnBG, 1, 0);
    buttons->addWidget(btnClose, 1, 1);
    left->addLayout(buttons);
    left->addStretch(1);
    auto* all = new QHBoxLayout(this);
    all->addWidget(page);
    all->addWidget(lv1, 1);
    resize(862, 413);
    // Centres the dialog on the board. It uses the size set just above, so the order matters: 862
    // x 413 gives an offset of 431 and 206.
    if (QWidget* board = fBoard.BoardWindow())
        move(board->geometry().center() - QPoint(width() / 2, height() / 2));
    SetLanguageFont(this);

    // The first signal covers keyboard and program changes of the current node. The second also
    // reacts to a click on the node that is already current, which lists its folder again.
    connect(tv1, &QTreeWidget::currentItemChanged, this, [this] { tv1Click(); });
    connect(tv1, &QTreeWidget::itemClicked, this, [this] { tv1Click(); });
    connect(lv1, &QListWidget::currentItemChanged, this, [this] { lv1Click(); });
    connect(lv1, &QListWidget::itemDoubleClicked, this, [this] { lv1DblClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnBG, &QPushButton::clicked, this, [this] { btnBGClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

TfrmGallery::~TfrmGallery() = default;

// ---- The folder tree ----------------------------------------------------------------------------

void TfrmGallery::UpdateList() {
    if (bBuild) return;
    tv1->clear();
    // The program's gallery must go in first: btnDelClick refuses to delete index 0 and
    // RebuildUserGalleryList starts at index 1.
    AddTopNode(QStringLiteral("Clipart"), vx::ProgramFolder() + QStringLiteral("/Clipart"));
    for (const QString& entry : UserGalleryList) {
        const TGalleryEntry g = ParseGalleryEntry(entry);
        AddTopNode(g.Name, g.Folder);
    }
    bBuild = true;
}

// Appends a gallery as the last top-level node and adds its whole folder tree at once, so nothing
// has to be loaded when a node is expanded.
QTreeWidgetItem* TfrmGallery::AddTopNode(const QString& Name, const QString& Folder) {
    auto* node = new QTreeWidgetItem(tv1, QStringList{Name});
    node->setData(0, kFolderRole, Folder);
    AddSubFolders(node, GallerySubFolders(Folder));
    return node;
}

// Calls itself for the children of each folder and ends where a folder has none. A new item
// belongs to Node, so deleting a gallery's node removes its branch too.
void TfrmGallery::AddSubFolders(QTreeWidgetItem* Node, const std::vector<TGalleryFolder>& Folders) {
    const QIcon icon = FolderIcon(style());
    for (const TGalleryFolder& f : Folders) {
        auto* child = new QTreeWidgetItem(Node, QStringList{f.Name});
        child->setData(0, kFolderRole, f.Folder);
        child->setIcon(0, icon);
        AddSubFolders(child, f.Children);
    }
}

// Sets fCurrDir before listing, because the listing, SelectedFile and the drag data all read it.
// With no current node the present list stays.
void TfrmGallery::tv1Click() {
    QTreeWidgetItem* node = tv1->currentItem();
    if (!node) return;
    fCurrDir = node->data(0, kFolderRole).toString();
    LoadFolderThumbnails();
}

void TfrmGallery::LoadFolderThumbnails() {
    lv1->clear();
    // The preview belonged to the folder just left.
    Image1->clear();
    // Every picture is read on this thread before the list is complete, which can take a while in
    // a large folder.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& name : ClipartFiles(fCurrDir)) {
        auto* item =
            new QListWidgetItem(QIcon(QPixmap::fromImage(Thumbnail(fCurrDir + u'/' + name))), name, lv1);
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    }
    QApplication::restoreOverrideCursor();
}

// ---- Pictures -------------------------------------------------------------------------------------

QString TfrmGallery::SelectedFile() const {
    const QListWidgetItem* item = lv1->currentItem();
    // Qt keeps the current item apart from the selection, so an item can be current without being
    // selected. Only one that is both counts as chosen.
    return item && item->isSelected() ? fCurrDir + u'/' + item->text() : QString();
}

void TfrmGallery::lv1Click() {
    const QString file = SelectedFile();
    if (file.isEmpty()) return;
    // The file is read again because the list holds only the squeezed thumbnail. An unreadable
    // picture clears the preview instead of leaving the previous one.
    const QImage pic = ReadPictureFile(file);
    Image1->setPixmap(pic.isNull() ? QPixmap() : QPixmap::fromImage(pic));
}

void TfrmGallery::lv1DblClick() {
    const QString file = SelectedFile();
    if (file.isEmpty()) return;
    // The picture is read only for its size, which decides where it goes; the board receives the
    // path. Without a board window an invalid size is passed to ClipartPlacement.
    const QImage pic = ReadPictureFile(file);
    QWidget* board = fBoard.BoardWindow();
    const QPoint at = ClipartPlacement(pic.size(), board ? board->size() : QSize());
    fBoard.PlaceClipArt(file, at.x(), at.y());
}

void TfrmGallery::btnBGClick() {
    const QString file = SelectedFile();
    if (!file.isEmpty()) fBoard.SetClipArtBackground(file);
}

// ---- Galleries --------------------------------------------------------------------------------------

void TfrmGallery::btnAddClick() {
    TfrmAddGallery dlg(this);
    const int result = AddDialogRunner ? AddDialogRunner(dlg) : dlg.exec();
    if (result != QDialog::Accepted) return;
    // The node is appended first, since the list is then rebuilt from the tree.
    AddTopNode(dlg.edt1->text(), dlg.edt2->text());
    RebuildUserGalleryList();
}

void TfrmGallery::RebuildUserGalleryList() {
    UserGalleryList.clear();
    // Skips the program's own gallery at index 0: a tree with Clipart, A and B gives entries for A
    // and B.
    for (int i = 1; i < tv1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = tv1->topLevelItem(i);
        UserGalleryList << GalleryEntryText(node->text(0), node->data(0, kFolderRole).toString());
    }
}

void TfrmGallery::btnDelClick() {
    QTreeWidgetItem* node = tv1->currentItem();
    if (!node) return;
    // With a sub-folder selected, the gallery that contains it is the one to delete, so this
    // climbs to the top level.
    while (node->parent())
        node = node->parent();
    if (tv1->indexOfTopLevelItem(node) == 0) {
        fBoard.DisplayMsg(LangText("Messages", 107), vx::MB_ICONINFORMATION, vx::MB_OK);
        return;
    }
    if (fBoard.DisplayMsg(LangText("Messages", 106), vx::MB_ICONQUESTION, vx::MB_YESNO) != vx::IDYES) return;
    // The name is copied before the node is deleted, since the list entry is removed by name
    // afterwards. Only the tree and the list change; the folder on disk is not touched here.
    const QString caption = node->text(0);
    delete node;
    RemoveGalleryEntry(UserGalleryList, caption);
    if (QTreeWidgetItem* first = tv1->topLevelItem(0)) {
        tv1->setCurrentItem(first);
        // Called directly because setCurrentItem sends no signal when the first node is already
        // current.
        tv1Click();
    }
}

// ---- Window -------------------------------------------------------------------------------------------

void TfrmGallery::btnCloseClick() {
    close();
}

void TfrmGallery::showEvent(QShowEvent* e) {
    // The recording state is read at each showing, so a reopened browser follows the current
    // state.
    btnBG->setEnabled(fBoard.RecState() != rcRecording);
    QDialog::showEvent(e);
}

void TfrmGallery::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // A spontaneous hide comes from the window system, for instance when the window is minimised,
    // and does not count as closing. Hiding by the program, as through close(), tells the board.
    if (!e->spontaneous()) fBoard.ClipArtBrowserClosed();
}
