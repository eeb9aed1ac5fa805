// TfrmGallery: the clip-art browser. A tree of galleries (the program's "Clipart" folder and
// the user's galleries, with their sub-folders), the pictures of the chosen folder as 100 x 100
// thumbnails and a preview; a picture goes onto the board by double click, by dragging it onto
// the board, or as the note's background.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBoardLink;
class TfrmAddGallery;
struct TGalleryFolder;

// The drag data of a thumbnail dragged onto the board: the folder and the picture's name.
inline constexpr char kClipartFolderMime[] = "application/x-vantorix-clipart-folder";
inline constexpr char kClipartNameMime[] = "application/x-vantorix-clipart-name";

class TfrmGallery : public QDialog {
    Q_OBJECT
  public:
    TfrmGallery(TBoardLink& Board, QWidget* parent);
    ~TfrmGallery() override;

    // Builds the folder tree, once per window.
    Q_INVOKABLE void UpdateList();

    QTreeWidget* tv1 = nullptr;
    QListWidget* lv1 = nullptr;
    QLabel* pnl1 = nullptr;   // the "Preview" title
    QLabel* Image1 = nullptr; // the preview
    QPushButton *btnAdd = nullptr, *btnDel = nullptr, *btnBG = nullptr, *btnClose = nullptr;

    // The folder whose pictures are listed, and the picture chosen in the list ("" when none).
    const QString& CurrDir() const { return fCurrDir; }
    QString SelectedFile() const;

    void tv1Click();
    void lv1Click();
    void lv1DblClick();
    void btnAddClick();
    void btnDelClick();
    void btnBGClick();
    void btnCloseClick();

    // Runs the add dialog modally; tests replace the modal loop with their own steps and return
    // the dialog's result.
    static std::function<int(TfrmAddGallery&)> AddDialogRunner;

  protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    QTreeWidgetItem* AddTopNode(const QString& Name, const QString& Folder);
    void AddSubFolders(QTreeWidgetItem* Node, const std::vector<TGalleryFolder>& Folders);
    void LoadFolderThumbnails();
    void RebuildUserGalleryList();

    TBoardLink& fBoard;
    QString fCurrDir;
    bool bBuild = false;
};
