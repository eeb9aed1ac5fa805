// The board's side of the clip-art browser: creating it, placing a chosen picture, a picture
// as background, the browser's closing, and thumbnails dropped on the paint box.
#include "whiteboard/board/canvas.h"
#include "whiteboard/widgets/gallery_window.h"
#include "whiteboard/widgets/tool_windows.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

// Takes thumbnails dragged from the browser's list onto the paint box.
class TClipArtDrop : public QObject {
  public:
    TClipArtDrop(TfrmCanvas* Board, QWidget* PaintBox) : QObject(PaintBox), fBoard(Board) {}

  protected:
    bool eventFilter(QObject* Watched, QEvent* E) override {
        if (E->type() == QEvent::DragEnter || E->type() == QEvent::DragMove) {
            auto* d = static_cast<QDropEvent*>(E);
            if (!d->mimeData()->hasFormat(kClipartNameMime)) return false;
            d->acceptProposedAction();
            return true;
        }
        if (E->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(E);
            const QMimeData* m = d->mimeData();
            if (!m->hasFormat(kClipartNameMime)) return false;
            d->acceptProposedAction();
            const QPoint at = d->position().toPoint();
            fBoard->pbDragDrop(QString::fromUtf8(m->data(kClipartFolderMime)),
                               QString::fromUtf8(m->data(kClipartNameMime)), at.x(), at.y());
            return true;
        }
        return QObject::eventFilter(Watched, E);
    }

  private:
    TfrmCanvas* fBoard;
};

} // namespace

void TfrmCanvas::CreateGallery() {
    if (fNotes.frmGallery) return;
    fNotes.frmGallery = new TfrmGallery(*this, this);
    if (pb) {
        pb->setAcceptDrops(true);
        pb->installEventFilter(new TClipArtDrop(this, pb));
    }
}

TfrmGallery* TfrmCanvas::Gallery() const {
    return qobject_cast<TfrmGallery*>(fNotes.frmGallery.data());
}

void TfrmCanvas::PlaceClipArt(const QString& FileName, int X, int Y) {
    SetEventKind(ekImage);
    SetClipArt(FileName);
    const int before = Events().EMLists[0].Count();
    pbMouseDown(Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, X, Y);
    SetEventKind(ekSelect);
    // Only a picture that was really inserted becomes the selection.
    if (Events().EMLists[0].Count() > before)
        Events().AddSelEMInfo(MemBMP.width(), MemBMP.height(), Events().EMLists[0].Last());
    UpdateCanvas(true, true);
}

void TfrmCanvas::SetClipArtBackground(const QString& FileName) {
    ChangeBackground(FileName);
}

void TfrmCanvas::ClipArtBrowserClosed() {
    if (fToolBars.FToolPosition != fpFloating) return;
    HideToolWindow(QStringLiteral("frmFloatNote"));
    UnSetFormFloat();
}
