// TfrmModifyBookmark: the dialog that renames and deletes the open lesson's bookmarks; the
// list it returns replaces the lesson's bookmarks only on OK.
#pragma once

#include "player/files/bookmarks.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QPushButton;
class QTreeWidget;

class TfrmModifyBookmark : public QDialog {
    Q_OBJECT
  public:
    TfrmModifyBookmark(const TBookmarkList& Bookmarks, const QStringList& NoteList,
                       QWidget* parent = nullptr);

    QTreeWidget* lvBookmark = nullptr;
    QPushButton *btnModifyName = nullptr, *btnSelect = nullptr, *btnDelete = nullptr, *btnOk = nullptr,
                *btnCancel = nullptr;

    void btnModifyNameClick();
    void btnSelectClick();
    void btnDeleteClick();
    // The rows in their order: the caption as the name, the rest from each row's copy.
    TBookmarkList Result() const;

    int ShowModal();
    // Tests replace the modal loop (their steps, then the modal result).
    static std::function<int(TfrmModifyBookmark&)> ModalRunner;

  private:
    TBookmarkList tmpBookmarkList;
};
